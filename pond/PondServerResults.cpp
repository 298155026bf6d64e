// The pond's slower duties: the pond tick with its hints, the server's results (partners, eggs of a
// mating and new gem data) and the koi's level and experience events.

#include "foundation/Common.h"
#include "pond/FishAnimationClass.h"
#include "pond/PondClass.h"
#include "pond/PreyManagerClass.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "popups/infopanels/InfoPanelAccountLoginClass.h"
#include "popups/infopanels/InfoPanelEggsListFullClass.h"
#include "popups/infopanels/InfoPanelLevelUpClass.h"
#include "screens/ScreenPondClass.h"
#include "services/FacebookClass.h"
#include "services/GameServicesClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "shell/ui/TextRiser.h"
#include "state/GameDataClass.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"

#include <stdexcept>

using lib::locale::Loc;

namespace
{
// Both thresholds of a hint count from the same start, so the level-up alert can follow its riser
// after 13 seconds, not 25.
constexpr int32_t LEVEL_UP_RISER_MILLISECONDS = 12000;
constexpr int32_t LEVEL_UP_ALERT_MILLISECONDS = 25000;
constexpr int32_t GEM_BUTTON_RISER_MILLISECONDS = 35000;
constexpr int32_t GEM_BUTTON_ALERT_MILLISECONDS = 45000;
constexpr int32_t PREY_TAP_RISER_1_MILLISECONDS = 35000;
constexpr int32_t PREY_TAP_RISER_2_MILLISECONDS = 60000;

// Pauses the pond and does not resume it, so inOk has to lead on to something that does.
// PushScreenFromPond lifts the pause itself when its screen fails to open.
void HintAlert(const std::string& inMessage, lib::utils::BasicCallback inOk)
{
    PondClass::Paused(true);
    AlertManager::ShowAlertOk(inMessage, Loc::T("Hint", "IDS_HINT"), AlertClass::Type::ALERT_INFO, std::move(inOk),
                              nullptr, true);
}
}  // namespace

// The event's value is the account's age at that moment, server time less creation time. Without a
// game or its data nothing is logged.
void PondClass::LogFTUE(const std::string& inName) const
{
    GameClass* game = GameClass::Obj;
    if (!game || !game->GameData())
        return;
    game->AnalyticsTrackFTUE(inName, static_cast<float>(game->ServerTimeNow() - game->GameData()->UserCreatedTime()));
}

// ================= the pond tick

void PondClass::PondTickHandler()
{
    if (Fish() && _preyManager)
        _preyManager->UpdatePreyTick();
    UpdateAllNonPlayerFishTick();
    const int32_t now = GetCurrentTime();
    // The level-up hint, started by LevelGainedEventHandler, has two stages: a riser after 12
    // seconds and an alert after 25. If the first tick to look comes at 26 seconds, it shows the
    // riser and leaves the alert to the next tick.
    if (_levelUpNeverEverClicked)
    {
        const int32_t d = now - _levelUpNeverEverClickedStartMilliseconds;
        if (d > LEVEL_UP_RISER_MILLISECONDS)
        {
            if (!_levelUpNeverEverClicked_RiserShown)
            {
                TextRiser::Display(Loc::T("Tap the 'Level up' notification below.", "IDS_HINT_LEVEL_UP_1"));
                _levelUpNeverEverClicked_RiserShown = true;
                // Leaving the tick here keeps the gem hint below from showing its own message on
                // top of this one.
                return;
            }
            if (d > LEVEL_UP_ALERT_MILLISECONDS && !_levelUpNeverEverClicked_AlertShown)
            {
                HintAlert(Loc::T("By leveling up, you have earned new Ability points. Let's go spend them!",
                                 "IDS_HINT_LEVEL_UP_2"),
                          [this]() { GotoFishDetailScreenHandler(); });
                _levelUpNeverEverClicked_AlertShown = true;
                // The alert is the last stage, so the hint ends here. LevelUpInfoPanelTouched
                // clears the same flag when the player acts sooner.
                _levelUpNeverEverClicked = false;
                return;
            }
        }
    }
    // The first flag says the hint was started by GemsNeedToBeCrafted, the second that the button
    // has not been used this session. GemButtonTriggered clears both, which silences the hint at
    // once.
    if (_gemsButtonNeverEverClicked && _gemsButtonNeverClickedThisSession)
    {
        const int32_t d = now - _gemsButtonNeverEverClickedStartMilliseconds;
        // The riser is tested first, so it cannot be skipped: at 50 seconds with neither shown,
        // this tick shows the riser and the next one the alert.
        if (d > GEM_BUTTON_RISER_MILLISECONDS && !_gemsButtonNeverEverClicked_RiserShown)
        {
            TextRiser::Display(Loc::T("Tap the bouncing 'Gem' button below.", "IDS_HINT_GEM_CRAFTING_1"));
            _gemsButtonNeverEverClicked_RiserShown = true;
        }
        else if (d > GEM_BUTTON_ALERT_MILLISECONDS && !_gemsButtonNeverEverClicked_AlertShown)
        {
            HintAlert(Loc::T("You have eaten enough to craft a gem! Let's get crafting!", "IDS_HINT_GEM_CRAFTING_2"),
                      [this]() { GotoGemCraftingPopupHandler(); });
            _gemsButtonNeverEverClicked_AlertShown = true;
            // The two shown flags stay set, so starting the hint again through GemsNeedToBeCrafted
            // does not by itself repeat either message.
            _gemsButtonNeverEverClicked = false;
        }
    }
}

// Takes one tap of the player, on a prey or beside it. It does not test _preyNeverEverClicked, so
// the caller must stop calling once that is false, or tap_first_prey is logged again.
void PondClass::AdvancePreyTapHint(bool inOnPrey)
{
    if (inOnPrey)
    {
        _preyNeverEverClicked = false;
        LogFTUE("tap_first_prey");
        return;
    }
    ++_preyNeverEverClickedCount;
    // The first 20 misses are only counted; the 21st is the earliest that can bring a hint, and
    // then only after 35 seconds.
    if (_preyNeverEverClickedCount <= 20)
        return;
    const int32_t d = GetCurrentTime() - _preyNeverEverClickedStartMilliseconds;
    // The second riser needs more than 30 misses and 60 seconds, and comes after the first. With
    // 35 misses at 70 seconds and none shown, this miss brings the first riser and the next miss
    // the second, which ends the hint.
    if (d > PREY_TAP_RISER_1_MILLISECONDS && !_preyNeverEverClickedCount_Riser1Shown)
    {
        TextRiser::Display(Loc::T("Tap once on a prey to chase them", "IDS_HINT_TAP_PREY_1"));
        _preyNeverEverClickedCount_Riser1Shown = true;
    }
    else if (_preyNeverEverClickedCount > 30 && d > PREY_TAP_RISER_2_MILLISECONDS &&
             !_preyNeverEverClickedCount_Riser2Shown)
    {
        TextRiser::Display(Loc::T("Try tapping once on a prey to chase them", "IDS_HINT_TAP_PREY_2"));
        _preyNeverEverClickedCount_Riser2Shown = true;
        _preyNeverEverClicked = false;
    }
}

// ================= hint entry points

void PondClass::GemsNeedToBeCrafted(const GemProgressDataClass& inGemProgressData)
{
    if (GemCraftingButtonControllerClass* button = _gemButtonCraftingController.get())
        button->GemsNeedToBeCrafted(true);
    const PlayerFishClass* fish = Fish();
    // The test that the hint is not already running protects its start time: repeated calls would
    // otherwise keep moving it forward and the riser might never come due.
    if (fish && fish->Genetics() && fish->Genetics()->Fid() == 1 && !_gemsButtonNeverEverClicked &&
        inGemProgressData.PortalLevel() == 1 && _gemsButtonNeverClickedThisSession)
    {
        _gemsButtonNeverEverClicked = true;
        _gemsButtonNeverEverClickedStartMilliseconds = GetCurrentTime();
    }
}

// Clearing the first flag stops a running hint; clearing the second keeps GemsNeedToBeCrafted from
// starting it again.
void PondClass::GemButtonTriggered()
{
    _gemsButtonNeverEverClicked = false;
    _gemsButtonNeverClickedThisSession = false;
}

void PondClass::GotoGemCraftingPopupHandler()
{
    // With a button the hint's OK acts through the button's own trigger. Without one only the
    // pond's hint flags are cleared.
    if (GemCraftingButtonControllerClass* button = _gemButtonCraftingController.get())
        button->GemButtonTriggered();
    else
        GemButtonTriggered();
}

void PondClass::LevelUpInfoPanelTouched()
{
    _levelUpNeverEverClicked = false;
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    const PlayerFishClass* fish = Fish();
    // Set before the push, so that Context already holds this koi's record when FishDetails opens.
    // Without data or a koi the screen is still pushed and Context keeps its old value.
    if (data && fish)
        data->Context = fish->GeneticsRecord();
    PushScreenFromPond("FishDetails");
}

// Only a successful push returns early. A missing navigator and an exception from Push are both
// reported and then go on to the recovery at the end, which gives the player input again.
void PondClass::PushScreenFromPond(const std::string& inScreenName)
{
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    try
    {
        if (navigator)
        {
            navigator->Push(inScreenName);
            return;
        }
        GameClass::HandleError("PondClass::PushScreenFromPond no screen navigator for " + inScreenName, true);
    }
    catch (const std::exception& e)
    {
        GameClass::HandleError("PondClass::PushScreenFromPond " + inScreenName + " " + e.what(), true);
    }
    // The pond screen stays, so nothing will resume the pond that a hint alert paused.
    if (GameController::Obj)
        GameController::Obj->EnableInput();
    // The pause is lifted only with the pond screen on top and no popup active, since a popup that
    // is still open may rely on the pond standing still.
    const bool pondOnTop = navigator && ScreenNavigator::IsPondScreen(navigator->activeScreen());
    if (pondOnTop && (!PopupManagerClass::Obj || PopupManagerClass::Obj->NumActivePopups() == 0))
        Paused(false);
}

// The alert's OK takes the same path as a touch on the level-up panel, then removes that panel,
// which was not touched itself and would otherwise remain.
void PondClass::GotoFishDetailScreenHandler()
{
    LevelUpInfoPanelTouched();
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        panels->RemoveUniqueInfoPanel<InfoPanelLevelUpClass>();
}

// ================= signing in

void PondClass::SocialConnectionsCompleteHandler()
{
    // Both services report here. The one that finishes first finds the other still connecting and
    // leaves; the later one goes on. Unsubscribing before the check keeps further connection
    // events from running it again.
    if (FacebookClass::Obj()->Connecting() || GameServicesClass::Connecting())
        return;
    UnsubscribeSocialConnections();
    CheckToShowLoginInfopanel();
}

void PondClass::UnsubscribeSocialConnections()
{
    FacebookClass* facebook = FacebookClass::Obj();
    if (_facebookConnectedId)
        facebook->FacebookConnectedHandler.Remove(*_facebookConnectedId);
    if (_facebookDisconnectedId)
        facebook->FacebookDisconnected.Remove(*_facebookDisconnectedId);
    if (_gamesConnectedId)
        GameServicesClass::ServiceConnectedEvent.Remove(*_gamesConnectedId);
    if (_gamesFailedId)
        GameServicesClass::ServiceConnectionFailedEvent.Remove(*_gamesFailedId);
    // With the ids emptied a second call finds nothing to remove, so this may be called at any
    // time.
    _facebookConnectedId.reset();
    _facebookDisconnectedId.reset();
    _gamesConnectedId.reset();
    _gamesFailedId.reset();
}

void PondClass::CheckToShowLoginInfopanel()
{
    GameClass* game = GameClass::Obj;
    GameDataClass* data = game ? game->GameData() : nullptr;
    InfoPanelControllerClass* panels = ScreenPondClass::Panels();
    if (!data || !panels)
        return;
    // Older than one day, 86400 seconds; an account of exactly that age does not count yet.
    const bool oldAccount = game->ServerTimeNow() - data->UserCreatedTime() > 86400;
    auto present = [](const std::optional<std::string>& inUid) { return inUid && !inUid->empty(); };
    const bool linked = present(data->ServerFacebookUid()) || present(data->ServerGameServicesUid());
    const auto& gamesId = GameServicesClass::Id();
    // The panel is offered only when nothing ties the account to a sign-in: no id stored on the
    // server, no live Facebook connection and no game services id. An empty id counts as none.
    if (oldAccount && !linked && !FacebookClass::Obj()->Connected() && (!gamesId || gamesId->empty()))
        panels->InitialiseUniqueInfoPanel<InfoPanelAccountLoginClass>(3.0f);
}

// ================= the koi's level and experience

void PondClass::LevelGainedEventHandler()
{
    PlayerFishClass* fish = Fish();
    if (!fish || !fish->Genetics())
        return;
    // This goes first, so the gauge, the unspent points and the level used below are read after
    // the koi has handled its new level.
    fish->LevelUp();
    if (ScreenPondHeaderClass* header = _header.get())
        if (LevelGaugeClass* gauge = header->LevelGauge())
            gauge->UpdateTextAndGaugeValue();
    const GeneticsClass& genetics = *fish->Genetics();
    if (genetics.UnspentAttributePoints() > 0)
    {
        float delay = 3.0f;
        // Koi 1 reaching level 2 with exactly two points to spend gets the hint: its panel takes
        // 167 in place of 3, and the clock that PondTickHandler measures starts now.
        if (genetics.Fid() == 1 && genetics.Level() == 2 && genetics.UnspentAttributePoints() == 2)
        {
            delay = 167.0f;
            _levelUpNeverEverClicked = true;
            _levelUpNeverEverClickedStartMilliseconds = GetCurrentTime();
        }
        if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
            panels->InitialiseUniqueInfoPanel<InfoPanelLevelUpClass>(delay);
        AudioClass::Play("Ondu_SFX_LevelUp");
    }
    const int32_t level = genetics.Level();
    if (_preyManager)
        _preyManager->NotifyFishGainLevel(level);
    if (genetics.Fid() == 0)
    {
        if (level == 2)
            LogFTUE("fid0_gainLvl2");
        else if (level == 3)
            LogFTUE("fid0_gainLvl3");
        else if (level == 4)
            LogFTUE("fid0_gainLvl_Adult");
    }
    // Level 3 and levels above 4 bring no riser; level 4 is the one announced as adult.
    if (level < 3)
        TextRiser::Display(
            Loc::T("Congratulations \n your koi has gained a level.", "IDS_TEXT_RISER_KOI_GAINED_LEVEL"));
    else if (level == 4)
        TextRiser::Display(Loc::T("Your koi is now an adult \n it can now breed.", "IDS_TEXT_RISER_KOI_IS_ADULT"));
}

void PondClass::MidLevelGainedEventHandler()
{
    const PlayerFishClass* fish = Fish();
    // From level 4, when a koi can breed, the communications tick handler is run directly; for
    // younger koi nothing happens.
    if (fish && fish->Genetics() && fish->Genetics()->Level() > 3 && GameClass::Obj)
        GameClass::Obj->CommunicationsTickHandler();
}

void PondClass::XpGainedEventHandler()
{
    if (ScreenPondHeaderClass* header = _header.get())
        if (LevelGaugeClass* gauge = header->LevelGauge())
            gauge->UpdateTextAndGaugeValue();
}

// ================= from the communications tick's reply (the partner and the mating's egg are in
// PondClassMating.cpp)

void PondClass::GemDataReinitialised()
{
    // Nothing happens without a koi that has genetics. The prey manager and the gem button may
    // each be missing, and the new session still starts.
    FishControlClass* fish = _fish1.get();
    if (!fish || !fish->Genetics())
        return;
    if (_preyManager)
        _preyManager->UpdateAvailablePrey(fish->Genetics()->PortalLevel());
    if (GemCraftingButtonControllerClass* button = _gemButtonCraftingController.get())
        button->GameplayVisible(true);
    fish->Genetics()->StartNewSession();
}
