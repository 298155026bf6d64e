#pragma once
// The analytics facade: sets the analytics service up with the player uid and logs the game's standard
// and custom events. Nothing is logged before the set-up succeeded. Main thread only: the service's
// answers come through the platform's answer queue.

#include "engine/Routine.h"

#include <functional>
#include <string>
#include <vector>

class FirebaseAnalyticsClass
{
public:
    // The start-up gives up waiting for the service after this long (game time).
    static constexpr float INITIALISE_TIMEOUT_SECONDS = 10.0f;
    static constexpr std::size_t MAX_EVENT_NAME_LENGTH = 32;

    static bool Initialized() { return _initialized; }
    static void Initialized(bool inValue) { _initialized = inValue; }

    // Asks the service to check its dependencies and sets it up when they are available. inOnComplete
    // runs once: with that answer, or after 10 seconds when the answer is late; a late answer still
    // sets the service up.
    static void Initialise(const std::string& inUserId, std::function<void()> inOnComplete);

    // A flat list of parameter names and values (name 1, value 1, ...). Values that read as a 32-bit
    // integer go as integers, others as texts; an odd list sends the event without parameters.
    static void LogCustomEvent(const std::string& inCustomEventName, const std::vector<std::string>& inValue);
    static void LogCustomFTUE(const std::string& inEvent, float inTimeTaken);
    // The name cut to 32 characters, or "" when it holds anything but letters, digits and "_".
    static std::string CustomEventNameCheck(const std::string& inEventName);
    // A screen view; an empty class leaves the service to name it.
    static void LogScreen(const std::string& inScreenName, const std::string& inScreenClass);
    static void LogInGamePurchases(const std::string& inCurrencyType, const std::string& inId, double inPriceValue);
    static void LogAchievement(const std::string& inAchievementId);
    static void LogShareEvent(const std::string& inContentType, const std::string& inItemId);
    static void LogTutorial(bool inBegin);
    static void LogException(const std::string& inErrorMessage, bool inIsSilent, int inId);

    // Back to the state of a new process (a new run of the game, a test).
    static void ResetForNewRun();

private:
    static void SetUp(const std::string& inUserId);
    static void CompleteStartUp();
    static void StopTimeout();

    static inline bool _initialized = false;
    static inline std::function<void()> _onComplete;
    static inline engine::Routine _timeout;
};
