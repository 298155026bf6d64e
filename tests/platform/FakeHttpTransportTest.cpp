/*
 * Drives the fake transport through scripted replies, with no network involved. A test scripts
 * replies by URL, makes requests and then calls Pump, which is when scripted answers are
 * delivered. Time moves through Advance or a clock the test supplies, so slow and delayed replies
 * can be checked at exact moments.
 */
#include "platform/FakeHttpTransport.h"

#include <gtest/gtest.h>

using platform::FakeHttpTransport;
using platform::Form;
using platform::HttpMethod;
using Reply = FakeHttpTransport::Reply;

namespace
{

TEST(FakeHttpTransport, PlaysScriptedRepliesInOrderAndRecordsRequests)
{
    FakeHttpTransport http;
    http.ScriptPost("https://game.test/Kelpo/GetGameStartData.php", Reply::Ok("result=ok", {{"X-Kind", "start"}}))
        .ScriptPost("https://game.test/Kelpo/", Reply::Status(500, "oops"), -1)
        .ScriptGet("https://cdn.test/", Reply::Failure("Couldn't connect to server"));

    auto start =
        http.PostForm("https://game.test/Kelpo/GetGameStartData.php", {{"var1", "id"}, {"k[]", "a"}, {"k[]", "b"}});
    auto again = http.PostForm("https://game.test/Kelpo/GetGameStartData.php", {});
    auto table = http.Get("https://cdn.test/CDN/cache/VersionLookup.json?17000000001234");
    auto unscripted = http.Get("https://elsewhere.test/");
    EXPECT_FALSE(start->IsDone());  // nothing happens before the pump
    http.Pump();

    EXPECT_TRUE(start->Succeeded());
    EXPECT_EQ(start->ResponseCode(), 200);
    EXPECT_EQ(start->Text(), "result=ok");
    // Header names are looked up without regard to case.
    EXPECT_EQ(start->Header("x-kind"), "start");
    EXPECT_FALSE(again->Succeeded());  // the first script is used up; the catch-all answers
    EXPECT_EQ(again->ResponseCode(), 500);
    EXPECT_EQ(again->Error(), "HTTP 500 Internal Server Error");
    EXPECT_EQ(again->Text(), "oops");
    EXPECT_TRUE(table->IsDone());
    // A failed connection has no HTTP status, so the code is 0 and only the error text tells what
    // happened. The 500 reply above has a status, an error and a body.
    EXPECT_EQ(table->ResponseCode(), 0);
    EXPECT_EQ(table->Error(), "Couldn't connect to server");
    EXPECT_EQ(unscripted->Error(), "No scripted reply");
    EXPECT_EQ(http.ActiveCount(), 0u);

    // Requests are recorded in the order they were made, including the one that had no script.
    ASSERT_EQ(http.Requests().size(), 4u);
    const auto& first = http.Requests()[0];
    EXPECT_EQ(first.method, HttpMethod::Post);
    EXPECT_EQ(first.fields, (Form{{"var1", "id"}, {"k[]", "a"}, {"k[]", "b"}}));
    // The brackets are percent-encoded, and the repeated key keeps both values in order.
    EXPECT_EQ(first.body, "var1=id&k%5B%5D=a&k%5B%5D=b");
    EXPECT_EQ(http.Requests()[2].method, HttpMethod::Get);
    EXPECT_EQ(http.Requests()[1].request, again);
}

TEST(FakeHttpTransport, BytesArriveOverTimeAndSilentRequestsNeverEnd)
{
    FakeHttpTransport http;
    // Ten bytes in five steps, one second apart, make two bytes per step.
    http.Script("https://cdn.test/big", Reply::Dripped("0123456789", 5, 1.0));
    http.Script("https://cdn.test/silent", Reply::Silent());
    auto big = http.Get("https://cdn.test/big");
    auto silent = http.Get("https://cdn.test/silent");

    std::vector<std::uint64_t> seen;
    // Each frame pumps before it advances, so frame n is seen at n * 0.5 seconds: frame 2 at 1.0
    // has 2 bytes, and frame 10 at 5.0 has all 10.
    for (int frame = 0; frame < 12; ++frame)
    {
        http.Pump();
        seen.push_back(big->DownloadedBytes());
        http.Advance(0.5);
    }
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10}));
    EXPECT_TRUE(big->Succeeded());
    EXPECT_EQ(big->Text(), "0123456789");
    EXPECT_EQ(big->ExpectedLength(), 10u);

    http.Advance(3600.0);
    http.Pump();
    EXPECT_FALSE(silent->IsDone());
    EXPECT_EQ(http.ActiveCount(), 1u);
    // Abort finishes the request at once, without waiting for a pump.
    silent->Abort();
    EXPECT_TRUE(silent->IsDone());
    EXPECT_TRUE(silent->WasAborted());
    EXPECT_EQ(silent->Error(), "Request aborted");
    http.Pump();
    EXPECT_EQ(http.ActiveCount(), 0u);
}

TEST(FakeHttpTransport, LateFailureAndExternalClock)
{
    double now = 100.0;
    FakeHttpTransport http;
    // The clock reads the local variable by reference, so changing it moves the transport's time.
    http.SetClock([&now] { return now; });
    http.Script("https://game.test/", Reply::Failure("Connection reset", 2.0));
    auto request = http.Get("https://game.test/x");
    http.Pump();
    EXPECT_FALSE(request->IsDone());
    // The request was made at 100.0 with a delay of 2.0, so it is due at exactly 102.0.
    now += 2.0;
    http.Pump();
    EXPECT_EQ(request->Error(), "Connection reset");
    EXPECT_EQ(http.Requests()[0].madeAt, 100.0);
    EXPECT_EQ(http.PendingScripts(), 0u);
}

}  // namespace
