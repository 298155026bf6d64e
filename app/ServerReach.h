#pragma once
// What a run tells about reaching the game server while it starts: the cause as soon as the first
// request's attempt fails, for how long the game keeps trying, and that same cause when it gives up.

#include <optional>
#include <string>

class ServerReach
{
public:
    // Once a frame: the line to print when the request to the server has just failed its first attempt.
    std::optional<std::string> Poll();
    // The address and the cause told, for the run's last line; "no answer" while none is known.
    std::string Describe() const;

private:
    // The request last seen (compared, never followed: it may be gone) and its failed attempts then.
    const void* _probe = nullptr;
    int _attempts = 0;
    std::string _address;
    std::string _cause;
};

// A server root on this machine ("http://127.0.0.1:PORT/", "localhost"): how to start the stand-in
// there; empty for any other root.
std::string StandinHint(const std::string& inServerUrl);
