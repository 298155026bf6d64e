/*
 * Runs the main menu: its buttons push screens by name, and its koi, ranking button and red dots
 * mirror the game's state. Initialise sets the labels and handlers once and subscribes to the
 * Facebook and game-service connection events, which choose the ranking button to show. Each time
 * the menu is shown, SetActive makes sure there is a current koi, draws it and then refreshes the
 * dots from the game data. The subscriptions last until OnDestroy.
 */
#include "screens/ScreenMainMenuClass.h"

#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/Common.h"
#include "foundation/Settings.h"
#include "pond/FishAnimationClass.h"
#include "services/FacebookClass.h"
#include "services/GameServicesClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"

#include <cstdint>
#include <utility>

using lib::locale::Loc;
using lib::utils::Common;

namespace
{
void SetText(engine::Text* inLabel, const std::string& inText)
{
    if (inLabel)
        inLabel->text(inText);
}

// A dot and its counter: shown with the text, or hidden.
void SetDot(engine::Image* inDot, engine::Text* inCounter, bool inShown, const std::string& inCount)
{
    if (inDot)
        inDot->gameObject()->SetActive(inShown);
    // A hidden dot keeps its old count, which is written anew before it shows again. The counter
    // may be null for a dot without a number.
    if (inShown && inCounter)
        inCounter->text(inCount);
}
}  // namespace

void ScreenMainMenuClass::PushScreen(const std::string& inScreenName)
{
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    // Without a controller or navigator the push is dropped silently.
    if (!navigator)
        return;
    try
    {
        navigator->Push(inScreenName);
    }
    catch (const ScreenNavigatorError& e)
    {
        GameClass::HandleError(std::string("ScreenMainMenuClass ") + e.what(), true);
    }
}

std::string ScreenMainMenuClass::DotCount(int inCount)
{
    // With the limit at 10, a count of 9 gives "9" and 10 gives "!".
    return inCount >= DOT_COUNT_LIMIT ? "!" : std::to_string(inCount);
}

void ScreenMainMenuClass::Initialise()
{
    _headerTitle = Loc::T("Menu", "IDS_MENU");
    ScreenPanelBaseClass::Initialise();

    // The names must match those the screens are registered under. A wrong one shows up only when
    // its button is used, as an error reported by PushScreen.
    const std::pair<RippleButtonClass*, const char*> pushes[] = {
        {_toPondButton.get(), "Pond"},
        {_myKoiButton.get(), "FishList"},
        {_eggsButton.get(), "EggList"},
        {_collectionsButton.get(), "CollectionPatterns"},
        {_dragonsButton.get(), "DragonsPatterns"},
        {_shopButton.get(), "Shop"},
        {_achievementsButton.get(), "Awards"},
    };
    // The push comes when the ripple ends, not at the touch itself. PushScreen is static, so these
    // handlers hold a name and no pointer to the menu.
    for (const auto& [button, screen] : pushes)
        if (button)
            button->RippleEndEvent = [name = std::string(screen)]() { PushScreen(name); };

    SetText(_youAreNowPlayingWithLabel.get(), Loc::T("You are now playing with", "IDS_YOU_ARE_NOW_PLAYING"));
    SetText(_myKoiText.get(), Loc::T("My Koi", "IDS_MY_KOI"));
    SetText(_collectionsText.get(), Loc::T("Collection", "IDS_COLLECTION"));
    SetText(_shopText.get(), Loc::T("Shop", "IDS_SHOP"));
    SetText(_eggsText.get(), Loc::T("Eggs", "IDS_EGGS"));
    SetText(_achievementsText.get(), Loc::T("Awards", "IDS_ACHIEVEMENTS"));
    SetText(_dragonsText.get(), Loc::T("Dragons", "IDS_DRAGONS"));
    SetText(_footerSettingsText.get(), Loc::T("Settings", "IDS_SETTINGS"));
    SetText(_footerHelpText.get(), Loc::T("Help", "IDS_HELP"));
    SetText(_footerInboxText.get(), Loc::T("Inbox", "IDS_INBOX"));
    // Both ranking buttons carry the same word, as only one of them is shown at a time.
    const std::string ranking = Loc::T("Ranking", "IDS_RANKING");
    SetText(_footerRankingNormalText.get(), ranking);
    SetText(_footerRankingGpgText.get(), ranking);
    SetText(_footerNewsText.get(), Loc::T("News", "IDS_NEWS"));
    SetText(_footerPebblerunText.get(), Loc::T("Pebblerun", "IDS_PEBBLERUN"));

    if (LevelGaugeClass* gauge = _levelGauge.get())
        gauge->UpdateAfter(LEVEL_GAUGE_DELAY);

    // The events below report only later changes, so the state at start-up has to be read once
    // directly.
    UpdateRankingButton();
    FacebookClass* facebook = FacebookClass::Obj();
    // The four handlers capture this menu, so their ids are kept for Unsubscribe. A handler left
    // behind would call into a destroyed screen.
    _facebookConnectedId = facebook->FacebookConnectedHandler.Add([this](void*) { UpdateRankingButton(); });
    _facebookDisconnectedId = facebook->FacebookDisconnected.Add([this](void*) { UpdateRankingButton(); });
    _servicesConnectedId = GameServicesClass::ServiceConnectedEvent.Add([this](void*) { UpdateRankingButton(); });
    _servicesDisconnectedId = GameServicesClass::ServiceDisconnectedEvent.Add([this](void*) { UpdateRankingButton(); });
}

// The menu lives for the whole run; a run that ends (a new engine in the same process) takes it down.
void ScreenMainMenuClass::OnDestroy()
{
    Unsubscribe();
}

// Can be called repeatedly: an id is removed only if it is set, and all four are cleared at the
// end.
void ScreenMainMenuClass::Unsubscribe()
{
    FacebookClass* facebook = FacebookClass::Obj();
    if (_facebookConnectedId)
        facebook->FacebookConnectedHandler.Remove(*_facebookConnectedId);
    if (_facebookDisconnectedId)
        facebook->FacebookDisconnected.Remove(*_facebookDisconnectedId);
    if (_servicesConnectedId)
        GameServicesClass::ServiceConnectedEvent.Remove(*_servicesConnectedId);
    if (_servicesDisconnectedId)
        GameServicesClass::ServiceDisconnectedEvent.Remove(*_servicesDisconnectedId);
    _facebookConnectedId.reset();
    _facebookDisconnectedId.reset();
    _servicesConnectedId.reset();
    _servicesDisconnectedId.reset();
}

void ScreenMainMenuClass::SetActive(bool inActive)
{
    const std::string flag = inActive ? "True" : "False";
    Common::OutputAppendText("ScreenMainMenuClass.SetActive start " + flag, Common::LOG_GAME_START);
    ScreenPanelBaseClass::SetActive(inActive);
    // The koi view is drawn with the world, beside the camera: it shows with the menu.
    if (FishAnimationClass* fish = _fish.get())
        fish->gameObject()->SetActive(inActive);
    if (inActive)
    {
        GameClass* game = GameClass::Obj;
        // This must come before ShowCurrentFish, which draws nothing when there is no current koi.
        if (game && game->GameData())
            game->GameData()->UpdateCurrentFishIfNone();
        ShowCurrentFish();
        UpdateRedDots();
    }
    Common::OutputAppendText("ScreenMainMenuClass.SetActive end " + flag, Common::LOG_GAME_START);
}

void ScreenMainMenuClass::ShowCurrentFish()
{
    GameClass* game = GameClass::Obj;
    GameDataClass* data = game ? game->GameData() : nullptr;
    const std::shared_ptr<GeneticsClass> koi = data ? data->CurrentPondFish() : nullptr;
    // With no koi, the picture, name and gauge stay as they were.
    if (!koi)
        return;
    if (FishAnimationClass* fish = _fish.get())
    {
        // Boosts are passed as on or off: any number of seconds other than 0 counts as on, however
        // little is left.
        fish->Initialise(koi->SkinPatternIndex(), koi->ColourBaseIndex(), koi->ColourSpotIndex(),
                         koi->GetBoostSeconds(GeneticsClass::eAgility) != 0,
                         koi->GetBoostSeconds(GeneticsClass::eSpeed) != 0, true, 0.0f);
        fish->ScaleByLevel(koi->Level(), FISH_MAX_SIZE);
    }
    SetText(_fishNameLabel.get(), koi->DisplayName());
    if (LevelGaugeClass* gauge = _levelGauge.get())
        gauge->genetics(koi);
}

void ScreenMainMenuClass::UpdateRankingButton()
{
    // Facebook takes precedence: the game-service button shows only when the player is signed in
    // there and not connected to Facebook. With both or neither connected, the normal button
    // shows.
    const bool gpg = !FacebookClass::Obj()->Connected() && GameServicesClass::Authenticated();
    if (engine::Button* button = _gpgRankingButton.get())
        button->gameObject()->SetActive(gpg);
    if (engine::Button* button = _normalRankingButton.get())
        button->gameObject()->SetActive(!gpg);
}

// Checks in the same order as UpdateRankingButton: the game's own ranking screen with Facebook,
// else the service's leaderboard, else an offer to connect.
void ScreenMainMenuClass::RankingButtonTriggered()
{
    if (FacebookClass::Obj()->Connected())
    {
        PushScreen("Ranking");
        return;
    }
    if (GameServicesClass::Authenticated())
    {
        GameServicesClass::ShowLeaderboard();
        return;
    }
    // Saying yes only starts the connection. No ranking screen is pushed afterwards, so the player
    // has to tap again.
    AlertManager::ShowAlertYesNo(
        Loc::T("You need to connect to Facebook to view ranking. Connect now?", "IDS_ADD_FRIENDS_FACEBOOK_CONNECT"),
        std::nullopt, AlertClass::Type::ALERT_INFO, []() { FacebookClass::Obj()->Connect(); }, nullptr, nullptr, true);
}

void ScreenMainMenuClass::UpdateRedDots()
{
    GameClass* game = GameClass::Obj;
    GameDataClass* data = game ? game->GameData() : nullptr;
    // Without game data the dots keep their last state.
    if (!data)
        return;

    // A full list matters more than ready eggs. With 8 eggs the dot shows "!" even if none is
    // ready; with 5 eggs, 2 of them ready, it shows "2"; with 5 and none ready it is hidden.
    if (const auto* eggs = data->EggList(); eggs && _eggsText)
    {
        const int count = static_cast<int>(eggs->size());
        const int ready = data->NumberOfReadyEggs();
        SetDot(_redDotEggs.get(), _redDotEggsText.get(), count >= FULL_EGG_LIST || ready > 0,
               count >= FULL_EGG_LIST ? "!" : std::to_string(ready));
    }

    // Support news is a single bit among the preference flags, so this dot has no number to show.
    const bool support = (data->PreferenceFlags() & Settings::FLAG_SUPPORT_NEW) != 0;
    SetDot(_redDotHelp.get(), nullptr, _footerHelpText && support, "");

    // The dot needs both a new gift and a non-empty inbox, but the number is the whole inbox,
    // pending items included. One new gift among 4 items shows "4".
    const int inbox = data->Inbox().length();
    SetDot(_redDotInbox.get(), _redDotInboxText.get(), _footerInboxText && data->NewGift() && inbox > 0,
           DotCount(inbox));

    // The recently completed lists are only read here, so showing the menu does not put out their
    // dots.
    const int collections = static_cast<int>(data->CollectionsRecentlyCompleted.size());
    SetDot(_redDotFishCollection.get(), _redDotFishCollectionText.get(), _collectionsText && collections > 0,
           DotCount(collections));

    const int dragons = static_cast<int>(data->DragonCollectionsRecentlyCompleted.size());
    SetDot(_redDotDragonCollection.get(), _redDotDragonCollectionText.get(), _dragonsText && dragons > 0,
           DotCount(dragons));

    // This is a bit mask with one bit per award, not a count. A value of 11 (binary 1011) has
    // three bits set and shows "3", where the raw value would have given "!".
    const int32_t awards = data->GetAchievementsRecentlyUnlocked();
    SetDot(_redDotAchievements.get(), _redDotAchievementsText.get(), _achievementsText && awards > 0,
           DotCount(Common::NumberOfSetBits(static_cast<std::uint32_t>(awards))));
}
