/*
 * Exercises number, price, angle, clock, timestamp and delay helpers, mostly by comparing exact
 * results at the values where rounding or the unit changes. Number formatting remembers its
 * separators between calls, the clock tests step an engine world, and the delay tests read their
 * unit words from the text service. Tests that change such shared state, the process time zone
 * included, put it back so that later tests see the defaults.
 */
#include "engine/Harness.h"
#include "engine/Time.h"
#include "foundation/Common.h"
#include "shell/locale/Loc.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

using lib::utils::Common;
using lib::utils::DateTime;

namespace
{

TEST(CommonNumbers, GeneralFormatUsesSevenSignificantDigits)
{
    struct Case
    {
        float value;
        const char* expected;
    };
    // 12345678 has eight digits, so it is rounded to 1.234568 and takes an exponent, while 1234567
    // just fits and prints plainly. Small values change form between 0.0001 and 0.00001, and
    // negative zero loses its sign. The second argument of 2 does not force two decimals.
    const Case cases[] = {
        {1500.0f, "1500"},         {12345678.0f, "1.234568E+07"}, {0.5f, "0.5"},           {-2.25f, "-2.25"},
        {0.0001f, "0.0001"},       {0.00001f, "1E-05"},           {1234567.0f, "1234567"}, {-0.0f, "0"},
        {1.0f / 3.0f, "0.3333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(Common::NumberToString(c.value, 2), c.expected) << c.value;
    EXPECT_EQ(Common::AmountToString(1500), "1500");
    EXPECT_EQ(Common::AmountToString(12345678), "1.234568E+07");
    EXPECT_EQ(Common::format(3.5f, 0, std::nullopt, std::nullopt, "x", "%"), "x3.5%");
}

TEST(CommonNumbers, DecimalSeparatorStaysInTheCache)
{
    EXPECT_EQ(Common::format(1.5f, 1, std::string(","), std::string(" ")), "1,5");
    // No separator is passed here, so the comma from the call before is used again.
    EXPECT_EQ(Common::NumberToString(2.5f, 1), "2,5");
    // Puts the point back; otherwise later calls that name no separator would go on printing
    // commas.
    EXPECT_EQ(Common::format(1.5f, 1, std::string(".")), "1.5");
}

TEST(CommonNumbers, DisplayNumberTruncatesTowardZero)
{
    // The fraction is dropped whatever the second argument is, and -0.5 gives "0" without a minus
    // sign. 1e10 shows that the result is not limited to the range of a 32-bit int.
    EXPECT_EQ(Common::displayNumber(3.99f, 2), "3");
    EXPECT_EQ(Common::displayNumber(-2.7f, 0), "-2");
    EXPECT_EQ(Common::displayNumber(-0.5f, 1), "0");
    EXPECT_EQ(Common::displayNumber(1e10f, 0), "10000000000");
}

TEST(CommonNumbers, PriceUsesTheCurrencyTable)
{
    // The table decides the side of the symbol: the euro sign goes in front, "kr" behind, and an
    // unknown code gets "?" in front. These keep the price text as given, whereas USD is
    // reformatted with grouping and two decimals.
    EXPECT_EQ(Common::PriceToString("1.99", 2, "de_DE", "EUR"), "\u20AC1.99");
    EXPECT_EQ(Common::PriceToString("25", 2, "sv_SE", "SEK"), "25kr");
    EXPECT_EQ(Common::PriceToString("3.5", 2, "xx", "XYZ"), "?3.5");
    EXPECT_EQ(Common::PriceToString("1234.5", 2, "en_US", "USD"), "\u00A41,234.50");
    EXPECT_THROW(Common::PriceToString("abc", 2, "en_US", "EUR"), std::invalid_argument);
}

TEST(CommonNumbers, AbsAndBits)
{
    // The positive counterpart of INT_MIN does not fit in an int, so the result is held at
    // INT_MAX.
    EXPECT_EQ(Common::Abs(INT_MIN), INT_MAX);
    EXPECT_EQ(Common::Abs(-7), 7);
    EXPECT_EQ(Common::Abs(7), 7);
    EXPECT_EQ(Common::NumberOfSetBits(0u), 0);
    EXPECT_EQ(Common::NumberOfSetBits(0xFFFFFFFFu), 32);
    EXPECT_EQ(Common::NumberOfSetBits(0x80000101u), 3);
}

TEST(CommonNumbers, NormaliseAngleRadiansEndsForEveryInput)
{
    EXPECT_NEAR(Common::NormaliseAngleRadians(7.0f), 0.7168147f, 1e-6f);
    EXPECT_NEAR(Common::NormaliseAngleRadians(-4.0f), 2.2831853f, 1e-6f);
    // Both ends of the range count as normalised, so neither pi nor -pi is turned into the other.
    EXPECT_EQ(Common::NormaliseAngleRadians(3.1415927f), 3.1415927f);
    EXPECT_EQ(Common::NormaliseAngleRadians(-3.1415927f), -3.1415927f);
    EXPECT_EQ(Common::NormaliseAngleRadians(1.0f), 1.0f);
    // Ordinary angles are reduced turn by turn in single precision.
    float stepped = 100.0f;
    // Each subtraction rounds, so the exact comparison below holds only if the function takes the
    // same steps; 100 needs 16 turns and ends near -0.53.
    while (stepped > 3.1415927f)
        stepped -= Common::TWO_PI;
    EXPECT_EQ(Common::NormaliseAngleRadians(100.0f), stepped);
    EXPECT_TRUE(std::isnan(Common::NormaliseAngleRadians(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(Common::NormaliseAngleRadians(std::numeric_limits<float>::infinity()),
              std::numeric_limits<float>::infinity());
    // Near 1e9 neighbouring floats are 64 apart, so taking away one turn of about 6.28 changes
    // nothing and a plain loop would never end.
    for (const float huge : {1e9f, -1e9f, 3e38f, 1e20f})
    {
        const float a = Common::NormaliseAngleRadians(huge);
        EXPECT_GE(a, -3.1415927f) << huge;
        EXPECT_LE(a, 3.1415927f) << huge;
    }
}

class CommonTime : public ::testing::Test
{
};

TEST_F(CommonTime, GetTimerIsScaledGameTimeInWholeMilliseconds)
{
    engine::Harness world;
    EXPECT_EQ(Common::getTimer(), 0);
    world.Steps(3);
    EXPECT_EQ(Common::getTimer(), 60);
    // The three default steps gave 60 ms; 1.5 ms more makes 61.5, which reads as 61.
    world.Step(0.0015);
    EXPECT_EQ(Common::getTimer(), 61);  // truncated
    engine::Time::timeScale(0.5f);
    // At half speed 100 ms of real time adds 50 ms to the 61.5 already reached, giving 111.5.
    world.Step(0.1);
    EXPECT_EQ(Common::getTimer(), 111);
    engine::Time::timeScale(0.0f);
    world.Step(0.1);
    EXPECT_EQ(Common::getTimer(), 111);
}

TEST_F(CommonTime, UnixTimestampsRoundTripInUniversalTime)
{
    // A quarter second is exact in binary, so the fraction survives the round trip as 250 ms.
    const DateTime d = Common::ConvertFromUnixTimestamp(1700000000.25);
    EXPECT_EQ(d.kind, DateTime::Kind::Utc);
    EXPECT_EQ(d.Year(), 2023);
    EXPECT_EQ(d.Month(), 11);
    EXPECT_EQ(d.Day(), 14);
    EXPECT_EQ(d.Hour(), 22);
    EXPECT_EQ(d.Minute(), 13);
    EXPECT_EQ(d.Second(), 20);
    EXPECT_EQ(d.Millisecond(), 250);
    EXPECT_DOUBLE_EQ(Common::ConvertToUnixTimestampDouble(d), 1700000000.25);
    EXPECT_EQ(Common::ConvertToUnixTimestampInt(d), 1700000000);
    EXPECT_EQ(Common::ConvertToUnixTimestampInt(DateTime::FromParts(1970, 1, 1, 0, 0, 0, DateTime::Kind::Utc)), 0);
}

TEST_F(CommonTime, IntTimestampRoundsHalfToEven)
{
    // Ties go to the even neighbour: 10.5 falls to 10 and 11.5 rises to 12. 1e10 is beyond a
    // 32-bit int and throws instead of wrapping.
    EXPECT_EQ(Common::ConvertToUnixTimestampInt(Common::ConvertFromUnixTimestamp(10.5)), 10);
    EXPECT_EQ(Common::ConvertToUnixTimestampInt(Common::ConvertFromUnixTimestamp(11.5)), 12);
    EXPECT_EQ(Common::ConvertToUnixTimestampInt(Common::ConvertFromUnixTimestamp(-0.5)), 0);
    EXPECT_THROW(Common::ConvertToUnixTimestampInt(Common::ConvertFromUnixTimestamp(1e10)), std::overflow_error);
}

TEST_F(CommonTime, UnspecifiedDateCountsAsLocalTime)
{
    const char* saved = std::getenv("TZ");
    // Copied into a string because the setenv call below may invalidate the pointer from getenv.
    const std::string previous = saved ? saved : "";
    setenv("TZ", "EST5", 1);  // five hours behind universal time, no daylight saving
    tzset();
    const auto wall = [](DateTime::Kind kind) { return DateTime::FromParts(2020, 6, 1, 12, 0, 0, kind); };
    const double utc = Common::ConvertToUnixTimestampDouble(wall(DateTime::Kind::Utc));
    // Noon on a clock five hours behind is 17:00 universal time, so the timestamp is 18000 seconds
    // larger.
    EXPECT_DOUBLE_EQ(Common::ConvertToUnixTimestampDouble(wall(DateTime::Kind::Unspecified)), utc + 5 * 3600);
    EXPECT_DOUBLE_EQ(Common::ConvertToUnixTimestampDouble(wall(DateTime::Kind::Local)), utc + 5 * 3600);
    // A variable that was not set before is removed, since an empty TZ does not mean the same as
    // none.
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Units are looked up through the text service; English gives the call site's own text.
class CommonDelays : public ::testing::Test
{
protected:
    void SetUp() override { lib::locale::Loc::ResetForTests("en"); }
    void TearDown() override { lib::locale::Loc::ResetForTests(); }
};

TEST_F(CommonDelays, DelayToStringRoundsToOneUnit)
{
    struct Case
    {
        int seconds;
        const char* expected;
    };
    // A unit gives way to the next at a threshold below its full size: 55 seconds is already a
    // minute and 3300 seconds (55 minutes) an hour. Ties round to even, so 90 seconds (1.5) and
    // 150 seconds (2.5) both give 2 minutes.
    const Case cases[] = {{0, "0 seconds"},     {54, "54 seconds"},   {55, "1 minute"},     {90, "2 minutes"},
                          {150, "2 minutes"},   {3299, "55 minutes"}, {3300, "1 hour"},     {82799, "23 hours"},
                          {82800, "1 day"},     {129600, "2 days"},   {2419199, "28 days"}, {2419200, "1 month"},
                          {7257600, "3 months"}};
    for (const auto& c : cases)
        EXPECT_EQ(Common::DelayToString(c.seconds), c.expected) << c.seconds;
}

TEST_F(CommonDelays, ShortFullTwoPartAndTimeCode)
{
    struct Case
    {
        int seconds;
        const char* shortForm;
        const char* full;
        const char* twoPart;
        const char* timeCode;
    };
    // The short form rounds to one unit, so 86399 seconds becomes "24 h", while the full form
    // spells out every part. From one day on, the full form and the time code show only the
    // largest unit; the two-part form keeps days and hours, even at 28 days.
    const Case cases[] = {
        {0, "0 s", "0 s", "0 s", "0:00"},
        {59, "59 s", "59 s", "59 s", "0:59"},
        {61, "1 m", "1 m 1 s", "1 m 1 s", "1:01"},
        {90, "2 m", "1 m 30 s", "1 m 30 s", "1:30"},
        {3661, "1 h", "1 h 1 m 1 s", "1 h 1 m", "1:01:01"},
        {86399, "24 h", "23 h 59 m 59 s", "23 h 59 m", "23:59:59"},
        {86400, "1 d", "1 d", "1 d 0 h", "1 d"},
        {90061, "1 d", "1 d", "1 d 1 h", "1 d"},
        {2419200, "1 mth", "1 mth", "28 d 0 h", "1 mth"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Common::DelayToShortString(c.seconds), c.shortForm) << c.seconds;
        EXPECT_EQ(Common::DelayToFullString(c.seconds), c.full) << c.seconds;
        EXPECT_EQ(Common::DelayToTwoPartString(c.seconds), c.twoPart) << c.seconds;
        EXPECT_EQ(Common::DelayToTimeCode(c.seconds), c.timeCode) << c.seconds;
    }
}

TEST_F(CommonDelays, UnitsComeFromTheCurrentLanguage)
{
    lib::locale::Loc::ResetForTests("fr");
    lib::locale::Loc::StoreOfflineTranslations({{"IDS_TIME_MINUTES", "minutes"}, {"IDS_TIME_SHORTSECONDS", "sec"}});
    EXPECT_EQ(Common::DelayToString(150), "2 minutes");
    EXPECT_EQ(Common::DelayToShortString(5), "5 sec");
    // No hour text was stored for French, so the placeholder appears in its place.
    EXPECT_EQ(Common::DelayToString(3600), "1 ?????");
}

}  // namespace
