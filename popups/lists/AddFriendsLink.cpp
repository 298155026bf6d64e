#include "popups/lists/AddFriendsLink.h"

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
    if (!popup)
        return;
    if (auto* target = dynamic_cast<AddFriendsPopupInterface*>(popup))
        target->TryToShowAddFriendsPopup();
    else
        popup->Show(SHOW_SECONDS);
}

}  // namespace add_friends
