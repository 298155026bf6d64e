// The server client and the content cache over the real transport against a small server on loopback.
#include "engine/Engine.h"
#include "platform/CurlHttpTransport.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "state/content/WWWCacheLoader.h"
#include "state/server/ServerInterfaceClass.h"
#include "support/LoopbackFrames.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>
#include <unistd.h>

namespace
{
// The same string gives the hash in the version table, the served body and the expected bytes, so
// the three cannot drift apart.
const std::string POND_DATA = R"({"normalQualityInterval": 90000})";

// Runs the client and the cache on the test thread against an HTTP server on its own thread, so
// results arrive only while RunUntil is running frames.
class LoopbackTest : public ::testing::Test
{
protected:
    LoopbackTest()
    {
        _folder = std::filesystem::temp_directory_path() / ("server_loopback_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_folder);
        platform::Folders::OverridePersistentDataPath(_folder);
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
        platform::Services::UseHttp(_http);

        const std::string hash = WWWCacheLoader::ComputeHash(WWWCacheLoader::Bytes(POND_DATA.begin(), POND_DATA.end()));
        // The handler runs long after the constructor has returned, so it holds its own copy of
        // the hash.
        _server.Get("/Kelpo/CDN/cache/VersionLookup.json",
                    [hash](const httplib::Request&, httplib::Response& res)
                    {
                        res.set_content(R"({"minClientVersion": {"Android": "1.0"}, "cacheExpiryInDays": 7,
                 "clientVersions": {"1.14.2": {"androidPlatform": {"PondData.json":
                 {"path": "data/PondData.json", "hashValue": ")" +
                                            hash + R"("}}}}})",
                                        "application/json");
                    });
        _server.Get("/Kelpo/CDN/data/PondData.json", [](const httplib::Request&, httplib::Response& res)
                    { res.set_content(POND_DATA, "application/json"); });
        _server.Post("/Kelpo/CommunicationsTick.php",
                     [this](const httplib::Request& req, httplib::Response& res)
                     {
                         // Handlers run on the server's threads while the test thread reads the
                         // counter, hence the atomic.
                         ++_ticks;
                         _lastTickVar4 = req.get_param_value("var4");
                         // Echoing the received "seq" is what lets the client match the reply to
                         // its queued command.
                         res.set_content("result=ok&seq=" + req.get_param_value("seq"), "text/plain");
                     });
        // Binding comes before the thread starts, so the port is known when the server root is
        // built from it and no wait for the listener is needed.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this]() { _server.listen_after_bind(); });
        ServerInterfaceClass::SetServerRoot("http://127.0.0.1:" + std::to_string(_port) + "/");
    }
    ~LoopbackTest() override
    {
        // The transport goes first, closing its kept-alive connections, so that the server stops at once.
        _client.reset();
        platform::Services::Reset();
        // The fixture's own shared pointer has to go as well, since it alone would keep the
        // transport and its connections alive.
        _http.reset();
        _server.stop();
        // The join returns only once stop has ended the listening loop, and a thread destroyed
        // while still joinable would terminate the program.
        _thread.join();
        WWWCacheLoader::ClearCacheTable();
        ServerInterfaceClass::UseServerRootSetting();
        platform::Folders::ClearOverrides();
        std::filesystem::remove_all(_folder);
    }

    // Frames with short real waits until the condition holds; bounded.
    template <class F>
    bool RunUntil(F inCondition, double inMaxSeconds = 10)
    {
        // The client is passed as a plain pointer, which is null until a test has created it.
        return test_support::RunLoopbackFrames(*_http, _client.get(), _engine, inCondition, inMaxSeconds);
    }

    engine::Engine _engine;
    std::shared_ptr<platform::CurlHttpTransport> _http = std::make_shared<platform::CurlHttpTransport>();
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<int> _ticks{0};
    std::string _lastTickVar4;
    std::filesystem::path _folder;
    std::unique_ptr<ServerInterfaceClass> _client;
};

TEST_F(LoopbackTest, ProbeDataFileAndOneAcknowledgedCommand)
{
    ASSERT_GT(_port, 0);
    std::vector<std::pair<std::string, bool>> errors;
    // The test builds no GameClass, so two of the default links are replaced by fixed answers.
    ServerInterfaceClass::GameRootLinks links = ServerInterfaceClass::DefaultGameRootLinks();
    links.IsPondCreated = []() { return true; };
    links.InternetReachable = []() { return true; };
    // The error callback only records what it is told, so the last check can demand that the whole
    // run reported nothing.
    _client = std::make_unique<ServerInterfaceClass>([&](const std::string& inMessage, bool inSilent)
                                                     { errors.emplace_back(inMessage, inSilent); },
                                                     [](const std::string&, uint32_t) {}, links);
    _client->SetPlayerInfo(std::string("ndev1"), std::string("dev1"), "Android");

    // The version-table probe.
    bool probed = false;
    _client->Initialise(
        [&](URLLoader* inLoader)
        {
            // Set before the assertions because a failed ASSERT leaves only this lambda; the wait
            // below then still ends at once, not after ten seconds.
            probed = true;
            ASSERT_NE(inLoader, nullptr);
            ASSERT_NE(inLoader->www(), nullptr);
            ASSERT_TRUE(inLoader->www()->Succeeded()) << inLoader->www()->Error();
            const auto table = WWWCacheLoader::JSONObject::parse(inLoader->www()->Text());
            _client->ServerIsOffline(false);
            // Only the part under the client versions key goes into the cache table; this handler
            // does not read the minimum version or the expiry days.
            WWWCacheLoader::ProcessCacheTableData(table.at(WWWCacheLoader::CLIENT_VERSIONS_KEY));
        });
    ASSERT_TRUE(RunUntil([&]() { return probed; }));
    // Needed besides the flag: a handler that left early would have set probed without filling the
    // table.
    ASSERT_TRUE(WWWCacheLoader::CacheTable().has_value());
    EXPECT_FALSE(_client->ServerIsOffline());

    // A data file checked against its SHA-1 digest, then cached.
    std::optional<WWWCacheLoader::FileLoadOutcome> outcome;
    std::optional<WWWCacheLoader::Bytes> bytes;
    WWWCacheLoader::LoadFromCacheOrDownload(
        "PondData.json",
        [&](const std::string&, const std::optional<WWWCacheLoader::Bytes>& inBytes,
            WWWCacheLoader::FileLoadOutcome inOutcome, const std::string&)
        {
            outcome = inOutcome;
            bytes = inBytes;
        },
        3, 10);
    ASSERT_TRUE(RunUntil([&]() { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, WWWCacheLoader::FileLoadOutcome::SUCCESS);
    EXPECT_EQ(bytes, WWWCacheLoader::Bytes(POND_DATA.begin(), POND_DATA.end()));
    // The cached copy is named after the file key, without the "data/" of the server path.
    EXPECT_TRUE(std::filesystem::exists(_folder / "bvg_cache" / "PondData.json"));

    // One queued command acknowledged by its "seq".
    int replies = 0;
    // Added before the command is queued, so that its reply cannot be missed.
    _client->ServerResponseCommunicationsTick.Add(
        [&](ServerInterfaceClass*, const ServerResponseEventArgs& inArgs)
        {
            ++replies;
            EXPECT_EQ(inArgs.data.getSingleValue("seq", true), "0");
        });
    _client->CommunicationsTick("[{\"a\":1}]", ServerInterfaceClass::DeliveryType::Normal, false, 5);
    // Replies are counted on the client's side, so the wait covers the full round trip and not
    // just the arrival at the server.
    ASSERT_TRUE(RunUntil([&]() { return replies > 0; }));
    // A count of exactly one shows that the command was not sent again while its reply was on the
    // way.
    EXPECT_EQ(_ticks.load(), 1);
    EXPECT_EQ(_lastTickVar4, "[{\"a\":1}]");
    EXPECT_EQ(_client->QueuedMessagesCount(), 0);
    EXPECT_FALSE(_client->AwaitingQueuedMessageResponse());
    // The first command went out with seq 0; once acknowledged, the queue stands at 1.
    EXPECT_EQ(_client->OutgoingMessageQueue().SequenceId(), 1u);
    EXPECT_TRUE(errors.empty());
}
}  // namespace
