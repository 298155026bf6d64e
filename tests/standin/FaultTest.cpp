/*
 * Checks that faults injected into the test server change, delay, hold back or cut off its
 * answers. A test names a target, injects a fault for it and sends real requests; a fault is used
 * up by one request unless Times says otherwise. Where an answer must stay pending, the request
 * runs on a second thread, and the test waits for its log entry before it looks at the future.
 * Held and stalled answers go on when released, and held ones also end when the server stops.
 */
#include "StandinFixture.h"

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace standin::test
{
namespace
{

using namespace std::chrono_literals;

class StandinFaults : public StandinTest
{
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        WriteFile(_content / "data/PondData.json", "0123456789");
        StartServer();
        // Start data fetched with 0 makes 1 the next expected sequence number, which the ticks
        // below rely on.
        StartData(0);
    }
    // A session's id is made of its first two numbers, so Session(0) is acknowledged as 1^0.
    std::string Session(int inStart) { return "[" + SessionJson(1, inStart, inStart + 1) + "]"; }
};

TEST_F(StandinFaults, AnswerFaultsReachTheClient)
{
    struct Case
    {
        const char* name;
        Fault fault;
        bool answered;
        int status;
        std::string body;
    };
    // The order matters: the two faults that keep the command from being processed come first,
    // because the check for zero stored sessions would fail once a later case has let seq 1
    // through.
    const std::vector<Case> cases = {
        {"special result", Fault::Result("ok_databaseOffline"), true, 200, "result=ok_databaseOffline&seq=1"},
        {"failed before processing", Fault::FailedUnprocessed(500), true, 500, "stand-in error 500"},
        {"http error", Fault::HttpError(503), true, 503, "stand-in error 503"},
        {"closed", Fault::Close(), false, 0, ""},
        {"raw body", Fault::RawBody("no result at all"), true, 200, "no result at all"},
        {"wrong seq", Fault::WrongSeq(), true, 200, "result=ok&seq=1001&sessions=1^0"},
        {"missing seq", Fault::MissingSeq(), true, 200, "result=ok&sessions=1^0"},
        {"dripped", Fault::Drip(3, 5ms), true, 200, "result=ok&seq=1&sessions=1^0"},
    };
    for (const auto& c : cases)
    {
        // Every case sends seq 1. From the 503 case on the command counts as processed, so the
        // later faults reshape the stored reply: the wrong seq, for instance, is 1 + 1000 = 1001.
        _server->InjectFault("CommunicationsTick", c.fault);
        const auto answer = Tick(1, Session(0));
        EXPECT_EQ(answer.ok, c.answered) << c.name;
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.body, c.body) << c.name;
        // Except for the special result and the failure before processing, the command was processed:
        // seq 1 is now a repeat.
        if (c.fault.result || c.fault.unprocessed)
        {
            EXPECT_EQ(_server->Sessions().size(), 0u);
        }
        EXPECT_EQ(_server->Requests().back().fault.empty(), false) << c.name;
    }
    // With no fault left, the stored reply comes back whole. Nine ticks with seq 1 have left a
    // single session.
    EXPECT_EQ(Tick(1, Session(0)).body, "result=ok&seq=1&sessions=1^0");
    EXPECT_EQ(_server->Sessions().size(), 1u);
}

// Everything that arrives for one plain request on a fresh connection, until the server closes it.
std::string RawExchange(int inPort, const std::string& inRequest)
{
    // A bare socket shows each byte the server sends, even part of a header, which an HTTP client
    // would report merely as a failed request.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    // Limits each receive to two seconds, so a connection the server keeps open cannot hang the
    // test.
    timeval patience{2, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(inPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string received;
    // MSG_NOSIGNAL turns a send on a closed connection into an error; otherwise SIGPIPE could end
    // the whole test program.
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::send(sock, inRequest.data(), inRequest.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(inRequest.size()))
    {
        char buffer[512];
        // recv returns 0 when the server closes and -1 on a timeout or error; both end the loop
        // and keep what has arrived.
        for (ssize_t n; (n = ::recv(sock, buffer, sizeof(buffer), 0)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(sock);
    return received;
}

TEST_F(StandinFaults, ClosedConnectionCarriesNoAnswerAtAll)
{
    const std::string request = "GET /Kelpo/CDN/data/PondData.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    _server->InjectFault("PondData.json", Fault::Close());
    EXPECT_EQ(RawExchange(_server->Port(), request), "");
    // The same request now brings the file: the fault was used up, and port and request are right.
    EXPECT_NE(RawExchange(_server->Port(), request).find("0123456789"), std::string::npos);
}

TEST_F(StandinFaults, FaultsApplyToTheirTargetForTheirCount)
{
    _server->InjectFault("PondData.json", Fault::HttpError(500).Times(2));
    // Each target has its own faults: using up this one leaves both of the file's 500 answers to
    // come.
    _server->InjectFault("GetSupportHistory", Fault::RawBody("x"));
    EXPECT_EQ(Command("GetSupportHistory").body, "x");
    EXPECT_EQ(Command("GetSupportHistory").body, "result=ok&offline=false&data=[]");
    EXPECT_EQ(Get("CDN/data/PondData.json?1").status, 500);
    EXPECT_EQ(Get("CDN/data/PondData.json?2").status, 500);
    EXPECT_EQ(Get("CDN/data/PondData.json?3").body, "0123456789");
    // A count of 0 means no limit, and "*" matches files and commands alike, so only ClearFaults
    // ends it.
    _server->InjectFault("*", Fault::HttpError(502).Times(0));
    EXPECT_EQ(Get("CDN/data/PondData.json").status, 502);
    EXPECT_EQ(Command("GetSupportHistory").status, 502);
    _server->ClearFaults();
    EXPECT_EQ(Get("CDN/data/PondData.json").status, 200);
}

TEST_F(StandinFaults, HeldAnswerWaitsForRelease)
{
    _server->InjectFault("CommunicationsTick", Fault::Hold());
    // The async policy starts the request at once on its own thread; a deferred one would not be
    // sent until get().
    auto pending = std::async(std::launch::async, [&] { return Tick(1, Session(0)); });
    // The tick is processed and logged before its answer is held back.
    ASSERT_TRUE(_server->WaitForRequest("CommunicationsTick", 1, 2s));
    EXPECT_EQ(pending.wait_for(50ms), std::future_status::timeout);
    // Releasing another target must leave the tick held.
    _server->Release("GetSupportHistory");
    EXPECT_EQ(pending.wait_for(20ms), std::future_status::timeout);
    _server->Release("CommunicationsTick");
    EXPECT_EQ(pending.get().body, "result=ok&seq=1&sessions=1^0");
}

TEST_F(StandinFaults, StalledBodyStopsUntilReleased)
{
    _server->InjectFault("data/PondData.json", Fault::Stall(4));
    // A reader with a short patience gives up on the stalled body.
    EXPECT_FALSE(Get("CDN/data/PondData.json", 200ms).ok);
    _server->Release();
    _server->InjectFault("data/PondData.json", Fault::Stall(4));
    auto pending = std::async(std::launch::async, [&] { return Get("CDN/data/PondData.json"); });
    // The count is 2 because the request that timed out above was logged as well.
    ASSERT_TRUE(_server->WaitForRequest("data/PondData.json", 2, 2s));
    EXPECT_EQ(pending.wait_for(50ms), std::future_status::timeout);
    _server->Release("data/PondData.json");
    EXPECT_EQ(pending.get().body, "0123456789");
}

TEST_F(StandinFaults, DelayedAnswerComesLate)
{
    _server->InjectFault("GetSupportHistory", Fault::Delay(150ms));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(Post("GetSupportHistory", {{"var1", "device1"}}, 50ms).ok);
    // The 150 ms delay was spent on the request that gave up after 50 ms, so only this one applies
    // now.
    _server->InjectFault("GetSupportHistory", Fault::Delay(60ms));
    EXPECT_EQ(Command("GetSupportHistory").body, "result=ok&offline=false&data=[]");
    EXPECT_GE(std::chrono::steady_clock::now() - before, 60ms);
}

TEST_F(StandinFaults, RefusedConnectionsComeBackOnTheSamePort)
{
    // Noted beforehand, since clients keep using the old address after the refusal ends.
    const int port = _server->Port();
    _server->RefuseConnections(true);
    EXPECT_FALSE(Get("CDN/data/PondData.json").ok);
    _server->RefuseConnections(false);
    EXPECT_EQ(_server->Port(), port);
    EXPECT_EQ(Get("CDN/data/PondData.json").body, "0123456789");
}

TEST_F(StandinFaults, StopEndsHeldAnswers)
{
    _server->InjectFault("GetSupportHistory", Fault::Hold());
    auto pending = std::async(std::launch::async, [&] { return Command("GetSupportHistory"); });
    ASSERT_TRUE(_server->WaitForRequest("GetSupportHistory", 1, 2s));
    _server->Stop();
    // A future from std::async waits in its destructor, so an answer that Stop failed to end would
    // also block the test on leaving.
    EXPECT_EQ(pending.wait_for(3s), std::future_status::ready);
    EXPECT_FALSE(_server->Running());
}

}  // namespace
}  // namespace standin::test
