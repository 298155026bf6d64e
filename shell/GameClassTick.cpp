// The game root's communications tick: the timed tick of the frame update, the tick itself, pausing
// and resuming the recording of the current koi's session, and the flush on pause and quit.

#include "engine/Time.h"
#include "foundation/Common.h"
#include "foundation/Settings.h"
#include "platform/HttpTransport.h"
#include "platform/Services.h"
#include "pond/PondClass.h"
#include "shell/GameClass.h"
#include "shell/ScreenLoadingClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/RecordText.h"
#include "state/server/ServerInterfaceClass.h"

using lib::utils::Common;

namespace
{
// Both constants are in seconds. This one is a floor applied in FrameUpdate after a tick has come
// due, so a shorter configured interval still governs the first tick.
constexpr float MIN_TICK_INTERVAL = 20.0f;
constexpr float PAUSE_FLUSH_INTERVAL = 10.0f;
}  // namespace

void GameClass::FrameUpdate()
{
    // A reset asked for between two frames runs first; one asked for during this step when it ends.
    ResetIfRequested();
    SafePointScope step(this);
    const float t = engine::Time::time();
    // The timer does not look at _communicationsTickEnabled; that flag only tracks whether session
    // recording is paused.
    if (t >= _communicationsTickLast + _communicationsTickInterval)
    {
        CommunicationsTickHandler();
        if (_communicationsTickInterval < MIN_TICK_INTERVAL)
            _communicationsTickInterval = MIN_TICK_INTERVAL;
        // Periods missed while the game stalled are skipped; the next tick falls on the grid.
        float a = _communicationsTickLast + _communicationsTickInterval;
        // A handler that runs past its first check sets _communicationsTickLast to the present, so
        // this is reached only when it returned at once because the pond has no fish. With last
        // 100, interval 30 and t 175, a moves from 130 to 160, and the next tick is due at 190.
        if (t >= a)
        {
            while (t >= a + _communicationsTickInterval)
                a += _communicationsTickInterval;
            _communicationsTickLast = a;
        }
    }
    // Without a loading screen object the step alone decides; with one, the start waits until that
    // screen is ready to close.
    if (_currentCStep == 7 && (!ScreenLoadingClass::Obj || ScreenLoadingClass::Obj->ReadyToCloseLoadingScene()))
        PrepareToStartGame1();
    if (ServerPhp())
        ServerPhp()->FrameUpdate();
    if (PondClass::Obj)
        PondClass::Obj->FrameUpdate();
    if (ServerPhp() && t > _lastInternetReachabilityCheck + REACHABILITY_CHECK_INTERVAL)
    {
        _lastInternetReachabilityCheck = t;
        // A server on this machine answers without any network.
        if (!_serverOnLoopback)
        {
            // The optional keeps the first answer, false included, so the URL is examined once. A
            // missing root counts as not loopback.
            const auto root = ServerInterfaceClass::RootURL();
            _serverOnLoopback = root && platform::IsLoopbackUrl(*root);
        }
        const bool reachable = platform::Services::DeviceInfo().IsNetworkReachable() || *_serverOnLoopback;
        // The server interface is told only when the state changes, not at each check.
        if (reachable != _internetReachable)
        {
            _internetReachable = reachable;
            ServerPhp()->InternetReachableNow(reachable);
        }
    }
}

void GameClass::CommunicationsTickHandler()
{
    // Leaving before the time stamp keeps _communicationsTickLast unchanged, which lets
    // FrameUpdate advance it along the grid.
    if (PondClass::Obj && !PondClass::Obj->Fish())
        return;
    ++_communicationsTicksRequested;
    _communicationsTickLast = engine::Time::time();
    // Pausing first ends the running session, so it can go out with this batch; the resume at the
    // end opens the next one once the queue has been emptied.
    CommunicationsPauseTicking();
    // A session that an action opened while ticking was paused is still running: close it so
    // that its end is not below its start.
    _gameData->CloseLatestSession();

    GameDataClass::SessionQueue_t* queue = _gameData->SessionQueue();
    if (queue && !queue->empty())
    {
        // Read now because the queue is cleared before the server call that needs this value.
        const int32_t sessionOneStartTime = queue->front()->StartTimeInMilliseconds();
        bool guaranteed = false;
        for (const auto& session : *queue)
        {
            // Sessions must follow one another without overlap, also across ticks, since both
            // fields outlive the call. After clientStart 5000 with end 900, a session with
            // clientStart 5000 may start at 900 but not at 850; a later clientStart may begin at
            // any time.
            if (session->clientStart() < _lastClientStart ||
                (session->clientStart() == _lastClientStart && session->StartTimeInMilliseconds() < _lastSessionEnd) ||
                session->EndTimeInMilliseconds() < session->StartTimeInMilliseconds())
            {
                HandleError(
                    "[CommunicationsTickHandler] Session time error.session.clientStart: " +
                        std::to_string(session->clientStart()) +
                        ", _lastClientStart: " + std::to_string(_lastClientStart) +
                        ", session.StartTimeInMilliseconds: " + std::to_string(session->StartTimeInMilliseconds()) +
                        ", _lastSessionEnd: " + std::to_string(_lastSessionEnd) +
                        ", session.EndTimeInMilliseconds: " + std::to_string(session->EndTimeInMilliseconds()) +
                        ", session.StartTimeInMilliseconds: " + std::to_string(session->StartTimeInMilliseconds()),
                    false);
                return;
            }
            _lastClientStart = session->clientStart();
            _lastSessionEnd = session->EndTimeInMilliseconds();
            // One guaranteed session makes the whole batch guaranteed.
            if (session->deliveryType() == PondSessionClass::DeliveryType::Guaranteed)
                guaranteed = true;
        }
        const std::string json = PondSessionClass::toJSON(*queue);
        // The sessions are copied to the sent queue, where there is one, before the clear below
        // drops them from the pending queue.
        if (GameDataClass::SessionQueue_t* sent = _gameData->SentSessionQueue())
            sent->insert(sent->end(), queue->begin(), queue->end());
        queue->clear();
        if (ServerPhp())
        {
            if (ServerPhp()->ServerVersion() != ServerInterfaceClass::eVersionLive)
                Common::OutputAppendText("\n CommunicationsTick: " + json, Common::LOG_GAME_SERVER);
            ServerPhp()->CommunicationsTick(json,
                                            guaranteed ? ServerInterfaceClass::DeliveryType::Guaranteed
                                                       : ServerInterfaceClass::DeliveryType::Normal,
                                            false, sessionOneStartTime);
        }
    }
    CommunicationsResumeTicking();
}

void GameClass::CommunicationsPauseTicking()
{
    // A repeated pause does nothing, so the session is not stopped twice.
    if (!_communicationsTickEnabled)
        return;
    _communicationsTickEnabled = false;
    if (const auto& koi = _gameData->CurrentPondFish())
        koi->StopSession();
    else
        _gameData->CloseLatestSession();
}

void GameClass::CommunicationsResumeTicking()
{
    if (_communicationsTickEnabled)
        return;
    // A new session needs both a current koi and a pond; without them recording is still marked as
    // enabled.
    if (const auto& koi = _gameData->CurrentPondFish(); koi && PondClass::Obj)
        koi->StartNewSession();
    _communicationsTickEnabled = true;
}

void GameClass::CommunicationsStartTicking(int32_t millisecondsBetweenTicks)
{
    // The period counts from this call: 30000 gives a first tick 30 seconds from now. No session
    // is opened here, and a later resume returns early because the flag is already set.
    _communicationsTickInterval = static_cast<float>(millisecondsBetweenTicks) / 1000.0f;
    _communicationsTickLast = engine::Time::time();
    _communicationsTickEnabled = true;
}

void GameClass::SetCommunicationsTickIntervalFromPondData()
{
    const bool paying = FlagPayingPlayer();
    const char* key = paying ? "highQualityInterval" : "normalQualityInterval";
    // These defaults apply when there is no pond data or it lacks the key; a value found there
    // replaces them.
    int32_t milliseconds = paying ? 30000 : 90000;
    if (const JSONNode* pond = PondData(); pond && RecordText::Has(pond, key))
        milliseconds = RecordText::IntAt(pond, key);
    CommunicationsStartTicking(milliseconds);
}

void GameClass::CommunicationsTickCheck()
{
    const float t = engine::Time::time();
    // Pause and quit can follow closely, so a second call within the interval is ignored: after a
    // flush at 100, a call at 104 returns and one at 110 goes through.
    if (t < _lastExitOrPauseTriggered + PAUSE_FLUSH_INTERVAL)
        return;
    _lastExitOrPauseTriggered = t;
    // The tick comes first so that sessions it hands to the server interface are there before the
    // flush is forced. The flush is requested even if the tick had nothing to send.
    CommunicationsTickHandler();
    if (ServerPhp())
        ServerPhp()->ForceFlushNextMessage();
}
