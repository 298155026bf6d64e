#pragma once
// The games-service facade: silent and interactive sign-in, the player's id, achievement and
// dragon-points reports and the service's own achievements and leaderboards screens. Static: one
// service for the run.

#include "foundation/Delegates.h"
#include "state/ModelEvent.h"

#include <optional>
#include <string>

class GameServicesClass
{
public:
    static inline ModelEvent ServiceConnectedEvent;
    static inline ModelEvent ServiceConnectionFailedEvent;
    // For listeners; the facade has no sign-out and never raises it.
    static inline ModelEvent ServiceDisconnectedEvent;

    static void Initialise(lib::utils::HandleErrorDelegate inHandleError);
    static void Connect(bool inSilent);

    static bool Initialised() { return _initialised; }
    static bool Connecting() { return _connecting; }
    static bool Authenticated();
    // The signed-in player's id; none before a sign-in.
    static std::optional<std::string> Id();

    static void UnlockAchievement(const std::string& inAchievementID);
    static void UpdateAchievementProgress(const std::string& inAchievementID, float inProgress);
    static void UpdateLeaderboardScore(const std::string& inLeaderboardID, float inLeaderboardScore);
    // The service's own screens; signed out, they open after the next successful sign-in.
    static void ShowAchievements();
    static void ShowLeaderboard();

    // Forgets the run's state and listeners (a new run, or a test).
    static void Reset();

private:
    enum class Screen
    {
        Achievements,
        Leaderboards,
    };
    static void ShowOnceSignedIn(Screen inScreen);
    static void OpenScreen(Screen inScreen);

    static inline lib::utils::HandleErrorDelegate _handleErrorFunction;
    static inline bool _initialised = false;
    static inline bool _connecting = false;
    // One waiting screen per kind: asking twice while signed out opens it once.
    static inline std::optional<ModelEvent::Id> _pendingAchievements;
    static inline std::optional<ModelEvent::Id> _pendingLeaderboards;
};
