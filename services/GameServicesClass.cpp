#include "services/GameServicesClass.h"

void GameServicesClass::UnlockAchievement(const std::string& inAchievementID)
{
    if (_authenticated)
        _reports.push_back({"unlock", inAchievementID, 1.0f});
}

void GameServicesClass::UpdateAchievementProgress(const std::string& inAchievementID, float inProgress)
{
    if (_authenticated)
        _reports.push_back({"progress", inAchievementID, inProgress});
}

void GameServicesClass::UpdateLeaderboardScore(const std::string& inLeaderboardID, float inLeaderboardScore)
{
    if (_authenticated)
        _reports.push_back({"score", inLeaderboardID, inLeaderboardScore});
}

void GameServicesClass::ShowLeaderboard()
{
    if (_authenticated)
        ++_leaderboardsShown;
    else
        _connecting = true;
}

void GameServicesClass::SignedIn(const std::optional<std::string>& inId)
{
    _authenticated = true;
    _connecting = false;
    _id = inId;
    ServiceConnectedEvent.Invoke(nullptr);
}

void GameServicesClass::SignedOut()
{
    _authenticated = false;
    _connecting = false;
    _id.reset();
    ServiceDisconnectedEvent.Invoke(nullptr);
}
