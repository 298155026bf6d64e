/*
 * Runs WWWCacheLoader against a fake HTTP transport and a real temporary cache folder. A table of
 * versions gives each file a path and a digest; a load takes the cached copy if its digest matches
 * and otherwise downloads, checks and stores the file. The result arrives through one callback,
 * either inside the Load call or while StepFor moves time on, and the fixture records it. A load
 * therefore needs its table entry, cached copy and scripted reply in place beforehand.
 */
#include "ServerFixture.h"
#include "platform/Folders.h"
#include "state/content/BVGCache.h"
#include "state/content/WWWCacheLoader.h"
#include "state/server/ServerInterfaceClass.h"

#include <filesystem>
#include <unistd.h>

namespace
{
using Reply = platform::FakeHttpTransport::Reply;
using Outcome = WWWCacheLoader::FileLoadOutcome;
using Bytes = WWWCacheLoader::Bytes;

Bytes bytes(const std::string& inText)
{
    return Bytes(inText.begin(), inText.end());
}

// Holds what the callback last delivered. The outcome starts as SUCCESS, so it is calls that tells
// a finished load from one that has not answered.
struct Loaded
{
    int calls = 0;
    std::string file;
    std::optional<Bytes> bytes;
    Outcome outcome = Outcome::SUCCESS;
    std::string message;
};

class WWWCacheLoaderTest : public ServerFixture
{
protected:
    static constexpr const char* CDN = "http://127.0.0.1:8471/Kelpo/CDN/";

    WWWCacheLoaderTest()
    {
        ServerInterfaceClass::SetServerRoot(std::string("http://127.0.0.1:8471/"));
        // The process id and the test name keep runs that share the temporary directory apart.
        // Leftovers under the same name are removed, since they could pass for cached copies.
        _folder = std::filesystem::temp_directory_path() /
                  ("wwwcache_test_" + std::to_string(::getpid()) + "_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_folder);
        platform::Folders::OverridePersistentDataPath(_folder);
        http->SetDefaultReply(Reply::Silent());
    }
    ~WWWCacheLoaderTest() override
    {
        // The cache table and the folder overrides are reached through static calls and would
        // outlive this fixture, so both are reset for the next test.
        WWWCacheLoader::ClearCacheTable();
        platform::Folders::ClearOverrides();
        std::filesystem::remove_all(_folder);
    }

    // Lists one file under version 1.14.2. A second call for the same file puts the new digest in
    // force.
    void Table(const std::string& inFile, const std::string& inPath, const std::string& inHash)
    {
        WWWCacheLoader::JSONObject versions;
        versions["1.14.2"]["androidPlatform"][inFile] = {{"path", inPath}, {"hashValue", inHash}};
        WWWCacheLoader::ProcessCacheTableData(versions);
    }
    // The callback writes into the fixture, so a test that loads twice has to reset loaded in
    // between.
    void Load(const std::string& inFile, int inAttempts = 3, float inTimeout = 10)
    {
        WWWCacheLoader::LoadFromCacheOrDownload(
            inFile,
            [this](const std::string& inName, const std::optional<Bytes>& inBytes, Outcome inOutcome,
                   const std::string& inMsg)
            {
                ++loaded.calls;
                loaded.file = inName;
                loaded.bytes = inBytes;
                loaded.outcome = inOutcome;
                loaded.message = inMsg;
            },
            inAttempts, inTimeout);
    }
    Loaded loaded;
    std::filesystem::path _folder;
};

TEST_F(WWWCacheLoaderTest, TableTakesEachFileFromTheNewestAllowedVersion)
{
    // 1.14.3 is passed over, so A comes from 1.10. That version ranks above 1.9.0 because the
    // parts compare as numbers; as text the order would be reversed. Within 1.14.2 the platform
    // entry for B beats the one for all platforms, yet C from that version's common list beats the
    // platform entry of the older 1.10. D is found only in 1.9.0, and "beta" adds nothing, which
    // leaves four files.
    const auto data = WWWCacheLoader::JSONObject::parse(R"({
      "1.14.3": {"androidPlatform": {"A": {"path": "new/A", "hashValue": "n"}}},
      "1.14.2": {"androidPlatform": {"B": {"path": "own/B", "hashValue": "1"}},
                 "allPlatforms":    {"B": {"path": "all/B", "hashValue": "2"}, "C": {"path": "all/C", "hashValue": "3"}}},
      "1.10":   {"androidPlatform": {"C": {"path": "old/C", "hashValue": "4"}, "A": {"path": "old/A", "hashValue": "5"}}},
      "1.9.0":  {"allPlatforms":    {"A": {"path": "older/A", "hashValue": "6"}, "D": {"path": "older/D", "hashValue": "7"}}},
      "beta":   {"androidPlatform": {"E": {"path": "x", "hashValue": "8"}}}
    })");
    WWWCacheLoader::ProcessCacheTableData(data);
    ASSERT_TRUE(WWWCacheLoader::CacheTable().has_value());
    const auto& table = *WWWCacheLoader::CacheTable();
    const std::pair<const char*, const char*> expected[] = {
        {"A", "old/A"}, {"B", "own/B"}, {"C", "all/C"}, {"D", "older/D"}};
    EXPECT_EQ(table.size(), 4u);
    for (const auto& [file, path] : expected)
        EXPECT_EQ(table.at(file).at("path"), path) << file;

    // When no version qualifies the table is absent rather than empty, and the earlier table does
    // not survive.
    WWWCacheLoader::ProcessCacheTableData(WWWCacheLoader::JSONObject::parse(R"({"2.0": {}})"));
    EXPECT_FALSE(WWWCacheLoader::CacheTable().has_value());
}

TEST_F(WWWCacheLoaderTest, DigestTextForm)
{
    // The digest is SHA-1, written as twenty upper-case hex pairs joined by dashes. Empty input
    // has a digest too.
    EXPECT_EQ(WWWCacheLoader::ComputeHash({}), "DA-39-A3-EE-5E-6B-4B-0D-32-55-BF-EF-95-60-18-90-AF-D8-07-09");
    EXPECT_EQ(WWWCacheLoader::ComputeHash(bytes("abc")), "A9-99-3E-36-47-06-81-6A-BA-3E-25-71-78-50-C2-6C-9C-D0-D8-9D");
}

TEST_F(WWWCacheLoaderTest, UnlistedFileIsAnErrorAtOnce)
{
    Load("PondData.json");
    // No time is stepped here: the error arrives before Load returns.
    EXPECT_EQ(loaded.calls, 1);
    EXPECT_EQ(loaded.outcome, Outcome::ERROR);
    EXPECT_EQ(loaded.message, "Failed to retrieve cache info for file PondData.json");
    EXPECT_FALSE(loaded.bytes.has_value());
}

TEST_F(WWWCacheLoaderTest, CachedCopyWithTheListedDigestNeedsNoRequest)
{
    Table("PondData.json", "data/PondData.json", WWWCacheLoader::ComputeHash(bytes("{\"a\":1}")));
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("PondData.json", bytes("{\"a\":1}")));
    Load("PondData.json");
    EXPECT_EQ(loaded.calls, 1);
    EXPECT_EQ(loaded.outcome, Outcome::SUCCESS);
    EXPECT_EQ(loaded.bytes, bytes("{\"a\":1}"));
    // The digest of the cached bytes equals the listed one, so the load finishes without touching
    // the transport.
    EXPECT_TRUE(http->Requests().empty());
}

TEST_F(WWWCacheLoaderTest, DownloadIsCheckedAndCached)
{
    const std::string body = "{\"b\":2}";
    // A stale copy and a digest that differs only in letter case both count as wrong.
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("GemsData.json", bytes("stale")));
    std::string hash = WWWCacheLoader::ComputeHash(bytes(body));
    Table("GemsData.json", "data/GemsData.json", hash);
    http->ScriptGet(std::string(CDN) + "data/GemsData.json?", Reply::Ok(body), 1);
    Load("GemsData.json");
    // The stale copy is not delivered, and nothing is reported until time moves and the reply
    // arrives.
    EXPECT_EQ(loaded.calls, 0);
    StepFor(1);
    ASSERT_EQ(loaded.calls, 1);
    EXPECT_EQ(loaded.outcome, Outcome::SUCCESS);
    EXPECT_EQ(loaded.bytes, bytes(body));
    EXPECT_EQ(BVGCache::GetFileFromCache("GemsData.json"), bytes(body));

    std::string lower = hash;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The cache now holds the right bytes, but the comparison is exact, so the lower-case digest
    // rejects that copy and the download as well. The reply is scripted with -1 because this load
    // asks for the file more than once.
    Table("GemsData.json", "data/GemsData.json", lower);
    http->ScriptGet(std::string(CDN) + "data/GemsData.json?", Reply::Ok(body), -1);
    loaded = {};
    Load("GemsData.json");
    StepFor(2);
    EXPECT_EQ(loaded.outcome, Outcome::WARNING);
}

TEST_F(WWWCacheLoaderTest, SameWrongFileTwiceIsAWarningAndNotCached)
{
    Table("ItemData.json", "data/ItemData.json", WWWCacheLoader::ComputeHash(bytes("right")));
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("ItemData.json", bytes("old")));
    http->ScriptGet(std::string(CDN) + "data/ItemData.json?", Reply::Ok("wrong"), -1);
    Load("ItemData.json");
    StepFor(2);
    ASSERT_EQ(loaded.calls, 1);
    EXPECT_EQ(loaded.outcome, Outcome::WARNING);
    EXPECT_EQ(loaded.bytes, bytes("wrong"));
    EXPECT_EQ(loaded.message,
              "Hash mismatch for ItemData.json, downloadeded hash: " + WWWCacheLoader::ComputeHash(bytes("wrong")) +
                  ", expected server hash: " + WWWCacheLoader::ComputeHash(bytes("right")));
    // The first mismatch leads to another download. When the second has the same wrong digest, the
    // loader stops and hands over the bytes with a warning, leaving the old copy in the cache.
    EXPECT_EQ(http->Requests().size(), 2u);
    EXPECT_EQ(BVGCache::GetFileFromCache("ItemData.json"), bytes("old"));
}

TEST_F(WWWCacheLoaderTest, EmptyDownloadsEndInErrorAfterThirtyTries)
{
    const std::string expected = WWWCacheLoader::ComputeHash(bytes("x"));
    Table("GameServicesData.json", "data/GameServicesData.json", expected);
    // Empty bodies have equal digests too, but they do not end the load as a repeated wrong file.
    // It goes on until thirty requests are used up.
    http->ScriptGet(std::string(CDN) + "data/GameServicesData.json?", Reply::Ok(""), -1);
    Load("GameServicesData.json");
    StepFor(10);
    ASSERT_EQ(loaded.calls, 1);
    EXPECT_EQ(loaded.outcome, Outcome::ERROR);
    EXPECT_EQ(loaded.message,
              "Download of GameServicesData.json exceeded max hash retries. Expected server hash: " + expected);
    // The bytes are present but empty, unlike the unlisted file, for which there are none at all.
    EXPECT_EQ(loaded.bytes, Bytes{});
    EXPECT_EQ(http->Requests().size(), 30u);
}

TEST_F(WWWCacheLoaderTest, FailedDownloadIsAnErrorWithTheLoadersText)
{
    Table("Kelpo_fr.xml", "lang/Kelpo_fr.xml", WWWCacheLoader::ComputeHash(bytes("x")));
    http->ScriptGet(std::string(CDN) + "lang/Kelpo_fr.xml?", Reply::Silent(), -1);
    Load("Kelpo_fr.xml", 3, 10);
    StepFor(12);
    ASSERT_EQ(loaded.calls, 1);
    EXPECT_EQ(loaded.outcome, Outcome::ERROR);
    // Three attempts of 2 s each, back to back.
    EXPECT_EQ(http->Requests().size(), 3u);
    // A find from the back that starts at position 0 can match only there, so this checks the
    // beginning of the message and leaves the rest open.
    EXPECT_EQ(
        loaded.message.rfind("Downloading " + std::string(CDN) + "lang/Kelpo_fr.xml (www==null) errors:maxFails", 0),
        0u)
        << loaded.message;
}

TEST_F(WWWCacheLoaderTest, UnreadableCopyIsDownloadedAgain)
{
    const std::string body = "fresh";
    Table("PondData.json", "data/PondData.json", WWWCacheLoader::ComputeHash(bytes(body)));
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("PondData.json", bytes("x")));
    // A regular file whose reading fails.
    const auto path = BVGCache::LOCAL_CACHE_PATH() / "PondData.json";
    // The write above also made the cache folder, so the link can take the place of the file.
    std::filesystem::remove(path);
    // On Linux this path counts as a regular file and can be opened, but reading from its start
    // fails because nothing is mapped at address zero. The copy is thus reported as cached while
    // its reading throws, as the two assertions confirm before the load has to recover by
    // downloading.
    std::filesystem::create_symlink("/proc/self/mem", path);
    ASSERT_TRUE(BVGCache::IsFileCached("PondData.json"));
    ASSERT_THROW(BVGCache::GetFileFromCache("PondData.json"), std::exception);
    http->ScriptGet(std::string(CDN) + "data/PondData.json?", Reply::Ok(body), 1);
    Load("PondData.json");
    StepFor(1);
    ASSERT_EQ(loaded.calls, 1);
    EXPECT_EQ(loaded.outcome, Outcome::SUCCESS);
    EXPECT_EQ(BVGCache::GetFileFromCache("PondData.json"), bytes(body));
}
}  // namespace
