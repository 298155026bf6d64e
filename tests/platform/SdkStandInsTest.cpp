/*
 * Exercises the scripted fakes and the desktop versions of the SDK services, which answer through
 * an AnswerQueue and not inside the call. A test therefore calls a service, pumps the queue, and
 * then reads what the callback stored in a local variable. The desktop tests run over a temporary
 * data folder, and what a service remembers is checked by building a second object over the same
 * settings or folder.
 */
#include "TempFolder.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/sdk/DesktopSdks.h"
#include "platform/sdk/FakeSdks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
using namespace platform;

// A post without a count is due in the next pump, and a count of 3 means the third one. "posts"
// runs in pump 1, so the answer it posts there is due in pump 2, before "third" in pump 3.
TEST(AnswerQueue, AnswersRunOnlyInTheirPumpAndLaterPostsWait)
{
    AnswerQueue queue;
    std::vector<std::string> ran;
    queue.Post([&]() { ran.push_back("next"); });
    queue.Post([&]() { ran.push_back("third"); }, 3);
    queue.Post(
        [&]()
        {
            ran.push_back("posts");
            queue.Post([&]() { ran.push_back("posted while pumping"); });
        });
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the call";

    queue.Pump();
    // Comparing the whole list also shows that the answer posted during this pump did not run in
    // it.
    EXPECT_EQ(ran, (std::vector<std::string>{"next", "posts"}));
    queue.Pump();
    EXPECT_EQ(ran.back(), "posted while pumping");
    queue.Pump();
    EXPECT_EQ(ran.back(), "third");
    EXPECT_EQ(queue.Pending(), 0u);
}

// The fakes play each scripted outcome through the queue; the games service's sign-in stands for all.
TEST(FakeSdks, ScriptedOutcomesArriveAfterTheirPumps)
{
    struct Case
    {
        Outcome outcome;
        // For Outcome::None this is the loop's limit of 10, since no answer comes.
        int pumps;  // until the answer
        std::optional<GamesService::SignInStatus> status;
    };
    using S = GamesService::SignInStatus;
    // The number in Failure and Cancel is the count of pumps before the answer, and Success
    // without one takes a single pump. A scripted failure reaches the caller as InternalError.
    const Case cases[] = {
        {Outcome::Success(), 1, S::Success},
        {Outcome::Failure("offline", 2), 2, S::InternalError},
        {Outcome::Cancel(4), 4, S::Canceled},
        {Outcome::None(), 10, std::nullopt},
    };
    for (const auto& c : cases)
    {
        AnswerQueue queue;
        FakeGamesService games(queue);
        games.script.Once("SignIn", c.outcome);
        std::optional<S> answer;
        int pumps = 0;
        games.SignIn(true, [&](S inStatus) { answer = inStatus; });
        // The limit ends the loop for the outcome that never answers; 10 leaves room for the
        // slowest scripted answer, at 4 pumps.
        while (!answer && pumps < 10)
        {
            queue.Pump();
            ++pumps;
        }
        EXPECT_EQ(answer, c.status);
        EXPECT_EQ(pumps, c.pumps);
        // An empty optional compares unequal to Success, so the unanswered case also expects
        // signedIn to be false.
        EXPECT_EQ(games.signedIn, c.status == S::Success);
        EXPECT_EQ(games.script.Calls(), std::vector<std::string>{"SignIn silent"});
    }

    AnswerQueue queue;
    FakeGamesService games(queue);
    // A scripted throw leaves the call itself and does not go through the queue, so nothing may be
    // left pending afterwards.
    games.script.Once("SignIn", Outcome::Throw("no service"));
    EXPECT_THROW(games.SignIn(false, [](S) {}), SdkError);
    EXPECT_EQ(queue.Pending(), 0u);
}

// The override is set once the folder member exists and cleared before that member deletes the
// folder, because a destructor's body runs before its members are destroyed. The queue belongs to
// the fixture, so it outlives the services that a test body makes over it.
class DesktopSdks : public ::testing::Test
{
protected:
    DesktopSdks() { Folders::OverridePersistentDataPath(data.Path()); }
    ~DesktopSdks() override { Folders::ClearOverrides(); }
    TempFolder data;
    AnswerQueue queue;
};

TEST_F(DesktopSdks, SocialUserIsRememberedWithoutItsTokenAndTheGraphPagesItsFriends)
{
    const auto file = data / "settings.txt";
    std::string id;
    {
        auto settings = std::make_shared<SettingsStore>(file);
        std::string friends;
        // Builds "500:Friend 0,501:Friend 1,..." with three entries more than a page holds, so
        // that the list needs exactly two pages.
        for (int i = 0; i < DesktopSocialNetwork::kPageSize + 3; ++i)
            friends += (i ? "," : "") + std::to_string(500 + i) + ":Friend " + std::to_string(i);
        settings->SetString(DesktopSocialNetwork::kFriendsKey, friends);
        DesktopSocialNetwork social(queue, settings);
        EXPECT_FALSE(social.IsLoggedIn());
        bool answered = false;
        social.LogInWithReadPermissions({"public_profile", "user_friends"}, [&](const auto&) { answered = true; });
        EXPECT_FALSE(answered);
        queue.Pump();
        ASSERT_TRUE(answered);
        ASSERT_TRUE(social.CurrentAccessToken());
        // Kept outside the block to compare with the user that is read back from the file later.
        id = social.CurrentAccessToken()->userId;
        const std::string token = social.CurrentAccessToken()->tokenString;
        EXPECT_FALSE(token.empty());
        // The test never calls Save, so the login itself must have written the file by now.
        EXPECT_EQ(Files::ReadText(file)->find(token), std::string::npos) << "the token stays out of the file";

        // The requested limit of 5000 is cut down to kPageSize.
        const auto first = nlohmann::json::parse(social.Answer(id + "/friends?fields=name&limit=5000").rawResult);
        EXPECT_EQ(first["data"].size(), std::size_t(DesktopSocialNetwork::kPageSize));
        // The next address goes back into Answer unchanged, so Answer has to accept the addresses
        // it hands out as well as plain paths.
        const std::string next = first["paging"]["next"];
        const auto second = nlohmann::json::parse(social.Answer(next).rawResult);
        EXPECT_EQ(second["data"].size(), 3u);
        // The second page continues where the first stopped: with 25 on the first page, index 2
        // here is friend 25 + 2 = 27.
        EXPECT_EQ(second["data"][2]["name"], "Friend 27");
        EXPECT_FALSE(second.contains("paging"));

        // An address on another host, even with a valid friends path, and a file address must both
        // give an error and no body.
        for (const std::string& outside : {"https://example.com/" + id + "/friends", std::string("file:///etc/passwd")})
        {
            const auto answer = social.Answer(outside);
            EXPECT_FALSE(answer.error.empty()) << outside;
            EXPECT_TRUE(answer.rawResult.empty());
        }
    }
    auto settings = std::make_shared<SettingsStore>(file);
    DesktopSocialNetwork again(queue, settings);
    EXPECT_TRUE(again.IsLoggedIn());
    EXPECT_EQ(nlohmann::json::parse(again.Answer("/me?fields=name").rawResult)["id"], id);
    again.LogOut();
    // A third store reads the file afresh, so the logout must have reached the disk without a Save
    // from the test.
    EXPECT_FALSE(DesktopSocialNetwork(queue, std::make_shared<SettingsStore>(file)).IsLoggedIn());
}

// Silent sign-in is cancelled until an asked one has succeeded; after that, a new service over the
// same settings signs in silently as the same player.
TEST_F(DesktopSdks, GamesServiceSignsInSilentlyOnlyAfterAnAskedSignIn)
{
    auto settings = std::make_shared<SettingsStore>(data / "settings.txt");
    std::vector<GamesService::SignInStatus> answers;
    const auto record = [&](GamesService::SignInStatus s) { answers.push_back(s); };
    DesktopGamesService first(queue, settings);
    first.SignIn(true, record);
    queue.Pump();
    first.SignIn(false, record);
    queue.Pump();
    // Both services share one store object, so this checks what the settings remember, not what
    // was written to disk.
    DesktopGamesService later(queue, settings);
    later.SignIn(true, record);
    queue.Pump();
    using S = GamesService::SignInStatus;
    EXPECT_EQ(answers, (std::vector<S>{S::Canceled, S::Success, S::Success}));
    EXPECT_EQ(later.PlayerId(), first.PlayerId());
    EXPECT_FALSE(later.PlayerId().empty());
}

TEST_F(DesktopSdks, AnalyticsLinesAreOneJsonObjectEachWhateverTheTexts)
{
    DesktopAnalytics analytics(queue);
    analytics.LogEvent("before_collection");
    analytics.SetCollectionEnabled(true);
    analytics.SetUserId("u1");
    // The text holds a line break, quotes and a byte that is not valid UTF-8. Unescaped, the break
    // would split the record in two, and the JSON library's default dump throws on such a byte.
    const Analytics::Parameter parameters[] = {{"error_message", std::string("line\n\"quoted\"\xff")},
                                               {"id", std::int64_t{-1}}};
    analytics.LogEvent("exception_silent", parameters);
    analytics.LogEvent("ftue_x", "time_taken_since_game_start", 2.5);

    // No pump comes before this read, so the events must be written inside the LogEvent calls.
    const auto text = Files::ReadText(DesktopAnalytics::LogFile());
    ASSERT_TRUE(text);
    std::vector<nlohmann::json> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text->find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(nlohmann::json::parse(text->substr(at, end - at)));
    // Three events were logged, but the first came before collection was enabled and leaves no
    // line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "exception_silent");
    EXPECT_EQ(lines[0]["user"], "u1");
    EXPECT_EQ(lines[0]["parameters"]["id"], -1);
    EXPECT_EQ(lines[1]["parameters"]["time_taken_since_game_start"], 2.5);
}

TEST_F(DesktopSdks, ScheduleAndSharesLiveInTheDataFolder)
{
    {
        DesktopLocalNotifications notifications(queue);
        notifications.RequestPermission();
        EXPECT_EQ(notifications.Permission(), LocalNotifications::PermissionStatus::RequestPending);
        queue.Pump();
        EXPECT_EQ(notifications.Permission(), LocalNotifications::PermissionStatus::Allowed);
        const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1'900'000'000));
        notifications.Schedule({"Play", "Eggs", "icon", when}, "channel");
        notifications.Schedule({"Play", "More eggs", "icon", when}, "channel");
        // Drops the two entries scheduled before it, so only "Last" may be found when the schedule
        // is read again.
        notifications.CancelAll();
        notifications.Schedule({"Play", "Last", "icon", when}, "channel");
    }
    // A new object has only the data folder to learn the schedule from.
    DesktopLocalNotifications reread(queue);
    ASSERT_EQ(reread.List().size(), 1u);
    EXPECT_EQ(reread.List()[0].notification.text, "Last");
    EXPECT_EQ(reread.List()[0].channelId, "channel");

    DesktopShareSheet share(queue);
    for (const std::string name : {"first.jpg", "second.jpg"})
    {
        ASSERT_TRUE(Files::WriteAtomic(data / name, std::string("jpeg of ") + name));
        std::optional<ShareSheet::Result> result;
        share.Share(data / name, "text of " + name, [&](ShareSheet::Result r) { result = r; });
        queue.Pump();
        EXPECT_EQ(result, ShareSheet::Result::Shared);
    }
    auto files = Files::List(DesktopShareSheet::SharesFolder());
    // Sorted so that the comparison does not depend on the order in which the folder is listed.
    std::sort(files.begin(), files.end());
    // Each share leaves the picture and a text file beside it, and the second share has replaced
    // both files of the first.
    EXPECT_EQ(files, (std::vector<std::string>{"second.jpg", "second.jpg.txt"}));
    EXPECT_EQ(Files::ReadText(DesktopShareSheet::SharesFolder() / "second.jpg.txt"), "text of second.jpg");
}

TEST_F(DesktopSdks, PlaceholderVideoRewardsBeforeItClosesWithoutAWindow)
{
    DesktopMobileAds ads(queue);
    std::shared_ptr<MobileAds::FullScreenAd> video;
    ads.LoadRewarded("unit", "", [&](auto inAd, auto) { video = inAd; });
    // The ad arrives through the queue, at the latest with pump number kFillPumps.
    for (int i = 0; i < DesktopMobileAds::kFillPumps; ++i)
        queue.Pump();
    ASSERT_TRUE(video && video->CanShow());
    std::vector<std::string> events;
    video->onOpened = [&]() { events.push_back("opened"); };
    video->onClosed = [&]() { events.push_back("closed"); };
    video->Show([&](const MobileAds::Reward&) { events.push_back("reward"); });
    // The ad counts as showing as soon as Show returns, before any pump.
    EXPECT_TRUE(ads.FullScreenShowing());
    // The three extra pumps leave room for the closing events, and the exact comparison below
    // would also catch an event that came twice.
    for (int i = 0; i < DesktopMobileAds::kHeadlessPumps + 3; ++i)
        queue.Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward", "closed"}));
    EXPECT_FALSE(ads.FullScreenShowing());
}

}  // namespace
