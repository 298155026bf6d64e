#pragma once
// The add-friends popup as the friend cells and the social screens reach it: by its registered name,
// "AddFriends".

#include <memory>

class ListItemDataFriendClass;
class PopupBaseClass;

// What the add-friends popup offers to the cells and screens that open it.
class AddFriendsPopupInterface
{
public:
    virtual ~AddFriendsPopupInterface() = default;
    // Shows the popup when the social client may list friends, else says why.
    virtual void TryToShowAddFriendsPopup() = 0;
    // A friend cell's action while the popup is shown.
    virtual void FriendActionButtonClickedHandler(const std::shared_ptr<ListItemDataFriendClass>& inData) = 0;
};

namespace add_friends
{
static constexpr const char* POPUP_NAME = "AddFriends";
static constexpr float SHOW_SECONDS = 0.401f;

// The registered popup; none without one.
PopupBaseClass* Popup();
// The popup is active and enabled.
bool IsShown();
// Asks the popup to show itself; a popup without the interface is shown as it stands.
void TryToShow();
}  // namespace add_friends
