/*
 * Builds and tears down the game's root and carries the work that passes through it: error
 * reports, resets, account restores, storing of data and server time. A loud error or a server
 * order only records a pending reset, which runs once no SafePointScope is open; it clears the
 * player's state and shows an alert. The alert's Ok leads to RequestGameRefresh, which asks for
 * the start data again, and an account restore ends in the same call. ProcessGameStartData records
 * a server time together with the local clock reading, and ServerTimeNow needs both.
 */
#include "shell/GameClass.h"

#include "engine/Time.h"
#include "foundation/BoundedRecord.h"
#include "foundation/Common.h"
#include "foundation/CoroutineUtility.h"
#include "foundation/VersionClass.h"
#include "platform/Services.h"
#include "pond/PondClass.h"
#include "pond/SnowParticleEmitter.h"
#include "services/FirebaseAnalyticsClass.h"
#include "services/NotificationProviders.h"
#include "services/UserProfileClass.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "state/FishNamesClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/server/ServerInterfaceClass.h"
#include "state/server/URLVariables.h"

#include <chrono>
#include <cmath>
#include <limits>

using lib::utils::Common;

const std::array<std::string, 5> GameClass::BoundarySounds = {
    "Ondu_SFX_Boundary_1", "Ondu_SFX_Boundary_2", "Ondu_SFX_Boundary_3", "Ondu_SFX_Boundary_4", "Ondu_SFX_Boundary_5"};
const std::array<std::string, 6> GameClass::CraftingSounds = {"Ondu_SFX_Craft_1", "Ondu_SFX_Craft_2",
                                                              "Ondu_SFX_Craft_3", "Ondu_SFX_Craft_4",
                                                              "Ondu_SFX_Craft_5", "Ondu_SFX_Craft_6"};

GameClass::GameClass()
{
    // Set before anything else is built, because HandleError drops every message while Obj is
    // null.
    Obj = this;
    _gameStartTime = Common::getTimer();
    Common::allowTrace = false;
    Common::allowDebug = false;
    _gameData = std::make_unique<GameDataClass>();
    _notificationProvider = std::make_unique<AndroidNotificationProvider>();
    _notificationProvider->Initialize();
    _serverPhp = std::make_unique<ServerInterfaceClass>(&GameClass::HandleError,
                                                        [](const std::string& inText, uint32_t inChannel)
                                                        { Common::OutputAppendText(inText, inChannel); });
    // The tick's time is measured from now, not from zero.
    _communicationsTickLast = engine::Time::time();
    SetupServerEventListeners();
    // The settings were read before there was anyone to tell that their file was damaged.
    if (auto damaged = platform::Services::Settings().TakeLoadErrorToReport())
        HandleError(*damaged, true);
}

GameClass::~GameClass()
{
    // Released first, so that callbacks holding a weak pointer to it find it expired and leave
    // this half-dismantled root alone.
    _alive.reset();
    EndStartUpSubscriptions();
    EndSocialSubscriptions();
    StopWaitingForAccountPopup();
    _serverPhp.reset();
    _gameData.reset();
    // A root that has since taken over Obj keeps both the pointer and its step counter. Clearing
    // Obj this late also means that errors raised during the teardown above are still logged.
    if (Obj == this)
    {
        Obj = nullptr;
        // The step counter belongs to the run of this root.
        _currentCStep = 0;
    }
}

void GameClass::HandleError(const std::string& inMessage, bool inSilent)
{
    HandleErrorAtLevel(inMessage,
                       inSilent ? ServerInterfaceClass::TRACE_LEVEL_WARNING : ServerInterfaceClass::TRACE_LEVEL_ERROR);
}

void GameClass::HandleErrorAtLevel(const std::string& inMessage, int32_t inTraceLevel)
{
    if (!Obj)
        return;
    const bool silent = inTraceLevel != ServerInterfaceClass::TRACE_LEVEL_ERROR;
    Common::OutputAppendText("\n " + inMessage, Common::LOG_GAME_ERROR);
    lib::utils::AppendBounded(Obj->_reportedErrors, ReportedError{inMessage, silent}, REPORTED_ERRORS_LIMIT);
    // With the limit of 10, the eleventh error is still logged and kept here but not sent, until
    // ResetLiveReportErrorCount. The count goes up before the send, so an error raised inside the
    // send already counts against the limit.
    if (Obj->_serverPhp && Obj->_liveReportErrorCount < LIVE_MAX_ERROR_COUNT)
    {
        Obj->_liveReportErrorCount += 1;
        const auto& profile = Obj->_gameData ? Obj->_gameData->PlayerProfile() : nullptr;
        Obj->_serverPhp->ReportErrorRequest(profile ? profile->_name : std::string(), inMessage, "", inTraceLevel);
    }
    FirebaseAnalyticsClass::LogException(inMessage, silent, -1);
    // Silent errors end here: they are recorded and reported but never disturb the player.
    if (silent)
        return;
    Obj->RequestReset(PendingReset::Error);
}

void GameClass::RequestReset(PendingReset inKind)
{
    // Several requests before the safe point make one reset; the first one's alert is shown.
    if (_pendingReset == PendingReset::None)
        _pendingReset = inKind;
}

void GameClass::ResetIfRequested()
{
    // Inside a frame step or handler the request simply stays pending; the end of the outermost
    // scope calls this again.
    if (_pendingReset == PendingReset::None || _safePointDepth > 0)
        return;
    const PendingReset kind = _pendingReset;
    // Cleared before the work starts, since RequestReset ignores a request while another is
    // pending and would lose an error raised by the reset itself.
    _pendingReset = PendingReset::None;
    // The reset itself runs as a step of its own: errors it raises wait for the next safe point.
    SafePointScope scope(this);
    PrepareForGameReset();
    if (kind == PendingReset::Error)
        AlertManager::ShowAlertOk(
            lib::locale::Loc::T("We've encountered an error. We're going to fix it as soon as possible, but in the "
                                "meantime, click 'ok' to refresh your game and take you back to the last saved "
                                "state.",
                                "IDS_CRASH_BODY"),
            std::nullopt, AlertClass::Type::ALERT_ERROR, RefreshHandler(), nullptr, true);
    else
        AlertManager::ShowAlertOk(
            lib::locale::Loc::T("New data is available and your game is being updated. Press 'OK' to continue.",
                                "IDS_SERVER_RESET_BODY"),
            std::nullopt, AlertClass::Type::ALERT_INFO, RefreshHandler(), nullptr, true);
}

lib::utils::BasicCallback GameClass::RefreshHandler()
{
    // The alert can outlive the root, so the raw this is used only after the weak pointer shows
    // that the root still exists.
    return [this, alive = std::weak_ptr<bool>(_alive)]()
    {
        if (!alive.expired())
            RequestGameRefresh();
    };
}

void GameClass::RequestGameRefresh()
{
    // No time-out: the alert stays until the new start data has started the game.
    AlertManager::ShowWaitingForServerAlert(
        lib::locale::Loc::T("Getting the latest data...", "IDS_WFS_GET_GAME_START_DATA"), nullptr, 10.0f);
    // A refresh goes back to step 5 from a later one, which CurrentCStep(int32_t) would refuse
    // because it accepts only the next step.
    SetCStepDirectly(5);
    _completedLoadGameStartData = false;
    GetGameStartData();
}

void GameClass::RestoreAccount(const std::string& inUid)
{
    PrepareForGameReset();
    // A second restore before the first has ended reuses the subscription, so one reply cannot
    // call the handler twice.
    if (!_restoreSubscribed)
    {
        _restoreSubscribed = true;
        _restoreToken = _serverPhp->ServerResponseRestoreGameOverExistingID.Add(
            [this](ServerInterfaceClass*, const ServerResponseEventArgs&) { ResetOrRestoreAccountHandler(); });
    }
    _serverPhp->RestoreGameOverExistingID(inUid);
    // A reply or the time-out, whichever comes first, refreshes the game.
    AlertManager::ShowWaitingForServerAlert(
        lib::locale::Loc::T("Restoring Game...", "IDS_WFS_RESTORING_GAME"),
        [this, alive = std::weak_ptr<bool>(_alive)]()
        {
            if (!alive.expired())
                ResetOrRestoreAccountHandler();
        },
        RESTORE_TIMEOUT_SECONDS);
}

void GameClass::ResetOrRestoreAccountHandler()
{
    AlertManager::HideWaitingForServerAlert();
    // Both the reply and the time-out arrive here. Whichever is second finds the flag cleared and
    // stops, so one restore gives one refresh.
    if (!_restoreSubscribed)
        return;
    _restoreSubscribed = false;
    _serverPhp->ServerResponseRestoreGameOverExistingID.Remove(_restoreToken);
    RequestGameRefresh();
}

std::string GameClass::BuildInfo()
{
    // Works without a root, device details or profile: the scale falls back to "1x" and the uid to
    // empty text.
    const std::string scale =
        DeviceDetailsClass::Obj ? DeviceDetailsClass::Obj->ContentScaleFactorAsString() : std::string("1x");
    const auto* profile = Obj && Obj->_gameData ? Obj->_gameData->PlayerProfile().get() : nullptr;
    return std::string("v: ") + VersionClass::Version + ", " + scale +
           ", u: " + (profile ? profile->_uid.value_or("") : std::string()) + " ";
}

GameClass::SafePointScope::SafePointScope(GameClass* inGame) : _game(inGame)
{
    if (_game)
        ++_game->_safePointDepth;
}

GameClass::SafePointScope::~SafePointScope()
{
    if (!_game)
        return;
    // Scopes nest by counting: a handler inside a frame step takes the depth from 1 to 2 and back
    // to 1, where a reset still waits. It runs when the frame step's own scope brings the depth to
    // 0.
    --_game->_safePointDepth;
    _game->ResetIfRequested();
}

void GameClass::PrepareForGameReset()
{
    if (!Obj)
        return;
    if (PondClass::Obj)
        PondClass::Obj->Paused(true);
    Obj->CommunicationsPauseTicking();
    Obj->_gameData->ClearAllData(false);
    // Every session is dropped and the next start data restarts the milliseconds from 0: the
    // order of the tick restarts with them (the server's clock goes on, so clientStart is kept).
    Obj->_lastSessionEnd = 0;
    if (Obj->_serverPhp)
        Obj->_serverPhp->ResetServerMessageQueue();
}

// ---- Game-server client ----

void GameClass::ServerResettingClient()
{
    if (!Obj)
        return;
    // Only recorded, since this may be called from a reply handler that still uses the player's
    // state.
    Obj->RequestReset(PendingReset::ServerOrder);
}

void GameClass::SetPondData(JSONNode inData)
{
    _pondData = std::move(inData);
    if (const JSONNode* names = RecordText::Child(&*_pondData, "patternNames"))
        FishNamesClass::Initialize(*names);
    // The snow exists in this run only when the pond data says so in a boolean.
    const JSONNode* allowSnow = RecordText::Child(&*_pondData, SnowParticleEmitter::ALLOW_POND_PARTICLES_JSON_KEY);
    // Written on every call, so a missing key or a value such as 1 or "true" turns off snow that
    // earlier pond data allowed.
    SnowParticleEmitter::AllowPondParticles = allowSnow && allowSnow->is_boolean() && allowSnow->get<bool>();
}

void GameClass::SetItemData(JSONNode inData)
{
    _itemData = std::move(inData);
    // Dropped first, so that item data without an "SLT" row leaves no price list from the previous
    // data.
    _slotPriceList.reset();
    const JSONNode* items = RecordText::Child(&*_itemData, "items");
    // Runs backwards so that the last "SLT" row wins. Three rows are visited as 2, 1, 0; testing
    // before the decrement keeps the unsigned index from being used after wrapping, and an empty
    // list skips the loop.
    for (size_t i = RecordText::Count(items); i-- > 0;)
    {
        const JSONNode* row = RecordText::At(items, i);
        if (RecordText::TextAt(row, "id") == "SLT")
        {
            _slotPriceList = RecordText::Split(RecordText::TextAt(row, "price"), ',');
            break;
        }
    }
}

const JSONNode* GameClass::GetItemDataPearls() const
{
    return RecordText::Child(ItemData(), "pearls_18_27");
}

void GameClass::ProcessGameStartData(const URLVariables& inData)
{
    // Read together with the server time below: the two form one origin, and changing only one
    // would shift ServerTimeNow.
    _realTimeAtStartup = engine::Time::realtimeSinceStartupAsDouble();
    int32_t serverTime = 0;
    // Without a single "t" the device's own clock, in whole seconds, stands in, and the start goes
    // on with just a silent error.
    if (!inData.tryGetSingleIntValue("t", serverTime))
    {
        HandleError("ProcessGameStartData() did not receive a single time value 't'.", true);
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        serverTime = RecordText::ClampToInt32(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    }
    _serverTimeAtGameStart = serverTime;
    _gameData->PendingData(inData);
    std::optional<std::string> result;
    inData.tryGetSingleValue("result", result);
    // A missing result or any other text counts as an existing player.
    _isNewUser = result && *result == "ok_newUser";
    Common::OutputAppendText("complete cSTEP 5f", Common::LOG_GAME_START);
}

float GameClass::ElapsedTimeInSecondsSinceGameStart() const
{
    // Subtracted as doubles and narrowed afterwards, so a long uptime does not cost the difference
    // its precision.
    return static_cast<float>(engine::Time::realtimeSinceStartupAsDouble() - _realTimeAtStartup);
}

int32_t GameClass::NewSessionStart(int32_t inClientStart, int32_t inNow)
{
    int32_t start = inNow;
    // Within one clientStart the starts must rise. If the newest is 5000, a record made at 5000,
    // or at 40 after a reset restarted the milliseconds, gets 5001; one made at 6000 keeps 6000.
    // Another clientStart takes inNow unchanged. At the largest int32 the value repeats instead of
    // overflowing.
    if (_anySessionMade && inClientStart == _newestSessionClientStart && start <= _newestSessionStart)
        start =
            _newestSessionStart < std::numeric_limits<int32_t>::max() ? _newestSessionStart + 1 : _newestSessionStart;
    _anySessionMade = true;
    _newestSessionClientStart = inClientStart;
    _newestSessionStart = start;
    return start;
}

int32_t GameClass::ServerTimeNow() const
{
    const double elapsed = engine::Time::realtimeSinceStartupAsDouble() - _realTimeAtStartup;
    // Rounds to the nearest second, with halves going to the even number by default: from 1000,
    // 2.5 elapsed seconds give 1002 and 3.5 give 1004. The sum is made in 64 bits and then
    // clamped, so it cannot wrap.
    return RecordText::ClampToInt32(int64_t{_serverTimeAtGameStart} + static_cast<int64_t>(std::nearbyint(elapsed)));
}

void GameClass::AnalyticsTrackFTUE(const std::string& inAction, float inValue)
{
    FirebaseAnalyticsClass::LogCustomFTUE("ftue_" + inAction, inValue);
}
