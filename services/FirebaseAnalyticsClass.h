#pragma once
// The analytics facade. Nothing is logged before the analytics service has been set up.

#include <string>
#include <vector>

class FirebaseAnalyticsClass
{
public:
    // One logged event: its name and its flat list of parameter names and values.
    struct LoggedEvent
    {
        std::string name;
        std::vector<std::string> parameters;
    };

    static bool Initialized() { return _initialized; }
    static void Initialized(bool inValue) { _initialized = inValue; }

    static void LogCustomEvent(const std::string& inCustomEventName, const std::vector<std::string>& inValue);
    static void LogCustomFTUE(const std::string& inEvent, float inTimeTaken);
    static void LogInGamePurchases(const std::string& inCurrencyType, const std::string& inId, double inPriceValue);
    static void LogAchievement(const std::string& inAchievementId);
    // A screen view; an empty class leaves the service to name it.
    static void LogScreen(const std::string& inScreenName, const std::string& inScreenClass);

    // What reached the analytics service, oldest first.
    static const std::vector<LoggedEvent>& Logged() { return _logged; }
    static void ClearLogged() { _logged.clear(); }

    // The names of the service's standard events.
    static constexpr const char* EVENT_SPEND_VIRTUAL_CURRENCY = "spend_virtual_currency";
    static constexpr const char* EVENT_UNLOCK_ACHIEVEMENT = "unlock_achievement";
    static constexpr const char* EVENT_SCREEN_VIEW = "screen_view";

private:
    static inline bool _initialized = false;
    static inline std::vector<LoggedEvent> _logged;
};
