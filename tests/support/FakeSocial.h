#pragma once
// The social network and games service the tests drive: fakes put in place of the desktop ones, the
// game's facades over them forgotten with each new fake.

#include "platform/Services.h"
#include "platform/sdk/FakeSdks.h"
#include "services/FacebookClass.h"
#include "services/GameFriendsClass.h"
#include "services/GameServicesClass.h"

#include <memory>
#include <string>
#include <vector>

namespace test_support
{

inline platform::FakeGamesService& FakeGamesInPlace()
{
    static std::weak_ptr<platform::FakeGamesService> installed;
    auto fake = installed.lock();
    if (!fake || &platform::Services::Games() != fake.get())
    {
        fake = std::make_shared<platform::FakeGamesService>(platform::Services::Answers());
        platform::Services::UseGames(fake);
        installed = fake;
    }
    return *fake;
}

inline platform::FakeSocialNetwork& FakeSocialInPlace()
{
    static std::weak_ptr<platform::FakeSocialNetwork> installed;
    auto fake = installed.lock();
    if (!fake || &platform::Services::Social() != fake.get())
    {
        fake = std::make_shared<platform::FakeSocialNetwork>(platform::Services::Answers());
        platform::Services::UseSocial(fake);
        installed = fake;
    }
    return *fake;
}

// Fresh fakes, signed out, and facades that know nothing of an earlier test.
inline void ResetSocial()
{
    platform::Services::UseGames(nullptr);
    platform::Services::UseSocial(nullptr);
    platform::Services::Answers().Clear();
    GameServicesClass::Reset();
    GameFriendsClass::Reset();
    FacebookClass::Reset();
    FakeGamesInPlace();
    FakeSocialInPlace();
}

// Runs the services' answers until inDone holds, at most inPumps times.
template <class Done>
bool PumpAnswersUntil(Done inDone, int inPumps = 20)
{
    for (int i = 0; i < inPumps && !inDone(); ++i)
        platform::Services::PumpAnswers();
    return inDone();
}

// Signs in to the games service as inId through the facade's sign-in (its connected event runs).
inline void SignInGames(const std::string& inId = "g-player")
{
    auto& games = FakeGamesInPlace();
    games.playerIdOnSignIn = inId;
    GameServicesClass::Connect(true);
    PumpAnswersUntil([&] { return games.signedIn && !GameServicesClass::Connecting(); });
}

// The service signed the player out and says so to its listeners.
inline void SignOutGames()
{
    auto& games = FakeGamesInPlace();
    games.signedIn = false;
    games.playerId.clear();
    GameServicesClass::ServiceDisconnectedEvent.Invoke(nullptr);
}

// The social network's answer to the player query for inId.
inline std::string PlayerReply(const std::string& inId, const std::string& inName = "Ada")
{
    return R"({"id":")" + inId + R"(","name":")" + inName + R"(","picture":{"data":{"url":"https://pictures.invalid/)" +
           inId + R"("}},"permissions":{"data":[{"permission":"user_friends","status":"granted"}]}})";
}

// Signs in to the social network as inId through the client's sign-in (its connected event runs).
inline void SignInSocial(const std::string& inId = "10001")
{
    auto& social = FakeSocialInPlace();
    social.userId = inId;
    social.graph.insert(social.graph.begin(), {"/me", PlayerReply(inId)});
    FacebookClass::Obj()->Connect();
    // The sign-in, then what it asks for (the friends).
    PumpAnswersUntil([] { return platform::Services::Answers().Pending() == 0; });
}

// The reports as "kind id value" texts: "unlock", "progress" or "score".
inline std::vector<std::string> GamesReports()
{
    std::vector<std::string> out;
    for (const auto& report : FakeGamesInPlace().reports)
    {
        const bool unlock = !report.score && report.value == 100.0;
        out.push_back(std::string(report.score ? "score "
                                  : unlock     ? "unlock "
                                               : "progress ") +
                      report.id + (unlock ? "" : " " + std::to_string(static_cast<long long>(report.value))));
    }
    return out;
}

}  // namespace test_support
