/*
 * Finds the add-friends popup by name on each call and keeps no pointer, so a missing manager or
 * popup simply reads as not shown.
 */
#include "popups/lists/AddFriendsLink.h"

#include "popups/PopupAddFriendsClass.h"
#include "shell/ui/PopupManagerClass.h"

namespace add_friends
{

PopupBaseClass* Popup()
{
    return PopupManagerClass::Obj ? PopupManagerClass::Obj->GetPopup(POPUP_NAME) : nullptr;
}

bool IsShown()
{
    const PopupBaseClass* popup = Popup();
    return popup && popup->isActiveAndEnabled();
}

void TryToShow()
{
    PopupBaseClass* popup = Popup();
    // Nothing happens when the popup is missing or has another type, as the cast gives null for
    // both.
    if (auto* addFriends = dynamic_cast<PopupAddFriendsClass*>(popup))
        addFriends->TryToShowAddFriendsPopup();
}

}  // namespace add_friends
