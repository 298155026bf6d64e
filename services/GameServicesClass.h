#pragma once
// The games-service facade: sign-in state, achievements and the dragon-points leaderboard.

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

    static bool Authenticated() { return _authenticated; }
    static const std::optional<std::string>& Id() { return _id; }
    static bool Connecting() { return _connecting; }

    static void UnlockAchievement(const std::string& inAchievementID);
    static void UpdateAchievementProgress(const std::string& inAchievementID, float inProgress);
    static void UpdateLeaderboardScore(const std::string& inLeaderboardID, float inLeaderboardScore);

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
};
