// Numbers of the version table that do not fit their type are as malformed as missing ones: the
// client never wraps them into another, valid looking value.
#include "StartUpFixture.h"
#include "state/content/BVGCache.h"

#include <httplib.h>

TEST_F(StartUpGame, ExpiryPastItsTypeRemovesNothing)
{
    StartServer();
    server->SetCacheExpiryInDays(7);
    httplib::Client http("127.0.0.1", server->Port());
    const auto table = http.Get("/Kelpo/CDN/cache/VersionLookup.json");
    ASSERT_TRUE(table);
    const std::string seven = "\"cacheExpiryInDays\": 7";
    const auto at = table->body.find(seven);
    ASSERT_NE(at, std::string::npos) << table->body;
    // 2^32 + 7 days: read as 32 bits it would be 7 days, and the old file would go.
    std::string huge = table->body;
    huge.replace(at, seven.size(), "\"cacheExpiryInDays\": 4294967303");
    server->InjectFault("cache/VersionLookup.json", standin::Fault::RawBody(huge));
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("server_ihi_old.png", {1, 2, 3}));
    settings->SetString(std::string(BVGCache::LAST_ACCESS_KEY_PREFIX) + "server_ihi_old.png", "2020-01-01 00:00:00Z");
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    EXPECT_TRUE(BVGCache::IsFileCached("server_ihi_old.png"));
}
