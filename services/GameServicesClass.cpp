/*
 * Signs the player in to the platform's games service, reports achievements and scores to it and
 * opens its screens. Sign-in results go out as events, and a screen asked for while signed out
 * waits as a listener on the success event. Reports are passed on without a sign-in check, and
 * their results are only logged. State is static, so Reset has to clear listeners and waiting ids
 * together before another run.
 */
#include "services/GameServicesClass.h"

#include "foundation/Common.h"
#include "platform/Services.h"

#include <cmath>
#include <exception>

using lib::utils::Common;

namespace
{
void Log(const std::string& inText)
{
    Common::OutputAppendText(inText, Common::LOG_SOCIAL);
}

platform::GamesService& Sdk()
{
    return platform::Services::Games();
}
}  // namespace

void GameServicesClass::Initialise(lib::utils::HandleErrorDelegate inHandleError)
{
    // A second call changes nothing: its error handler is dropped and the first one stays.
    if (_initialised)
        return;
    _handleErrorFunction = std::move(inHandleError);
    _initialised = true;
    Sdk().Activate(true);
    // Start-up tries only the silent sign-in. If the player is already signed in, no attempt is
    // made and no connected event is raised from here.
    if (!Sdk().IsSignedIn())
        Connect(true);
}

void GameServicesClass::Connect(bool inSilent)
{
    // Set before the call, so an answer given inside SignIn clears it and is not overwritten
    // afterwards.
    _connecting = true;
    try
    {
        Sdk().SignIn(inSilent,
                     [](platform::GamesService::SignInStatus inStatus)
                     {
                         // ProcessAuthetication
                         _connecting = false;
                         // Connecting() is already false here, so a listener may start another
                         // sign-in from the event.
                         if (inStatus == platform::GamesService::SignInStatus::Success)
                         {
                             Log("Game Services Login Success");
                             ServiceConnectedEvent.Invoke(nullptr);
                         }
                         else
                         {
                             Log(std::string("Game Services Login Failed: ") + platform::ToString(inStatus));
                             ServiceConnectionFailedEvent.Invoke(nullptr);
                         }
                     });
    }
    catch (const std::exception& e)
    {
        // No answer will come: a sign-in left "under way" would block every later one.
        _connecting = false;
        if (_handleErrorFunction)
            _handleErrorFunction(std::string("Something went wrong in GameServicesClass.Connect: ") + e.what(), true);
        ServiceConnectionFailedEvent.Invoke(nullptr);
    }
}

bool GameServicesClass::Authenticated()
{
    return Sdk().IsSignedIn();
}

std::optional<std::string> GameServicesClass::Id()
{
    std::string id = Sdk().PlayerId();
    // The service's empty id is turned into no value, so callers need to test for one case only.
    if (id.empty())
        return std::nullopt;
    return id;
}

void GameServicesClass::UnlockAchievement(const std::string& inAchievementID)
{
    // Progress is given in percent, so 100.0 reports the achievement as complete.
    Sdk().ReportAchievement(
        inAchievementID, 100.0,
        [inAchievementID](bool inOk)
        { Log((inOk ? "Successfully submitted achievement " : "Failed to submit achievement ") + inAchievementID); });
}

void GameServicesClass::UpdateAchievementProgress(const std::string& inAchievementID, float inProgress)
{
    // The caller passes a fraction: 0.25 is reported as 25 percent. Nothing is clamped, so 1.5
    // would go out as 150.
    Sdk().ReportAchievement(
        inAchievementID, static_cast<double>(inProgress) * 100.0,
        [inAchievementID](bool inOk)
        {
            Log((inOk ? "Successfully reported achievement progress " : "Failed to reported achievement progress ") +
                inAchievementID);
        });
}

void GameServicesClass::UpdateLeaderboardScore(const std::string& inLeaderboardID, float inLeaderboardScore)
{
    // Halves go to the even neighbour (the default rounding mode); out-of-range scores saturate.
    const double rounded = std::nearbyint(static_cast<double>(inLeaderboardScore));
    // NaN and the infinities keep this zero, since only finite values are converted.
    std::int64_t score = 0;
    // The limits lie just inside the 64-bit range of about 9.22e18, because casting a double
    // beyond it is undefined. So 2.5 becomes 2, 3.5 becomes 4 and 1e19 becomes INT64_MAX.
    if (std::isfinite(rounded))
        score = rounded >= 9.2e18 ? INT64_MAX : rounded <= -9.2e18 ? INT64_MIN : static_cast<std::int64_t>(rounded);
    Sdk().ReportScore(
        inLeaderboardID, score,
        [score](bool inOk)
        { Log((inOk ? "Successfully reported score " : "Failed to reported score ") + std::to_string(score)); });
}

void GameServicesClass::OpenScreen(Screen inScreen)
{
    if (inScreen == Screen::Achievements)
        Sdk().ShowAchievements();
    else
        Sdk().ShowLeaderboards();
}

void GameServicesClass::ShowOnceSignedIn(Screen inScreen)
{
    if (Authenticated())
    {
        OpenScreen(inScreen);
        return;
    }
    // This refers to a static field, so the listener below can still use it after this method has
    // returned.
    std::optional<ModelEvent::Id>& pending =
        inScreen == Screen::Achievements ? _pendingAchievements : _pendingLeaderboards;
    // Subscribed before Connect, so an immediate answer is not missed. A failed sign-in leaves the
    // listener waiting, and any later success, even a silent one, opens the screen. The listener
    // removes itself, so the screen does not reopen at every sign-in.
    if (!pending)
        pending = ServiceConnectedEvent.Add(
            [inScreen, &pending](void*)
            {
                ServiceConnectedEvent.Remove(*pending);
                pending.reset();
                OpenScreen(inScreen);
            });
    // Runs even when a screen is already waiting, so asking again retries the sign-in, this time
    // with the player involved.
    Connect(false);
}

void GameServicesClass::ShowAchievements()
{
    ShowOnceSignedIn(Screen::Achievements);
}

void GameServicesClass::ShowLeaderboard()
{
    ShowOnceSignedIn(Screen::Leaderboards);
}

void GameServicesClass::Reset()
{
    ServiceConnectedEvent.Clear();
    ServiceConnectionFailedEvent.Clear();
    ServiceDisconnectedEvent.Clear();
    _handleErrorFunction = nullptr;
    _initialised = false;
    _connecting = false;
    // These ids belong to listeners cleared above. If one stayed set, ShowOnceSignedIn would take
    // its screen as already waiting and add no listener, and the screen would not open after
    // sign-in.
    _pendingAchievements.reset();
    _pendingLeaderboards.reset();
}
