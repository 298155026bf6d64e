#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace platform
{

// The analytics service: a dependency check that must answer "available" before anything else is
// used, then collection, the user id, and events with text, integer and double parameters.
class Analytics
{
public:
    enum class DependencyStatus
    {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdating,
        UnavailableUpdaterequired,
        UnavailableOther,
    };

    struct Parameter
    {
        std::string name;
        std::variant<std::string, std::int64_t, double> value;
        bool operator==(const Parameter&) const = default;
    };

    // The service's standard events and parameters.
    static constexpr const char* EventLogin = "login";
    static constexpr const char* EventScreenView = "screen_view";
    static constexpr const char* EventSpendVirtualCurrency = "spend_virtual_currency";
    static constexpr const char* EventUnlockAchievement = "unlock_achievement";
    static constexpr const char* EventShare = "share";
    static constexpr const char* EventTutorialBegin = "tutorial_begin";
    static constexpr const char* EventTutorialComplete = "tutorial_complete";
    static constexpr const char* ParameterScreenName = "screen_name";
    static constexpr const char* ParameterScreenClass = "screen_class";
    static constexpr const char* ParameterItemName = "item_name";
    static constexpr const char* ParameterVirtualCurrencyName = "virtual_currency_name";
    static constexpr const char* ParameterValue = "value";
    static constexpr const char* ParameterAchievementId = "achievement_id";
    static constexpr const char* ParameterContentType = "content_type";
    static constexpr const char* ParameterItemId = "item_id";

    virtual ~Analytics() = default;

    // Checks, and where it can mends, what the service needs; the status arrives through the answer
    // queue. May throw.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> inAnswer) = 0;
    virtual void SetCollectionEnabled(bool inEnabled) = 0;
    virtual void SetUserId(std::string_view inUserId) = 0;
    virtual void LogEvent(std::string_view inName) = 0;
    virtual void LogEvent(std::string_view inName, std::string_view inParameter, std::string_view inValue) = 0;
    virtual void LogEvent(std::string_view inName, std::string_view inParameter, double inValue) = 0;
    virtual void LogEvent(std::string_view inName, std::span<const Parameter> inParameters) = 0;
};

const char* ToString(Analytics::DependencyStatus inStatus);

}  // namespace platform
