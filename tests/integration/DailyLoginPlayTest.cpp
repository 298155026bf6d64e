// The daily login from a real start-up against the stand-in: the day's reward shows 0.5 s after the pond
// starts, Claim shows what was received and closes the daily popup, and broken login data shows nothing.
#include "StartUpFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "pond/FishAnimationClass.h"
#include "popups/PopupClaimRewardsClass.h"
#include "popups/PopupDailyRewardsClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/PulsingButtonClass.h"

namespace
{
class DailyLoginPlay : public StartUpGame
{
protected:
    static PopupDailyRewardsClass* Daily() { return PopupManagerClass::GetPopup<PopupDailyRewardsClass>(); }
    static PopupClaimRewardsClass* Claim() { return PopupManagerClass::GetPopup<PopupClaimRewardsClass>(); }
    // A null popup counts as not showing, so the waits can poll with whatever the manager returns.
    static bool Showing(PopupBaseClass* inPopup) { return inPopup && inPopup->isActiveAndEnabled(); }
    void StartWithLogin(const std::string& inLogin)
    {
        StartServer();
        server->EditPlayer(device->deviceId, [&](standin::PlayerState& ioPlayer) { ioPlayer.login = inLogin; });
        Launch();
    }
};
}  // namespace

TEST_F(DailyLoginPlay, TheDaysRewardShowsAfterTheStartAndClaimShowsWhatWasReceived)
{
    StartServer(true, standin::Mode::Rules, true);
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    EXPECT_FALSE(Showing(Daily())) << "it waits half a second";
    ASSERT_TRUE(RunUntil([]() { return Showing(Daily()); }, 2)) << Describe();
    RunFor(1);
    PopupDailyRewardsClass* daily = Daily();
    EXPECT_EQ(daily->TodaysRewardType(), DailyRewardType::PEARLS);
    EXPECT_EQ(daily->_todaysRewardLabel->text(), "1 Pearl");
    EXPECT_EQ(daily->_weeklyDaysLeftText->text(), "1/7");
    EXPECT_EQ(daily->_monthlyDaysLeftText->text(), "1/30");
    EXPECT_FALSE(daily->_todaysRewardImageBG->gameObject()->activeSelf()) << "no koi background for pearls";

    TapOn(daily->_claimButton);
    // Both halves matter: the claim popup has to be up and the daily one gone.
    ASSERT_TRUE(RunUntil([]() { return Showing(Claim()) && !Showing(Daily()); }, 2)) << Describe();
    PopupClaimRewardsClass* claim = Claim();
    EXPECT_EQ(claim->_todaysRewardText->text(), "1 Pearl");
    // The expected count is read from the client's data at this moment, so it does not depend on
    // the starting pearls.
    EXPECT_EQ(claim->_todaysRewardCountText->text(), "Current Pearls: " + std::to_string(Data().PremiumCurrency()));
    EXPECT_FALSE(claim->_uiKoi->gameObject()->activeSelf());
    EXPECT_FALSE(claim->RayEffectHasSparkles());
    RunFor(1);
    TapOn(claim->_continueButton);
    RunFor(1);
    EXPECT_FALSE(Showing(Claim()));
    EXPECT_TRUE(Errors(true).empty()) << Describe();
}

TEST_F(DailyLoginPlay, AKoiPrizeShowsTheKoiWithSparkles)
{
    // The tenth field, 2~1~3, is the koi. The last broken case below also starts with 1^8^0^7 but
    // has no such field.
    StartWithLogin("1^8^0^7^3^7^8^3^30^2~1~3");
    ASSERT_TRUE(RunToStarted()) << Describe();
    ASSERT_TRUE(RunUntil([]() { return Showing(Daily()); }, 2)) << Describe();
    EXPECT_TRUE(Daily()->_todaysRewardImageBG->gameObject()->activeSelf());
    // Claim has not been tapped yet: the claim popup is already filled with the koi while the
    // daily one is showing.
    EXPECT_TRUE(Claim()->RayEffectHasSparkles());
    EXPECT_TRUE(Claim()->_uiKoi->Initialised());
    EXPECT_FALSE(Claim()->_todaysRewardCountText->gameObject()->activeSelf());
}

TEST_F(DailyLoginPlay, BrokenLoginDataSendsItsReportAndShowsNothing)
{
    struct Case
    {
        const char* login;
        const char* report;
    };
    // A login needs at least nine values. The first case has four; the next two have nine, with x
    // in second and 99 in fourth place.
    const Case cases[] = {
        {"1^0^1^7", "daily login data: 1^0^1^7 does not have all the values required to process."},
        {"1^x^1^7^1^7^8^1^30", "daily login data: 1^x^1^7^1^7^8^1^30, has an invalid index."},
        {"1^0^1^99^1^7^8^1^30", "daily login data: 1^0^1^99^1^7^8^1^30, has an invalid index."},
        // A koi prize without its koi fails the koi check and the claim popup refuses it.
        {"1^8^0^7^1^7^8^1^30", "daily login data: 1^8^0^7^1^7^8^1^30, is missing art assets: False False True True "
                               "True True"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.login);
        StartWithLogin(c.login);
        // Broken login data must not hold up the start itself.
        ASSERT_TRUE(RunToStarted()) << Describe();
        // Well beyond the half second after which a good login shows, so a missing popup means it
        // was refused.
        RunFor(1.5);
        EXPECT_FALSE(Showing(Daily()));
        const auto silent = Errors(true);
        // Other silent reports may be there too; one exact match is enough.
        const bool reported = std::any_of(silent.begin(), silent.end(),
                                          [&](const GameClass::ReportedError& e) { return e.message == c.report; });
        EXPECT_TRUE(reported) << Describe();
        // The run ends before its server goes, and each case begins with a fresh server.
        EndRun();
        server->Stop();
        server.reset();
    }
}
