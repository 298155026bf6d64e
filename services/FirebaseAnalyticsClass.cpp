#include "services/FirebaseAnalyticsClass.h"

#include "foundation/Common.h"

using lib::utils::Common;

void FirebaseAnalyticsClass::LogCustomEvent(const std::string& inCustomEventName,
                                            const std::vector<std::string>& inValue)
{
    if (!_initialized)
        return;
    _logged.push_back({inCustomEventName, inValue});
}

void FirebaseAnalyticsClass::LogCustomFTUE(const std::string& inEvent, float inTimeTaken)
{
    if (!_initialized)
        return;
    _logged.push_back({inEvent, {"time_taken_since_game_start", Common::NumberToString(inTimeTaken, 0)}});
}

void FirebaseAnalyticsClass::LogInGamePurchases(const std::string& inCurrencyType, const std::string& inId,
                                                double inPriceValue)
{
    if (!_initialized)
        return;
    Common::OutputAppendText("Logging In-Game Purchases.", Common::LOG_GAME_ANALYTICS);
    _logged.push_back({EVENT_SPEND_VIRTUAL_CURRENCY,
                       {"item_name", inId, "virtual_currency_name", inCurrencyType, "value",
                        std::to_string(static_cast<long long>(inPriceValue))}});
}

void FirebaseAnalyticsClass::LogAchievement(const std::string& inAchievementId)
{
    if (!_initialized)
        return;
    Common::OutputAppendText("Logging Achievement.", Common::LOG_GAME_ANALYTICS);
    _logged.push_back({EVENT_UNLOCK_ACHIEVEMENT, {"achievement_id", inAchievementId}});
}

void FirebaseAnalyticsClass::LogScreen(const std::string& inScreenName, const std::string& inScreenClass)
{
    if (!_initialized)
        return;
    _logged.push_back({EVENT_SCREEN_VIEW, {"screen_name", inScreenName, "screen_class", inScreenClass}});
}
