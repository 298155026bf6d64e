// Social accounts in a real start-up against the rules-mode stand-in, with the social network and the
// games service scripted: the ids reach the server once, the service is brought in step, and friends
// linked on the server start listed under their social names.
#include "StartUpFixture.h"
#include "platform/sdk/FakeSdks.h"
#include "popups/infopanels/InfoPanelNewAchievementClass.h"
#include "screens/ScreenPondClass.h"
#include "services/FacebookClass.h"
#include "services/UserProfileClass.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "standin/Rules.h"
#include "state/GameDataClass.h"

#include <algorithm>

namespace
{
class SocialScenarios : public StartUpGame
{
protected:
    SocialScenarios()
    {
        // The fakes are built by the member initialisers further down, which run before this body,
        // so both pointers are set here.
        platform::Services::UseSocial(social);
        platform::Services::UseGames(games);
        // A returning social player with one friend who plays; the games service signs in silently.
        social->loggedIn = true;
        social->userId = "501";
        social->graph = {{"/me", R"({"id":"501","name":"Ada","picture":{"data":{"url":"pic501"}}})"},
                         {"501/friends", R"({"data":[{"id":"602","name":"Bo","picture":{"data":{"url":"pic602"}}}]})"}};
        games->playerIdOnSignIn = "g77";
    }

    // How many times the sessions this device sent hold inAction.
    size_t SentActions(const std::string& inAction) const
    {
        // Counts by searching the text of the records, so a prefix such as "SET_FACEBOOK_ID"
        // counts whatever id follows it, and two hits in one record count twice. Sessions of other
        // devices are skipped.
        size_t count = 0;
        for (const auto& applied : server->Sessions())
            if (applied.uid == device->deviceId)
                for (size_t at = applied.session.record.find(inAction); at != std::string::npos;
                     at = applied.session.record.find(inAction, at + 1))
                    ++count;
        return count;
    }

    std::shared_ptr<platform::FakeSocialNetwork> social =
        std::make_shared<platform::FakeSocialNetwork>(platform::Services::Answers());
    std::shared_ptr<platform::FakeGamesService> games =
        std::make_shared<platform::FakeGamesService>(platform::Services::Answers());
};

TEST_F(SocialScenarios, AReturningSignInTellsBothIdsOnceAndBringsTheServiceInStep)
{
    StartServer();
    server->EditPlayer(device->deviceId,
                       [](standin::PlayerState& ioPlayer)
                       {
                           // Bits 0 and 3 are set, which gives the two achievement reports
                           // expected at the end; the points give the third, the leaderboard one.
                           ioPlayer.achievements = 0b1001;
                           ioPlayer.dragonPoints = 120;
                       });
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    // The ids are sent after the start has finished, so the server's player is polled until it
    // holds both.
    ASSERT_TRUE(RunUntil(
        [&]
        {
            const auto player = server->Player(device->deviceId);
            return player && player->facebookUid == "501" && player->gameServicesUid == "g77";
        }))
        << Describe();
    // Five more seconds give a second send time to show up before the counts are taken.
    RunFor(5.0);
    EXPECT_EQ(SentActions("SET_FACEBOOK_ID|501"), 1u);
    EXPECT_EQ(SentActions("SET_GPG_ID|g77"), 1u);
    EXPECT_EQ(social->script.Count("LogIn"), 0u) << "a returning player is not asked";
    std::vector<std::string> reports;
    for (const auto& report : games->reports)
        reports.push_back(report.id + " " + std::to_string(static_cast<long long>(report.value)));
    EXPECT_EQ(reports, (std::vector<std::string>{"achievement_first_date 100", "achievement_growing_up 100",
                                                 "leaderboard_dragon_points 120"}));
}

TEST_F(SocialScenarios, FriendsLinkedOnTheServerStartListedUnderTheirSocialNames)
{
    StartServer();
    server->EditPlayer("otherDevice", [](standin::PlayerState& ioPlayer) { ioPlayer.facebookUid = "602"; });
    // The public uid is what the player's friends list holds, so it is read before that list is
    // written below.
    const std::string other = server->Player("otherDevice")->publicUid;
    server->EditPlayer(device->deviceId,
                       [&](standin::PlayerState& ioPlayer)
                       {
                           // Storing the same id that the social network reports is what leaves
                           // the game with no id to send.
                           ioPlayer.facebookUid = "501";
                           ioPlayer.friends = {other};
                       });
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    ASSERT_TRUE(RunUntil([] { return !FacebookClass::Obj()->FriendsPlatformUids().empty(); })) << Describe();
    const auto& friends = GameClass::Obj->GameData()->FriendsProfiles();
    // Must stop the test when it fails, since the next lines index the first friend.
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]->_uid, other);
    EXPECT_EQ(friends[0]->_platformId, "602");
    EXPECT_EQ(friends[0]->_name, "Bo");
    EXPECT_EQ(friends[0]->_pictureUrl, "pic602");
    EXPECT_EQ(SentActions("SET_FACEBOOK_ID"), 0u) << "the server had the id already";
}

TEST_F(SocialScenarios, AchievementsTheServerAnnouncesBringTheirPanelsOnceWithoutRewards)
{
    StartServer();
    server->EditPlayer(device->deviceId,
                       [](standin::PlayerState& ioPlayer)
                       {
                           ioPlayer.achievements = 0b101;
                           // Bits 0 and 2 are both unlocked and new, so two panels are due, with
                           // indices 0 and 2.
                           ioPlayer.achievementsJustUnlocked = 0b101;
                       });
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    // Taken after the start and before the panels are awaited, so a reward paid along with a panel
    // would show as a difference.
    const int32_t pearls = Data().PremiumCurrency();
    auto panels = [] { return ScreenPondClass::Panels()->GetAllInfoPanelsOfType<InfoPanelNewAchievementClass>(); };
    ASSERT_TRUE(RunUntil([&] { return panels().size() == 2; }, 20)) << Describe();
    std::vector<int32_t> indices;
    for (const auto* panel : panels())
        indices.push_back(panel->AchievementIndex());
    // Sorted because the order in which the panels appear is not under test.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 2}));
    RunFor(10.0);
    EXPECT_EQ(panels().size(), 2u) << "announced once";
    EXPECT_EQ(Data().PremiumCurrency(), pearls) << "the server gave any rewards already";
    EXPECT_EQ(Data().GameStartDataAchievements(), 0);
}

}  // namespace
