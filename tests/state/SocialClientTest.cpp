// The social-network client and the games-service facade over the scripted vendor fakes.

#include "platform/sdk/DesktopSdks.h"
#include "shell/device/DeviceDetailsClass.h"
#include "support/FakeSocial.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using platform::Outcome;
using test_support::FakeGamesInPlace;
using test_support::FakeSocialInPlace;
using test_support::PumpAnswersUntil;

// Records the client's events and error reports as plain text, so a test can compare a whole
// sequence, order included, with one list.
class SocialClientTest : public ::testing::Test
{
protected:
    SocialClientTest()
    {
        // The reset must come before the handlers are added, because it also drops those already
        // registered. The device details are needed too: the client takes the size of the pictures
        // it asks for from the screen.
        test_support::ResetSocial();
        DeviceDetailsClass::Obj = std::make_unique<DeviceDetailsClass>(720, 1280, "Android", "test", 720, 1280);
        FacebookClass* client = FacebookClass::Obj();
        client->FacebookConnectedHandler.Add([this](void*) { events.push_back("connected"); });
        client->FacebookConnectionFailedGeneric.Add([this](void*) { events.push_back("failed"); });
        client->FacebookConnectionCancelled.Add([this](void*) { events.push_back("cancelled"); });
        client->FacebookDisconnected.Add([this](void*) { events.push_back("disconnected"); });
        client->FriendProfilesReceived.Add([this](void*) { events.push_back("friends"); });
    }
    // The handlers above hold a pointer to this fixture, so they have to be gone before it is
    // destroyed.
    ~SocialClientTest() override
    {
        test_support::ResetSocial();
        DeviceDetailsClass::Obj.reset();
    }

    // Starts the client with a reporter that notes each message with its silent or loud mark, then
    // delivers the answers this caused. For a player already logged in, that completes the
    // sign-in.
    void Initialise()
    {
        FacebookClass::Obj()->Initialise([this](const std::string& inMessage, bool inSilent)
                                         { reports.push_back((inSilent ? "silent: " : "loud: ") + inMessage); });
        Pump();
    }
    static void Pump()
    {
        // Runs until no answer is pending, including those asked for while earlier ones were being
        // handled.
        PumpAnswersUntil([] { return platform::Services::Answers().Pending() == 0; });
    }
    std::vector<std::string> Queries() const
    {
        std::vector<std::string> out;
        for (const std::string& call : FakeSocialInPlace().script.Calls())
            if (call.starts_with("GraphGet "))
                out.push_back(call.substr(9));
        return out;
    }

    std::vector<std::string> events;
    std::vector<std::string> reports;
};

TEST_F(SocialClientTest, AReturningPlayerIsSignedInWithPicturesSizedToTheScreen)
{
    struct Case
    {
        int height;
        std::string size;
    };
    // The two heights lie on either side of the step: 570 still gets pictures of 50 and 571
    // already gets 68.
    for (const Case& c : {Case{570, "50"}, Case{571, "68"}})
    {
        SCOPED_TRACE(c.height);
        // Clears the calls and the signed-in client of the previous height; otherwise the query
        // counts below would add up over the rounds.
        test_support::ResetSocial();
        DeviceDetailsClass::Obj = std::make_unique<DeviceDetailsClass>(720, 1280, "Android", "test", 320, c.height);
        auto& social = FakeSocialInPlace();
        // Set before Initialise, which finds the player logged in and goes straight to the player
        // query without opening a dialog.
        social.loggedIn = true;
        social.graph = {{"/me", test_support::PlayerReply("10001")}};
        Initialise();
        FacebookClass* client = FacebookClass::Obj();
        EXPECT_TRUE(client->Connected());
        EXPECT_EQ(social.script.Count("LogIn"), 0u) << "no dialog for a returning player";
        const std::string fields = "picture.width(" + c.size + ").height(" + c.size + ")";
        ASSERT_EQ(Queries().size(), 1u);
        EXPECT_EQ(Queries()[0], "/me?fields=name," + fields + ",permissions,currency,locale");
        EXPECT_EQ(client->SocialPlatformUid(), "10001");
        // The client's own uid is the platform's id with an "f" in front, and friends get theirs
        // the same way.
        EXPECT_EQ(client->Uid(), "f10001");
        EXPECT_EQ(client->MyName(), "Ada");
        EXPECT_EQ(client->MyPictureURL(), "https://pictures.invalid/10001");
        EXPECT_TRUE(client->HasPermission("user_friends"));
        EXPECT_FALSE(client->HasPermission("email"));

        client->GetFriendProfiles();
        // Counted without a Pump: the query goes out during the call itself, and only its answer
        // comes later.
        ASSERT_EQ(Queries().size(), 2u);
        EXPECT_EQ(Queries()[1], "10001/friends?fields=name," + fields + "&limit=5000");
    }
}

// Follows a sign-in through its two steps, the log-in dialog and then the player query. Connected
// and Connecting must both be settled at the end, whichever step went wrong.
TEST_F(SocialClientTest, SignInOutcomes)
{
    struct Case
    {
        const char* name;
        Outcome login;
        // Only reached when the log-in succeeds; the cancelled and failed log-ins leave it unused.
        std::string playerReply;  // "" with an error outcome of the graph
        Outcome graph;
        std::vector<std::string> events;
        bool connected;
        bool reported;
    };
    // Where the log-in itself does not succeed, one event is raised and nothing is reported. Once
    // it has succeeded, a bad player answer raises "failed" and then "disconnected", because the
    // client has to undo the log-in, and it is reported. An empty answer without an error counts
    // as bad too.
    const Case cases[] = {
        {"signed in",
         Outcome::Success(),
         test_support::PlayerReply("7"),
         Outcome::Success(),
         {"connected"},
         true,
         false},
        {"cancelled", Outcome::Cancel(), "", Outcome::Success(), {"cancelled"}, false, false},
        {"log-in failed", Outcome::Failure(), "", Outcome::Success(), {"failed"}, false, false},
        {"player query failed",
         Outcome::Success(),
         "",
         Outcome::Failure("boom"),
         {"failed", "disconnected"},
         false,
         true},
        {"player without an id",
         Outcome::Success(),
         R"({"name":"Nobody"})",
         Outcome::Success(),
         {"failed", "disconnected"},
         false,
         true},
        {"neither error nor answer",
         Outcome::Success(),
         "",
         Outcome::Success(),
         {"failed", "disconnected"},
         false,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same client serves all rows, and the Disconnect at the end of a round can raise an
        // event of its own, so both lists are cleared before the next.
        events.clear();
        reports.clear();
        auto& social = FakeSocialInPlace();
        social.loggedIn = false;
        social.graph = {{"/me", c.playerReply}};
        social.script.Once("LogIn", c.login);
        social.script.Once("GraphGet", c.graph);
        Initialise();
        FacebookClass::Obj()->Connect();
        Pump();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(FacebookClass::Obj()->Connected(), c.connected);
        EXPECT_FALSE(FacebookClass::Obj()->Connecting());
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            // The token's length goes into the report, never the token.
            EXPECT_NE(reports[0].find("accessTokenLength: 10,"), std::string::npos) << reports[0];
            EXPECT_EQ(reports[0].find(social.tokenString), std::string::npos);
        }
        FacebookClass::Obj()->Disconnect();
    }
}

TEST_F(SocialClientTest, FriendPages)
{
    const std::string graph = platform::DesktopSocialNetwork::kGraphAddress;
    // Starts with the graph's own address, because the client follows a next link only if it stays
    // on the graph.
    const std::string page2 = graph + "10001/friends?after=2";
    // With an empty inNext the paging part is left out altogether, which marks the last page.
    auto friendsPage = [](const std::string& inFriends, const std::string& inNext)
    {
        return R"({"data":[)" + inFriends + "]" +
               (inNext.empty() ? std::string() : R"(,"paging":{"next":")" + inNext + R"("})") + "}";
    };
    auto friendOf = [](const std::string& inId, const std::string& inName)
    { return R"({"id":")" + inId + R"(","name":")" + inName + R"(","picture":{"data":{"url":"p)" + inId + R"("}}})"; };
    struct Case
    {
        const char* name;
        std::string firstNext;
        std::string secondNext;
        std::vector<std::string> ids;
        size_t queries;
        bool reported;
    };
    // The first page holds 1 Bea and 2 Dot, the second 3 Bea and 4 Cy. Sorted by name over both
    // pages this gives 1, 3, 4, 2, with the two Beas in order of arrival. A page that names itself
    // is not asked for again, and a link off the graph is not followed; both are reported, and the
    // friends read so far are kept.
    const Case cases[] = {
        // Equal names keep the order they came in.
        {"two pages, ordered by name", page2, "", {"1", "3", "4", "2"}, 2, false},
        {"a page naming itself again", page2, page2, {"1", "3", "4", "2"}, 2, true},
        {"a next page off the graph", "https://elsewhere.invalid/p", "", {"1", "2"}, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& social = FakeSocialInPlace();
        social.loggedIn = true;
        social.graph = {{"/me", test_support::PlayerReply("10001")},
                        {page2, friendsPage(friendOf("3", "Bea") + "," + friendOf("4", "Cy"), c.secondNext)},
                        {"10001/friends", friendsPage(friendOf("1", "Bea") + "," + friendOf("2", "Dot"), c.firstNext)}};
        Initialise();
        FacebookClass::Obj()->Connect();
        Pump();
        // Drops what the sign-in caused, so that the events, reports and queries checked below
        // come from GetFriendProfiles alone.
        events.clear();
        reports.clear();
        social.script.ClearCalls();
        FacebookClass::Obj()->GetFriendProfiles();
        Pump();
        EXPECT_EQ(FacebookClass::Obj()->FriendsPlatformUids(), c.ids);
        EXPECT_EQ(events, std::vector<std::string>{"friends"});
        EXPECT_EQ(Queries().size(), c.queries);
        EXPECT_EQ(reports.size(), c.reported ? 1u : 0u);
        const auto& first = FacebookClass::Obj()->FriendsSocialDataList().front();
        EXPECT_EQ(first->_uid, "f" + c.ids[0]);
        EXPECT_EQ(first->_name, "Bea");
        EXPECT_EQ(first->_pictureUrl, "p" + c.ids[0]);
    }

    // An empty answer is reported and raises nothing; signed out, the lists empty and nothing is asked.
    events.clear();
    reports.clear();
    // The player is still signed in from the last row, so the query does go out and it is the
    // empty answer that gets reported.
    FakeSocialInPlace().graph = {{"10001/friends", ""}};
    FacebookClass::Obj()->GetFriendProfiles();
    Pump();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(reports.size(), 1u);
    FacebookClass::Obj()->Disconnect();
    FakeSocialInPlace().script.ClearCalls();
    // Without a player there is no id to ask with, so the call must send no query; the friends of
    // the last row must be gone as well.
    FacebookClass::Obj()->GetFriendProfiles();
    Pump();
    EXPECT_TRUE(Queries().empty());
    EXPECT_TRUE(FacebookClass::Obj()->FriendsSocialDataList().empty());
}

TEST_F(SocialClientTest, GamesServiceSignIn)
{
    struct Case
    {
        const char* name;
        Outcome outcome;
        std::vector<std::string> events;
        size_t reports;
    };
    const Case cases[] = {
        {"success", Outcome::Success(), {"connected"}, 0},
        {"failure", Outcome::Failure(), {"failed"}, 0},
        {"cancelled", Outcome::Cancel(), {"failed"}, 0},
        // No answer comes after a throw: the sign-in must not stay under way.
        {"thrown", Outcome::Throw("no service"), {"failed"}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the handlers of the previous row along with the service's state. Without it the
        // second row would see "failed" twice.
        test_support::ResetSocial();
        events.clear();
        reports.clear();
        GameServicesClass::ServiceConnectedEvent.Add([this](void*) { events.push_back("connected"); });
        GameServicesClass::ServiceConnectionFailedEvent.Add([this](void*) { events.push_back("failed"); });
        // Scripted before Initialise, because Initialise itself makes the silent sign-in attempt.
        FakeGamesInPlace().script.Once("SignIn", c.outcome);
        GameServicesClass::Initialise([this](const std::string& inMessage, bool) { reports.push_back(inMessage); });
        Pump();
        EXPECT_EQ(FakeGamesInPlace().script.Calls().back(), "SignIn silent");
        // The facade has no event for a cancelled sign-in and raises the failure instead. Of the
        // unsuccessful outcomes only the throw is also reported.
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(GameServicesClass::Connecting());
        EXPECT_EQ(reports.size(), c.reports);
        EXPECT_EQ(GameServicesClass::Authenticated(), c.events[0] == "connected");
    }
}

TEST_F(SocialClientTest, ScoresRoundHalvesToEven)
{
    // Both halves are needed: 2.5 must go down to 2, where rounding away from zero would give 3,
    // and 3.5 must go up to 4, where cutting off the fraction would give 3. Halves are exact in a
    // float, so no error from storage blurs the result.
    for (const auto& [score, reported] : {std::pair{2.5f, 2.0}, {3.5f, 4.0}, {7.4f, 7.0}})
    {
        FakeGamesInPlace().reports.clear();
        GameServicesClass::UpdateLeaderboardScore("lb", score);
        ASSERT_EQ(FakeGamesInPlace().reports.size(), 1u);
        EXPECT_EQ(FakeGamesInPlace().reports[0].value, reported) << score;
    }
}

TEST_F(SocialClientTest, AServiceScreenAskedWhileSignedOutOpensOnceAfterTheNextSignIn)
{
    auto& games = FakeGamesInPlace();
    // Only the first sign-in fails. The request for the leaderboard makes that attempt, and after
    // the failure no screen may open.
    games.script.Once("SignIn", Outcome::Failure());
    GameServicesClass::ShowLeaderboard();
    Pump();
    EXPECT_EQ(games.script.Count("ShowLeaderboards"), 0u);
    GameServicesClass::ShowLeaderboard();  // asked twice: one screen
    GameServicesClass::ShowAchievements();
    Pump();
    // The leaderboard was asked for twice while signed out, before and after the failed attempt,
    // yet opens once; the achievements asked for beside it open as well, so one waiting screen
    // does not push out the other.
    EXPECT_EQ(games.script.Count("ShowLeaderboards"), 1u);
    EXPECT_EQ(games.script.Count("ShowAchievements"), 1u);
    // Another successful sign-in with no screen asked for in between, which would open the
    // leaderboard again if its handler were still registered.
    GameServicesClass::Connect(false);
    Pump();
    EXPECT_EQ(games.script.Count("ShowLeaderboards"), 1u) << "the waiting handler took itself off";
    GameServicesClass::ShowLeaderboard();  // signed in: at once
    // No Pump comes before this check: with the player signed in, the screen opens within the
    // call.
    EXPECT_EQ(games.script.Count("ShowLeaderboards"), 2u);
}

}  // namespace
