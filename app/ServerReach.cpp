/*
 * Watches the request that tests whether the server is up and words its failures for the player of
 * a run. Poll is called each frame, compares the request with what it saw before, and yields a
 * line only for a failure not yet told. It keeps the address and cause, from which Describe can
 * still speak when the request is gone.
 */
#include "app/ServerReach.h"

#include "shell/GameClass.h"
#include "state/server/ServerInterfaceClass.h"
#include "state/server/URLLoader.h"

#include <cmath>

std::optional<std::string> ServerReach::Poll()
{
    const ServerInterfaceClass* server = GameClass::Obj ? GameClass::Obj->ServerPhp() : nullptr;
    const URLLoader* probe = server ? server->ServerUpTestLoader() : nullptr;
    if (!probe || probe->FailedAttempts() == 0 || probe->LastAttemptError().empty())
        return std::nullopt;
    // One line for each request's first failure: its later attempts fail alike (their texts differ in
    // little but timings), and a request asked for again from the retry alert starts its count anew.
    const bool told = probe == _probe && probe->FailedAttempts() >= _attempts;
    // Stored even when nothing is told, so the count follows the request. After 3 failures, the
    // same request coming back with 1 is below the stored count and is told anew.
    _probe = probe;
    _attempts = probe->FailedAttempts();
    if (told)
        return std::nullopt;
    _address = ServerInterfaceClass::RootCDN_URL() + "cache/VersionLookup.json";
    _cause = probe->LastAttemptError();
    std::string line = "cannot reach the game server: " + _address + ": " + _cause;
    const float total = probe->SecondsTotalTimeout();
    line += total > 0 ? "; trying again for up to " + std::to_string(static_cast<int>(std::lround(total))) + " s"
                      : "; trying again";
    const std::string hint = StandinHint(_address);
    if (!hint.empty())
        line += "\n  " + hint;
    return line;
}

// The last cause told stays, even if a later attempt succeeds.
std::string ServerReach::Describe() const
{
    if (_cause.empty())
        return "no answer from " + ServerInterfaceClass::RootCDN_URL();
    return "cannot reach " + _address + ": " + _cause;
}

std::string StandinHint(const std::string& inServerUrl)
{
    for (const char* local : {"http://127.0.0.1:", "http://localhost:"})
    {
        const std::string prefix = local;
        if (inServerUrl.rfind(prefix, 0) != 0)
            continue;
        const auto end = inServerUrl.find('/', prefix.size());
        const std::string port = inServerUrl.substr(prefix.size(), end - prefix.size());
        return "is the stand-in server running there? scripts/play starts it with the game, or start it "
               "yourself: build/standin/kelpo-standin --port " +
               port + " --content build/standin-content";
    }
    return {};
}
