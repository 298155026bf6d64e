// The player's social accounts as the game root and state keep them: the ids told to the server, the
// friends list and its server replies, adding and removing friends, the server's friends data and the
// games-service synchronisation.

#include "TickFixture.h"
#include "popups/PopupRestoreGameClass.h"
#include "services/GameFriendsClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "shell/ui/AlertManager.h"
#include "support/FakeSocial.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using test_support::FakeGamesInPlace;
using test_support::FakeSocialInPlace;

// Compared with the requests the fake network recorded, so it has to match the address the game
// asks for.
constexpr const char* FRIENDS_DATA_URL = "http://127.0.0.1:8471/Kelpo/GetServerFriendsData.php";

// Starts a game with the fake social network and games service attached, and gives the tests
// helpers that read back what the game would tell the server and which friends it holds.
class SocialAccountsTest : public TickTest
{
protected:
    // The friends are put into the fake graph under player id 501, so a test must sign in as "501"
    // to receive them. Zed comes first in the answer on purpose, so that a sorted list can be told
    // from one left in the order received.
    SocialAccountsTest()
    {
        Start(MinimalReply());
        // Two friends on the social network: the second plays, under the game uid "u2".
        FakeSocialInPlace().graph = {{"501/friends", R"({"data":[{"id":"601","name":"Zed"},{"id":"602","name":"Bo",)"
                                                     R"("picture":{"data":{"url":"pic602"}}}]})"}};
        game->InitialiseSocialPlatform();
        // Connects the games service to the game root by hand; without it a games sign-in would
        // not reach the handler that records the id and reports achievements and score.
        GameServicesClass::ServiceConnectedEvent.Add([](void*) { GameClass::GameServicesConnectedHandler(); });
        // The condition is never true, so the pump runs its full 3 rounds and clears what the
        // start left waiting.
        test_support::PumpAnswersUntil([] { return false; }, 3);
    }

    // The id actions of the sessions handed to the server so far, in order, and the ticks asked for.
    std::vector<std::string> SentIdActions()
    {
        // Searches the sessions' JSON text rather than their fields, so an id counts only if it
        // would really be sent. Within one session the Facebook ids are listed before the GPG
        // ones, whatever their order in the text.
        std::vector<std::string> out;
        if (const auto* sent = Data().SentSessionQueue())
            for (const auto& session : *sent)
            {
                const std::string json = session->toJSON();
                for (const char* kind : {"SET_FACEBOOK_ID|", "SET_GPG_ID|"})
                    for (size_t at = json.find(kind); at != std::string::npos; at = json.find(kind, at + 1))
                        out.push_back(json.substr(at, json.find('"', at) - at));
            }
        // Checked on each call, so a test that uses this helper must not cause ticks for other
        // reasons, such as a purchase.
        EXPECT_EQ(static_cast<size_t>(game->CommunicationsTicksRequested()), out.size()) << "one tick per change";
        return out;
    }
    // Builds a server answer with just the given fields, so a case can leave a field out
    // altogether as well as give it a bad value.
    static ServerResponseEventArgs Reply(const std::vector<std::pair<std::string, std::string>>& inFields)
    {
        ServerResponseEventArgs args;
        for (const auto& [key, value] : inFields)
            args.data.AddField(key, value);
        return args;
    }
    std::vector<std::string> FriendUids() const
    {
        std::vector<std::string> out;
        for (const auto& profile : game->GameData()->FriendsProfiles())
            out.push_back(profile->_uid.value_or("<none>"));
        return out;
    }
};

TEST_F(SocialAccountsTest, EachIdIsToldOnceAndOnlyWhenItChanges)
{
    test_support::SignInSocial("501");
    EXPECT_EQ(SentIdActions(), std::vector<std::string>{"SET_FACEBOOK_ID|501"});
    EXPECT_EQ(Data().ServerFacebookUid(), "501");
    EXPECT_EQ(Data().PlayerProfile()->_pictureUrl, "https://pictures.invalid/501");
    // The friends came with the sign-in and are named in the client's order.
    EXPECT_EQ(FacebookClass::Obj()->FriendsPlatformUids(), (std::vector<std::string>{"602", "601"}));

    // Signing in again with the id the server has sends nothing but still reads the friends.
    FacebookClass::Obj()->Disconnect();
    // Forgets the calls of the first sign-in, so the 2 queries counted below belong to the second:
    // one for the player and one for the friends.
    FakeSocialInPlace().script.ClearCalls();
    test_support::SignInSocial("501");
    EXPECT_EQ(SentIdActions().size(), 1u);
    EXPECT_EQ(FakeSocialInPlace().script.Count("GraphGet"), 2u);

    test_support::SignInGames("g77");
    // The second sign-in brings the id already told, so it adds neither an action nor a tick.
    test_support::SignInGames("g77");
    EXPECT_EQ(SentIdActions(), (std::vector<std::string>{"SET_FACEBOOK_ID|501", "SET_GPG_ID|g77"}));
}

TEST_F(SocialAccountsTest, FriendReplies)
{
    // Signing in loads the friends' names and pictures, which the server replies below do not
    // carry.
    test_support::SignInSocial("501");
    std::vector<std::string> events;
    Data().EVENT_FRIEND_DATA_UPDATED.Add([&](void*, const FriendDataEventArgs& e)
                                         { events.push_back("updated " + e.FacebookId()); });
    Data().EVENT_FRIEND_NOT_PLAYER.Add([&](void*, const FriendDataEventArgs& e)
                                       { events.push_back("not player " + e.FacebookId()); });
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> reply;
        std::vector<std::string> events;
        std::vector<std::string> friends;
    };
    // The rows build on each other, because the game is not restarted between them. The first
    // saves u2, and each later row must leave exactly that one friend: a repeat adds no second
    // entry, and a reply that is not ok or has no social id neither saves u3 nor raises an event.
    const Case cases[] = {
        {"a playing friend",
         {{"result", "ok"}, {"friends_uid", "u2"}, {"friends_fbid", "602"}},
         {"updated 602"},
         {"u2"}},
        {"added again", {{"result", "ok"}, {"friends_uid", "u2"}, {"friends_fbid", "602"}}, {"updated 602"}, {"u2"}},
        {"not playing",
         {{"result", "ok"}, {"friends_uid", "no_match_found"}, {"friends_fbid", "601"}},
         {"not player 601"},
         {"u2"}},
        {"no social id", {{"result", "ok"}, {"friends_uid", "u3"}}, {}, {"u2"}},
        {"not ok", {{"result", "error"}, {"friends_uid", "u3"}, {"friends_fbid", "603"}}, {}, {"u2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        events.clear();
        game->UpdateServerFriendsData_CompleteHandler(nullptr, Reply(c.reply));
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(FriendUids(), c.friends);
    }
    const auto bo = Data().GetFriend("u2");
    ASSERT_NE(bo, nullptr);
    // The reply held only the ids 'u2' and '602'; the name and picture were looked up in the
    // social friends by 602.
    EXPECT_EQ(bo->_name, "Bo");
    EXPECT_EQ(bo->_pictureUrl, "pic602");

    // A uid held twice loses only the one nearest the end; an unknown uid changes nothing.
    Data().SaveFriendData("u9", "609");
    auto first = Data().FriendsProfiles()[0];
    // Saving the same friend twice adds no second entry, as shown above, so the duplicate is
    // pushed in through a const_cast. The list is now u2, u9, u2. Taking off the last match leaves
    // u2, u9, whereas taking off the first would leave u9, u2.
    const_cast<std::vector<std::shared_ptr<UserProfileClass>>&>(Data().FriendsProfiles()).push_back(first);
    Data().RemoveFriendDataByUid("u2");
    EXPECT_EQ(FriendUids(), (std::vector<std::string>{"u2", "u9"}));
    Data().RemoveFriendDataByUid("nobody");
    EXPECT_EQ(FriendUids(), (std::vector<std::string>{"u2", "u9"}));
}

TEST_F(SocialAccountsTest, AddingAndRemovingFriendsAnswersWithAlerts)
{
    test_support::SignInSocial("501");
    GameFriendsClass::AddFriend("602");
    // An answer about another friend is not this add's.
    game->UpdateServerFriendsData_CompleteHandler(
        nullptr, Reply({{"result", "ok"}, {"friends_uid", "u7"}, {"friends_fbid", "607"}}));
    // The stray reply raises no alert, but its friend is still saved, which is why u7 stands first
    // in the lists further down.
    EXPECT_EQ(AlertManager::TopAlert(), nullptr);
    game->UpdateServerFriendsData_CompleteHandler(
        nullptr, Reply({{"result", "ok"}, {"friends_uid", "u2"}, {"friends_fbid", "602"}}));
    ASSERT_NE(AlertManager::TopAlert(), nullptr);
    EXPECT_EQ(AlertManager::TopAlert()->Message(), "You have added\nBo");
    // Clears the alert so that the next TopAlert() can only be one raised afterwards.
    AlertManager::DestroyAll();
    // The handlers went with their first call: a later refresh shows nothing.
    Data().UpdateFriendsFromSocialData();
    EXPECT_EQ(AlertManager::TopAlert(), nullptr);

    GameFriendsClass::AddFriend("601");
    game->UpdateServerFriendsData_CompleteHandler(
        nullptr, Reply({{"result", "ok"}, {"friends_uid", "no_match_found"}, {"friends_fbid", "601"}}));
    ASSERT_NE(AlertManager::TopAlert(), nullptr);
    EXPECT_EQ(AlertManager::TopAlert()->Message(),
              "Zed is not playing QUILLO.\nWould you like to invite him/her to play this game?");
    // The first button declines, so index 1 sends the invitation. The request is filtered to
    // people who do not have the game yet.
    AlertManager::TopAlert()->ButtonClicked(1);
    EXPECT_EQ(FakeSocialInPlace().appRequests.size(), 1u);
    EXPECT_EQ(FakeSocialInPlace().appRequests[0].filters, std::vector<std::string>{"app_non_users"});
    AlertManager::DestroyAll();

    // Only asks the question and remembers the friend; the list is not touched until the answer
    // comes.
    GameFriendsClass::RemoveFriend(Data().GetFriend("u2"));
    ASSERT_NE(AlertManager::TopAlert(), nullptr);
    EXPECT_EQ(AlertManager::TopAlert()->Message(), "Would you like to remove 'Bo' from your friend's list?");
    // Cut off after the question is shown, so the check has to happen when the answer is given and
    // not when the question is asked.
    device->networkReachable = false;
    AlertManager::TopAlert()->ButtonClicked(1);
    EXPECT_EQ(FriendUids(), (std::vector<std::string>{"u7", "u2"})) << "no network: nothing removed";
    ASSERT_NE(AlertManager::TopAlert(), nullptr);
    EXPECT_EQ(AlertManager::TopAlert()->Message(), "Please connect to the Internet before removing friends.");
    device->networkReachable = true;
    // Calls the answer's handler again without a new RemoveFriend. It still removes u2, so the
    // refusal for lack of network kept the chosen friend.
    GameFriendsClass::RemoveFriendYesHandler();
    EXPECT_EQ(FriendUids(), std::vector<std::string>{"u7"});
}

TEST_F(SocialAccountsTest, ServerFriendsDataIsReusedForTwoSecondsAndKeptWhenTheReplyIsNoList)
{
    int ready = 0;
    game->ServerFriendsDataReadyEvent.Add([&](void*, const auto&) { ++ready; });
    // Returns how many requests one call caused. An empty inReply queues no answer, for calls that
    // are expected to send nothing. The answer takes 0.2 seconds, so the second of frames that
    // follows leaves time for it to arrive and be handled.
    auto ask = [&](const std::string& inReply)
    {
        const size_t before = test_support::RequestsTo(*http, FRIENDS_DATA_URL).size();
        if (!inReply.empty())
            test_support::AnswerPost(*http, FRIENDS_DATA_URL, inReply, 0.2);
        game->GetServerFriendsData(15.0f);
        FramesFor(1.0);
        return test_support::RequestsTo(*http, FRIENDS_DATA_URL).size() - before;
    };
    EXPECT_EQ(ask(R"(result=ok&friends=[{"uid":"u2","fbid":"602","score":40}])"), 1u);
    // The ready event is raised on each of the three calls, whether the data is new, reused or
    // could not be read, so a listener waiting for it is not left hanging.
    EXPECT_EQ(ready, 1);
    ASSERT_EQ(game->ServerFriendsData().size(), 1u);
    EXPECT_EQ(game->ServerFriendsData()[0]["score"], 40);
    EXPECT_EQ(ask(""), 0u) << "fresh data is reused";
    EXPECT_EQ(ready, 2);
    // The first answer was about a second old at the reuse above; with these 2 seconds it passes
    // the two-second limit and the next call goes to the server again.
    FramesFor(2.0);
    EXPECT_EQ(ask("result=ok&friends=nonsense"), 1u);
    EXPECT_EQ(ready, 3);
    EXPECT_EQ(game->ServerFriendsData().size(), 1u) << "the data held before stays";
    // The unreadable list is logged once, and the waiting display is taken down all the same.
    EXPECT_EQ(Errors(true).size(), 1u);
    EXPECT_FALSE(AlertManager::IsWaitingForServer());
}

TEST_F(SocialAccountsTest, ASignInBringsTheServiceInStepWithTheUnlockedAchievementsAndTheScore)
{
    // 0b101 sets bits 0 and 2, so the sign-in must report gp0 and gp2 and leave out gp1. The
    // reports are cleared afterwards, so that only those made by the sign-in are compared.
    Data().AddNewlyUnlockedAchievements(0b101, false);
    FakeGamesInPlace().reports.clear();
    test_support::SignInGames("g77");
    EXPECT_EQ(
        test_support::GamesReports(),
        (std::vector<std::string>{"unlock gp0", "unlock gp2", "score lbDP " + std::to_string(Data().DragonPoints())}));
    EXPECT_EQ(Data().GetAchievementProgress(2), 1.0f);
    EXPECT_EQ(Data().GetAchievementProgress(1), 0.0f);
    // 34 is chosen because an index that wrapped at 32 would land on bit 2, which is set, and
    // wrongly give 1.
    EXPECT_EQ(Data().GetAchievementProgress(34), 0.0f) << "no bit past the mask";
}

}  // namespace

namespace
{
// Entries are separated by "~" and fields by "^"; the first field is the uid and the fourth the
// seconds since the last play. Exactly four fields are needed.
TEST(RestoreGameList, KeepsGamesPlayedOverFiveMinutesAgoOrderedByLastPlay)
{
    struct Case
    {
        const char* list;
        std::vector<std::string> uids;
    };
    // The limit is strict: 300 seconds is dropped and 301 kept. In the last row the empty entry
    // between the two "~" is skipped and the smallest age comes first, so d (301) leads and a
    // (9000) ends. Equal ages come out in reverse of the text: b then c, both at 500, give c then
    // b.
    const Case cases[] = {
        {"", {}},
        {"a^1^2^400~b^1^2^100", {"a"}},
        {"a^1^2^300~b^1^2^301", {"b"}},
        // Three fields, five fields and a fourth field that is no number (1 s) are dropped.
        {"a^1^2~b^1^2^400^9~c^1^2^soon~d^7^8^900", {"d"}},
        {"a^1^2^9000~~b^1^2^500~c^1^2^500~d^1^2^301", {"d", "c", "b", "a"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list);
        // Each call replaces the static list of the one before, so the rows do not add up.
        PopupRestoreGameClass::UpdateDataList(c.list);
        std::vector<std::string> uids;
        for (const auto& game : PopupRestoreGameClass::SortedGames())
            uids.push_back(game->Uid);
        EXPECT_EQ(uids, c.uids);
        EXPECT_EQ(PopupRestoreGameClass::HasData(), !c.uids.empty());
    }
    // The list is static and would otherwise still be there for tests that run later in the same
    // process.
    PopupRestoreGameClass::Reset();
}
}  // namespace
