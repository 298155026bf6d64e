/*
 * Brings the analytics service up once per run and turns game happenings into its events. Start-up
 * races the service's dependency answer against a timer; both end in CompleteStartUp, which takes
 * the stored callback out so that the later one finds nothing to run. SetUp alone in this code
 * turns _initialized on, and the logging methods return without sending while it is off.
 * Exceptions from the service are caught during start-up only, so one thrown by a later event call
 * reaches the caller.
 */
#include "services/FirebaseAnalyticsClass.h"

#include "engine/Engine.h"
#include "foundation/Common.h"
#include "foundation/CoroutineUtility.h"
#include "platform/Services.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <optional>

using lib::utils::Common;
using platform::Analytics;

namespace
{

Analytics& Service()
{
    return platform::Services::AnalyticsService();
}

void Log(const char* inText)
{
    Common::OutputAppendText(inText, Common::LOG_GAME_ANALYTICS);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Decimal digits with an optional sign and blanks around them, within 32 bits.
std::optional<std::int32_t> ParseInt32(const std::string& inText)
{
    // The bounds close in from both ends, so " +42 " leaves "42" and gives 42. Text made only of
    // blanks leaves an empty range and gives no number.
    std::size_t begin = 0;
    std::size_t end = inText.size();
    while (begin < end && IsBlank(inText[begin]))
        ++begin;
    while (end > begin && IsBlank(inText[end - 1]))
        --end;
    // from_chars takes a leading minus but not a plus, so the plus is stepped over by hand.
    if (begin < end && inText[begin] == '+')
        ++begin;
    std::int32_t value = 0;
    const char* first = inText.data() + begin;
    const char* last = inText.data() + end;
    if (first == last || (*first == '-' && first + 1 == last))
        return std::nullopt;
    // The whole range has to be used up: "12a" stops early at the "a", and 2147483648 is one too
    // large for 32 bits. Both give no number, and LogCustomEvent then sends the value as text.
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

}  // namespace

void FirebaseAnalyticsClass::Initialise(const std::string& inUserId, std::function<void()> inOnComplete)
{
    _onComplete = std::move(inOnComplete);
    // Armed before the service is asked, so an answer that arrives inside the call already finds
    // the timer to stop.
    _timeout = CoroutineUtility::DelayCall(INITIALISE_TIMEOUT_SECONDS, []() { CompleteStartUp(); });
    try
    {
        Service().CheckAndFixDependencies(
            [inUserId](Analytics::DependencyStatus inStatus)
            {
                // Start-up completes whatever the status, so the game goes on without analytics
                // when dependencies are not available. After a timeout this still runs SetUp,
                // while CompleteStartUp finds the callback already gone.
                if (inStatus == Analytics::DependencyStatus::Available)
                    SetUp(inUserId);
                else
                    Common::OutputAppendText(std::string("Could not resolve all analytics dependencies: ") +
                                                 platform::ToString(inStatus),
                                             Common::LOG_GAME_ANALYTICS);
                CompleteStartUp();
            });
    }
    catch (const std::exception&)
    {
        // The service threw, so the game is released here at once instead of waiting for the
        // timer.
        _initialized = false;
        CompleteStartUp();
    }
}

void FirebaseAnalyticsClass::SetUp(const std::string& inUserId)
{
    try
    {
        Log("Enabling data collection.");
        Service().SetCollectionEnabled(true);
        Service().LogEvent(Analytics::EventLogin);
        Log("Set user properties.");
        Service().SetUserId(inUserId);
        // Set last, so an exception from an earlier call leaves logging off. The login event above
        // therefore goes straight to the service, since the logging methods would still drop it.
        _initialized = true;
    }
    catch (const std::exception&)
    {
        _initialized = false;
    }
}

void FirebaseAnalyticsClass::StopTimeout()
{
    // The routine is stopped only while an engine exists; the handle is dropped in either case.
    if (_timeout.isRunning() && engine::Engine::Current())
        CoroutineUtility::StopPreviousCoroutine(_timeout);
    _timeout = {};
}

void FirebaseAnalyticsClass::CompleteStartUp()
{
    StopTimeout();
    // The callback leaves the field before it runs, so one that calls Initialise again keeps the
    // new callback it stores. A moved-from std::function has no specified content, hence the
    // explicit null.
    auto complete = std::move(_onComplete);
    _onComplete = nullptr;
    if (complete)
        complete();
}

void FirebaseAnalyticsClass::LogCustomEvent(const std::string& inCustomEventName,
                                            const std::vector<std::string>& inValue)
{
    if (!_initialized)
        return;
    if (inValue.empty())
    {
        Log("Logging single custom event.");
        Service().LogEvent(inCustomEventName);
        return;
    }
    if (inValue.size() % 2 != 0)
    {
        Service().LogEvent(inCustomEventName);
        return;
    }
    Log("Logging custom event.");
    std::vector<Analytics::Parameter> parameters;
    parameters.reserve(inValue.size() / 2);
    // Even positions hold names and odd ones values: {"level", "7", "mode", "hard"} sends level as
    // the integer 7 and mode as text. A pair with an empty name is left out and the other pairs
    // still go.
    for (std::size_t i = 0; i + 1 < inValue.size(); i += 2)
    {
        if (inValue[i].empty())
            continue;
        if (const auto number = ParseInt32(inValue[i + 1]))
            parameters.push_back({inValue[i], std::int64_t{*number}});
        else
            parameters.push_back({inValue[i], inValue[i + 1]});
    }
    Service().LogEvent(inCustomEventName, parameters);
}

std::string FirebaseAnalyticsClass::CustomEventNameCheck(const std::string& inEventName)
{
    // The cut comes before the check, so a disallowed character after the 32nd does not reject the
    // name. Ranges are spelled out to keep the test to ASCII whatever the locale.
    std::string name = inEventName.substr(0, MAX_EVENT_NAME_LENGTH);
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return {};
    return name;
}

void FirebaseAnalyticsClass::LogCustomFTUE(const std::string& inEvent, float inTimeTaken)
{
    if (!_initialized)
        return;
    // An empty result means the name was empty or rejected, and the event is dropped.
    // LogCustomEvent makes no such check and sends its name as given.
    const std::string name = CustomEventNameCheck(inEvent);
    if (name.empty())
        return;
    Log("Logging FTUE event.");
    Service().LogEvent(name, "time_taken_since_game_start", static_cast<double>(inTimeTaken));
}

void FirebaseAnalyticsClass::LogScreen(const std::string& inScreenName, const std::string& inScreenClass)
{
    if (!_initialized || inScreenName.empty())
        return;
    Common::OutputAppendText("Logging screen transition to " + inScreenName, Common::LOG_GAME_ANALYTICS);
    std::vector<Analytics::Parameter> parameters{{Analytics::ParameterScreenName, inScreenName}};
    // The class is added only when there is one, so the service does not receive an empty text for
    // it.
    if (!inScreenClass.empty())
        parameters.push_back({Analytics::ParameterScreenClass, inScreenClass});
    Service().LogEvent(Analytics::EventScreenView, parameters);
}

void FirebaseAnalyticsClass::LogInGamePurchases(const std::string& inCurrencyType, const std::string& inId,
                                                double inPriceValue)
{
    if (!_initialized)
        return;
    Log("Logging In-Game Purchases.");
    const Analytics::Parameter parameters[] = {{Analytics::ParameterItemName, inId},
                                               {Analytics::ParameterVirtualCurrencyName, inCurrencyType},
                                               {Analytics::ParameterValue, inPriceValue}};
    Service().LogEvent(Analytics::EventSpendVirtualCurrency, parameters);
}

void FirebaseAnalyticsClass::LogAchievement(const std::string& inAchievementId)
{
    if (!_initialized)
        return;
    Log("Logging Achievement.");
    Service().LogEvent(Analytics::EventUnlockAchievement, Analytics::ParameterAchievementId, inAchievementId);
}

void FirebaseAnalyticsClass::LogShareEvent(const std::string& inContentType, const std::string& inItemId)
{
    if (!_initialized)
        return;
    Log("Logging share event.");
    const Analytics::Parameter parameters[] = {{Analytics::ParameterContentType, inContentType},
                                               {Analytics::ParameterItemId, inItemId}};
    Service().LogEvent(Analytics::EventShare, parameters);
}

void FirebaseAnalyticsClass::LogTutorial(bool inBegin)
{
    if (!_initialized)
        return;
    Log(inBegin ? "Logging begin tutorial event." : "Logging ending tutorial event.");
    Service().LogEvent(inBegin ? Analytics::EventTutorialBegin : Analytics::EventTutorialComplete);
}

void FirebaseAnalyticsClass::LogException(const std::string& inErrorMessage, bool inIsSilent, int inId)
{
    if (!_initialized)
        return;
    Log("Logging Exception.");
    // The id travels as text and LogCustomEvent reads it back as an integer. The same holds for
    // the message: "404" would arrive as a number, "404 not found" as text.
    LogCustomEvent(inIsSilent ? "exception_silent" : "exception_hard",
                   {"error_message", inErrorMessage, "id", std::to_string(inId)});
}

void FirebaseAnalyticsClass::ResetForNewRun()
{
    // The old timer has to go first, or it could fire later and complete the next run's start-up
    // early. The waiting callback is dropped without being run.
    StopTimeout();
    _onComplete = nullptr;
    _initialized = false;
}
