/*
 * Fills friend cells and passes their button taps on. RunTimeReset sets the labels and the delete
 * button from the record, and the picture is either downloaded by a routine or taken from the
 * record's sprite. Routines are stopped when the cell is disabled, so a download does not go on
 * for a cell that is out of use. The action button serves two owners, and its handler finds out at
 * the time of the tap which one is open.
 */
#include "popups/lists/ListItemFriendBaseClass.h"

#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "platform/Device.h"
#include "platform/Services.h"
#include "popups/PopupAddFriendsClass.h"
#include "popups/lists/AddFriendsLink.h"
#include "popups/lists/ProfilePicture.h"
#include "screens/ScreenGiftingKoiClass.h"
#include "services/GameFriendsClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/PopupBaseClass.h"
#include "shell/ui/ScreenNavigator.h"

#include <memory>

using lib::locale::Loc;

namespace
{
void PlayButtonSound(engine::Button* inButton, const void* inKey)
{
    if (!inButton)
        return;
    // Removing by key first keeps repeated calls from stacking the sound. The key is the cell, so
    // listeners added under other keys stay.
    inButton->onClick.RemoveListenerByKey(inKey);
    inButton->onClick.AddListener(
        []()
        {
            if (GameController::Obj)
                GameController::Obj->GenericButtonClickHandler();
        },
        inKey);
}
}  // namespace

void ListItemFriendBaseClass::Initialise()
{
    ListItemBaseClass::Initialise();
    PlayButtonSound(_actionButton, this);
    // Names come from the social network: drawn as they stand, never read as markup.
    if (_nameLabel)
        _nameLabel->supportRichText(false);
}

const ListItemDataFriendClass* ListItemFriendBaseClass::FriendData() const
{
    return dynamic_cast<const ListItemDataFriendClass*>(Data().get());
}

void ListItemFriendBaseClass::UpdateNameAndImage()
{
    const ListItemDataFriendClass* data = FriendData();
    if (!data)
        return;
    SetImage(data->ImageUrl, data->ProfileSprite);
    if (_nameLabel)
        _nameLabel->text(data->Name.empty() ? Loc::T("A friend", "IDS_A_FRIEND") : data->Name);
}

void ListItemFriendBaseClass::SetImage(const std::string& inUrl, std::shared_ptr<engine::Sprite> inSprite)
{
    if (!inUrl.empty() && platform::Services::DeviceInfo().IsNetworkReachable())
    {
        // A cell can be refilled while a picture is still loading. Stopping that routine first
        // keeps the previous friend's picture from arriving late and replacing the new one.
        StopAllRoutines();
        StartRoutine(profile_picture::Load(_friendImage, inUrl));
        return;
    }
    profile_picture::Show(_friendImage, std::move(inSprite));
}

void ListItemFriendBaseClass::OnCellDisabled()
{
    StopAllRoutines();
    ListItemBaseClass::OnCellDisabled();
}

void ListItemAddFriendClass::Initialise()
{
    ListItemFriendBaseClass::Initialise();
    PlayButtonSound(_deleteButton, this);
}

void ListItemAddFriendClass::RunTimeReset()
{
    const ListItemDataFriendClass* data = FriendData();
    if (!data)
        return;
    if (_inviteLabel)
        _inviteLabel->gameObject()->SetActive(false);
    if (_nameLabel)
        _nameLabel->gameObject()->SetActive(true);
    UpdateDeleteButtonVisiblity();
    UpdateNameAndImage();
    if (_actionButtonText)
        _actionButtonText->text(data->ActionLabel);
}

// Changes nothing but the button, so delete mode can be switched without loading the picture
// again.
void ListItemAddFriendClass::UpdateDeleteButtonVisiblity()
{
    const ListItemDataFriendClass* data = FriendData();
    if (_deleteButton && data)
        _deleteButton->gameObject()->SetActive(data->ShowDelete);
}

void ListItemAddFriendClass::DeleteFriendHandler()
{
    const ListItemDataFriendClass* data = FriendData();
    // The add row has no profile, so there is nobody to remove.
    if (data && data->UserProfile)
        GameFriendsClass::RemoveFriend(data->UserProfile);
}

void ListItemAddFriendClass::ActionButtonHandler()
{
    // This shared pointer keeps the record alive until the handler returns, even if the call below
    // refills the list and the cell drops its data.
    const auto data = std::dynamic_pointer_cast<ListItemDataFriendClass>(Data());
    if (!data)
        return;
    // The popup comes first. The return stands outside the inner check, so while the popup is
    // shown a tap never reaches the gifting screen.
    if (add_friends::IsShown())
    {
        if (auto* popup = dynamic_cast<PopupAddFriendsClass*>(add_friends::Popup()))
            popup->FriendActionButtonClickedHandler(data->Id);
        return;
    }
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    // The popup needs only the id, while the gifting screen gets the whole record. With no
    // navigator, or no such screen, the tap does nothing.
    if (auto* gifting = navigator
                            ? dynamic_cast<ScreenGiftingKoiClass*>(navigator->GetScreenReferenceByName("GiftingKoi"))
                            : nullptr)
        gifting->FriendActionButtonClickedHandler(*data);
}
