// The server client and the content cache over the real transport, against servers that behave as
// standard web servers and content networks do: one that compresses every file, one that answers 404
// for a data file, and a proxy that redirects the commands to https.
#include "engine/Engine.h"
#include "platform/CurlHttpTransport.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "state/content/WWWCacheLoader.h"
#include "state/server/ServerInterfaceClass.h"
#include "support/Gzip.h"
#include "support/LoopbackFrames.h"
#include "support/TlsLoopback.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{
// The 3000 repeated letters compress to far less than their length, so the size of the cached file
// tells decoded content from compressed.
const std::string POND_DATA = R"({"normalQualityInterval": 90000, "padding": ")" + std::string(3000, 'p') + "\"}";
// Only its hash is used, for the table entry; the server answers 404 for the file and never sends
// this text.
const std::string GEMS_DATA = R"({"1": []})";

class RealServersLoopbackTest : public ::testing::Test
{
protected:
    // Members are initialised in the order of their declaration, which this list depends on: the
    // certificate needs the folder, and the TLS server and the transport need the certificate's
    // file. Reordering the declarations would break that.
    RealServersLoopbackTest()
        : _folder(std::filesystem::temp_directory_path() / ("real_servers_loopback_" + std::to_string(::getpid())))
        , _certificate(_folder / "tls")
        , _tls(_certificate.CertificateFile().c_str(), _certificate.KeyFile().c_str())
        , _http(std::make_shared<platform::CurlHttpTransport>(_certificate.CertificateFile()))
    {
        // Cached data and the certificate sit in separate subfolders of one folder, so a single
        // removal clears both.
        platform::Folders::OverridePersistentDataPath(_folder / "data");
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
        platform::Services::UseHttp(_http);

        const auto hash = [](const std::string& inText)
        { return WWWCacheLoader::ComputeHash(WWWCacheLoader::Bytes(inText.begin(), inText.end())); };
        // The hashes are taken from the plain texts, so the compressed file can match only if it
        // is decoded before the digest is checked.
        _versionTable = R"({"clientVersions": {"1.14.2": {"androidPlatform": {
            "PondData.json": {"path": "data/PondData.json", "hashValue": ")" +
                        hash(POND_DATA) + R"("},
            "GemsData.json": {"path": "data/GemsData.json", "hashValue": ")" +
                        hash(GEMS_DATA) + R"("}}}}})";
        // The content network compresses whatever it serves, asked or not.
        _plain.Get("/Kelpo/CDN/data/PondData.json",
                   [](const httplib::Request&, httplib::Response& res)
                   {
                       // The header is set by hand because the body handed over is already
                       // compressed.
                       res.set_header("Content-Encoding", "gzip");
                       res.set_content(test_support::Gzip(POND_DATA), "application/json");
                   });
        _plain.Get("/Kelpo/CDN/data/GemsData.json",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // The reverse proxy sends the commands on to the game server's https address.
        _plain.Post(R"(/Kelpo/(\w+)\.php)",
                    [this](const httplib::Request& req, httplib::Response& res)
                    {
                        // The TLS port is still 0 when this handler is registered. It is read
                        // through this at each request, by which time the port has been bound.
                        res.set_redirect("https://127.0.0.1:" + std::to_string(_tlsPort) + "/Kelpo/" +
                                             req.matches[1].str() + ".php",
                                         301);
                    });
        _tls.Post("/Kelpo/CommunicationsTick.php",
                  [this](const httplib::Request& req, httplib::Response& res)
                  {
                      {
                          // The lock covers only the recording and is released before the reply is
                          // set. The test thread takes the same lock to read the list.
                          std::lock_guard lock(_mutex);
                          // Payload and sequence number are joined into one entry, so a single
                          // comparison checks both along with the number of posts.
                          _tickForms.push_back(req.get_param_value("var4") + "|" + req.get_param_value("seq"));
                      }
                      res.set_content("result=ok&seq=" + req.get_param_value("seq"), "text/plain");
                  });
        _plainPort = _plain.bind_to_any_port("127.0.0.1");
        // Both ports are bound before either thread starts, so a redirect cannot name a port that
        // is not yet known.
        _tlsPort = _tls.bind_to_any_port("127.0.0.1");
        _plainThread = std::thread([this]() { _plain.listen_after_bind(); });
        _tlsThread = std::thread([this]() { _tls.listen_after_bind(); });
        ServerInterfaceClass::SetServerRoot("http://127.0.0.1:" + std::to_string(_plainPort) + "/");
        // The table is filled directly from the text, without the probe over HTTP, so a test can
        // load files straight away.
        WWWCacheLoader::ProcessCacheTableData(
            WWWCacheLoader::JSONObject::parse(_versionTable).at(WWWCacheLoader::CLIENT_VERSIONS_KEY));

        ServerInterfaceClass::GameRootLinks links = ServerInterfaceClass::DefaultGameRootLinks();
        links.IsPondCreated = []() { return true; };
        links.InternetReachable = []() { return true; };
        // Errors are kept in a member so that a test can stop waiting as soon as one is reported.
        _client = std::make_unique<ServerInterfaceClass>([this](const std::string& inMessage, bool inSilent)
                                                         { _errors.emplace_back(inMessage, inSilent); },
                                                         [](const std::string&, uint32_t) {}, links);
        _client->SetPlayerInfo(std::string("ndev1"), std::string("dev1"), "Android");
        // With no probe to do it, the client is marked as online here.
        _client->ServerIsOffline(false);
    }
    ~RealServersLoopbackTest() override
    {
        // The client goes before the transport and the servers, so no command of its own is still
        // being worked on while they shut down.
        _client.reset();
        platform::Services::Reset();
        _http.reset();
        _plain.stop();
        _tls.stop();
        // Both servers have been told to stop by now, so neither join waits on a loop that is
        // still listening.
        _plainThread.join();
        _tlsThread.join();
        WWWCacheLoader::ClearCacheTable();
        ServerInterfaceClass::UseServerRootSetting();
        platform::Folders::ClearOverrides();
        std::filesystem::remove_all(_folder);
    }

    // Frames with short real waits until the condition holds; bounded.
    template <class F>
    bool RunUntil(F inCondition, double inMaxSeconds = 10)
    {
        return test_support::RunLoopbackFrames(*_http, _client.get(), _engine, inCondition, inMaxSeconds);
    }

    // Holds the callback's arguments by value, so they can be checked after the callback has
    // returned.
    struct Loaded
    {
        WWWCacheLoader::FileLoadOutcome outcome;
        std::optional<WWWCacheLoader::Bytes> bytes;
        std::string message;
    };
    // Turns the callback into a return value by running frames for up to 15 seconds. An empty
    // result means that no callback came, whereas a failed load gives a Loaded with its outcome
    // and message.
    std::optional<Loaded> Load(const std::string& inFile)
    {
        std::optional<Loaded> loaded;
        WWWCacheLoader::LoadFromCacheOrDownload(
            inFile,
            [&](const std::string&, const std::optional<WWWCacheLoader::Bytes>& inBytes,
                WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inMessage) {
                loaded = Loaded{inOutcome, inBytes, inMessage};
            },
            3, 10);
        if (!RunUntil([&]() { return loaded.has_value(); }, 15))
            return std::nullopt;
        return loaded;
    }

    engine::Engine _engine;
    // The folder, certificate, TLS server and transport must stay in this order, as the
    // constructor builds each from those before it.
    std::filesystem::path _folder;
    test_support::LoopbackCertificate _certificate;
    httplib::Server _plain;
    httplib::SSLServer _tls;
    std::shared_ptr<platform::CurlHttpTransport> _http;
    std::string _versionTable;
    int _plainPort = 0;
    int _tlsPort = 0;
    std::thread _plainThread;
    std::thread _tlsThread;
    // Guards _tickForms, which the TLS server's thread writes and the test thread reads.
    std::mutex _mutex;
    std::vector<std::string> _tickForms;
    std::vector<std::pair<std::string, bool>> _errors;
    std::unique_ptr<ServerInterfaceClass> _client;
};

TEST_F(RealServersLoopbackTest, CompressedDataFileMatchesItsDigestAndIsCachedDecoded)
{
    const auto loaded = Load("PondData.json");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->outcome, WWWCacheLoader::FileLoadOutcome::SUCCESS) << loaded->message;
    EXPECT_EQ(loaded->bytes, WWWCacheLoader::Bytes(POND_DATA.begin(), POND_DATA.end()));
    // The size on disk equals that of the plain text, so the cache stores the decoded bytes and
    // not what came over the wire.
    EXPECT_EQ(std::filesystem::file_size(_folder / "data" / "bvg_cache" / "PondData.json"), POND_DATA.size());
}

TEST_F(RealServersLoopbackTest, DataFileAnswered404IsAnErrorNamingStatusAndAddress)
{
    const auto loaded = Load("GemsData.json");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->outcome, WWWCacheLoader::FileLoadOutcome::ERROR);
    EXPECT_FALSE(loaded->bytes.has_value());
    EXPECT_NE(loaded->message.find("HTTP 404"), std::string::npos) << loaded->message;
    EXPECT_NE(loaded->message.find("/Kelpo/CDN/data/GemsData.json"), std::string::npos) << loaded->message;
    // Nothing may be cached after an error, or a later load could find the body of the 404 answer
    // under the file's name.
    EXPECT_FALSE(std::filesystem::exists(_folder / "data" / "bvg_cache" / "GemsData.json"));
}

// HTTP clients commonly turn a POST into a GET after a 301 and drop the form. The TLS server
// handles this path only for POST, so such a request would never be recorded or acknowledged.
TEST_F(RealServersLoopbackTest, RedirectedCommandKeepsItsFormAndIsAcknowledged)
{
    int replies = 0;
    _client->ServerResponseCommunicationsTick.Add([&](ServerInterfaceClass*, const ServerResponseEventArgs&)
                                                  { ++replies; });
    _client->CommunicationsTick("[{\"a\":1}]", ServerInterfaceClass::DeliveryType::Normal, false, 5);
    // An error also ends the wait, so a failed redirect shows up at once with its message and not
    // as a timeout.
    ASSERT_TRUE(RunUntil([&]() { return replies > 0 || !_errors.empty(); }));
    EXPECT_EQ(replies, 1);
    {
        std::lock_guard lock(_mutex);
        // The list must hold exactly one entry, the payload followed by seq 0, so a lost form or a
        // second post would both fail here.
        EXPECT_EQ(_tickForms, std::vector<std::string>{"[{\"a\":1}]|0"});
    }
    EXPECT_EQ(_client->QueuedMessagesCount(), 0);
    // The streamed part is evaluated only when the check fails, and then the list has a first
    // element to show.
    EXPECT_TRUE(_errors.empty()) << _errors.front().first;
}
}  // namespace
