#pragma once
// The support chat popup.

namespace engine
{
class Transform;
}

namespace scenes
{
// "Popup_Support": title, the scrolling log, the input field, the send button and the e-mail label.
void BuildSupportPopup(engine::Transform* inHolder);
}  // namespace scenes
