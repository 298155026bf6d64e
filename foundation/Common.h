#pragma once
// The game's static utility class: the channel log, text, version, time and number helpers, the delay
// texts, the server check value, list helpers and the easing curves.
#include "engine/Math.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lib::utils
{

// A version text with a part that is not a decimal number.
class VersionFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A calendar date and time with the kind of clock it was read on. An Unspecified date counts as local
// time wherever it is converted to universal time.
struct DateTime
{
    enum class Kind
    {
        Unspecified,
        Utc,
        Local
    };

    // The wall-clock reading, counted as if it were universal time.
    std::chrono::sys_time<std::chrono::microseconds> wall{};
    Kind kind = Kind::Unspecified;

    static DateTime FromParts(int inYear, int inMonth, int inDay, int inHour, int inMinute, int inSecond, Kind inKind,
                              int inMillisecond = 0);
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
};

class Common
{
public:
    // ---- Log channels (one bit each) ----
    static constexpr std::uint32_t LOG_NONE = 0;
    static constexpr std::uint32_t LOG_SYSTEM = 1;
    static constexpr std::uint32_t LOG_PERFORMANCE = 2;
    static constexpr std::uint32_t LOG_MEMORY = 4;
    static constexpr std::uint32_t LOG_DISPLAY = 8;
    static constexpr std::uint32_t LOG_AUDIO = 16;
    static constexpr std::uint32_t LOG_PLATFORM = 32;
    static constexpr std::uint32_t LOG_SOCIAL = 64;
    static constexpr std::uint32_t LOG_INGAME_STORE = 128;
    static constexpr std::uint32_t LOG_APPREQUESTS = 256;
    static constexpr std::uint32_t LOG_JAVASCRIPT = 512;
    static constexpr std::uint32_t LOG_LOCALE = 1024;
    static constexpr std::uint32_t LOG_NETWORK = 2048;
    static constexpr std::uint32_t LOG_ADS = 4096;
    static constexpr std::uint32_t LOG_GAME_ERROR = 0x10000;
    static constexpr std::uint32_t LOG_GAME_WARNING = 0x20000;
    static constexpr std::uint32_t LOG_GAME_INFO = 0x40000;
    static constexpr std::uint32_t LOG_GAME_DEBUG = 0x80000;
    static constexpr std::uint32_t LOG_GAME = 0x100000;
    static constexpr std::uint32_t LOG_GAME_DATA = 0x200000;
    static constexpr std::uint32_t LOG_GAME_SERVER = 0x400000;
    static constexpr std::uint32_t LOG_GAME_BREEDING = 0x800000;
    static constexpr std::uint32_t LOG_GAME_TREASURE = 0x1000000;
    static constexpr std::uint32_t LOG_GAME_PREY = 0x2000000;
    static constexpr std::uint32_t LOG_GAME_PONDSIZE = 0x4000000;
    static constexpr std::uint32_t LOG_GAME_START = 0x8000000;
    static constexpr std::uint32_t LOG_GAME_MINIMAL_SERVER = 0x10000000;
    static constexpr std::uint32_t LOG_GAME_ANALYTICS = 0x20000000;
    static constexpr std::uint32_t LOG_ALL = 0xFFFFFFFF;

    // Channel value to name; every named channel, LOG_ALL excluded.
    static const std::map<std::uint32_t, std::string>& LogChannelName();

    // ---- Log switches and state ----
    static inline bool allowTrace = true;
    static inline bool allowDebug = false;
    static inline int lineCounter = 0;

    // Writes one numbered line when a switch is on and the channel is active in this build.
    static void OutputAppendText(std::string_view inValue, std::uint32_t inLogChannel);
    // Shows the message in an on-screen overlay (red unless a colour is given) and error-logs it; outside
    // play it only error-logs it.
    static void LogError(std::string_view inMsg, std::optional<engine::Color> inColor = std::nullopt);
    // Does nothing; kept for its call sites.
    static void Assert(bool inIsAssertTrue, std::string_view inMsg)
    {
        (void)inIsAssertTrue;
        (void)inMsg;
    }
    // The lines collected while allowDebug is on.
    static const std::string& DebugText() { return _debugText; }

    // ---- Constants ----
    static constexpr float TWO_PI = 6.2831855f;
    static constexpr float HALF_PI = 1.5707964f;
    static constexpr float CONST_180_divide_PI = 57.295776f;
    static constexpr float CONST_PI_divide_180 = 0.017453292f;

    // ---- Text ----
    static std::string ZeroPad(int n, int minimumLength);
    static std::string ZeroPad(unsigned int n, int minimumLength);
    // Start and length count UTF-16 code units, as the server's texts do.
    static std::string SafeSubstring(const std::string& value, int inStartIndex, int inMaxLength);
    static std::string MakeHtmlSafe(const std::string& inString);
    static std::string CombinePath(const std::string& inRootPath, const std::vector<std::string>& inSubPaths);
    static std::string GetParentFolderPath(const std::string& inPath);

    // ---- Versions ----
    // Throws VersionFormatError for a part that is not a decimal number.
    static std::string GetPaddedVersionNumber(const std::string& inVersion);
    static int CompareVersionNumbers(const std::string& inVersionA, const std::string& inVersionB);
    static std::vector<std::string> GetSortedVersionNumbersAscending(const std::vector<std::string>& inVersions);
    // Non-throwing forms for versions that come from outside: false when either text is malformed.
    static bool TryGetPaddedVersionNumber(const std::string& inVersion, std::string& outPadded);
    static bool TryCompareVersionNumbers(const std::string& inVersionA, const std::string& inVersionB, int& outResult);

    // ---- Time ----
    // The game clock in whole milliseconds (scaled game time at the start of the frame).
    static int getTimer();

    static DateTime ConvertFromUnixTimestamp(double timestamp);
    static double ConvertToUnixTimestampDouble(const DateTime& date);
    static int ConvertToUnixTimestampInt(const DateTime& date);

    // ---- Numbers ----
    // An absent delimiter leaves the cached one as it is.
    static std::string format(float number, int precision, std::optional<std::string> decimalDelimiter = std::nullopt,
                              std::optional<std::string> commaDelimiter = std::nullopt, std::string_view prefix = "",
                              std::string_view suffix = "");
    static std::string AmountToString(int inAmount);
    static std::string NumberToString(float inAmount, int inPrecision);
    static std::string displayNumber(float inValue, unsigned int inDecimalPlaces);
    static std::string PriceToString(const std::string& inPrice, int inDecimalPlaces, const std::string& inLocale,
                                     const std::string& inCurrencyISOCode);
    static int Abs(int a);
    static int NumberOfSetBits(std::uint32_t i);
    static float NormaliseAngleRadians(float inAngleRadians);

    // ---- Delays in whole seconds ----
    static std::string DelayToString(int inDelayInSeconds);
    static std::string DelayToFullString(int inDelayInSeconds);
    static std::string DelayToShortString(int inDelayInSeconds);
    static std::string DelayToTimeCode(int inDelayInSeconds);
    static std::string DelayToTwoPartString(int inDelayInSeconds);

    // ---- Server check value ----
    // A 16-bit hash of the text's UTF-16 code units. The game server recomputes it with the same
    // constants: start 5381, each unit h = h * 33 + unit, all modulo 2^16.
    static int GetServerHash(const std::string& s);

    // ---- Device locale ----
    static std::string GetAndroidLocaleLanguage();
    static std::string GetAndroidISO3Language();
    static std::string GetAndroidISO3Country();
    static std::string GetAndroidCurrencyCode(const std::string& locale);
    static std::string GetAndroidCurrencySymbol(const std::string& locale);
    static std::string GetAndroidLocaleRegion();

    // ---- Lists ----
    // Keeps only the last occurrence of each value, the survivors in their order.
    template <class T>
    static void RemoveDuplicates(std::vector<T>& inList)
    {
        std::vector<T> kept;
        kept.reserve(inList.size());
        for (std::size_t i = 0; i < inList.size(); ++i)
        {
            bool laterCopy = false;
            for (std::size_t j = i + 1; j < inList.size() && !laterCopy; ++j)
                laterCopy = inList[j] == inList[i];
            if (!laterCopy)
                kept.push_back(std::move(inList[i]));
        }
        inList = std::move(kept);
    }
    template <class T>
    static void ShuffleList(std::vector<T>& inList)
    {
        ShuffleRange(inList.data(), inList.size());
    }
    template <class T, std::size_t N>
    static void ShuffleArray(T (&inArray)[N])
    {
        ShuffleRange(inArray, N);
    }
    template <class Array>
    static void ShuffleArray(Array& inArray)
    {
        ShuffleRange(inArray.data(), inArray.size());
    }
    // The engine's random integer in [inMin, inMax); the shuffles draw from it.
    static int EngineRandomRange(int inMin, int inMax);

    // ---- Easing ----
    enum class Transitions : int
    {
        EASE_IN = 0,
        EASE_OUT = 1,
        EASE_IN_OUT = 2,
        LINEAR = 3,
        EASE_OUT_BOUNCE = 4,
        EASE_OUT_BACK = 5,
        EASE_IN_BACK = 6,
    };
    static float TransitionRaw(float t, Transitions transition);
    static float Transition(float t, float source, float target, float duration, Transitions transition);

    static float Linear_easeNone(float t);
    static float Quad_easeIn(float t);
    static float Quad_easeOut(float t);
    static float Quad_easeInOut(float t);
    static float Back_easeIn(float t);
    static float Back_easeOut(float t);
    static float Back_easeInOut(float t);
    static float Bounce_easeOut(float t);
    static float Bounce_easeIn(float t);
    static float Bounce_easeInOut(float t, float b, float c, float d);

    static float Sine_easeIn(float t, float b, float c, float d);
    static float Sine_easeOut(float t, float b, float c, float d);
    static float Sine_easeInOut(float t, float b, float c, float d);
    static float Cubic_easeIn(float t, float b, float c, float d);
    static float Cubic_easeOut(float t, float b, float c, float d);
    static float Cubic_easeInOut(float t, float b, float c, float d);
    static float Quart_easeIn(float t, float b, float c, float d);
    static float Quart_easeOut(float t, float b, float c, float d);
    static float Quart_easeInOut(float t, float b, float c, float d);
    static float Quint_easeIn(float t, float b, float c, float d);
    static float Quint_easeOut(float t, float b, float c, float d);
    static float Quint_easeInOut(float t, float b, float c, float d);
    static float Circ_easeIn(float t, float b, float c, float d);
    static float Circ_easeOut(float t, float b, float c, float d);
    static float Circ_easeInOut(float t, float b, float c, float d);
    static float Expo_easeIn(float t, float b, float c, float d);
    static float Expo_easeOut(float t, float b, float c, float d);
    static float Expo_easeInOut(float t, float b, float c, float d);
    static float Elastic_easeIn(float t, float b, float c, float d);
    static float Elastic_easeOut(float t, float b, float c, float d);
    static float Elastic_easeInOut(float t, float b, float c, float d);

private:
    template <class T>
    static void ShuffleRange(T* inItems, std::size_t inCount)
    {
        for (std::size_t n = inCount; n >= 2; --n)
        {
            const auto j = static_cast<std::size_t>(EngineRandomRange(0, static_cast<int>(n)));
            std::swap(inItems[n - 1], inItems[j]);
        }
    }

    static inline std::string _debugText;
    static inline bool _logToFile = false;
};

}  // namespace lib::utils
