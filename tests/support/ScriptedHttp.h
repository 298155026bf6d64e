#pragma once
// The scripted HTTP transport as the tests use it: installed on the engine's real clock, the requests
// recorded to one address with their form fields, and answers that complete after a while.

#include "engine/Time.h"
#include "platform/FakeHttpTransport.h"
#include "platform/Services.h"

#include <memory>
#include <string>
#include <vector>

namespace test_support
{
// A scripted transport that reads the engine's real clock, installed as the game's transport.
inline std::shared_ptr<platform::FakeHttpTransport> UseScriptedHttp()
{
    auto http = std::make_shared<platform::FakeHttpTransport>();
    http->SetClock([]() { return engine::Time::realtimeSinceStartupAsDouble(); });
    platform::Services::UseHttp(http);
    return http;
}

// The requests made so far to one address, in order.
inline std::vector<const platform::FakeHttpTransport::Recorded*> RequestsTo(const platform::FakeHttpTransport& inHttp,
                                                                            const std::string& inUrl)
{
    std::vector<const platform::FakeHttpTransport::Recorded*> out;
    for (const auto& r : inHttp.Requests())
        if (r.url == inUrl)
            out.push_back(&r);
    return out;
}

// The value of a form field of a request, "(absent)" when it has none.
inline std::string Field(const platform::FakeHttpTransport::Recorded& inRequest, const std::string& inKey)
{
    for (const auto& f : inRequest.fields)
        if (f.key == inKey)
            return f.value;
    return "(absent)";
}

// The next POST to the address is answered with this body after inAfter seconds.
inline void AnswerPost(platform::FakeHttpTransport& inHttp, const std::string& inUrl, const std::string& inBody,
                       double inAfter)
{
    platform::FakeHttpTransport::Reply r = platform::FakeHttpTransport::Reply::Ok(inBody);
    r.completeAfter = inAfter;
    inHttp.ScriptPost(inUrl, r, 1);
}
}  // namespace test_support
