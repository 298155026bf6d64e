/*
 * Checks the file cache on a real temporary folder, with its own settings store and a clock the
 * tests set by hand. A cached file has two halves: its bytes on disk and a last access time in the
 * settings under a key made from its name. Writing and reading stamp the time, and expiry,
 * clearing and failed decoding have to treat both halves together. The tests therefore look at the
 * folder and at the settings after each step, and move the clock between steps to tell one stamp
 * from another.
 */
#include "engine/Log.h"
#include "engine/Picture.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "state/content/BVGCache.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace
{
using namespace std::chrono;

// The cache, folder override and services are reached through static functions and outlive a
// single test, so whatever SetUp installs TearDown has to take back.
class BVGCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id, seed and test name keep parallel runs and neighbouring tests out of each
        // other's files. The folder is still emptied first, because a run that was killed may have
        // left one with the same name.
        _folder = std::filesystem::temp_directory_path() /
                  ("bvgcache_test_" + std::to_string(::getpid()) + "_" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        platform::Folders::OverridePersistentDataPath(_folder);
        _settings = std::make_shared<platform::SettingsStore>();
        platform::Services::UseSettings(_settings);
        // The clock reads the field at each call, so a test moves time just by changing now, with
        // no need to install the source again.
        BVGCache::NowUtcSource([this]() { return now; });
    }
    void TearDown() override
    {
        // The installed source captures this fixture. Left in place, it would read a destroyed
        // object at the next call.
        BVGCache::NowUtcSource(nullptr);
        platform::Services::Reset();
        platform::Folders::ClearOverrides();
        std::filesystem::remove_all(_folder);
    }

    static BVGCache::Bytes bytes(const std::string& inText) { return BVGCache::Bytes(inText.begin(), inText.end()); }
    // The default text tells a missing entry from a stored one, which a plain empty default could
    // not do.
    std::string stamp(const std::string& inName) const
    {
        return _settings->GetString(BVGCache::GetLastAccessTimeKeyForFilename(inName), "(none)");
    }

    BVGCache::DateTime now = sys_days(2026y / December / 27) + 12h;
    std::filesystem::path _folder;
    std::shared_ptr<platform::SettingsStore> _settings;
};

TEST_F(BVGCacheTest, WriteReadAndStampAccessTimes)
{
    EXPECT_TRUE(BVGCache::WriteIntoBVGCache("PondData.json", bytes("{}")));
    EXPECT_TRUE(BVGCache::WriteIntoBVGCache("empty.bin", {}));
    EXPECT_TRUE(BVGCache::IsFileCached("empty.bin"));
    // An empty file is a hit: the result holds zero bytes, which is different from the empty
    // optional that a missing file gives.
    EXPECT_EQ(BVGCache::GetFileFromCache("empty.bin"), BVGCache::Bytes{});
    EXPECT_EQ(stamp("PondData.json"), "2026-12-27 12:00:00Z");

    // The five extra seconds make the new stamp differ in its time as well as its date, so the
    // second stamp can only come from the read.
    now += 24h + 5s;
    EXPECT_EQ(BVGCache::GetFileFromCache("PondData.json"), bytes("{}"));
    EXPECT_EQ(stamp("PondData.json"), "2026-12-28 12:00:05Z");
    EXPECT_FALSE(BVGCache::GetFileFromCache("absent").has_value());
    // A miss must not leave an entry behind, or the settings would collect names that have no
    // file.
    EXPECT_EQ(stamp("absent"), "(none)");
}

TEST_F(BVGCacheTest, RefusesNamesThatLeaveTheFolder)
{
    // The last name needs its explicit length of 3. Built from the literal alone it would end at
    // the zero byte and become "a", a valid name. The backslash form has to be refused on systems
    // where it is no separator, too.
    for (const std::string& name : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                                    std::string("..\\x"), std::string("a\0b", 3)})
    {
        EXPECT_FALSE(BVGCache::WriteIntoBVGCache(name, bytes("x"))) << name;
        EXPECT_FALSE(BVGCache::IsFileCached(name)) << name;
        EXPECT_FALSE(BVGCache::GetFileFromCache(name).has_value()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(_folder / "x"));
}

TEST_F(BVGCacheTest, ExpiryCountsWholeDays)
{
    struct Case
    {
        const char* name;
        std::optional<BVGCache::DateTime> stamped;  // none: no entry
        const char* storedText;                     // used when not none
        bool kept;
    };
    // An age is cut to whole days and the limit itself counts as expired: 6 days 23 hours is 6 and
    // stays, 7 days is 7 and goes. Text that cannot be read must not be taken for the earliest
    // date, which would make the file look ancient; such a file is kept.
    const Case cases[] = {
        {"six_days_23h", now - (days(6) + 23h), nullptr, true},
        {"seven_days", now - days(7), nullptr, false},
        {"eight_days", now - days(8), nullptr, false},
        {"unparsable", std::nullopt, "yesterday", true},
        {"no_entry", std::nullopt, nullptr, true},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(BVGCache::WriteIntoBVGCache(c.name, bytes(c.name)));
        const std::string key = BVGCache::GetLastAccessTimeKeyForFilename(c.name);
        // Writing has already stamped the current time, so the wanted state can only be set
        // afterwards, and "no entry" means deleting that stamp.
        if (c.stamped)
            BVGCache::SetFileLastAccessedTime(c.name, *c.stamped);
        else if (c.storedText)
            _settings->SetString(key, c.storedText);
        else
            _settings->DeleteKey(key);
    }
    BVGCache::ClearExpiredFilesInBVGCache(7);
    for (const Case& c : cases)
    {
        EXPECT_EQ(BVGCache::IsFileCached(c.name), c.kept) << c.name;
        // The entry goes with its file and stays with it. This holds for no_entry as well, since
        // the pass itself gives that file a stamp.
        EXPECT_EQ(_settings->HasKey(BVGCache::GetLastAccessTimeKeyForFilename(c.name)), c.kept) << c.name;
    }
    // A file without an entry starts ageing from the pass.
    EXPECT_EQ(stamp("no_entry"), "2026-12-27 12:00:00Z");

    // An expiry of 0 removes what is less than a day ahead of now, and keeps what is further ahead.
    BVGCache::SetFileLastAccessedTime("six_days_23h", now + 23h);
    BVGCache::SetFileLastAccessedTime("no_entry", now + 25h);
    // Cutting to whole days goes towards zero. 23 hours ahead is an age of 0 days, which reaches
    // the limit of 0; 25 hours ahead is -1 day, which does not.
    BVGCache::ClearExpiredFilesInBVGCache(0);
    EXPECT_FALSE(BVGCache::IsFileCached("six_days_23h"));
    EXPECT_TRUE(BVGCache::IsFileCached("no_entry"));
}

TEST_F(BVGCacheTest, PrefixListAndClearAll)
{
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("PondData.json", bytes("{}")));
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("server_ihi_picture.png", bytes("png")));
    // With true the prefix is cut off the returned names, with false they are whole. PondData.json
    // matches neither time.
    EXPECT_EQ(BVGCache::GetCachedFilenamesByPrefix("server_ihi_", true), std::vector<std::string>{"picture.png"});
    EXPECT_EQ(BVGCache::GetCachedFilenamesByPrefix("server_ihi_", false),
              std::vector<std::string>{"server_ihi_picture.png"});

    // Sets up an entry without a file, to show that clearing works from the files it finds and not
    // from the stored keys.
    _settings->SetString(BVGCache::GetLastAccessTimeKeyForFilename("gone.json"), "2026-01-01 00:00:00Z");
    BVGCache::ClearAllFilesInBVGCache();
    EXPECT_FALSE(std::filesystem::exists(BVGCache::LOCAL_CACHE_PATH()));
    EXPECT_FALSE(_settings->HasKey(BVGCache::GetLastAccessTimeKeyForFilename("PondData.json")));
    // An entry whose file was already gone stays.
    EXPECT_TRUE(_settings->HasKey(BVGCache::GetLastAccessTimeKeyForFilename("gone.json")));
    // An empty prefix would match every name, and the folder itself is gone by now: listing it
    // gives nothing instead of failing, and the write after it has to create the folder again.
    EXPECT_TRUE(BVGCache::GetCachedFilenamesByPrefix("", false).empty());
    EXPECT_TRUE(BVGCache::WriteIntoBVGCache("again.json", bytes("1")));
}

TEST_F(BVGCacheTest, TimeTextRoundTripsAndRejectsOtherForms)
{
    const BVGCache::DateTime t = sys_days(2024y / February / 29) + 23h + 59min + 58s;
    EXPECT_EQ(BVGCache::DateTimeToString(t), "2024-02-29 23:59:58Z");
    EXPECT_EQ(BVGCache::StringToDateTime("2024-02-29 23:59:58Z"), t);
    // Each text spoils one thing: 29 February outside a leap year, month 13, hour 24, a "T"
    // between date and time, no "Z", a leading space, nothing at all. The earliest date is the
    // only sign of failure, so callers have to compare with it.
    for (const char* text : {"2023-02-29 10:00:00Z", "2024-13-01 10:00:00Z", "2024-01-01 24:00:00Z",
                             "2024-01-01T10:00:00Z", "2024-01-01 10:00:00", " 2024-01-01 10:00:00Z", ""})
        EXPECT_EQ(BVGCache::StringToDateTime(text), BVGCache::DateTimeMin()) << text;
}
}  // namespace

TEST_F(BVGCacheTest, CachedPicturesDecodeAndAnUndecodableOneIsRemoved)
{
    // Two pixels of four bytes each, the second half transparent. PNG is lossless, so the decoded
    // bytes must match exactly, alpha included.
    engine::Texture red{"red", 2, 1, BVGCache::Bytes{255, 0, 0, 255, 255, 0, 0, 128}};
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("server_ihi_red.png", engine::picture::EncodePng(red)));
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("server_ihi_broken.jpg", bytes("\xFF\xD8\xFF\xE0 cut short")));
    // Moves the clock past the time of writing, so the 13:00 stamp can only come from loading the
    // picture.
    now += 1h;

    const auto texture = BVGCache::GenerateTexture2DFromCache("server_ihi_red.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->pixels, red.pixels);
    EXPECT_EQ(stamp("server_ihi_red.png"), "2026-12-27 13:00:00Z");

    // The capture has to exist before the call whose warning it is to catch.
    engine::LogCapture log;
    EXPECT_EQ(BVGCache::GenerateTexture2DFromCache("server_ihi_broken.jpg"), nullptr);
    EXPECT_FALSE(BVGCache::IsFileCached("server_ihi_broken.jpg"));
    // The entry has to go along with the undecodable file; a later download under the same name
    // then starts afresh.
    EXPECT_EQ(stamp("server_ihi_broken.jpg"), "(none)");
    EXPECT_TRUE(log.Contains(engine::LogSeverity::Warning, "server_ihi_broken.jpg"));

    EXPECT_EQ(BVGCache::GenerateTexture2DFromCache("server_ihi_absent.png"), nullptr);
}
