#pragma once
// The main scene's share parts: the hidden share stage and the share popup.

namespace engine
{
class Transform;
}

namespace scenes
{

// The inactive "QXNativeShare" object: its camera sees only its stage, far from the pond.
void BuildNativeShare();
// "Popup_Share" under the popups' holder: a title, Share and Continue.
void BuildSharePopup(engine::Transform* inHolder);

}  // namespace scenes
