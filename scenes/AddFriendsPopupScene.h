#pragma once
// The main scene's add-friends popup: the search field, the description and the friends' list area.

namespace engine
{
class Transform;
}

namespace scenes
{

// "Popup_AddFriends" under the popups' holder.
void BuildAddFriendsPopup(engine::Transform* inHolder);

}  // namespace scenes
