/*
 * Covers text, version, list and hash helpers, and the device locale queries. Most tests run
 * tables of inputs through static functions and need no set-up; the exact shuffle test scripts the
 * engine's random numbers, and the locale tests install a fake device in the platform services for
 * the length of each test. Malformed versions, negative starts and missing countries are checked
 * along with ordinary input.
 */
#include "engine/Harness.h"
#include "foundation/Common.h"

#include <climits>
#include <gtest/gtest.h>

using lib::utils::Common;
using lib::utils::VersionFormatError;

namespace
{

TEST(CommonText, ZeroPad)
{
    struct Case
    {
        int n;
        int minimum;
        const char* expected;
    };
    // Padding works on the finished text, minus sign included, so -5 at width 3 becomes "0-5". A
    // minimum below the length, even a negative one, cuts nothing.
    const Case cases[] = {{5, 3, "005"}, {7, 2, "07"}, {1234, 3, "1234"}, {-5, 3, "0-5"}, {0, 0, "0"}, {12, -1, "12"}};
    for (const auto& c : cases)
        EXPECT_EQ(Common::ZeroPad(c.n, c.minimum), c.expected) << c.n;
    EXPECT_EQ(Common::ZeroPad(4294967295u, 12), "004294967295");
}

TEST(CommonText, SafeSubstringNeverReadsBeyondTheText)
{
    struct Case
    {
        const char* value;
        int start;
        int maxLength;
        const char* expected;
    };
    // A negative start does not shorten the result: -2 with length 2 still gives two characters.
    // With INT_MAX for both arguments, adding them as ints would overflow.
    const Case cases[] = {
        {"abc", 1, 10, "bc"},
        {"abc", 5, 10, ""},
        {"abc", 0, 2, "ab"},
        {"abc", 1, 0, ""},
        {"abc", -2, 2, "ab"},  // a negative start counts as 0
        {"abc", 0, INT_MAX, "abc"},
        {"abc", INT_MAX, INT_MAX, ""},
        {"", 3, 4, ""},
        {"h\u00e9llo", 1, 2, "\u00e9l"},  // counts characters, not bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(Common::SafeSubstring(c.value, c.start, c.maxLength), c.expected) << c.value << " " << c.start;
}

TEST(CommonText, MakeHtmlSafeEscapesAmpersandFirst)
{
    EXPECT_EQ(Common::MakeHtmlSafe("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d&apos;");
    // Text that is already escaped is escaped again, so the function must be applied just once.
    // Replacing the ampersand last would also damage the entities made for the other characters.
    EXPECT_EQ(Common::MakeHtmlSafe("&lt;"), "&amp;lt;");
}

TEST(CommonText, PathsJoinAndClimb)
{
    EXPECT_EQ(Common::CombinePath("root", {"a", "b.txt"}), "root/a/b.txt");
    EXPECT_EQ(Common::GetParentFolderPath("/data/cache/file.bin"), "/data/cache");
}

TEST(CommonVersions, PaddedFormHasFourDigitsPerPart)
{
    EXPECT_EQ(Common::GetPaddedVersionNumber("1.14.2"), "000100140002");
    // Two parts are filled up to three with 0000, but a single part stays alone, as the next line
    // shows.
    EXPECT_EQ(Common::GetPaddedVersionNumber("1.14"), "000100140000");
    EXPECT_EQ(Common::GetPaddedVersionNumber("3"), "0003");
}

TEST(CommonVersions, CompareByNumbersNotByText)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {{"1.9", "1.10.0", -1},
                          {"1.14", "1.14.0", 0},
                          {"1.14.2", "1.14.1", 1},
                          {"2.0.0", "1.99.99", 1},
                          {"1.14.2", "1.14.2", 0}};
    for (const auto& c : cases)
    {
        // Only the sign of the order is promised, so it is reduced to -1, 0 or 1 before comparing.
        const int order = Common::CompareVersionNumbers(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(CommonVersions, MalformedVersionIsAFailureForTheCaller)
{
    // Empty parts, trailing letters and a part too large for an int are refused rather than read
    // as far as possible.
    for (const char* bad : {"1.x.2", "", "1..2", "1.2.", "1.2.3beta", "1.99999999999.0"})
    {
        EXPECT_THROW(Common::GetPaddedVersionNumber(bad), VersionFormatError) << bad;
        int order = 42;
        EXPECT_FALSE(Common::TryCompareVersionNumbers(bad, "1.0.0", order)) << bad;
        EXPECT_FALSE(Common::TryCompareVersionNumbers("1.0.0", bad, order)) << bad;
        // A failed comparison leaves the caller's value untouched, whichever of the two versions
        // was bad.
        EXPECT_EQ(order, 42);
    }
    int order = 0;
    ASSERT_TRUE(Common::TryCompareVersionNumbers("1.9", "1.10", order));
    EXPECT_LT(order, 0);
}

TEST(CommonVersions, SortsAscendingByNumbers)
{
    // Sorted as plain text, "1.10.0" and "1.14.2" would come before "1.9".
    EXPECT_EQ(Common::GetSortedVersionNumbersAscending({"1.10.0", "1.9", "1.14.2", "0.9.9"}),
              (std::vector<std::string>{"0.9.9", "1.9", "1.10.0", "1.14.2"}));
}

TEST(CommonLists, RemoveDuplicatesKeepsLastOccurrences)
{
    std::vector<int> values{1, 2, 1, 3, 2};
    Common::RemoveDuplicates(values);
    // The first 1 and the first 2 are dropped; keeping first occurrences would have given 1, 2, 3.
    EXPECT_EQ(values, (std::vector<int>{1, 3, 2}));
    std::vector<std::string> empty;
    Common::RemoveDuplicates(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(CommonLists, ShuffleSwapsFromTheEndWithTheEnginesRandom)
{
    engine::Harness world;
    // n = 4: j = 0; n = 3: j = 2 (no change); n = 2: j = 0.
    world.ScriptRandom({0.0f, 0.99f, 0.0f});
    // The first swap gives d b c a, the second leaves it alone, and the third swaps the first two
    // into b d c a. A single remaining element needs no draw, so three numbers serve four items.
    std::vector<char> items{'a', 'b', 'c', 'd'};
    Common::ShuffleList(items);
    EXPECT_EQ(items, (std::vector<char>{'b', 'd', 'c', 'a'}));
}

TEST(CommonLists, ShufflesKeepEveryElement)
{
    std::vector<int> values{1, 2, 3, 4, 5, 6, 7, 8};
    // The random numbers are not scripted here, so only properties that hold for any order are
    // checked.
    Common::ShuffleList(values);
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    int raw[3] = {4, 5, 6};
    Common::ShuffleArray(raw);
    EXPECT_EQ(raw[0] + raw[1] + raw[2], 15);
    std::vector<int> one{9};
    Common::ShuffleList(one);
    EXPECT_EQ(one, std::vector<int>{9});
}

TEST(CommonServerHash, SixteenBitHashOfUtf16Units)
{
    EXPECT_EQ(Common::GetServerHash(""), 5381);
    // The hash starts at 5381, and each unit multiplies it by 33, adds the unit and keeps 16 bits:
    // "a" gives 46598, "b" 30504 and "c" 23691.
    EXPECT_EQ(Common::GetServerHash("abc"), 23691);
    // One UTF-16 unit for U+00E9, two (a surrogate pair) for U+1F600.
    EXPECT_EQ(Common::GetServerHash("\u00e9"), (5381 * 33 + 0xE9) & 0xFFFF);
    EXPECT_EQ(Common::GetServerHash("\U0001F600"), (((5381 * 33 + 0xD83D) & 0xFFFF) * 33 + 0xDE00) & 0xFFFF);
    const int h = Common::GetServerHash(std::string(1000, 'z'));
    EXPECT_GE(h, 0);
    EXPECT_LE(h, 0xFFFF);
}

}  // namespace

#include "platform/Services.h"

namespace
{

class CommonDeviceLocale : public ::testing::Test
{
protected:
    void SetUp() override { platform::Services::UseDevice(device); }
    // Without the reset the fake device would stay installed for later tests.
    void TearDown() override { platform::Services::Reset(); }
    std::shared_ptr<platform::FakeDevice> device = std::make_shared<platform::FakeDevice>();
};

TEST_F(CommonDeviceLocale, QueriesGoToTheDevice)
{
    device->defaultLocale = "zh_TW_#Hant";
    device->iso3Language = "zho";
    device->currencyCode = "TWD";
    EXPECT_EQ(Common::GetAndroidLocaleLanguage(), "zh_TW_#Hant");
    EXPECT_EQ(Common::GetAndroidISO3Language(), "zho");
    EXPECT_EQ(Common::GetAndroidCurrencyCode("zh_TW"), "TWD");
    // No phone network: the locale's country decides.
    EXPECT_EQ(Common::GetAndroidLocaleRegion(), "TW");
    // The network's country wins over the locale's TW and is returned in capitals. Once it is
    // cleared, "fr" names no country and the region is empty.
    device->networkCountryCode = "jp";
    EXPECT_EQ(Common::GetAndroidLocaleRegion(), "JP");
    device->networkCountryCode.clear();
    device->defaultLocale = "fr";
    EXPECT_EQ(Common::GetAndroidLocaleRegion(), "");
}

}  // namespace
