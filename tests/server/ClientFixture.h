/*
 * Connects a real ServerInterfaceClass to fields that a test sets and reads directly. The client's
 * questions to the game are lambdas that look at gameStarted and reachable at each call, and its
 * reports come back as counters and lists. Answer scripts a reply and Sent finds the requests
 * made, both by bare command name. The client is not online after construction, so tests of normal
 * delivery call GoOnline first.
 */
#pragma once
// A server client on the scripted transport, with the game root's answers in plain fields.

#include "ServerFixture.h"
#include "state/server/ServerInterfaceClass.h"
#include "support/ScriptedHttp.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ClientFixture : public ServerFixture
{
protected:
    using Reply = platform::FakeHttpTransport::Reply;
    // Has to stay the root given in the constructor plus the game's folder. If the two drift
    // apart, scripted answers and request lookups no longer match the addresses the client uses.
    static constexpr const char* ROOT = "http://127.0.0.1:8471/Kelpo/";

    ClientFixture()
    {
        ServerInterfaceClass::SetServerRoot(std::string("http://127.0.0.1:8471/"));
        ServerInterfaceClass::GameRootLinks links;
        links.IsPondCreated = [this]() { return gameStarted; };
        links.InternetReachable = [this]() { return reachable; };
        // The client is created further down, so this callback may run only once the constructor
        // has assigned it.
        links.ServerResettingClient = [this]()
        {
            ++resets;
            client->ResetServerMessageQueue();
        };
        links.ShowClientNeedsToBeUpdated = [this]() { ++updateAlerts; };
        links.InReleaseMode = []() { return true; };
        links.DeviceString = []() { return std::string("Test Model|Android OS 14"); };
        links.Language = []() { return std::string("fr"); };
        links.ClientVersion = []() { return std::string("1.14.2"); };
        client = std::make_unique<ServerInterfaceClass>(
            [this](const std::string& inMessage, bool inSilent) { errors.emplace_back(inMessage, inSilent); },
            [this](const std::string& inText, uint32_t) { logLines.push_back(inText); }, links);
        client->SetPlayerInfo(std::string("ndev1"), std::string("dev1"), "Android");
        client->ChangeEvent.Add([this](ServerInterfaceClass*, const EmptyEventArgs&) { ++changes; });
    }
    // The root is static and outlives the fixture, so it is put back for the next test even if
    // this one changed it.
    ~ClientFixture() override { ServerInterfaceClass::SetServerRoot(std::string("http://127.0.0.1:8471/")); }

    // The client online with the game started, as after start-up.
    void GoOnline()
    {
        gameStarted = true;
        client->ServerIsOffline(false);
    }
    // Requests made so far to one command.
    std::vector<const platform::FakeHttpTransport::Recorded*> Sent(const std::string& inCommand) const
    {
        return test_support::RequestsTo(*http, std::string(ROOT) + inCommand + ".php");
    }
    static std::string Field(const platform::FakeHttpTransport::Recorded& inRequest, const std::string& inKey)
    {
        return test_support::Field(inRequest, inKey);
    }
    // Compares whole keys, so "offline[]" does not count as "offline".
    static int FieldCount(const platform::FakeHttpTransport::Recorded& inRequest, const std::string& inKey)
    {
        int n = 0;
        for (const auto& f : inRequest.fields)
            n += f.key == inKey ? 1 : 0;
        return n;
    }
    void Answer(const std::string& inCommand, const std::string& inBody, double inAfter = 0.2)
    {
        test_support::AnswerPost(*http, std::string(ROOT) + inCommand + ".php", inBody, inAfter);
    }
    // The flag stored with each message says it was silent; a loud error is one where it is false.
    int LoudErrors() const
    {
        int n = 0;
        for (const auto& e : errors)
            n += e.second ? 0 : 1;
        return n;
    }
    int SilentErrors() const { return static_cast<int>(errors.size()) - LoudErrors(); }

    bool gameStarted = false;
    bool reachable = true;
    int resets = 0;
    int updateAlerts = 0;
    int changes = 0;
    std::vector<std::pair<std::string, bool>> errors;
    std::vector<std::string> logLines;
    // Declared last, so it is destroyed first, while the fields its callbacks refer to still
    // exist.
    std::unique_ptr<ServerInterfaceClass> client;
};
