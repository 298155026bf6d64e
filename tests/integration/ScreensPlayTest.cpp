// The pond screen and the main menu from a real start-up against the stand-in: leaving the pond stops it,
// the menu leads back into it, and the pond screen's riser shows hints one after another.
#include "StartUpFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "pond/FishAnimationClass.h"
#include "pond/PlayerFishClass.h"
#include "screens/ScreenMainMenuClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/TextRiser.h"
#include "state/GeneticsClass.h"

#include <ctime>

namespace
{
class ScreensPlay : public StartUpGame
{
protected:
    // Back from the pond to the menu, once the header is in.
    ScreenMainMenuClass* ToMenu()
    {
        RunFor(1.5);
        engine->systems().input.BackPressed();
        RunFor(1);
        // The cast gives null when some other screen is on top, so callers assert the result
        // before reading the dots.
        return dynamic_cast<ScreenMainMenuClass*>(Top());
    }
    // The counter's text counts only while the dot's object is active. An inactive dot gives
    // "hidden" whatever number its text still holds.
    static std::string Dot(const engine::Ref<engine::Image>& inDot, const engine::Ref<engine::Text>& inCounter)
    {
        return inDot->gameObject()->activeSelf() ? inCounter->text() : "hidden";
    }
    // inCount eggs of the player's koi, the first inReady of them laid long ago.
    void GiveEggs(const std::string& inKoi, int inCount, int inReady)
    {
        const auto now = static_cast<int64_t>(std::time(nullptr));
        server->EditPlayer(device->deviceId,
                           [&](standin::PlayerState& ioPlayer)
                           {
                               // Clearing first makes inCount the exact number of eggs, so a later
                               // call replaces the earlier eggs instead of adding to them.
                               ioPlayer.eggs.clear();
                               // With inCount 7 and inReady 2, eggs 100 and 101 get the creation
                               // time 1000 and eggs 102 to 106 the current Unix time, so just the
                               // first two have finished incubating.
                               for (int i = 0; i < inCount; ++i)
                                   ioPlayer.eggs.push_back({100 + i, inKoi, inKoi, i < inReady ? 1000 : now});
                           });
    }
    // All three conditions must hold for true. Obj is dereferenced without a check, so call this
    // only once the pond exists.
    static bool PondRunning()
    {
        return PondClass::Obj->PondActive() && PondClass::Obj->PondObject()->gameObject()->activeSelf() &&
               !PondClass::Paused();
    }
};
}  // namespace

TEST_F(ScreensPlay, BackLeavesAStoppedPondForTheMenuWhosePondButtonLeadsBack)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(1.5);
    ASSERT_TRUE(PondRunning());
    PlayerFishClass* koi = PondClass::Obj->Fish();
    ASSERT_NE(koi, nullptr);

    engine->systems().input.BackPressed();
    RunFor(1);
    auto* menu = dynamic_cast<ScreenMainMenuClass*>(Top());
    ASSERT_NE(menu, nullptr) << Describe();
    // A stack of one with the menu on top means the pond screen was taken off, not covered. After
    // the pond button the stack holds two, the pond above the menu.
    EXPECT_EQ(ScreenNavigator::Stack().size(), 1u);
    EXPECT_FALSE(PondRunning()) << "the pond is neither drawn nor running under the menu";
    // The clock is sampled, 2 s are run, and the two values must be exactly equal. The same pair
    // of samples after the return must show growth.
    const int32_t stopped = PondClass::GetCurrentTime();
    RunFor(2);
    EXPECT_EQ(PondClass::GetCurrentTime(), stopped) << "the pond's clock stands still";
    EXPECT_EQ(menu->_fishNameLabel->text(), koi->Genetics()->DisplayName());
    EXPECT_TRUE(menu->_fish->gameObject()->activeInHierarchy()) << "the menu shows the koi";

    TapOn(menu->_toPondButton.get());
    RunFor(1.5);
    ASSERT_TRUE(dynamic_cast<ScreenPondClass*>(Top())) << Describe();
    EXPECT_EQ(ScreenNavigator::Stack().size(), 2u);
    EXPECT_TRUE(PondRunning());
    EXPECT_FALSE(menu->_fish->gameObject()->activeInHierarchy());
    const int32_t resumed = PondClass::GetCurrentTime();
    RunFor(1);
    EXPECT_GT(PondClass::GetCurrentTime(), resumed);
    EXPECT_TRUE(GameController::Obj->InputEnabled());

    // The header's menu button leads to the menu as the back key does.
    RunFor(1);
    TapOn(ScreenPondClass::Obj->_backButton);
    RunFor(1);
    // Comparing with the earlier pointer also proves that the same menu screen came back, not a
    // second one.
    EXPECT_EQ(dynamic_cast<ScreenMainMenuClass*>(Top()), menu) << Describe();
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

TEST_F(ScreensPlay, TwoHintsRiseOneAfterTheOther)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(1);
    ASSERT_NE(TextRiser::obj, nullptr) << "the pond screen carries the riser";
    TextRiser::ClearDisplayed();
    TextRiser::Display("first hint");
    TextRiser::Display("second hint");
    // One frame is enough for the riser to take the first hint off the queue, which leaves the
    // second as the only entry.
    Step();
    const auto* text = TextRiser::obj->GetComponent<engine::Text>();
    EXPECT_EQ(text->text(), "first hint");
    EXPECT_EQ(TextRiser::RiserQueue().size(), 1u);
    // Fading in, resting and fading out take 8 s before the next one starts.
    RunFor(TextRiser::FADE_IN_SECONDS + TextRiser::REST_SECONDS + TextRiser::FADE_OUT_SECONDS + 0.2);
    EXPECT_EQ(text->text(), "second hint");
    EXPECT_TRUE(TextRiser::RiserQueue().empty());
    EXPECT_NE(TextRiser::obj->State(), TextRiser::STATE::Complete);
}

TEST_F(ScreensPlay, MenuDotsFollowTheStartDataAndTheTicks)
{
    StartServer(true, standin::Mode::Scripted);
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    // The first launch serves to learn the koi's text forms, which the eggs and gifts below are
    // built from.
    const std::shared_ptr<GeneticsClass> koi = Data().FishList()->front();
    const std::string koiText = koi->ToFullString();
    const std::string koiSub = koi->ToSubString();

    GiveEggs(koiText, 7, 2);
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    ScreenMainMenuClass* menu = ToMenu();
    ASSERT_NE(menu, nullptr) << Describe();
    EXPECT_EQ(Dot(menu->_redDotEggs, menu->_redDotEggsText), "2") << "two of seven eggs are ready";
    EXPECT_EQ(Dot(menu->_redDotInbox, menu->_redDotInboxText), "hidden");
    EXPECT_EQ(Dot(menu->_redDotAchievements, menu->_redDotAchievementsText), "hidden");

    // A tick brings twelve gifts and three awards; the menu shows them when it is next shown.
    TapOn(menu->_toPondButton.get());
    RunFor(1.5);
    std::string inbox;
    // Entries are joined by "|" and differ in their last number: "__", the koi's short text, then
    // "_1000" for the first and "_1011" for the twelfth.
    for (int i = 0; i < 12; ++i)
        inbox += (i ? "|" : "") + std::string("_") + "_" + koiSub + "_" + std::to_string(1000 + i);
    // The value 7 has its three lowest bits set, which agrees with the count of 3 expected on the
    // achievements dot.
    server->QueueTickKeys({{"inboxData", inbox}, {"achievements", "7"}});
    Tick("FRAMERATE|50");
    // The tick must be acknowledged before the inbox is read, or the old data could still be
    // there.
    ASSERT_TRUE(RunUntil([&]() { return Acknowledged(); })) << Describe();
    ASSERT_EQ(Data().Inbox().length(), 12);
    menu = ToMenu();
    ASSERT_NE(menu, nullptr) << Describe();
    // Twelve gifts show as a mark instead of a number, while three awards show as their count.
    EXPECT_EQ(Dot(menu->_redDotInbox, menu->_redDotInboxText), "!");
    EXPECT_EQ(Dot(menu->_redDotAchievements, menu->_redDotAchievementsText), "3");

    // Eight eggs with none ready separate the full case from the ready count: the mark appears
    // although no egg can hatch yet.
    GiveEggs(koiText, 8, 0);
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    menu = ToMenu();
    ASSERT_NE(menu, nullptr) << Describe();
    EXPECT_EQ(Dot(menu->_redDotEggs, menu->_redDotEggsText), "!") << "every egg slot is used";
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}
