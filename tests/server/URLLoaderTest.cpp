/*
 * Drives the URL loader through scripted replies and checks when it makes its attempts, how it
 * gives up and what it reports. Start builds a loader, attaches handlers that write into the
 * shared outcome, and begins loading; the test then steps the clock and compares the recorded
 * requests with the outcome. A loader reports at most one outcome and then removes itself, so its
 * pointer must not be used after that.
 */
#include "ServerFixture.h"
#include "state/server/URLLoader.h"

#include <cmath>
#include <regex>

namespace
{
using Reply = platform::FakeHttpTransport::Reply;

struct Outcome
{
    int succeeded = 0;
    int failed = 0;
    std::optional<std::string> lastError;
    // Whether the request could still be reached from inside the handler, which handlers rely on
    // to read the reply.
    bool wwwDuringEvent = false;
};

class URLLoaderTest : public ServerFixture
{
protected:
    URLLoader* Start(int inAttempts, float inPerAttempt, float inTotal, std::optional<platform::Form> inForm = {},
                     bool inUnique = false, const std::string& inUrl = "http://127.0.0.1/x")
    {
        URLLoader* loader = URLLoader::Make(inUrl, inAttempts, inPerAttempt, inTotal, std::move(inForm), inUnique);
        // Both handlers are attached before Load, so no outcome can be missed.
        loader->LoadSucceededEvent.Add(
            [this](URLLoader* l, const EmptyEventArgs&)
            {
                ++outcome.succeeded;
                outcome.wwwDuringEvent = l->www() != nullptr;
            });
        loader->LoadFailedEvent.Add(
            [this](URLLoader* l, const EmptyEventArgs&)
            {
                ++outcome.failed;
                outcome.lastError = l->LastError();
                outcome.wwwDuringEvent = l->www() != nullptr;
            });
        loader->Load();
        return loader;
    }
    // Start times rounded to a tenth of a second, one frame, because summed frame times are not
    // exact.
    std::vector<double> AttemptTimes() const
    {
        std::vector<double> times;
        for (const auto& r : http->Requests())
            times.push_back(std::round(r.madeAt * 10) / 10);
        return times;
    }
    Outcome outcome;
};

// Stalled: the body's first bytes arrive, then nothing more for ever.
Reply stalledAfter(double inLastByte)
{
    Reply r;
    r.body = std::string(1000, 'x');
    for (double t = 1; t <= inLastByte; t += 1)
        r.arrival.push_back({t, static_cast<size_t>(t)});
    // Far beyond any run in these tests, so the request never completes.
    r.completeAfter = 1e9;
    return r;
}

TEST_F(URLLoaderTest, AttemptsTimeOutsPausesAndStalls)
{
    struct Case
    {
        const char* name;
        // Zero means no limit on the number of attempts.
        int attempts;
        float perAttempt;
        // Zero means no total time-out.
        float total;
        std::vector<Reply> replies;  // one per attempt, in order; later attempts get the last one
        double runSeconds;
        std::vector<double> attemptTimes;
        bool success;
        // No value together with success false means the loader must still be running at the end.
        std::optional<std::string> error;
    };
    // The times follow from the frames: an error at once is noticed one frame later, so with the 2
    // s pause the next attempt starts at 2.1 s. An error at 1.5 s of a 3 s total leaves less than
    // the pause, so no second attempt is made. With unlimited attempts, 5 s without a byte
    // decides: the stalled download is given up after its last byte at 48 s, and a silent one
    // restarts at 5, 10, 15 and 20 s although the time per attempt is 2 s.
    const Case cases[] = {
        {"errors at once: a 2 s pause between attempts, the last attempt's own error",
         3,
         30,
         91,
         {Reply::Failure("refused 1"), Reply::Failure("refused 2"), Reply::Failure("refused 3")},
         20,
         {0, 2.1, 4.2},
         false,
         "refused 3"},
        {"silent server: attempts back to back at their time-out, then maxFails",
         3,
         2,
         10,
         {Reply::Silent()},
         20,
         {0, 2, 4},
         false,
         "maxFails"},
        {"silent server with the total reached first", 3, 4, 6, {Reply::Silent()}, 20, {0, 4}, false, "totalTimeOut"},
        {"an early error with less than the pause left ends at once with its own text",
         0,
         22,
         3,
         {Reply::Failure("reset by peer", 1.5)},
         20,
         {0},
         false,
         "reset by peer"},
        {"success on the second attempt",
         3,
         30,
         91,
         {Reply::Status(500, "down"), Reply::Ok("fine")},
         20,
         {0, 2.1},
         true,
         std::nullopt},
        {"unlimited attempts keep a download alive past the total while bytes arrive",
         0,
         22,
         45,
         {Reply::Dripped(std::string(60, 'y'), 60, 1.0)},
         70,
         {0},
         true,
         std::nullopt},
        {"unlimited attempts: no byte for 5 s after the total ends the request",
         0,
         22,
         45,
         {stalledAfter(48)},
         70,
         {0},
         false,
         "totalTimeOut"},
        {"unlimited attempts without a total restart a stalled attempt without end",
         0,
         2,
         0,
         {Reply::Silent()},
         21,
         {0, 5, 10, 15, 20},
         false,
         std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new transport for each row, so that unused replies and recorded requests do not carry
        // over.
        http = test_support::UseScriptedHttp();
        for (const Reply& r : c.replies)
            http->Script("http://127.0.0.1/x", r, 1);
        http->SetDefaultReply(c.replies.back());
        outcome = {};
        // The clock keeps running across rows, so the expected times are shifted by this start.
        const double start = Now();
        Start(c.attempts, c.perAttempt, c.total);
        StepFor(c.runSeconds);
        std::vector<double> expected;
        for (double t : c.attemptTimes)
            expected.push_back(std::round((start + t) * 10) / 10);
        EXPECT_EQ(AttemptTimes(), expected);
        // Rows that neither succeed nor fail expect no event at all.
        const bool ended = c.error.has_value() || c.success;
        EXPECT_EQ(outcome.succeeded, c.success ? 1 : 0);
        EXPECT_EQ(outcome.failed, ended && !c.success ? 1 : 0);
        EXPECT_EQ(outcome.lastError, c.error);
        if (ended)
        {
            EXPECT_TRUE(outcome.wwwDuringEvent);
        }
        // Every attempt given up on its time-out was stopped: no request is left running.
        EXPECT_LE(http->ActiveCount(), ended ? 0u : 1u);
    }
}

TEST_F(URLLoaderTest, TimedOutAttemptIsAborted)
{
    http->SetDefaultReply(Reply::Silent());
    Start(2, 2, 10, platform::Form{{"var1", "a"}});
    StepFor(5);
    // Two attempts of 2 s are over after 4 s, so both have been given up by now.
    ASSERT_EQ(http->Requests().size(), 2u);
    for (const auto& r : http->Requests())
    {
        EXPECT_TRUE(r.request->WasAborted());
        EXPECT_EQ(r.method, platform::HttpMethod::Post);
    }
    EXPECT_EQ(outcome.lastError, "maxFails");
}

TEST_F(URLLoaderTest, MethodAndUniqueSuffix)
{
    http->SetDefaultReply(Reply::Ok("ok"));
    struct Case
    {
        std::string url;
        // An empty form is sent as GET just like no form; it takes at least one field to make a
        // POST.
        std::optional<platform::Form> form;
        bool unique;
        platform::HttpMethod method;
        std::string pattern;
    };
    // The unique suffix is joined with "?" or, when the address already has a query, with "&".
    // Without the unique flag the address stays as given.
    const Case cases[] = {
        {"http://h/a.json", std::nullopt, true, platform::HttpMethod::Get, R"(http://h/a\.json\?\d{10}\d{1,5})"},
        {"http://h/a.php?csf=2", platform::Form{}, true, platform::HttpMethod::Get,
         R"(http://h/a\.php\?csf=2&\d{10}\d{1,5})"},
        {"http://h/b.php", platform::Form{{"k", "v"}}, false, platform::HttpMethod::Post, R"(http://h/b\.php)"},
    };
    for (const Case& c : cases)
    {
        http->ClearRecorded();
        Start(1, 5, 10, c.form, c.unique, c.url);
        StepFor(0.3);
        ASSERT_EQ(http->Requests().size(), 1u) << c.url;
        EXPECT_EQ(http->Requests()[0].method, c.method) << c.url;
        EXPECT_TRUE(std::regex_match(http->Requests()[0].url, std::regex(c.pattern))) << http->Requests()[0].url;
    }
    // The random part makes two addresses of the same second differ (almost always).
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i)
        seen.insert(URLLoader::MakeUniqueUrl("u"));
    // Leaves room for up to four repeats among the twenty addresses.
    EXPECT_GT(seen.size(), 15u);
}

TEST_F(URLLoaderTest, LoaderRemovesItselfAfterItsOneOutcome)
{
    http->SetDefaultReply(Reply::Ok("body"));
    URLLoader* loader = Start(1, 5, 10);
    // Taken while the loader is still alive; it turns false once the loader is gone, which the raw
    // pointer could not show.
    engine::Ref<URLLoader> ref(loader);
    StepFor(0.5);
    EXPECT_EQ(outcome.succeeded, 1);
    EXPECT_FALSE(ref);
}
}  // namespace
