#pragma once

#include "platform/HttpTransport.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

// A transport for tests. Each request takes the first scripted reply whose URL prefix and method match
// (a reply with uses left); a request that matches none gets the default reply (at first a failure with
// "No scripted reply"). Replies play out over the fake's own clock, which the test moves with Advance()
// or replaces with SetClock(); requests change only in Pump(). Every request is recorded.
class FakeHttpTransport : public HttpTransport
{
public:
    // How a request is answered. Times are seconds after the request was made.
    struct Reply
    {
        long status = 200;
        HttpHeaders headers;
        std::string body;
        // Non-empty: the request fails with this text once it ends. With status 0 nothing arrives before
        // (a connection error); with a status the headers and the bytes due arrive first (a dropped
        // connection).
        std::string failure;
        bool neverAnswers = false;
        // When the whole reply is in and the request is done.
        double completeAfter = 0.0;
        // The body arrives in these steps: at each time, the body's first `bytes` bytes are in. Without
        // steps the body arrives at completeAfter.
        struct Step
        {
            double after;
            std::size_t bytes;
        };
        std::vector<Step> arrival;

        static Reply Ok(std::string inBody, HttpHeaders inHeaders = {});
        static Reply Status(long inStatus, std::string inBody = {});
        static Reply Failure(std::string inText, double inAfter = 0.0);
        static Reply Silent();
        // The body in inSteps equal parts, one every inInterval seconds, done with the last.
        static Reply Dripped(std::string inBody, std::size_t inSteps, double inInterval);
    };

    struct Recorded
    {
        HttpMethod method;
        std::string url;
        Form fields;       // POST only
        std::string body;  // the encoded form of a POST
        double madeAt;
        std::shared_ptr<HttpRequest> request;
    };

    FakeHttpTransport();

    // Adds a reply for requests whose URL starts with inUrlPrefix; inUses < 0 means for ever. Replies are
    // tried in the order they were added.
    FakeHttpTransport& Script(std::string inUrlPrefix, Reply inReply, int inUses = 1);
    FakeHttpTransport& ScriptPost(std::string inUrlPrefix, Reply inReply, int inUses = 1);
    FakeHttpTransport& ScriptGet(std::string inUrlPrefix, Reply inReply, int inUses = 1);
    void SetDefaultReply(Reply inReply) { _defaultReply = std::move(inReply); }
    // Scripted replies not yet used up.
    std::size_t PendingScripts() const;

    // The fake's clock: seconds, starting at 0.
    void Advance(double inSeconds) { _now += inSeconds; }
    void SetClock(std::function<double()> inClock) { _clock = std::move(inClock); }
    double Now() const { return _clock ? _clock() : _now; }

    const std::vector<Recorded>& Requests() const { return _recorded; }
    void ClearRecorded() { _recorded.clear(); }

    std::shared_ptr<HttpRequest> Get(std::string inUrl) override;
    std::shared_ptr<HttpRequest> PostForm(std::string inUrl, Form inFields) override;
    void Pump() override;
    std::size_t ActiveCount() const override;

private:
    struct Rule
    {
        std::string prefix;
        std::optional<HttpMethod> method;
        Reply reply;
        int uses;
    };
    struct Live
    {
        std::shared_ptr<HttpRequest> request;
        Reply reply;
        double madeAt;
        bool started = false;
        std::size_t delivered = 0;
    };

    std::shared_ptr<HttpRequest> Make(HttpMethod inMethod, std::string inUrl, Form inFields);

    std::vector<Rule> _rules;
    Reply _defaultReply;
    std::vector<Live> _live;
    std::vector<Recorded> _recorded;
    double _now = 0.0;
    std::function<double()> _clock;
};

}  // namespace platform
