#pragma once
// The main scene's account popups: the account popup (save or restore), the restore popup and the
// template of its game cells.

namespace engine
{
class Transform;
}

namespace scenes
{

// "Popup_AccountLogin" and "Popup_RestoreGame" under the popups' holder; registers "ListItemAccount".
void BuildAccountPopups(engine::Transform* inHolder);

}  // namespace scenes
