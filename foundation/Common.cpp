/*
 * Turns numbers, prices, versions, dates and delays into text or comparable values, and asks the
 * platform for its locale. One piece of state lasts between calls: format() keeps the separators
 * it was last given, and AmountToString and NumberToString go through it, so text built with them
 * follows it too. Delay functions pick a unit by size and then round or cut. Version functions
 * rest on one padded text form, which lets text order stand for version order.
 */
#include "foundation/Common.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/LocaleHooks.h"
#include "platform/Services.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unicode/unistr.h>

namespace lib::utils
{

// ---------------------------------------------------------------- text

namespace
{
// Zeros in front of the digits up to the minimum length (before a minus sign's digits too: "0-5").
std::string PadWithZeros(std::string digits, int minimumLength)
{
    // A negative minimum is ruled out first, since cast to size_t it would become a huge length.
    if (minimumLength > 0 && digits.size() < static_cast<std::size_t>(minimumLength))
        digits.insert(0, static_cast<std::size_t>(minimumLength) - digits.size(), '0');
    return digits;
}
}  // namespace

std::string Common::ZeroPad(int n, int minimumLength)
{
    return PadWithZeros(std::to_string(n), minimumLength);
}

std::string Common::ZeroPad(unsigned int n, int minimumLength)
{
    return PadWithZeros(std::to_string(n), minimumLength);
}

// Start and length count UTF-16 units, not bytes, and a negative start is taken as 0. For "hello"
// with start 3 and maximum 10 the length is min(10, 5 - 3) = 2, giving "lo"; a start past the end
// makes it negative and gives an empty text.
std::string Common::SafeSubstring(const std::string& value, int inStartIndex, int inMaxLength)
{
    if (value.empty())
        return value;
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(value);
    const std::int64_t start = std::max(inStartIndex, 0);
    const std::int64_t length = std::min<std::int64_t>(inMaxLength, std::int64_t{units.length()} - start);
    if (length <= 0)
        return {};
    std::string out;
    units.tempSubString(static_cast<int32_t>(start), static_cast<int32_t>(length)).toUTF8String(out);
    return out;
}

// Works in one pass, so the ampersands it writes are not escaped again. Text that is already
// escaped, however, gets its ampersands escaped a second time.
std::string Common::MakeHtmlSafe(const std::string& inString)
{
    std::string out;
    out.reserve(inString.size());
    for (const char c : inString)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Joining follows std::filesystem: an absolute sub-path replaces everything gathered before it, so
// sub-paths must be relative for the result to stay under the root.
std::string Common::CombinePath(const std::string& inRootPath, const std::vector<std::string>& inSubPaths)
{
    std::filesystem::path path(inRootPath);
    for (const auto& sub : inSubPaths)
        path /= sub;
    return path.string();
}

// A relative path is resolved against the current directory. A trailing slash counts as an empty
// last name, so the parent of /a/b/ is /a/b, not /a.
std::string Common::GetParentFolderPath(const std::string& inPath)
{
    return std::filesystem::absolute(std::filesystem::path(inPath)).lexically_normal().parent_path().string();
}

// ---------------------------------------------------------------- versions

namespace
{

// Reads one version part as a decimal int (an optional sign, then digits); false when it is not one.
bool ParseVersionPart(std::string_view inPart, int& outValue)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < inPart.size() && (inPart[i] == '+' || inPart[i] == '-'))
        negative = inPart[i++] == '-';
    // An empty part or a lone sign fails here, which makes "1..2" and "1." malformed.
    if (i == inPart.size())
        return false;
    std::int64_t value = 0;
    for (; i < inPart.size(); ++i)
    {
        const char c = inPart[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        // Stops before a long digit run can overflow 64 bits. The bound is one above INT_MAX so
        // that -2147483648 still gets through; the range test after the sign is applied turns away
        // +2147483648.
        if (value > std::int64_t{INT_MAX} + 1)
            return false;
    }
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return false;
    outValue = static_cast<int>(value);
    return true;
}

}  // namespace

// Pads each dotted part to four digits: "1.2.3" becomes "000100020003". Comparing such texts gives
// numeric order as long as the parts lie between 0 and 9999. The output is written only on
// success, so a failed call leaves the caller's text as it was.
bool Common::TryGetPaddedVersionNumber(const std::string& inVersion, std::string& outPadded)
{
    std::vector<std::string_view> parts;
    std::string_view rest(inVersion);
    while (true)
    {
        const auto dot = rest.find('.');
        parts.push_back(rest.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix(dot + 1);
    }
    // "1.2" is treated as "1.2.0", so the two compare equal. Other part counts stay as they are:
    // "1" gives just "0001" and sorts before "1.0".
    if (parts.size() == 2)
        parts.push_back("0");
    std::string padded;
    for (const auto part : parts)
    {
        int value = 0;
        if (!ParseVersionPart(part, value))
            return false;
        padded += ZeroPad(value, 4);
    }
    outPadded = std::move(padded);
    return true;
}

std::string Common::GetPaddedVersionNumber(const std::string& inVersion)
{
    std::string padded;
    if (!TryGetPaddedVersionNumber(inVersion, padded))
        throw VersionFormatError("Malformed version number: \"" + inVersion + "\"");
    return padded;
}

// "1.10" against "1.9" compares "000100100000" with "000100090000" and gives 1, where the raw
// texts would give the opposite. A malformed version throws here, while TryCompareVersionNumbers
// returns false.
int Common::CompareVersionNumbers(const std::string& inVersionA, const std::string& inVersionB)
{
    const int order = GetPaddedVersionNumber(inVersionA).compare(GetPaddedVersionNumber(inVersionB));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool Common::TryCompareVersionNumbers(const std::string& inVersionA, const std::string& inVersionB, int& outResult)
{
    std::string a;
    std::string b;
    if (!TryGetPaddedVersionNumber(inVersionA, a) || !TryGetPaddedVersionNumber(inVersionB, b))
        return false;
    const int order = a.compare(b);
    outResult = order < 0 ? -1 : order > 0 ? 1 : 0;
    return true;
}

// Each key is computed once, not at every comparison. The stable sort keeps equal versions, such
// as "1.2" and "1.2.0", in input order. One malformed entry makes the whole call throw.
std::vector<std::string> Common::GetSortedVersionNumbersAscending(const std::vector<std::string>& inVersions)
{
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(inVersions.size());
    for (const auto& v : inVersions)
        keyed.emplace_back(GetPaddedVersionNumber(v), v);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

// ---------------------------------------------------------------- time

int Common::getTimer()
{
    const engine::Engine* current = engine::Engine::Current();
    if (current == nullptr)
        return 0;
    // Whole microseconds of scaled game time, truncated to milliseconds.
    const std::int64_t ms = engine::Time::timeMicros() / 1000;
    // Stays at INT_MAX once about 24.8 days of game time have passed, instead of wrapping to
    // negative.
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Days and time parts past their usual range roll over: day 31 of April becomes 1 May, and hour 25
// becomes 1 o'clock on the next day. The month must be 1 to 12.
DateTime DateTime::FromParts(int inYear, int inMonth, int inDay, int inHour, int inMinute, int inSecond, Kind inKind,
                             int inMillisecond)
{
    using namespace std::chrono;
    const sys_days day = year_month_day{year{inYear}, month{static_cast<unsigned>(inMonth)},
                                        std::chrono::day{static_cast<unsigned>(inDay)}};
    DateTime date;
    date.wall = time_point_cast<microseconds>(day) + hours{inHour} + minutes{inMinute} + seconds{inSecond} +
                milliseconds{inMillisecond};
    date.kind = inKind;
    return date;
}

namespace
{
// floor, unlike truncation, keeps moments before 1970 on their own day: one microsecond before the
// epoch is 31 December, and TimePart then reads 23:59:59 rather than a negative time.
std::chrono::year_month_day DatePart(const DateTime& d)
{
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(d.wall)};
}
std::chrono::hh_mm_ss<std::chrono::microseconds> TimePart(const DateTime& d)
{
    return std::chrono::hh_mm_ss{d.wall - std::chrono::floor<std::chrono::days>(d.wall)};
}
}  // namespace

int DateTime::Year() const
{
    return static_cast<int>(DatePart(*this).year());
}
int DateTime::Month() const
{
    return static_cast<int>(static_cast<unsigned>(DatePart(*this).month()));
}
int DateTime::Day() const
{
    return static_cast<int>(static_cast<unsigned>(DatePart(*this).day()));
}
int DateTime::Hour() const
{
    return static_cast<int>(TimePart(*this).hours().count());
}
int DateTime::Minute() const
{
    return static_cast<int>(TimePart(*this).minutes().count());
}
int DateTime::Second() const
{
    return static_cast<int>(TimePart(*this).seconds().count());
}
int DateTime::Millisecond() const
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(TimePart(*this).subseconds()).count());
}

// Rounds to the nearest microsecond, because the product with 1e6 can fall just short of a whole
// number and truncation would lose one.
DateTime Common::ConvertFromUnixTimestamp(double timestamp)
{
    DateTime date;
    date.kind = DateTime::Kind::Utc;
    date.wall = std::chrono::sys_time<std::chrono::microseconds>(
        std::chrono::microseconds(static_cast<std::int64_t>(std::llround(timestamp * 1e6))));
    return date;
}

double Common::ConvertToUnixTimestampDouble(const DateTime& date)
{
    using namespace std::chrono;
    if (date.kind == DateTime::Kind::Utc)
        return static_cast<double>(date.wall.time_since_epoch().count()) / 1e6;
    // Local and unspecified readings go through the local time zone.
    const auto whole = floor<seconds>(date.wall);
    // mktime handles whole seconds only, so the fraction is set aside here and added to the
    // result. As whole was floored, the fraction is not negative, even before 1970.
    const auto fraction = date.wall - whole;
    std::tm parts{};
    parts.tm_year = date.Year() - 1900;
    parts.tm_mon = date.Month() - 1;
    parts.tm_mday = date.Day();
    parts.tm_hour = date.Hour();
    parts.tm_min = date.Minute();
    parts.tm_sec = date.Second();
    // A negative flag makes mktime work out for itself whether daylight saving time applies.
    parts.tm_isdst = -1;
    const std::time_t utc = std::mktime(&parts);
    return static_cast<double>(utc) + static_cast<double>(fraction.count()) / 1e6;
}

int Common::ConvertToUnixTimestampInt(const DateTime& date)
{
    const double rounded = std::nearbyint(ConvertToUnixTimestampDouble(date));
    // Written in the negative so that NaN fails the test and throws as well.
    if (!(rounded >= INT_MIN && rounded <= INT_MAX))
        throw std::overflow_error("Unix timestamp out of int range");
    return static_cast<int>(rounded);
}

// ---------------------------------------------------------------- numbers

namespace
{
// The cached number format of `format`; its separators stay set between calls.
struct CachedNumberFormat
{
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    int decimalDigits = 2;
};
std::optional<CachedNumberFormat>& FormatCache()
{
    static std::optional<CachedNumberFormat> format_ci;
    return format_ci;
}

// The general number format of a single-precision value: at most 7 significant digits, exponent form
// beyond, trailing zeros dropped.
std::string GeneralFormat(float number, const std::string& decimalSeparator)
{
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number > 0 ? "Infinity" : "-Infinity";
    // Also takes in negative zero, which would otherwise print as "-0".
    if (number == 0.0f)
        return "0";
    char buffer[64];
    // 1234567 stays "1234567", 12345678 becomes "1.234568E+07" and 0.5 stays "0.5".
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(number));
    std::string text(buffer);
    if (decimalSeparator != ".")
    {
        const auto dot = text.find('.');
        if (dot != std::string::npos)
            text.replace(dot, 1, decimalSeparator);
    }
    return text;
}
}  // namespace

// A separator given here stays in force for later calls that give none: after format(1.5, 1, ",")
// NumberToString(1.5, 1) also returns "1,5". A missing or empty delimiter keeps the current one.
std::string Common::format(float number, int precision, std::optional<std::string> decimalDelimiter,
                           std::optional<std::string> commaDelimiter, std::string_view prefix, std::string_view suffix)
{
    auto& cache = FormatCache();
    if (!cache)
        cache.emplace();
    cache->decimalDigits = precision;
    if (decimalDelimiter && !decimalDelimiter->empty())
        cache->decimalSeparator = *decimalDelimiter;
    if (commaDelimiter && !commaDelimiter->empty())
        cache->groupSeparator = *commaDelimiter;
    std::string out(prefix);
    out += GeneralFormat(number, cache->decimalSeparator);
    out += suffix;
    return out;
}

std::string Common::AmountToString(int inAmount)
{
    return format(static_cast<float>(inAmount), 0);
}

std::string Common::NumberToString(float inAmount, int inPrecision)
{
    return format(inAmount, inPrecision);
}

// Cuts the fraction off towards zero, so 2.9 gives "2" and -2.9 gives "-2". Large values are
// written in full, without an exponent, and the format cache plays no part.
std::string Common::displayNumber(float inValue, unsigned int inDecimalPlaces)
{
    (void)inDecimalPlaces;
    if (!std::isfinite(inValue))
        return GeneralFormat(inValue, ".");
    const double whole = std::trunc(static_cast<double>(inValue));
    char buffer[64];
    // A value such as -0.4 truncates to negative zero; putting 0.0 in its place avoids "-0".
    std::snprintf(buffer, sizeof buffer, "%.0f", whole == 0.0 ? 0.0 : whole);
    return buffer;
}

std::string Common::PriceToString(const std::string& inPrice, int inDecimalPlaces, const std::string& inLocale,
                                  const std::string& inCurrencyISOCode)
{
    (void)inDecimalPlaces;
    OutputAppendText("PriceToString(" + inPrice + ", " + inLocale + ", " + inCurrencyISOCode + ");", LOG_GAME);
    // Read in the invariant culture: "." as the decimal separator.
    const char* begin = inPrice.c_str();
    char* end = nullptr;
    errno = 0;
    const float amount = std::strtof(begin, &end);
    // The whole text must be a number. A currency sign, a trailing blank or an empty text throws;
    // leading blanks are accepted by strtof.
    if (end == begin || *end != '\0')
        throw std::invalid_argument("PriceToString: not a number: \"" + inPrice + "\"");
    if (inCurrencyISOCode == "USD")
    {
        OutputAppendText("Local currency matched with Store: " + inCurrencyISOCode, LOG_GAME);
        // The invariant currency format: the generic currency sign, two decimals, grouped thousands.
        const double value = std::fabs(static_cast<double>(amount));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
        std::string digits(buffer);
        const auto dot = digits.find('.');
        // Walks left from the decimal point, so a new comma does not move the places still to
        // come. For "1234567.50" the point is at 7: commas go in at 4 and 1, giving
        // "1,234,567.50". With "123.00" i starts at 0, so no comma leads the number.
        for (auto i = static_cast<std::ptrdiff_t>(dot) - 3; i > 0; i -= 3)
            digits.insert(static_cast<std::size_t>(i), ",");
        const std::string text = "\u00A4" + digits;
        return amount < 0 ? "(" + text + ")" : text;
    }
    OutputAppendText("Local currency does not match with Store: " + inCurrencyISOCode, LOG_GAME);
    const auto [symbol, pre] = CurrencySymbol(inCurrencyISOCode);
    const std::string number = NumberToString(amount, 0);
    return pre ? symbol + number : number + symbol;
}

int Common::Abs(int a)
{
    // The negation of INT_MIN does not fit in an int, so the nearest value that does is returned.
    if (a == INT_MIN)
        return INT_MAX;
    return a < 0 ? -a : a;
}

int Common::NumberOfSetBits(std::uint32_t i)
{
    return std::popcount(i);
}

float Common::NormaliseAngleRadians(float inAngleRadians)
{
    constexpr float kPi = 3.1415927f;
    // Infinity would keep the loops below running forever, since subtracting a turn leaves it
    // unchanged; NaN is handed back along with it.
    if (!std::isfinite(inAngleRadians))
        return inAngleRadians;
    float angle = inAngleRadians;
    // Far from zero a whole turn is below the float's resolution; reduce in double precision first.
    if (std::fabs(angle) > 1024.0f)
        angle = static_cast<float>(std::fmod(static_cast<double>(angle), static_cast<double>(TWO_PI)));
    // Only values strictly beyond a bound move, so both -kPi and kPi can be returned.
    while (angle > kPi)
        angle -= TWO_PI;
    while (angle < -kPi)
        angle += TWO_PI;
    return angle;
}

// ---------------------------------------------------------------- delays

namespace
{
constexpr float kMinute = 60.0f;
constexpr float kHour = 3600.0f;
constexpr float kDay = 86400.0f;
constexpr float kMonth = 2419200.0f;

// [x]: the nearest whole number, halves to even.
int RoundHalfEven(float x)
{
    // In the default rounding mode 90 seconds over a minute is 1.5 and gives 2, and 150 seconds is
    // 2.5 and also gives 2.
    return static_cast<int>(std::nearbyint(x));
}
int Trunc(float x)
{
    return static_cast<int>(std::trunc(x));
}
int Floor(float x)
{
    return static_cast<int>(std::floor(x));
}

std::string Part(int inAmount, const std::string& inUnit)
{
    return Common::AmountToString(inAmount) + " " + inUnit;
}

std::string ShortSeconds()
{
    return LocalText("s", "IDS_TIME_SHORTSECONDS");
}
std::string ShortMinutes()
{
    return LocalText("m", "IDS_TIME_SHORTMINUTES");
}
std::string ShortHours()
{
    return LocalText("h", "IDS_TIME_SHORTHOURS");
}
std::string ShortDays()
{
    return LocalText("d", "IDS_TIME_SHORTDAY");
}
std::string ShortMonths()
{
    return LocalText("mth", "IDS_TIME_SHORTMONTH");
}

// Days below four weeks, else 28-day months, both rounded.
std::string DaysOrMonths(float s)
{
    // The limit is tested before rounding: 27.6 days show as 28 days, while exactly 28 days show
    // as 1 month.
    if (s < kMonth)
        return Part(RoundHalfEven(s / kDay), ShortDays());
    return Part(RoundHalfEven(s / kMonth), ShortMonths());
}
}  // namespace

// Each unit takes over a little before it is full, so the count does not reach 60 minutes or 24
// hours: 3299 seconds is 55 minutes, 3300 rounds 0.92 up to 1 hour. The word follows the rounded
// count, so 89 seconds reads 1 minute.
std::string Common::DelayToString(int inDelayInSeconds)
{
    const float s = static_cast<float>(inDelayInSeconds);
    if (s < 55.0f)
        return AmountToString(inDelayInSeconds) + " " + LocalText("seconds", "IDS_TIME_SECONDSS");
    int n = 0;
    std::string unit;
    if (s < 3300.0f)
    {
        n = RoundHalfEven(s / kMinute);
        unit = n == 1 ? LocalText("minute", "IDS_TIME_MINUTE") : LocalText("minutes", "IDS_TIME_MINUTES");
    }
    else if (s < 82800.0f)
    {
        n = RoundHalfEven(s / kHour);
        unit = n == 1 ? LocalText("hour", "IDS_TIME_HOUR") : LocalText("hours", "IDS_TIME_HOURS");
    }
    else if (s < kMonth)
    {
        n = RoundHalfEven(s / kDay);
        unit = n == 1 ? LocalText("day", "IDS_TIME_DAY") : LocalText("days", "IDS_TIME_DAYS");
    }
    else
    {
        n = RoundHalfEven(s / kMonth);
        unit = n == 1 ? LocalText("month", "IDS_TIME_MONTH") : LocalText("months", "IDS_TIME_MONTHS");
    }
    return AmountToString(n) + " " + unit;
}

// Unlike in DelayToString, units change exactly at 60 seconds, 60 minutes and 24 hours: 90 seconds
// shows as 2 minutes, and 3590 seconds as 60 minutes.
std::string Common::DelayToShortString(int inDelayInSeconds)
{
    const float s = static_cast<float>(inDelayInSeconds);
    if (s < kMinute)
        return Part(inDelayInSeconds, ShortSeconds());
    if (s < kHour)
        return Part(RoundHalfEven(s / kMinute), ShortMinutes());
    if (s < kDay)
        return Part(RoundHalfEven(s / kHour), ShortHours());
    return DaysOrMonths(s);
}

// Parts are cut, not rounded, because the remainder appears in the next part: 3725 seconds gives 1
// hour, (3725 - 3600) / 60 = 2 minutes and 3725 mod 60 = 5 seconds. From one day on, a single
// rounded unit replaces the breakdown.
std::string Common::DelayToFullString(int inDelayInSeconds)
{
    const float s = static_cast<float>(inDelayInSeconds);
    if (s < kMinute)
        return Part(inDelayInSeconds, ShortSeconds());
    if (s < kHour)
        return Part(Trunc(s / kMinute), ShortMinutes()) + " " + Part(Trunc(std::fmod(s, kMinute)), ShortSeconds());
    if (s < kDay)
    {
        const int h = Trunc(s / kHour);
        return Part(h, ShortHours()) + " " +
               Part(Trunc((s - static_cast<float>(h) * kHour) / kMinute), ShortMinutes()) + " " +
               Part(Trunc(std::fmod(s, kMinute)), ShortSeconds());
    }
    return DaysOrMonths(s);
}

// Drops what is smaller than the second unit: 3725 seconds gives 1 hour 2 minutes, 90000 seconds
// gives 1 day 1 hour. There is no month step, so the days keep counting up.
std::string Common::DelayToTwoPartString(int inDelayInSeconds)
{
    const float s = static_cast<float>(inDelayInSeconds);
    if (s < kMinute)
        return Part(inDelayInSeconds, ShortSeconds());
    if (s < kHour)
    {
        const int m = Floor(s / kMinute);
        return Part(m, ShortMinutes()) + " " + Part(Trunc(s - kMinute * static_cast<float>(m)), ShortSeconds());
    }
    if (s < kDay)
    {
        const int h = Floor(s / kHour);
        return Part(h, ShortHours()) + " " + Part(Floor((s - kHour * static_cast<float>(h)) / kMinute), ShortMinutes());
    }
    const int d = Floor(s / kDay);
    return Part(d, ShortDays()) + " " + Part(Floor((s - kDay * static_cast<float>(d)) / kHour), ShortHours());
}

// The leading part is unpadded and the others take two digits: 65 seconds gives "1:05" and 3725
// gives "1:02:05". From one day on the result is a rounded count of days or months instead.
std::string Common::DelayToTimeCode(int inDelayInSeconds)
{
    const float s = static_cast<float>(inDelayInSeconds);
    if (s < kHour)
        return std::to_string(Trunc(s / kMinute)) + ":" + ZeroPad(Trunc(std::fmod(s, kMinute)), 2);
    if (s < kDay)
    {
        const int h = Trunc(s / kHour);
        return std::to_string(h) + ":" + ZeroPad(Trunc((s - kHour * static_cast<float>(h)) / kMinute), 2) + ":" +
               ZeroPad(Trunc(std::fmod(s, kMinute)), 2);
    }
    return DaysOrMonths(s);
}

// ---------------------------------------------------------------- check value

int Common::GetServerHash(const std::string& s)
{
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(s);
    std::uint32_t h = 5381;
    // Works on UTF-16 units, and masking at each step keeps h within 16 bits, so the next product
    // cannot overflow. For "a": 5381 * 33 + 97 = 177670, whose low 16 bits are 46598. An empty
    // text returns 5381.
    for (int32_t i = 0; i < units.length(); ++i)
        h = (h * 33u + units.charAt(i)) & 0xFFFFu;
    return static_cast<int>(h);
}

// ---------------------------------------------------------------- device locale

namespace
{
// Touches only a to z, so the result does not change with the C locale as toupper's may.
std::string ToUpperAscii(std::string text)
{
    for (auto& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}
}  // namespace

std::string Common::GetAndroidLocaleLanguage()
{
    const std::string value = platform::Services::DeviceInfo().DefaultLocale();
    OutputAppendText("Current device's language: " + value, LOG_GAME);
    return value;
}

std::string Common::GetAndroidISO3Language()
{
    const std::string value = platform::Services::DeviceInfo().Iso3Language();
    OutputAppendText("Current device's language: " + value, LOG_GAME);
    return value;
}

std::string Common::GetAndroidISO3Country()
{
    return platform::Services::DeviceInfo().Iso3Country();
}

std::string Common::GetAndroidCurrencyCode(const std::string& locale)
{
    const std::string value = platform::Services::DeviceInfo().CurrencyCode(locale);
    OutputAppendText("Current device's currency code: " + value, LOG_GAME);
    return value;
}

std::string Common::GetAndroidCurrencySymbol(const std::string& locale)
{
    const std::string value = platform::Services::DeviceInfo().CurrencySymbol(locale);
    OutputAppendText("Current device's country currency symbol: " + value, LOG_GAME);
    return value;
}

// The network's country comes first, and the locale's country serves only when the network gives
// none. Either is returned in upper case.
std::string Common::GetAndroidLocaleRegion()
{
    auto& device = platform::Services::DeviceInfo();
    const std::string network = ToUpperAscii(device.NetworkCountryCode());
    if (!network.empty())
        return network;
    // The country of the current locale: what follows the language and "_", up to the next "_".
    const std::string locale = device.DefaultLocale();
    const auto underscore = locale.find('_');
    if (underscore == std::string::npos)
        return {};
    const auto rest = locale.substr(underscore + 1);
    // "zh_TW_#Hant" leaves "TW_#Hant" and then "TW"; without a second underscore the whole rest is
    // the country.
    return ToUpperAscii(rest.substr(0, rest.find('_')));
}

// ---------------------------------------------------------------- lists

int Common::EngineRandomRange(int inMin, int inMax)
{
    // Both bounds pass unchanged, so the engine's own rules on the upper bound and on a reversed
    // range hold here as well.
    return engine::Random::Range(inMin, inMax);
}

}  // namespace lib::utils
