#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform
{

// The games service: silent and interactive sign-in, the player id, achievement progress, leaderboard
// scores and the service's own achievements and leaderboards screens. Answers come through the answer
// queue.
class GamesService
{
public:
    enum class SignInStatus
    {
        Success,
        InternalError,
        Canceled,
    };
    virtual ~GamesService() = default;

    virtual void Activate(bool inDebugLogging) = 0;
    virtual bool IsSignedIn() const = 0;
    // "" before a sign-in.
    virtual std::string PlayerId() const = 0;
    // Silent: no interface is shown (the automatic sign-in); else the service's sign-in screen. May throw.
    virtual void SignIn(bool inSilent, std::function<void(SignInStatus)> inAnswer) = 0;
    // Progress in percent (100: unlocked).
    virtual void ReportAchievement(const std::string& inId, double inPercent, std::function<void(bool)> inAnswer) = 0;
    virtual void ReportScore(const std::string& inLeaderboardId, std::int64_t inScore,
                             std::function<void(bool)> inAnswer) = 0;
    virtual void ShowAchievements() = 0;
    virtual void ShowLeaderboards() = 0;
};

const char* ToString(GamesService::SignInStatus inStatus);

}  // namespace platform
