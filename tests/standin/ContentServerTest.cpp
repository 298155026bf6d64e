/*
 * Checks how the test server lists a content folder in its version table and serves the files from
 * it. The fixture writes one data file, one language file and one archive; most checks then go
 * through real requests to a running server. The table has an entry for each of three client
 * versions, and digests are compared with fixed text, with DigestText or with the stale marker.
 * Files are listed by bare name but fetched by full path.
 */
#include "StandinFixture.h"

#include <nlohmann/json.hpp>

namespace standin::test
{
namespace
{

class StandinContent : public StandinTest
{
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        // "abc" and the empty file have well-known SHA-1 digests, so the table can be held against
        // fixed text.
        WriteFile(_content / "data/PondData.json", "abc");
        WriteFile(_content / "lang/Kelpo_en.xml", "");
        // The length is given because the data starts with a zero byte; read as a C string it
        // would be empty.
        WriteFile(_content / "archives/server_qxshop.2x", std::string("\0\1\2shop", 7));
    }
    nlohmann::json Table()
    {
        const auto answer = Get("CDN/cache/VersionLookup.json?1700000000123");
        // Google Test's ASSERT macros cannot be used in a function that returns a value, hence
        // EXPECT. A body that is not JSON makes parse throw, which fails the test as well.
        EXPECT_EQ(answer.status, 200);
        return nlohmann::json::parse(answer.body);
    }
};

TEST_F(StandinContent, VersionTableListsEveryFileWithItsPathAndDigest)
{
    StartServer();
    const auto table = Table();
    EXPECT_EQ(table["minClientVersion"]["Android"], "1.14.2");
    EXPECT_TRUE(table["cacheExpiryInDays"].is_number_integer());
    const auto& versions = table["clientVersions"];
    ASSERT_EQ(versions.size(), 3u);
    // The client's own version lists every file but the language files, each with its real digest.
    const auto& own = versions["1.14.2"];
    EXPECT_EQ(own["allPlatforms"]["PondData.json"]["path"], "data/PondData.json");
    EXPECT_EQ(own["allPlatforms"]["PondData.json"]["hashValue"],
              "A9-99-3E-36-47-06-81-6A-BA-3E-25-71-78-50-C2-6C-9C-D0-D8-9D");
    EXPECT_EQ(own["androidPlatform"]["server_qxshop.2x"]["path"], "archives/server_qxshop.2x");
    EXPECT_EQ(own["androidPlatform"]["server_qxshop.2x"]["hashValue"], DigestText(std::string("\0\1\2shop", 7)));
    // One entry on each side, two in all, proves that the language file is not listed here.
    EXPECT_EQ(own["allPlatforms"].size() + own["androidPlatform"].size(), 2u);
    // The older one adds the language file and holds stale digests of the rest; the newer one only stale ones.
    const auto& older = versions["1.9.0"];
    EXPECT_EQ(older["allPlatforms"]["Kelpo_en.xml"]["path"], "lang/Kelpo_en.xml");
    EXPECT_EQ(older["allPlatforms"]["Kelpo_en.xml"]["hashValue"],
              "DA-39-A3-EE-5E-6B-4B-0D-32-55-BF-EF-95-60-18-90-AF-D8-07-09");
    EXPECT_EQ(older["allPlatforms"]["PondData.json"]["hashValue"], ContentStore::STALE_DIGEST);
    EXPECT_EQ(versions["1.15.0"]["androidPlatform"]["server_qxshop.2x"]["hashValue"], ContentStore::STALE_DIGEST);
}

TEST_F(StandinContent, FilesAreServedWhateverTheQuerySuffix)
{
    StartServer();
    struct Case
    {
        std::string path;
        int status;
        std::string body;
    };
    // The last three cases show that a bare file name is not enough, and that a path with ".." is
    // refused even though it would lead to an existing file.
    const std::vector<Case> cases = {
        {"CDN/data/PondData.json", 200, "abc"},
        {"CDN/data/PondData.json?170000000042", 200, "abc"},
        {"CDN/data/PondData.json?a=1&170000000042", 200, "abc"},
        {"CDN/lang/Kelpo_en.xml?1", 200, ""},
        {"CDN/archives/server_qxshop.2x?9", 200, std::string("\0\1\2shop", 7)},
        {"CDN/PondData.json", 404, "not found"},
        {"CDN/data/../data/PondData.json", 404, "not found"},
        {"CDN/missing.json", 404, "not found"},
    };
    for (const auto& c : cases)
    {
        const auto answer = Get(c.path);
        EXPECT_EQ(answer.status, c.status) << c.path;
        EXPECT_EQ(answer.body, c.body) << c.path;
    }
    const auto log = _server->Requests();
    // Refused requests are logged too, and the logged target has lost both the CDN prefix and the
    // query.
    ASSERT_EQ(log.size(), cases.size());
    EXPECT_EQ(log[1].target, "data/PondData.json");
    EXPECT_TRUE(log[1].content);
}

TEST_F(StandinContent, ChangedFilesAreDigestedAgainAndOverridesAndVersionsAreScripted)
{
    Server& server = StartServer();
    // The server is already running, so digests taken once at its start would still be those of
    // "abc".
    WriteFile(_content / "data/PondData.json", "abcd");
    WriteFile(_content / "data/GemsData.json", "{}");
    server.SetDigest("Kelpo_en.xml", "00-11");
    server.SetMinClientVersion("1.15.0");
    // No value removes the key from the table altogether, rather than writing a null.
    server.SetCacheExpiryInDays(std::nullopt);
    const auto table = Table();
    const auto& all = table["clientVersions"]["1.14.2"]["allPlatforms"];
    EXPECT_EQ(all["PondData.json"]["hashValue"], DigestText("abcd"));
    EXPECT_EQ(all["GemsData.json"]["hashValue"], DigestText("{}"));
    EXPECT_EQ(table["clientVersions"]["1.9.0"]["allPlatforms"]["Kelpo_en.xml"]["hashValue"], "00-11");
    EXPECT_EQ(table["minClientVersion"]["Android"], "1.15.0");
    EXPECT_FALSE(table.contains("cacheExpiryInDays"));
    // A client older than the minimum is told so at its start.
    EXPECT_EQ(StartData().body, "result=ok_outdatedClient");
}

TEST_F(StandinContent, TwoFilesOfOneNameCannotBeListed)
{
    // The table's keys are file names without folders, so this file would collide with
    // data/PondData.json.
    WriteFile(_content / "other/PondData.json", "x");
    Options options;
    options.contentFolder = _content;
    Server server(options);
    EXPECT_THROW(server.Start(), std::runtime_error);
    // Stop has to cope with a server whose Start threw.
    server.Stop();
}

}  // namespace
}  // namespace standin::test
