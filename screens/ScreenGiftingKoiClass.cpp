/*
 * Lets the player pick a friend for the koi held in the game data's Context, sends the gift to the
 * server and acts on the answer. A tap on a friend's row leads through
 * FriendActionButtonClickedHandler to GiftToFriend, which subscribes for the reply, sends the
 * request and puts up a waiting alert. SendGiftRequest_CompleteHandler turns the result into an
 * alert, and the koi leaves the slots only if it was delivered. Friend events are followed while
 * the screen is active, whereas the reply subscription lasts until an answer, another gift or
 * destruction.
 */
#include "screens/ScreenGiftingKoiClass.h"

#include "engine/ui/Text.h"
#include "platform/Device.h"
#include "platform/Services.h"
#include "pond/FishAnimationClass.h"
#include "popups/lists/AddFriendsLink.h"
#include "popups/lists/ListCollectionFriendsClass.h"
#include "popups/lists/ListItemDataFriendClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/server/ServerInterfaceClass.h"
#include "state/server/URLVariables.h"

#include <any>

using lib::locale::Loc;

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

ServerInterfaceClass* Server()
{
    return GameClass::Obj ? GameClass::Obj->ServerPhp() : nullptr;
}

ScreenNavigator* Navigator()
{
    return GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
}

// What the player is told for a result, and whether its Ok lands on the koi list; none for no alert.
struct GiftAnswer
{
    const char* result;
    const char* text;
    const char* id;
    bool delivered;
};

// The result strings are matched exactly against the server's answer. In the rows that are not
// delivered the koi is still in the local slots, as it is not taken out before the answer, so
// nothing has to be put back there.
constexpr GiftAnswer kAnswers[] = {
    {"ok", "The koi was successfully delivered", "IDS_GIFT_REQUEST_SUCCESS", true},
    {"ok_inbox_full", "Your friends inbox is full. The fish could not be delivered and has been returned to you.",
     "IDS_GIFT_REQUEST_INBOX_FULL", false},
    {"ok_pattern_locked",
     "Your friend has not unlocked this pattern yet. The fish could not be delivered and has been returned to you.",
     "IDS_GIFT_REQUEST_PATTERN_LOCKED", false},
    {"ok_fail_maxTimesFishCanBeGifted_exceeded",
     "The Koi has been gifted too many times. The fish could not be delivered and has been returned to you.",
     "IDS_GIFT_REQUEST_REGIFT_ERROR", false},
    {"ok_fail_maxLevelFishCanBeGifted_exceeded",
     "This Koi's Level is now too high for it to be gifted. The fish could not be delivered and has been returned "
     "to you.",
     "IDS_GIFT_REQUEST_LEVEL_ERROR", false},
    {"ok_fail_friendNotFound",
     "Your friend's Inbox was not found. The fish could not be delivered and has been returned to you.",
     "IDS_GIFT_REQUEST_FRIEND_NOT_FOUND", false},
};
}  // namespace

void ScreenGiftingKoiClass::Initialise()
{
    _headerTitle = Loc::T("Gift your koi", "IDS_GIFTING_KOI_HEADER");
    if (_chooseFriendLabelText)
        _chooseFriendLabelText->text(Loc::T("Choose a friend to give this koi to.", "IDS_GIFT_KOI_CHOOSE_FRIEND"));
    if (_listCollection)
    {
        const GameDataClass* data = Data();
        _listCollection->Initialise(data ? &data->FriendsProfiles() : nullptr,
                                    Loc::T("Gift", "IDS_GIFT_FRIEND_BUTTON"));
    }
    ScreenPanelBaseClass::Initialise();
}

void ScreenGiftingKoiClass::SetActive(bool inActive)
{
    ScreenPanelBaseClass::SetActive(inActive);
    // Done for showing and hiding alike, so that showing the screen twice in a row does not leave
    // two subscriptions.
    UnsubscribeFriendEvents();
    if (inActive)
    {
        if (GameDataClass* data = Data())
        {
            _updatedId = data->EVENT_FRIEND_DATA_UPDATED.Add([this](void*, const FriendDataEventArgs& e)
                                                             { FriendDataUpdatedHandler(e); });
            _removedId = data->EVENT_FRIEND_DATA_REMOVED.Add([this](void*, const FriendDataEventArgs& e)
                                                             { FriendDataUpdatedHandler(e); });
        }
        OnActive();
        return;
    }
    if (_listCollection)
        _listCollection->DisableAllListItems();
    // Also cancels a friends list update still waiting for its delay.
    StopAllRoutines();
}

// Hiding the screen does not drop the gift reply, so both kinds of subscription can still exist
// here. Their lambdas capture this and must not outlive the screen.
void ScreenGiftingKoiClass::OnDestroy()
{
    UnsubscribeFriendEvents();
    UnsubscribeGiftReply();
}

void ScreenGiftingKoiClass::UnsubscribeFriendEvents()
{
    if (GameDataClass* data = Data())
    {
        if (_updatedId)
            data->EVENT_FRIEND_DATA_UPDATED.Remove(*_updatedId);
        if (_removedId)
            data->EVENT_FRIEND_DATA_REMOVED.Remove(*_removedId);
    }
    // The ids are cleared even without game data, which makes a repeated call harmless.
    _updatedId.reset();
    _removedId.reset();
}

void ScreenGiftingKoiClass::OnActive()
{
    // The pointer form of any_cast gives null instead of throwing when Context is empty or holds
    // another type. _context then keeps its earlier value.
    if (const GameDataClass* data = Data())
        if (const auto* koi = std::any_cast<std::shared_ptr<GeneticsClass>>(&data->Context); koi && *koi)
            _context = *koi;
    if (_context)
    {
        if (_giftNameLabelText)
            _giftNameLabelText->text(_context->DisplayName());
        if (_fish)
        {
            _fish->Initialise(_context->SkinPatternIndex(), _context->ColourBaseIndex(), _context->ColourSpotIndex(),
                              _context->GetBoostSeconds(GeneticsClass::eAgility) != 0,
                              _context->GetBoostSeconds(GeneticsClass::eSpeed) != 0, true, 0.0f);
            _fish->ScaleByLevel(_context->Level(), KOI_MAX_SIZE);
        }
    }
    // The list update is delayed, but a friend event arriving in the meantime updates the list at
    // once.
    StartRoutine(UpdateFriendsListAfter(UPDATE_FRIENDS_DELAY));
}

engine::Routine ScreenGiftingKoiClass::UpdateFriendsListAfter(float inSeconds)
{
    co_await engine::WaitForSeconds(inSeconds);
    if (_listCollection)
        _listCollection->UpdateFriendsList();
}

void ScreenGiftingKoiClass::FriendDataUpdatedHandler(const FriendDataEventArgs&)
{
    if (_listCollection)
        _listCollection->UpdateFriendsList();
}

// A row without a profile serves as the way to add friends. A profile whose platform id is missing
// or empty does nothing, so GiftToFriend does not get an empty id from here.
void ScreenGiftingKoiClass::FriendActionButtonClickedHandler(const ListItemDataFriendClass& inData)
{
    if (!inData.UserProfile)
    {
        add_friends::TryToShow();
        return;
    }
    const auto& id = inData.UserProfile->_platformId;
    if (id && !id->empty())
        GiftToFriend(*id);
}

void ScreenGiftingKoiClass::GiftToFriend(const std::string& inFriendsFbid)
{
    GameDataClass* data = Data();
    ServerInterfaceClass* server = Server();
    if (!platform::Services::DeviceInfo().IsNetworkReachable())
    {
        ScreenNavigator::ShowNoInternetReachabilityAlert(nullptr);
        return;
    }
    if (!data || !server || !_context)
        return;
    // A koi being given away must not stay the current pond koi. The gap lasts until the answer,
    // or the end of the wait, calls UpdateCurrentFishIfNone.
    if (data->CurrentPondFish() == _context)
        data->CurrentPondFish(nullptr);
    // GameClass::Obj needs no test of its own: Data() returned non-null above, which it does only
    // when Obj exists.
    GameClass::Obj->CommunicationsTickHandler();
    // Drops a reply subscription left from an earlier gift, so that one answer is not handled
    // twice. The new one is added before the request goes out and so cannot miss the answer.
    UnsubscribeGiftReply();
    _giftReplyId =
        server->ServerResponseSendGiftRequest.Add([this](ServerInterfaceClass* sender, const ServerResponseEventArgs& e)
                                                  { SendGiftRequest_CompleteHandler(sender, e); });
    server->SendGiftRequest(inFriendsFbid, static_cast<uint32_t>(_context->Fid()));
    AlertManager::ShowWaitingForServerAlternatingMessageAlert(
        Loc::T("Sending koi to your friend...", "IDS_WFS_GIFT_TO_FRIEND"),
        Loc::T("Sending koi to your friend..", "IDS_WFS_GIFT_TO_FRIEND"));
}

void ScreenGiftingKoiClass::UnsubscribeGiftReply()
{
    if (_giftReplyId)
        if (ServerInterfaceClass* server = Server())
            server->ServerResponseSendGiftRequest.Remove(*_giftReplyId);
    _giftReplyId.reset();
}

void ScreenGiftingKoiClass::SendGiftRequest_CompleteHandler(ServerInterfaceClass*, const ServerResponseEventArgs& e)
{
    UnsubscribeGiftReply();
    std::optional<std::string> result;
    e.data.tryGetSingleValue("result", result);
    GameDataClass* data = Data();
    // The outcome is still open, so the koi stays in the slots, the waiting alert stays up and no
    // result is announced.
    if (result == "ok_waitForServer")
    {
        // Nothing else closes the alert, which holds touch and the back key: it goes after a while.
        StartRoutine(EndWaitForServerAfter(WAIT_FOR_SERVER_SECONDS));
        return;
    }
    // A missing or unknown result matches no row: the player gets no message, the koi is kept, and
    // the steps after the loop still end the wait.
    for (const GiftAnswer& answer : kAnswers)
    {
        if (result != answer.result)
            continue;
        // The koi leaves the slots before UpdateCurrentFishIfNone runs below, so that call no
        // longer finds it there. _context still shares ownership, which keeps the koi alive for
        // this screen.
        if (answer.delivered && data && _context)
            data->RemoveFishFromSlots(_context.get());
        AlertManager::ShowAlertOk(Loc::T(answer.text, answer.id), std::nullopt, AlertClass::Type::ALERT_INFO,
                                  answer.delivered
                                      ? lib::utils::BasicCallback([this]() { GiftingCompleteTriggeredHandler(); })
                                      : lib::utils::BasicCallback([this]() { BackButtonTriggeredHandler(); }),
                                  nullptr, true);
        break;
    }
    if (data)
        data->UpdateCurrentFishIfNone();
    AlertManager::HideWaitingForServerAlert();
}

// Ends an undecided gift on the client side only: it releases the alert and sees to the pond koi,
// but leaves the slots and this screen as they are.
engine::Routine ScreenGiftingKoiClass::EndWaitForServerAfter(float inSeconds)
{
    co_await engine::WaitForSeconds(inSeconds);
    AlertManager::HideWaitingForServerAlert();
    if (GameDataClass* data = Data())
        data->UpdateCurrentFishIfNone();
}

void ScreenGiftingKoiClass::GiftingCompleteTriggeredHandler()
{
    if (ScreenNavigator* navigator = Navigator())
    {
        // The details screen of the koi just given away is left out of the new stack, so popping
        // the gifting screen lands on the koi list instead.
        navigator->RewriteStack({"MainMenu", "FishList", "GiftingKoi"});
        navigator->Pop(false);
    }
}
