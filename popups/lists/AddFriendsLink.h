#pragma once
// The add-friends popup as the friend cells and the social screens reach it: by its registered name,
// "AddFriends".

class PopupBaseClass;

namespace add_friends
{
static constexpr const char* POPUP_NAME = "AddFriends";

// The registered popup; none without one.
PopupBaseClass* Popup();
// The popup is active and enabled.
bool IsShown();
// Asks the popup to show itself: it says why when the social client cannot list friends.
void TryToShow();
}  // namespace add_friends
