#pragma once
// The games-service facade: sign-in state, achievements and the dragon-points leaderboard.

#include "state/ModelEvent.h"

#include <optional>
#include <string>
#include <vector>

class GameServicesClass
{
public:
    // One report handed to the games service.
    struct Report
    {
        std::string kind;  // "unlock", "progress" or "score"
        std::string id;
        float value;
    };

    static inline ModelEvent ServiceConnectedEvent;
    static inline ModelEvent ServiceDisconnectedEvent;

    static bool Authenticated() { return _authenticated; }
    static const std::optional<std::string>& Id() { return _id; }
    static bool Connecting() { return _connecting; }

    static void UnlockAchievement(const std::string& inAchievementID);
    static void UpdateAchievementProgress(const std::string& inAchievementID, float inProgress);
    static void UpdateLeaderboardScore(const std::string& inLeaderboardID, float inLeaderboardScore);
    // The service's own leaderboards screen; signed out, a sign-in is asked for first.
    static void ShowLeaderboard();
    static int LeaderboardsShown() { return _leaderboardsShown; }

    // The sign-in state the service reported.
    static void SignedIn(const std::optional<std::string>& inId);
    static void SignedOut();
    static const std::vector<Report>& Reports() { return _reports; }
    static void ClearReports() { _reports.clear(); }

private:
    static inline bool _authenticated = false;
    static inline bool _connecting = false;
    static inline std::optional<std::string> _id;
    static inline std::vector<Report> _reports;
    static inline int _leaderboardsShown = 0;
};
