// The libcurl transport against a small HTTP server on 127.0.0.1 run by the test itself.
#include "platform/CurlHttpTransport.h"
#include "support/Gzip.h"
#include "support/TlsLoopback.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using platform::CurlHttpTransport;
using platform::Form;
using platform::HttpRequest;

namespace
{

using namespace std::chrono_literals;

// Checks a pumped HTTP client by sending real requests over loopback to servers that run on
// threads of their own. A test starts a request, then calls Pump through PumpUntil or PumpToEnd
// until the state it waits for shows on the request object, and reads the result there. Routes
// report back what they received through the response body and X-Seen headers, so the sent bytes
// are judged from the server's side. Where timing matters, the test and the handlers meet in
// fields guarded by one mutex, with a condition variable to wake a waiting handler. The later
// fixture adds TLS, redirects and compression.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        _server.Get("/hello",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        res.set_header("X-Custom-Header", "Value 1");
                        res.set_content("hello there", "text/plain");
                    });
        _server.Post("/echo",
                     [](const httplib::Request& req, httplib::Response& res)
                     {
                         std::string listing;
                         for (const auto& [key, value] : req.params)
                             listing += key + "\t" + value + "\n";
                         // An absent Expect header is reported as "(none)", so the test can tell
                         // it from one that was sent empty.
                         res.set_header("X-Seen-Expect",
                                        req.has_header("Expect") ? req.get_header_value("Expect") : "(none)");
                         res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
                         // The parsed params are sorted by key and so lose the sending order; the
                         // raw body up to the first '&' still shows which field came first.
                         res.set_header("X-Seen-Body-Start", req.body.substr(0, req.body.find('&')));
                         res.set_content(listing, "text/plain");
                     });
        _server.Get("/error",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        res.status = 500;
                        res.set_content("broken", "text/plain");
                    });
        // The handler reads _port when a request comes in, so it may be registered before the port
        // is known.
        _server.Get("/to-plain-http", [this](const httplib::Request&, httplib::Response& res)
                    { res.set_redirect("http://127.0.0.1:" + std::to_string(_port) + "/hello"); });
        // 1000 bytes in ten parts; each part waits until the test releases it.
        _server.Get("/drip",
                    [this](const httplib::Request&, httplib::Response& res)
                    {
                        res.set_content_provider(
                            1000, "application/octet-stream",
                            [this](size_t offset, size_t, httplib::DataSink& sink)
                            {
                                std::unique_lock lock(_mutex);
                                // The part at offset may go once more than offset / 100 parts are
                                // released: at offset 200 two releases give 200 > 200, which
                                // waits, and a third gives 300 > 200, which sends. The predicate
                                // is checked before sleeping, so a release made before the handler
                                // gets here is not lost. After three seconds without a release, or
                                // when the server stops, returning false breaks the response off.
                                if (!_gate.wait_for(lock, 3s, [&] { return _stopping || _released * 100 > offset; }) ||
                                    _stopping)
                                    return false;
                                // Each part has its own letter, 'a' at offset 0 up to 'j' at
                                // offset 900, so the body shows where a part belongs.
                                std::string part(100, static_cast<char>('a' + offset / 100));
                                return sink.write(part.data(), part.size());
                            });
                    });
        // Never ends: one part, then a byte now and then until the client is gone.
        _server.Get("/endless",
                    [this](const httplib::Request&, httplib::Response& res)
                    {
                        res.set_chunked_content_provider("application/octet-stream",
                                                         [this](size_t offset, httplib::DataSink& sink)
                                                         {
                                                             // The first 100 bytes go out at once and give the
                                                             // test a fixed amount to wait for before it aborts.
                                                             if (offset == 0)
                                                                 return sink.write(std::string(100, 'x').data(), 100);
                                                             std::unique_lock lock(_mutex);
                                                             // Acts as a pause of 10 ms between bytes that a
                                                             // stopping server cuts short; the result of the wait
                                                             // is not needed because _stopping is read again
                                                             // below.
                                                             _gate.wait_for(lock, 10ms, [&] { return _stopping; });
                                                             if (_stopping)
                                                                 return false;
                                                             // A closed connection is noticed only by trying to
                                                             // use it, which is why bytes keep trickling out. The
                                                             // flag is set with the mutex still held from the
                                                             // wait, as ClientGone reads it from the test's
                                                             // thread.
                                                             if (!sink.is_writable() || !sink.write("y", 1))
                                                             {
                                                                 _clientGone = true;
                                                                 return false;
                                                             }
                                                             return true;
                                                         });
                    });
        // Binding comes before the thread starts, so _port is final before any handler or Url call
        // can read it.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // Waits up to about 300 ms for the accept loop to run, so that a stop soon after
        // construction finds a running server.
        for (int i = 0; i < 300 && !_server.is_running(); ++i)
            std::this_thread::sleep_for(1ms);
    }

    // The order matters: handlers waiting on the gate, or looping in the endless route, must see
    // _stopping and return before the listening thread can finish. Without the flag, the join
    // would wait for a response that never ends.
    ~LoopbackServer()
    {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _gate.notify_all();
        _server.stop();
        _thread.join();
    }

    std::string Url(const std::string& inPath) const { return "http://127.0.0.1:" + std::to_string(_port) + inPath; }
    // Lets inParts more parts of the dripped response go. The count only grows and is shared by
    // all requests to that route on this server.
    void Release(int inParts)
    {
        {
            std::lock_guard lock(_mutex);
            _released += inParts;
        }
        _gate.notify_all();
    }
    bool ClientGone()
    {
        std::lock_guard lock(_mutex);
        return _clientGone;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _gate;
    size_t _released = 0;
    bool _stopping = false;
    bool _clientGone = false;
};

// Pumps like the frame does, with short real waits, for at most about three seconds.
bool PumpUntil(CurlHttpTransport& inHttp, const std::function<bool()>& inDone)
{
    // 1500 rounds of 2 ms make the three seconds. The condition is checked after each Pump, so at
    // least one Pump happens even if it already holds, and false means the time ran out.
    for (int i = 0; i < 1500; ++i)
    {
        inHttp.Pump();
        if (inDone())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

bool PumpToEnd(CurlHttpTransport& inHttp, const std::shared_ptr<HttpRequest>& inRequest)
{
    return PumpUntil(inHttp, [&] { return inRequest->IsDone(); });
}

class CurlHttpTransportTest : public ::testing::Test
{
protected:
    // The server is declared first and so destroyed last: the transport drops its connections
    // while the server is still there to notice.
    LoopbackServer server;
    CurlHttpTransport http;
};

TEST_F(CurlHttpTransportTest, GetGivesCodeHeadersAndBody)
{
    auto request = http.Get(server.Url("/hello"));
    // The request counts as active from the call on, before the first Pump, and stays so until a
    // Pump sees its end.
    EXPECT_EQ(http.ActiveCount(), 1u);
    ASSERT_TRUE(PumpToEnd(http, request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "hello there");
    EXPECT_EQ(request->DownloadedBytes(), 11u);
    // Header names are looked up without regard to case, here in lower and upper case against the
    // server's mixed spelling.
    EXPECT_EQ(request->Header("x-custom-header"), "Value 1");
    EXPECT_EQ(request->Header("CONTENT-TYPE"), "text/plain");
    EXPECT_FALSE(request->Header("X-Missing"));
    EXPECT_EQ(http.ActiveCount(), 0u);
}

TEST_F(CurlHttpTransportTest, PostedFieldsArriveDecodedAsSent)
{
    const std::string longValue(3000, 'z');  // large enough that a client would otherwise ask to continue
    // Covers what form encoding can get wrong: bytes outside ASCII, the reserved characters & = %
    // + ? # /, a repeated key with brackets, a key with a space and an empty value.
    const Form fields = {
        {"var1", "n1234"}, {"text", "Koi \xE9\xAF\x89 & friends = 100% + more?#/"},
        {"k[]", "first"},  {"k[]", "second"},
        {"a b", ""},       {"long", longValue},
    };
    auto request = http.PostForm(server.Url("/echo"), fields);
    ASSERT_TRUE(PumpToEnd(http, request));
    ASSERT_TRUE(request->Succeeded()) << request->Error();

    // The server lists its params from a multimap, so the expectation is built the same way:
    // sorted by key, "a b" first and "var1" last, with equal keys in insertion order.
    std::multimap<std::string, std::string> expected;
    for (const auto& field : fields)
        expected.emplace(field.key, field.value);
    std::string listing;
    for (const auto& [key, value] : expected)
        listing += key + "\t" + value + "\n";
    EXPECT_EQ(request->Text(), listing);  // repeated keys keep their order
    EXPECT_EQ(request->Header("X-Seen-Expect"), "(none)");
    EXPECT_EQ(request->Header("X-Seen-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request->Header("X-Seen-Body-Start"), "var1=n1234");  // fields go in the given order
}

TEST_F(CurlHttpTransportTest, ErrorStatusIsAFailureWithItsCodeAndBody)
{
    auto request = http.Get(server.Url("/error"));
    ASSERT_TRUE(PumpToEnd(http, request));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->ResponseCode(), 500);
    // The error text is made from the status line, while the body stays readable for callers that
    // need the server's own message.
    EXPECT_EQ(request->Error(), "HTTP 500 Internal Server Error");
    EXPECT_EQ(request->Text(), "broken");
}

TEST_F(CurlHttpTransportTest, RedirectToPlainHttpIsRefused)
{
    auto request = http.Get(server.Url("/to-plain-http"));
    ASSERT_TRUE(PumpToEnd(http, request));
    EXPECT_FALSE(request->Succeeded());
    // Compared only up to the port, which differs from run to run.
    EXPECT_NE(request->Error().find("refused a redirect to the insecure address http://127.0.0.1:"), std::string::npos)
        << request->Error();
    // The request ends on the redirect response itself: the target's body never arrives and the
    // code stays 302.
    EXPECT_NE(request->Text(), "hello there");
    EXPECT_EQ(request->ResponseCode(), 302);
}

TEST_F(CurlHttpTransportTest, RefusedConnectionIsAFailureWithoutCode)
{
    // A bound socket that does not listen: connecting to it is refused, and no one else can take the port.
    int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    // Zeroing leaves the port at 0, which asks the system for a free one; getsockname below reads
    // back which one it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length), 0);

    auto request = http.PostForm("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x", {{"a", "b"}});
    // The socket is closed only after the request has ended, because closing it earlier would free
    // the port for another process.
    ASSERT_TRUE(PumpToEnd(http, request));
    ::close(socketFd);
    EXPECT_FALSE(request->Succeeded());
    // Code 0 stands for no HTTP response at all, which tells a failed connection from an error
    // status.
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_FALSE(request->Error().empty());
}

TEST_F(CurlHttpTransportTest, DrippedResponseShowsTheBytesSoFar)
{
    auto request = http.Get(server.Url("/drip"));
    for (int part = 1; part <= 10; ++part)
    {
        server.Release(1);
        ASSERT_TRUE(
            PumpUntil(http, [&] { return request->DownloadedBytes() >= static_cast<std::uint64_t>(part) * 100; }));
        // Exact equality holds because the server blocks before the next part: after three
        // releases it has sent 300 bytes and waits at offset 300.
        EXPECT_EQ(request->DownloadedBytes(), static_cast<std::uint64_t>(part) * 100);
        // With the tenth part the response is complete and the same Pump may already have finished
        // the request, so the midway checks stop at nine.
        if (part < 10)
        {
            EXPECT_FALSE(request->IsDone());
            EXPECT_EQ(request->ExpectedLength(), 1000u);
            EXPECT_FLOAT_EQ(request->DownloadProgress(), part / 10.0f);
        }
    }
    ASSERT_TRUE(PumpToEnd(http, request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text().substr(900), std::string(100, 'j'));
}

TEST_F(CurlHttpTransportTest, AbortStopsAResponseMidWay)
{
    auto request = http.Get(server.Url("/endless"));
    auto other = http.Get(server.Url("/hello"));
    ASSERT_TRUE(PumpUntil(http, [&] { return request->DownloadedBytes() >= 100; }));
    request->Abort();
    // Abort takes effect within the call; no Pump is needed before the request reads as done.
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->WasAborted());
    EXPECT_EQ(request->Error(), "Request aborted");
    const auto bytesAtAbort = request->DownloadedBytes();
    ASSERT_TRUE(PumpToEnd(http, other));  // the transport carries on with the rest
    EXPECT_TRUE(other->Succeeded());
    // The pumping for the other request must not add bytes to the aborted one, although the server
    // was still sending.
    EXPECT_EQ(request->DownloadedBytes(), bytesAtAbort);
    EXPECT_EQ(http.ActiveCount(), 0u);
    EXPECT_TRUE(PumpUntil(http, [&] { return server.ClientGone(); }));  // the connection was closed
}

TEST_F(CurlHttpTransportTest, RequestsLeftRunningAreAbortedWithTheTransport)
{
    // The transport is held by pointer so that it can be destroyed while the test still holds the
    // request, which has to outlive it and stay usable.
    auto transport = std::make_unique<CurlHttpTransport>();
    auto request = transport->Get(server.Url("/endless"));
    transport->Pump();
    transport.reset();
    EXPECT_TRUE(request->WasAborted());
    request->Abort();  // harmless once the transport is gone
}

}  // namespace

// A server that always compresses, and a https server whose certificate the transport trusts, behind
// a plain server that redirects to it.
class CurlHttpTransportRealServersTest : public ::testing::Test
{
protected:
    // Members are initialised in the order they are declared, not as listed here: the folder, then
    // the certificate files in it, then the TLS server and the transport that read them. Moving a
    // declaration would break that chain.
    CurlHttpTransportRealServersTest()
        : _folder(std::filesystem::temp_directory_path() / ("curl_tls_test_" + std::to_string(::getpid())))
        , _certificate(_folder)
        , _tls(_certificate.CertificateFile().c_str(), _certificate.KeyFile().c_str())
        , http(_certificate.CertificateFile())
    {
        // The first line of the answer names the method that arrived, so a POST turned into a GET
        // by a redirect shows up in the text.
        _tls.Post("/echo",
                  [](const httplib::Request& req, httplib::Response& res)
                  {
                      std::string listing = "POST\n";
                      for (const auto& [key, value] : req.params)
                          listing += key + "\t" + value + "\n";
                      res.set_content(listing, "text/plain");
                  });
        _tls.Get("/echo",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("GET\n", "text/plain"); });
        // The TLS port is known before the plain server starts, since its redirects are built from
        // it.
        _tlsPort = _tls.bind_to_any_port("127.0.0.1");
        _tlsThread = std::thread([this] { _tls.listen_after_bind(); });

        _plain.Post(R"(/moved/(\d+))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        // The status comes from the path, so /moved/307 answers with a 307 and one
                        // route serves every redirect kind.
                        res.set_redirect("https://127.0.0.1:" + std::to_string(_tlsPort) + "/echo",
                                         std::stoi(req.matches[1].str()));
                    });
        _plain.Get("/gzipped",
                   [](const httplib::Request& req, httplib::Response& res)
                   {
                       // Compressed whatever the request asked for, as a misconfigured network does.
                       res.set_header("X-Seen-Accept-Encoding", req.get_header_value("Accept-Encoding"));
                       res.set_header("Content-Encoding", "gzip");
                       res.set_content(test_support::Gzip(std::string(5000, 'k') + "end"), "application/json");
                   });
        _plainPort = _plain.bind_to_any_port("127.0.0.1");
        _plainThread = std::thread([this] { _plain.listen_after_bind(); });
        for (int i = 0; i < 300 && !(_plain.is_running() && _tls.is_running()); ++i)
            std::this_thread::sleep_for(1ms);
    }
    // Both servers are stopped and their threads joined before the folder with the certificate and
    // key is removed.
    ~CurlHttpTransportRealServersTest() override
    {
        _plain.stop();
        _tls.stop();
        _plainThread.join();
        _tlsThread.join();
        std::filesystem::remove_all(_folder);
    }
    std::string PlainUrl(const std::string& inPath) const
    {
        return "http://127.0.0.1:" + std::to_string(_plainPort) + inPath;
    }

    std::filesystem::path _folder;
    test_support::LoopbackCertificate _certificate;
    httplib::SSLServer _tls;
    httplib::Server _plain;
    int _tlsPort = 0;
    int _plainPort = 0;
    std::thread _tlsThread;
    std::thread _plainThread;
    CurlHttpTransport http;
};

TEST_F(CurlHttpTransportRealServersTest, FormPostStaysAPostWithItsBodyAcrossEveryRedirect)
{
    // Clients commonly turn a POST into a GET on 301, 302 and 303, while 307 and 308 require the
    // method to be kept; here all five must give the same result.
    for (int status : {301, 302, 303, 307, 308})
    {
        SCOPED_TRACE(status);
        auto request = http.PostForm(PlainUrl("/moved/" + std::to_string(status)), {{"var1", "dev 1"}, {"seq", "4"}});
        ASSERT_TRUE(PumpToEnd(http, request));
        EXPECT_TRUE(request->Succeeded()) << request->Error();
        // The fields come back sorted by key, so seq stands before var1 although it was sent
        // second.
        EXPECT_EQ(request->Text(), "POST\nseq\t4\nvar1\tdev 1\n");
    }
}

TEST_F(CurlHttpTransportRealServersTest, CompressedResponseArrivesDecoded)
{
    auto request = http.Get(PlainUrl("/gzipped"));
    ASSERT_TRUE(PumpToEnd(http, request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text(), std::string(5000, 'k') + "end");
    // The transport must itself offer an encoding, whatever its name; the route compresses either
    // way.
    EXPECT_NE(request->Header("X-Seen-Accept-Encoding").value_or(""), "");
    // The compressed size on the wire differs from the 5003 decoded bytes, yet a finished request
    // has to report full progress.
    EXPECT_FLOAT_EQ(request->DownloadProgress(), 1.0f);
}
