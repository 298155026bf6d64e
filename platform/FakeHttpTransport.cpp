/*
 * Plays scripted HTTP replies to requests without a network. Get and PostForm go through Make,
 * which picks a rule, copies its reply into a live entry stamped with the current clock and
 * records the request. Pump compares the clock with that stamp, pushes headers, body bytes and the
 * end into the request, and then drops finished entries. A request therefore makes no progress
 * until Pump runs, even when its reply is due at once.
 */
#include "platform/FakeHttpTransport.h"

#include <algorithm>

namespace platform
{

FakeHttpTransport::Reply FakeHttpTransport::Reply::Ok(std::string inBody, HttpHeaders inHeaders)
{
    Reply reply;
    reply.body = std::move(inBody);
    reply.headers = std::move(inHeaders);
    return reply;
}

FakeHttpTransport::Reply FakeHttpTransport::Reply::Status(long inStatus, std::string inBody)
{
    Reply reply;
    reply.status = inStatus;
    reply.body = std::move(inBody);
    return reply;
}

FakeHttpTransport::Reply FakeHttpTransport::Reply::Failure(std::string inText, double inAfter)
{
    Reply reply;
    reply.status = 0;
    reply.failure = std::move(inText);
    reply.completeAfter = inAfter;
    return reply;
}

FakeHttpTransport::Reply FakeHttpTransport::Reply::Silent()
{
    Reply reply;
    reply.neverAnswers = true;
    return reply;
}

FakeHttpTransport::Reply FakeHttpTransport::Reply::Dripped(std::string inBody, std::size_t inSteps, double inInterval)
{
    Reply reply;
    // At least one step, so the division below is defined.
    inSteps = std::max<std::size_t>(inSteps, 1);
    for (std::size_t i = 1; i <= inSteps; ++i)
    {
        // Byte counts are running totals, multiplied before dividing so that the last step reaches
        // the full size: 10 bytes in 3 steps give 3, 6 and 10.
        reply.arrival.push_back({inInterval * static_cast<double>(i), inBody.size() * i / inSteps});
    }
    reply.completeAfter = inInterval * static_cast<double>(inSteps);
    // Moved only now, because the loop above reads the body's size.
    reply.body = std::move(inBody);
    return reply;
}

FakeHttpTransport::FakeHttpTransport()
{
    _defaultReply = Reply::Failure("No scripted reply");
}

FakeHttpTransport& FakeHttpTransport::Script(std::string inUrlPrefix, Reply inReply, int inUses)
{
    _rules.push_back({std::move(inUrlPrefix), std::nullopt, std::move(inReply), inUses});
    return *this;
}

FakeHttpTransport& FakeHttpTransport::ScriptPost(std::string inUrlPrefix, Reply inReply, int inUses)
{
    _rules.push_back({std::move(inUrlPrefix), HttpMethod::Post, std::move(inReply), inUses});
    return *this;
}

FakeHttpTransport& FakeHttpTransport::ScriptGet(std::string inUrlPrefix, Reply inReply, int inUses)
{
    _rules.push_back({std::move(inUrlPrefix), HttpMethod::Get, std::move(inReply), inUses});
    return *this;
}

std::size_t FakeHttpTransport::PendingScripts() const
{
    // Rules with a negative count never run out, so they stay in this number.
    return static_cast<std::size_t>(
        std::count_if(_rules.begin(), _rules.end(), [](const Rule& r) { return r.uses != 0; }));
}

std::shared_ptr<HttpRequest> FakeHttpTransport::Get(std::string inUrl)
{
    return Make(HttpMethod::Get, std::move(inUrl), {});
}

std::shared_ptr<HttpRequest> FakeHttpTransport::PostForm(std::string inUrl, Form inFields)
{
    return Make(HttpMethod::Post, std::move(inUrl), std::move(inFields));
}

std::shared_ptr<HttpRequest> FakeHttpTransport::Make(HttpMethod inMethod, std::string inUrl, Form inFields)
{
    auto request = std::make_shared<HttpRequest>(inMethod, inUrl);
    Reply reply = _defaultReply;
    for (Rule& rule : _rules)
    {
        // A used-up rule stays in the list and is skipped, which lets a later rule with the same
        // prefix take over.
        if (rule.uses == 0 || (rule.method && *rule.method != inMethod))
            continue;
        if (inUrl.compare(0, rule.prefix.size(), rule.prefix) != 0)
            continue;
        // Copied rather than moved, since the rule may serve further requests.
        reply = rule.reply;
        if (rule.uses > 0)
            --rule.uses;
        break;
    }
    double now = Now();
    // Encoded before inFields is moved into the record below.
    std::string body = inMethod == HttpMethod::Post ? EncodeForm(inFields) : std::string();
    _recorded.push_back({inMethod, std::move(inUrl), std::move(inFields), std::move(body), now, request});
    _live.push_back({request, std::move(reply), now});
    return request;
}

void FakeHttpTransport::Pump()
{
    double now = Now();
    for (Live& live : _live)
    {
        HttpRequest& request = *live.request;
        if (request.IsDone() || live.reply.neverAnswers)
            continue;
        const Reply& reply = live.reply;
        double elapsed = now - live.madeAt;
        bool complete = elapsed >= reply.completeAfter;
        if (!reply.failure.empty() && reply.status == 0)
        {
            if (complete)
                request.Finish(reply.failure);
            continue;
        }
        // When the reply is not complete, this test guarantees at least one step, which the
        // front() call below relies on.
        if (!live.started && (complete || !reply.arrival.empty()))
        {
            // Headers arrive with the first byte, or with the end.
            bool firstByteIn = complete || elapsed >= reply.arrival.front().after;
            if (firstByteIn)
            {
                live.started = true;
                request.StartResponse(reply.status);
                for (const auto& [name, value] : reply.headers)
                    request.AddHeader(name, value);
                request.SetExpectedLength(reply.body.size());
            }
        }
        if (!live.started)
            continue;
        // The total that should be in by now, not the size of the next piece. With 3, 6 and 10
        // bytes due at 1, 2 and 3 seconds, a Pump at 2.5 gives 6; if 3 are already delivered, the
        // append carries the other 3.
        std::size_t due = complete ? reply.body.size() : 0;
        for (const Reply::Step& step : reply.arrival)
        {
            // Clamped to the body size, so a step that asks for more cannot read past its end.
            if (elapsed >= step.after)
                due = std::max(due, std::min(step.bytes, reply.body.size()));
        }
        if (due > live.delivered)
        {
            request.AppendBody(reinterpret_cast<const std::uint8_t*>(reply.body.data()) + live.delivered,
                               due - live.delivered);
            live.delivered = due;
        }
        // A failure text wins over the status; without one, a 200 finishes with an empty error.
        if (complete)
            request.Finish(!reply.failure.empty() ? reply.failure : StatusError(reply.status));
    }
    // Erased after the loop, as removal inside it would invalidate the iteration.
    std::erase_if(_live, [](const Live& live) { return live.request->IsDone(); });
}

std::size_t FakeHttpTransport::ActiveCount() const
{
    // An aborted request stays in _live until the next Pump, so done ones are filtered out here.
    return static_cast<std::size_t>(
        std::count_if(_live.begin(), _live.end(), [](const Live& live) { return !live.request->IsDone(); }));
}

}  // namespace platform
