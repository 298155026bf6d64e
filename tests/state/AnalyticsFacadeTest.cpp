/*
 * Checks what the analytics facade hands to the service, using a fake that records events and
 * plays scripted answers. The first two tests cover the shaping of data: parameter values turned
 * into integers or left as text, and milestone names cut and checked. The last one runs the
 * facade's start-up frame by frame and notes when its completion callback fires and when it counts
 * as initialised, which can be two different moments. The facade keeps static state, so that test
 * resets it before each case.
 */
#include "StateFixture.h"
#include "platform/Services.h"
#include "services/FirebaseAnalyticsClass.h"
#include "support/FakeAnalytics.h"

namespace
{
using platform::Analytics;
using platform::Outcome;
using Parameters = std::vector<Analytics::Parameter>;

class AnalyticsFacadeTest : public StateTest
{
protected:
    platform::FakeAnalytics& fake = test_support::FakeAnalyticsInPlace();

    // One frame of the executable: the service's answers, then the engine.
    void Frame(double inSeconds)
    {
        // In this order an answer takes effect before the engine step of the same frame.
        platform::Services::PumpAnswers();
        harness.Step(inSeconds);
    }
};

TEST_F(AnalyticsFacadeTest, CustomEventValuesAreIntegersOnlyWhenTheyReadAsOne)
{
    struct Case
    {
        std::vector<std::string> pairs;
        Parameters sent;
    };
    // Blanks around a number and a leading plus are accepted. 2147483648 is one above the largest
    // 32-bit integer and stays text, although the parameter could hold 64 bits. A pair with an
    // empty name is dropped, and so is a last name without a value.
    const Case cases[] = {
        {{"a", "12", "b", "twelve"}, {{"a", std::int64_t{12}}, {"b", std::string("twelve")}}},
        {{"n", " -3 ", "p", "+7"}, {{"n", std::int64_t{-3}}, {"p", std::int64_t{7}}}},
        {{"big", "2147483648", "half", "1.5", "dash", "-"},
         {{"big", std::string("2147483648")}, {"half", std::string("1.5")}, {"dash", std::string("-")}}},
        {{"", "5", "b", "1"}, {{"b", std::int64_t{1}}}},
        {{"odd"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        fake.events.clear();
        FirebaseAnalyticsClass::LogCustomEvent("custom", c.pairs);
        // The event is logged even when no parameter is left.
        ASSERT_EQ(fake.events.size(), 1u) << testing::PrintToString(c.pairs);
        EXPECT_EQ(fake.events[0].name, "custom");
        EXPECT_EQ(fake.events[0].parameters, c.sent) << testing::PrintToString(c.pairs);
    }

    fake.events.clear();
    FirebaseAnalyticsClass::LogException("404", false, -1);
    ASSERT_EQ(fake.events.size(), 1u);
    EXPECT_EQ(fake.events[0].name, "exception_hard");
    // The message "404" goes through the same conversion as custom values and arrives as an
    // integer.
    EXPECT_EQ(fake.events[0].parameters, (Parameters{{"error_message", std::int64_t{404}}, {"id", std::int64_t{-1}}}));
}

TEST_F(AnalyticsFacadeTest, MilestoneNamesAreCutAndChecked)
{
    const std::string thirty(30, 'm');
    struct Case
    {
        std::string milestone;
        std::string sent;  // "" when nothing is logged
    };
    // A milestone is cut to 27 characters, which makes 32 with "ftue_" in front. The cut comes
    // before the check for bad characters.
    const Case cases[] = {
        {"first_hatch", "ftue_first_hatch"},
        {thirty, "ftue_" + thirty.substr(0, 27)},
        {"with-hyphen", ""},
        {"with blank", ""},
        {thirty + "-", "ftue_" + thirty.substr(0, 27)},  // the bad character lies past the cut
    };
    for (const auto& c : cases)
    {
        fake.events.clear();
        game->AnalyticsTrackFTUE(c.milestone, 12.25f);
        if (c.sent.empty())
        {
            EXPECT_TRUE(fake.events.empty()) << c.milestone;
            continue;
        }
        ASSERT_EQ(fake.events.size(), 1u) << c.milestone;
        EXPECT_EQ(fake.events[0].name, c.sent);
        // 12.25 has an exact float form, so the widened value can be compared for equality.
        EXPECT_EQ(fake.events[0].parameters, (Parameters{{"time_taken_since_game_start", 12.25}}));
    }
}

TEST_F(AnalyticsFacadeTest, StartUpCompletesOnceWithTheAnswerOrAfterTenSeconds)
{
    struct Case
    {
        Outcome answer;
        double completedAt;    // game seconds
        double initialisedAt;  // < 0: never
    };
    // Frames of half a second; an answer after N pumps shows at N / 2 seconds.
    const Case cases[] = {
        {Outcome::Success(3), 1.5, 1.5}, {Outcome::Success(24), 10.0, 12.0},      {Outcome::Failure(), 0.5, -1},
        {Outcome::None(), 10.0, -1},     {Outcome::Throw("no service"), 0.0, -1},
    };
    for (const auto& c : cases)
    {
        FirebaseAnalyticsClass::ResetForNewRun();
        fake.events.clear();
        // Scripted before Initialise, since that call asks for the dependencies.
        fake.script.Once("CheckAndFixDependencies", c.answer);
        int completions = 0;
        double completedAt = -1;
        double initialisedAt = -1;
        FirebaseAnalyticsClass::Initialise("uid-7", [&]() { ++completions; });
        for (double t = 0; t <= 15.0; t += 0.5)
        {
            // Both states are read before the frame runs, so t is the time that has already passed
            // and the first look comes straight after Initialise.
            if (FirebaseAnalyticsClass::Initialized() && initialisedAt < 0)
                initialisedAt = t;
            if (completions && completedAt < 0)
                completedAt = t;
            Frame(0.5);
        }
        EXPECT_EQ(completions, 1);
        EXPECT_NEAR(completedAt, c.completedAt, 0.51);
        // The tolerance is one frame and a little rounding. A case expected never to initialise
        // has -1 on both sides; even a start at 0 would be 1 off and fail.
        EXPECT_NEAR(initialisedAt, c.initialisedAt, 0.51);
        if (c.initialisedAt >= 0)
        {
            EXPECT_EQ(fake.userId, "uid-7");
            EXPECT_TRUE(fake.collectionEnabled);
            EXPECT_EQ(fake.Named(Analytics::EventLogin).size(), 1u);
        }
        else
            EXPECT_TRUE(fake.events.empty());
    }
}

}  // namespace
