/*
 * Runs the game's egg notification update against a fake notification service and checks what ends
 * up scheduled. The fixture swaps the fake in, starts the game and empties the egg list; a test
 * then adds eggs with a chosen time left, triggers an update and compares what the fake recorded.
 * The first test calls the update directly, the second goes through the permission request, whose
 * answer arrives only while answers are pumped and frames are stepped.
 */
#include "StateFixture.h"
#include "platform/Services.h"
#include "platform/sdk/FakeSdks.h"
#include "services/NotificationProviders.h"
#include "state/EggDataClass.h"

#include <chrono>

namespace
{
using platform::LocalNotifications;

class EggNotificationsTest : public StateTest
{
protected:
    EggNotificationsTest()
    {
        // The fake has to be in place before Start(), so that whatever the start schedules already
        // goes to it.
        platform::Services::UseNotifications(fake);
        Start(MinimalReply());
        Data().EggList()->clear();
    }
    ~EggNotificationsTest() override
    {
        // Answers still waiting belong to the fake that goes.
        platform::Services::Answers().Clear();
        platform::Services::UseNotifications(nullptr);
    }

    // An egg with that many seconds of its 6 hours left (0: ready).
    void AddEgg(int inSecondsLeft)
    {
        // Has to match what the two parents below give: patterns 0 and 1 mean 21600 seconds.
        const int incubation = 21600;
        const int now = game->ServerTimeNow();
        const std::string parent = "1~0~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2~0";
        const std::string partner = "2~1~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2~0";
        // With 300 seconds left the egg was created 21300 seconds ago. A ready egg is put 100
        // seconds past its time, so it does not sit on the edge.
        const int created = now - incubation + inSecondsLeft - (inSecondsLeft == 0 ? 100 : 0);
        Data().EggList()->push_back(std::make_shared<EggDataClass>(++_egid, parent, partner, created));
    }
    // Each notification as its text and its seconds from now.
    std::vector<std::pair<std::string, int>> Schedule() const
    {
        std::vector<std::pair<std::string, int>> out;
        const auto now = std::chrono::system_clock::now();
        for (const auto& s : fake->scheduled)
        {
            // The cast cuts fractions off, so a notification set for 3600 may read 3599 here;
            // (3599 + 5) / 10 * 10 brings it back to 3600.
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(s.notification.fireTime - now);
            // Rounded to tens, the seconds of the test's own run aside.
            out.emplace_back(s.notification.text, static_cast<int>((seconds.count() + 5) / 10 * 10));
        }
        return out;
    }

    // Initialised before the constructor body runs, which hands it to the services. It shares
    // their answer queue, so PumpAnswers() delivers its answers.
    std::shared_ptr<platform::FakeLocalNotifications> fake =
        std::make_shared<platform::FakeLocalNotifications>(platform::Services::Answers());
    int _egid = 100;
};

const std::string kAll = "All your eggs are ready to hatch!";
const std::string kOne = "Your Koi egg is about to hatch!";

TEST_F(EggNotificationsTest, AtMostTwoNotificationsFollowTheEggs)
{
    struct Case
    {
        std::vector<int> secondsLeft;
        std::vector<std::pair<std::string, int>> scheduled;
    };
    // With 100, 500 and 300 seconds left the first egg gets kOne, the last gets kAll and the
    // middle one nothing. Ready eggs are passed over while another still incubates; if all are
    // ready, one reminder comes after 85800 seconds, or 23 hours 50 minutes.
    const Case cases[] = {
        {{3600}, {{kAll, 3600}}},
        {{100, 500, 300}, {{kOne, 100}, {kAll, 500}}},
        {{0, 200}, {{kAll, 200}}},
        {{0, 0}, {{kAll, 85800}}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        Data().EggList()->clear();
        for (int seconds : c.secondsLeft)
            AddEgg(seconds);
        // A leftover that the update has to remove; otherwise it would show up in Schedule() and
        // break the comparison.
        fake->scheduled.push_back({0, {"old", "old", "", {}}, "old"});
        fake->script.ClearCalls();
        game->UpdateEggReadyNotifications();
        EXPECT_EQ(Schedule(), c.scheduled) << testing::PrintToString(c.secondsLeft);
        ASSERT_FALSE(fake->script.Calls().empty());
        EXPECT_EQ(fake->script.Calls().front(), "CancelAll") << "cancelled before anything is scheduled";
        for (const auto& s : fake->scheduled)
        {
            EXPECT_EQ(s.channelId, AndroidNotificationProvider::CHANNEL_ID);
            EXPECT_EQ(s.notification.title, "Play");
            EXPECT_EQ(s.notification.smallIcon, GameClass::NOTIFICATION_ICON_NAME);
        }
    }
}

TEST_F(EggNotificationsTest, TheScheduleIsRebuiltOnceThePermissionIsAnsweredWhateverTheAnswer)
{
    AddEgg(3600);
    for (const auto& answer : {platform::Outcome::Failure(), platform::Outcome::Success(3)})
    {
        // The first pass leaves its own schedule behind, which would hide a missing rebuild in the
        // second.
        fake->scheduled.clear();
        fake->script.Once("RequestPermission", answer);
        game->UpdateLocalNotifications();
        EXPECT_TRUE(fake->scheduled.empty()) << "nothing before the answer";
        // Two frames more than the answer's delay: Success(3) gets five, enough for the answer to
        // arrive and the waiting routine to go on.
        for (int frame = 0; frame < answer.afterPumps + 2; ++frame)
        {
            platform::Services::PumpAnswers();
            harness.Step();
        }
        EXPECT_EQ(Schedule(), (std::vector<std::pair<std::string, int>>{{kAll, 3600}}));
    }

    // Without notifications the permission routine never answers, so nothing is rebuilt.
    game->NotificationProvider(std::make_unique<DummyNotificationProvider>());
    fake->scheduled.clear();
    fake->script.ClearCalls();
    game->UpdateLocalNotifications();
    for (int frame = 0; frame < 5; ++frame)
    {
        platform::Services::PumpAnswers();
        harness.Step();
    }
    // Not even CancelAll was called in those five frames.
    EXPECT_TRUE(fake->script.Calls().empty());
}

}  // namespace
