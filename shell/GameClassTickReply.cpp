// The game root's handling of the communications tick's reply: acknowledged sessions, then every
// decision of the server in a fixed order (inbox, partner, mating, hatching, treasure, bought and
// claimed koi, gem progress, achievements).

#include "foundation/Common.h"
#include "foundation/Settings.h"
#include "pond/EggClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/TreasureManagerClass.h"
#include "popups/PopupRewardsClass.h"
#include "popups/infopanels/InfoPanelCollectionAlertClass.h"
#include "popups/infopanels/InfoPanelNewGiftClass.h"
#include "screens/ScreenFishSlotsClass.h"
#include "screens/ScreenInboxClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"
#include "state/InboxClass.h"
#include "state/PondSessionClass.h"
#include "state/RecordText.h"
#include "state/server/ServerInterfaceClass.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using lib::utils::Common;

namespace
{
// A crafted portal at exactly this level makes step 6 turn down any partner; a crafted portal at
// another level does not block one there.
constexpr int32_t LAST_PORTAL_LEVEL = 8;

// Hides the shared waiting-for-server alert when the step ends, also when it ends by an exception.
struct HideWaitingAlertOnExit
{
    ~HideWaitingAlertOnExit() { AlertManager::HideWaitingForServerAlert(); }
};

// A step runs only when the returned optional holds a value, so a decision the reply does not
// carry is skipped. An optional holding an empty string still tests true, so step 3 checks for
// emptiness separately.
std::optional<std::string> Single(const URLVariables& inData, const std::string& inKey)
{
    return inData.getSingleValue(inKey, true);
}

// Lets a step drop a number that does not parse: the flags and the achievements mask are applied
// only when this returns true.
bool TryParseWhole(const std::string& inText, int32_t& outValue)
{
    return RecordText::TryParseInt32(inText, outValue);
}
}  // namespace

// The steps run one after another with no catch around them. A RecordParseError thrown by one step
// leaves the method at once: what earlier steps changed stays changed, and later steps of the same
// reply do not run.
void GameClass::CommunicationsTick_CompleteHandler(ServerInterfaceClass* /*sender*/, const ServerResponseEventArgs& e)
{
    const URLVariables& data = e.data;
    GameDataClass* gameData = _gameData.get();
    // Null when there is no pond screen, so every step that touches the pond has to check it
    // first.
    PondClass* pond = _screenPond;

    // 1. Other results are the server client's.
    const URLVariables::Values* result = data.getValues("result", false);
    if (!result || result->empty() || result->front() != "ok")
        return;

    // 2. Acknowledged sessions leave the sent queue.
    if (const auto sessions = Single(data, "sessions"))
    {
        if (GameDataClass::SessionQueue_t* sent = gameData->SentSessionQueue())
        {
            // The ids come joined by '~', so "12~15" acknowledges two sessions.
            for (const std::string& id : RecordText::Split(*sessions, '~'))
            {
                // The search starts at the back and stops after one removal: with the ids 7, 8, 7
                // queued, one acknowledgement of 7 removes the last entry and keeps the first.
                for (auto it = sent->rbegin(); it != sent->rend(); ++it)
                {
                    if ((*it)->SessionId() == id)
                    {
                        // erase() needs a forward iterator, and base() of a reverse iterator
                        // points one element past the one it denotes. Stepping on once before
                        // base() gives the match itself: for a match at index 1, it.base() is
                        // index 2 and std::next(it).base() is index 1. The loop has to end here
                        // because the erase can invalidate its iterators.
                        sent->erase(std::next(it).base());
                        break;
                    }
                }
            }
        }
    }

    // 3. Server games that match the player's social ids, offered for restoring.
    if (const auto games = Single(data, "SOCIAL_ID_UPDATE"); games && !games->empty())
        SetGameListAndShowRestoreGamePopup(*games);

    // 4. Only the new-support-messages bit is taken from the server's flags.
    if (const auto flags = Single(data, "flags"))
    {
        int32_t value = 0;
        // A reply without the bit changes nothing: this step can raise the flag but does not lower
        // it.
        if (TryParseWhole(*flags, value) && (value & Settings::FLAG_SUPPORT_NEW) != 0)
            FlagNewSupportMessages(true);
    }

    // 5.
    if (const auto inbox = Single(data, "inboxData"))
        ProcessInboxData(*inbox);

    // 6. A partner koi, or the server's word that none comes.
    if (const auto partner = Single(data, "partner"))
    {
        // The first field is a keyword or the partner's data, the second is the fid of the koi
        // that the partner was meant for, as in "EggSlotsFull|42". With fewer than two fields
        // there is no fid to answer for, so no spurn is recorded.
        const std::vector<std::string> parts = RecordText::Split(*partner, '|');
        if (parts.size() >= 2)
        {
            const std::string& partnerData = parts[0];
            const int32_t triggerFid = RecordText::ParseInt32(parts[1]);
            if (partnerData == "EggSlotsFull")
            {
                // Only the notice needs a pond; the spurn is recorded with or without one.
                if (pond)
                    pond->DoNotAddPartnerFishBecauseEggSlotsAreFull();
                SpurnPartnerFor(triggerFid);
            }
            else if (partnerData == "PossibleMissingSpurn")
            {
                // The spurn is held back only while the koi with this fid is in the pond and has a
                // partner there. With no pond, another koi or no partner, it is recorded again.
                const bool partnerOfThisKoiInPond = pond && pond->Fish() && pond->Fish()->Genetics() &&
                                                    pond->Fish()->Genetics()->Fid() == triggerFid &&
                                                    pond->FishPartner();
                if (!partnerOfThisKoiInPond)
                    SpurnPartnerFor(triggerFid);
            }
            else
            {
                // Starting from refused means that a missing pond, koi or genetics also ends in a
                // spurn, so the server gets an answer in those cases too.
                bool refused = true;
                if (pond && pond->Fish() && pond->Fish()->Genetics())
                {
                    const GeneticsClass* koi = pond->Fish()->Genetics();
                    const GemProgressDataClass* gems = koi->Gems();
                    const bool lastPortalCrafted =
                        gems && gems->PortalLevel() == LAST_PORTAL_LEVEL && gems->PortalCrafted();
                    // TryAddPartnerFish has to stay last: the || stops at the first true
                    // condition, so the pond is asked only once the portal and the fid allow it.
                    // If the partner is for koi 42 and koi 17 is in the pond, it is refused
                    // without the pond being touched.
                    refused = lastPortalCrafted || koi->Fid() != triggerFid ||
                              !pond->TryAddPartnerFish(partnerData, triggerFid);
                }
                if (refused)
                    SpurnPartnerFor(triggerFid);
            }
        }
    }

    // 7. The egg of a mating.
    if (const URLVariables::Values* mate = data.getValues("MATE", false))
    {
        // The count is checked before anything is processed, so a reply with two matings adds
        // neither egg.
        if (mate->size() > 1)
            throw RecordParseError("GameClass::CommunicationsTick_CompleteHandler(): Error: We got more than one MATE "
                                   "action in the same tick.");
        if (mate->empty())
            throw RecordParseError(
                "GameClass::CommunicationsTick_CompleteHandler(): empty object returned for MATE Action");
        ProcessMateAction(mate->front(), pond);
    }

    // 8. The koi that hatched from an egg.
    if (const URLVariables::Values* egg = data.getValues("EGG", false))
    {
        // The number of values goes to the log first because the exception's text does not carry
        // it.
        if (egg->size() != 1)
        {
            Common::OutputAppendText("\n GameClass::CommunicationsTick_CompleteHandler(): EGG came with " +
                                         std::to_string(egg->size()) + " values",
                                     Common::LOG_GAME_ERROR);
            throw RecordParseError(
                "GameClass::CommunicationsTick_CompleteHandler(): unknown Object type returned for EGG Action");
        }
        ProcessEggHatchAction(egg->front(), pond);
    }

    // 9. A treasure waiting for a flower.
    if (const URLVariables::Values* treasure = data.getValues("treasure", false); treasure && !treasure->empty())
    {
        TreasureManagerClass* manager = TreasureManagerClass::Obj;
        const GeneticsClass* koi = pond && pond->Fish() ? pond->Fish()->Genetics() : nullptr;
        // The treasure is taken only if none is waiting already and the pond's koi has no crafted
        // portal. Here a crafted portal of any level rules it out, while step 6 looks for the last
        // level only. Otherwise the value is passed over.
        if (manager && !manager->UnclaimedTreasure() && koi && !(koi->Gems() && koi->Gems()->PortalCrafted()))
            manager->UnclaimedTreasure(treasure->front());
    }

    // 10. A koi bought in the shop.
    if (const auto bought = Single(data, "BOUGHT_FISH"))
    {
        // Created before the value is split and parsed, so the waiting alert goes even if the
        // koi's data throws or the reply turns out not to be a "SLOTS" one.
        HideWaitingAlertOnExit hideWaitingAlert;
        const std::vector<std::string> parts = RecordText::Split(*bought, '|');
        if (parts.size() == 2 && parts[0] == "SLOTS")
            AddKoiFromServer(GeneticsClass::MakeFromString(parts[1]));
    }

    // 11. Read and not used.
    (void)data.getValues("OPEN_TREASURE_RESP", false);

    // 12. New gem progress for one of the player's koi.
    if (const auto gemsReply = Single(data, "GEMS"))
    {
        const std::vector<std::string> parts = RecordText::Split(*gemsReply, '|');
        const int32_t fid = RecordText::ParseInt32(parts[0]);
        if (parts.size() < 2)
            throw RecordParseError("GameClass::CommunicationsTick_CompleteHandler(): GEMS without gem data: " +
                                   *gemsReply);
        // A fid that the game data does not know is passed over without an error.
        if (const std::shared_ptr<GeneticsClass> koi = gameData->GetFish(fid))
        {
            koi->SVR_gems(parts[1]);
            // The pond is told after the new gems are in place, so it reads the new state, and
            // only if the changed koi is the very object that is in the pond.
            if (koi == gameData->CurrentPondFish() && pond)
                pond->GemDataReinitialised();
        }
    }

    // 13. A koi claimed from the inbox.
    if (const auto claim = Single(data, "CLAIM_FISH"))
    {
        const std::vector<std::string> parts = RecordText::Split(*claim, '|');
        const std::string& place = parts[0];
        if (place == "failed")
        {
            // The guard ends with this block, so the waiting alert is hidden only after
            // ShowAlertOk has returned.
            HideWaitingAlertOnExit hideWaitingAlert;
            AlertManager::ShowAlertOk(
                lib::locale::Loc::T("There was a problem processing the gift. Please try again later",
                                    "IDS_CLAIM_GIFT_FAILED"),
                std::nullopt, AlertClass::Type::ALERT_ERROR, nullptr, nullptr, true);
        }
        else if (place != "SLOTS")
        {
            // Any place other than "SLOTS" is reported and the koi is not added.
            HideWaitingAlertOnExit hideWaitingAlert;
            HandleError("We shouldn't have a gift coming from the inbox if there's no room in the SLOTS!", false);
        }
        else
        {
            if (parts.size() < 2)
                throw RecordParseError(
                    "GameClass::CommunicationsTick_CompleteHandler(): CLAIM_FISH without koi data: " + *claim);
            HideWaitingAlertOnExit hideWaitingAlert;
            auto koi = std::make_shared<GeneticsClass>();
            koi->InitialiseFromString(parts[1]);
            AddKoiFromServer(koi);
        }
    }

    // 14.
    if (const auto achievements = Single(data, "achievements"))
    {
        int32_t mask = 0;
        if (TryParseWhole(*achievements, mask))
            ProcessNewlyUnlockedAchievements(mask);
    }
}

// The common end of a purchase and an inbox claim: the koi goes to the slots, then the collection
// event it caused is shown. A code of 0 ends it early, either because the koi was not added or
// because it caused no event.
void GameClass::AddKoiFromServer(const std::shared_ptr<GeneticsClass>& inGenetics)
{
    const int32_t code = AddNewFishToSlots(inGenetics);
    if (code == 0)
        return;
    DisplayFishCollectionEvent(code, inGenetics->SkinPatternIndex(), inGenetics->ColourSpotIndex(),
                               inGenetics->ColourBaseIndex());
    // For a completed pattern, DisplayFishCollectionEvent has already given the rewards and opened
    // no panel; this popup is what the player sees.
    if (code == GameDataClass::COLLECTION_PATTERN_COMMON_COMPLETE ||
        code == GameDataClass::COLLECTION_PATTERN_RARE_COMPLETE)
        PopupRewardsClass::ShowPopupRewardsForCollectionCompletion(
            false, inGenetics->SkinPatternIndex(), GeneticsClass::IsRareColour(inGenetics->ColourSpotIndex()));
}

// Returns the collection event code for the caller to present, since a hatched koi shows it
// through its egg and a bought or claimed one through AddKoiFromServer. The 0 returned on failure
// reads the same as no event.
int32_t GameClass::AddNewFishToSlots(const std::shared_ptr<GeneticsClass>& inGenetics)
{
    // Slots come before the collection, so a koi that found no room is not registered as
    // collected.
    if (!_gameData->AddFishToSlots(inGenetics))
    {
        HandleError("the server thinks we have room for this fish in SLOTS but we don't!", false);
        return 0;
    }
    const int32_t code = _gameData->RegisterFishInCollection(*inGenetics);
    if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
    {
        // The slots screen is refreshed only while it is the active one and no transition is
        // running.
        if (auto* slots = dynamic_cast<ScreenFishSlotsClass*>(navigator->activeScreen());
            slots && !navigator->IsInTransition())
            slots->RefreshAfterNewFishAdded();
    }
    return code;
}

void GameClass::DisplayFishCollectionEvent(int32_t inCollectionEventType, int32_t inPatternIndex, int32_t inColourSpot,
                                           int32_t inColourBase)
{
    if (inCollectionEventType == 0)
        return;
    if (inCollectionEventType == GameDataClass::COLLECTION_PATTERN_COMMON_COMPLETE ||
        inCollectionEventType == GameDataClass::COLLECTION_PATTERN_RARE_COMPLETE)
    {
        const bool rare = inCollectionEventType == GameDataClass::COLLECTION_PATTERN_RARE_COMPLETE;
        // The reward's name carries the pattern index with at least two digits: rare pattern 7
        // gives "patternRare07", common pattern 12 gives "patternCommon12".
        const std::string index = std::to_string(inPatternIndex);
        _gameData->GiveRewards(std::string("pattern") + (rare ? "Rare" : "Common") +
                               (index.size() < 2 ? "0" + index : index));
        // Packs pattern and rarity into one number, even for common and odd for rare: pattern 7
        // gives 14 or 15. The search below keeps each completion in the list once.
        const int32_t completed = inPatternIndex * 2 + (rare ? 1 : 0);
        auto& recent = _gameData->CollectionsRecentlyCompleted;
        if (std::find(recent.begin(), recent.end(), completed) == recent.end())
            recent.push_back(completed);
        return;
    }
    // Without a pond screen or the instantiator no panel appears; the koi's registration in the
    // collection is not affected, as it was made earlier.
    if (_screenPond && ScreenPondClass::Obj && TemplateInstantiator::Obj)
    {
        if (engine::SceneObject* panel = TemplateInstantiator::Obj->MakeInfoPanel())
            panel->AddComponent<InfoPanelCollectionAlertClass>()->Initialise(inCollectionEventType, inPatternIndex,
                                                                             inColourSpot, inColourBase);
    }
}

void GameClass::ProcessNewlyUnlockedAchievements(int32_t inNewlyUnlockedAchievements)
{
    _gameData->AddNewlyUnlockedAchievements(inNewlyUnlockedAchievements, true);
}

// New items are recognised by the inbox's growth alone: the entries from the old length up to the
// new one count as new. Going from 3 to 5 items looks at indexes 3 and 4. If the inbox did not
// grow, the new-gift mark is set to false.
void GameClass::ProcessInboxData(const std::string& inInboxData)
{
    InboxClass& inbox = _gameData->Inbox();
    const int32_t before = inbox.length();
    inbox.FromString(inInboxData);
    const int32_t after = inbox.length();
    _gameData->NewGift(after > before);
    for (int32_t i = before; i < after; ++i)
    {
        const auto item = inbox.ItemAt(i);
        // Items with no sender or with the sender "BVG" raise no panel. The first other item does
        // and ends the loop, so one reply asks for the panel at most once.
        if (item && !item->SenderUid().empty() && item->SenderUid() != "BVG")
        {
            if (InfoPanelControllerClass* panels = _screenPond ? ScreenPondClass::Panels() : nullptr)
                panels->InitialiseUniqueInfoPanel<InfoPanelNewGiftClass>(3.0f);
            break;
        }
    }
    // A shorter inbox counts as a change too, so an open inbox screen also drops items that are
    // gone.
    if (after != before && GameController::Obj && GameController::Obj->screenNavigator())
    {
        if (auto* screen = dynamic_cast<ScreenInboxClass*>(GameController::Obj->screenNavigator()->activeScreen()))
            screen->UpdateInboxScreen();
    }
}

void GameClass::SpurnPartnerFor(int32_t inTriggerFid)
{
    PondClass* pond = _screenPond;
    // The flag has to be read before it is cleared below. The tracked value is the server time
    // elapsed since the user was created.
    if (inTriggerFid == 0 && pond && pond->Fid0NeverSpurnedOrMated())
        AnalyticsTrackFTUE("fid0_SpurnOrMate", static_cast<float>(ServerTimeNow() - _gameData->UserCreatedTime()));
    if (pond)
        pond->Fid0NeverSpurnedOrMated(false);

    // The koi's own latest session while it waits to be sent; one already handed to the server is
    // not sent again, so the action then goes to the current session.
    std::shared_ptr<PondSessionClass> session;
    if (const std::shared_ptr<GeneticsClass> koi = _gameData->GetFish(inTriggerFid); koi && koi->Session())
    {
        if (const GameDataClass::SessionQueue_t* queue = _gameData->SessionQueue())
            if (std::find(queue->begin(), queue->end(), koi->Session()) != queue->end())
                session = koi->Session();
    }
    // Reached for an unknown fid, a koi without a session, or a session no longer in the queue.
    if (!session)
        session = _gameData->CurrentSession();
    session->AddAction("SPURN|" + std::to_string(inTriggerFid));
}

// Five fields are needed: the egg count, the creation value and three for the egg. "1|1000|42|a|b"
// builds EggDataClass(42, "a", "b", 1000). A count other than 1 is an error, as the fields
// describe one egg.
void GameClass::ProcessMateAction(const std::string& mateAction, PondClass* PondScreen)
{
    const std::vector<std::string> parts = RecordText::Split(mateAction, '|');
    if (parts.size() < 5)
        throw RecordParseError("GameClass::ProcessMateAction(): Error: We have a malformed MATE action: " + mateAction);
    const int32_t count = RecordText::ParseInt32(parts[0]);
    const int32_t created = RecordText::ParseInt32(parts[1]);
    if (count != 1)
        throw RecordParseError("GameClass::ProcessMateAction(): Error: We got more than 1 egg in MATE action: " +
                               mateAction);
    auto egg = std::make_shared<EggDataClass>(RecordText::ParseInt32(parts[2]), parts[3], parts[4], created);
    // Set before the pond is asked to spawn. If the spawn succeeds it stays set; if not, it is
    // cleared at the end.
    _gameData->NewEgg(egg);
    if (PondScreen && PondScreen->SpawnEggs(egg))
        return;
    // With no egg spawned in the pond, the egg goes straight to the list if a slot is free; a full
    // list is reported instead.
    const GameDataClass::EggList_t* eggs = _gameData->EggList();
    if (eggs && eggs->size() < static_cast<size_t>(Settings::MAX_EGG_SLOTS))
        _gameData->AddEggToList(egg);
    else
        HandleError("ProcessMateAction() no egg spawn, and egg won't fit in list!!", true);
    // Nothing was spawned, so neither the game data nor the pond may go on holding this egg as the
    // new one.
    _gameData->NewEgg(nullptr);
    if (PondScreen)
        PondScreen->Egg(nullptr);
}

void GameClass::ProcessEggHatchAction(const std::string& eggHatchAction, PondClass* /*PondScreen*/)
{
    const std::vector<std::string> parts = RecordText::Split(eggHatchAction, '|');
    if (parts.size() < 2)
        return;
    if (parts[1].empty())
    {
        HandleError("ProcessEggHatchAction - Error - no fish data", false);
        return;
    }
    const std::shared_ptr<GeneticsClass> koi = GeneticsClass::MakeFromString(parts[1]);
    const int32_t code = AddNewFishToSlots(koi);
    PondClass* pond = _screenPond;
    // The egg gets the code before Hatch is called, so it is there when the hatching starts. No
    // panel is opened from here.
    if (code != 0 && pond && pond->Egg())
        pond->Egg()->EggCollectionEventType(code);
    // Only the show depends on the pond: adding the koi to the slots was done above, whether or
    // not an egg is there to hatch.
    if (pond && pond->PondActive() && pond->Egg() && pond->Egg()->Mode() == EggClass::EggMode::HATCH_TO_FISH)
        pond->Egg()->Hatch(koi);
}

void GameClass::FlagNewSupportMessages(bool inValue)
{
    _gameData->SetFlag(inValue, Settings::FLAG_SUPPORT_NEW);
}

// Has to run once the server client exists; without one it returns and registers nothing.
void GameClass::SetupServerEventListeners()
{
    if (!ServerPhp())
        return;
    ServerPhp()->ServerResponseCommunicationsTick.Add(
        [this](ServerInterfaceClass* inSender, const ServerResponseEventArgs& inArgs)
        { CommunicationsTick_CompleteHandler(inSender, inArgs); });
    ServerPhp()->ServerResponseUpdateServerFriendsData.Add(
        [this](ServerInterfaceClass* inSender, const ServerResponseEventArgs& inArgs)
        { UpdateServerFriendsData_CompleteHandler(inSender, inArgs); });
}

void GameClass::UpdateServerFriendsData_CompleteHandler(ServerInterfaceClass* /*sender*/,
                                                        const ServerResponseEventArgs& e)
{
    std::optional<std::string> result, uid, fbid;
    if (!e.data.tryGetSingleValue("result", result) || result != "ok")
        return;
    // The optionals are tested as well as the calls' results, because both are dereferenced below
    // and must hold a value.
    if (!e.data.tryGetSingleValue("friends_uid", uid) || !e.data.tryGetSingleValue("friends_fbid", fbid) || !uid ||
        !fbid)
        return;
    if (!_gameData)
        return;
    // "no_match_found" takes the place of a uid, so it must be caught before SaveFriendData would
    // store it as one.
    if (*uid == "no_match_found")
        _gameData->DispatchFriendNotPlayerEvent(*fbid);
    else
        _gameData->SaveFriendData(*uid, *fbid);
}
