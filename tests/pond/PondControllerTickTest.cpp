// The pond's slower duties on the manual clock: the server's word that no mate comes through a real
// tick reply, the koi's level-ups with their risers, panels and first-time events, the two timed
// hints, and touch steering under the interface.

#include "PondControllerFixture.h"
#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "popups/infopanels/InfoPanelAccountLoginClass.h"
#include "popups/infopanels/InfoPanelEggsListFullClass.h"
#include "popups/infopanels/InfoPanelLevelUpClass.h"
#include "services/FacebookClass.h"
#include "state/GemProgressDataClass.h"

#include <algorithm>
#include <any>
#include <functional>

using pond_controller::KoiJson;

namespace
{
int Count(const std::vector<std::string>& inList, const std::string& inValue)
{
    return static_cast<int>(std::count(inList.begin(), inList.end(), inValue));
}

// The first time each text rose, in pond milliseconds; -1: never.
struct Watch
{
    std::vector<std::string> texts;
    std::vector<int32_t> at;

    explicit Watch(std::vector<std::string> inTexts) : texts(std::move(inTexts)), at(texts.size(), -1) {}
    void Look()
    {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (at[i] < 0 && Count(TextRiser::Displayed(), texts[i]) > 0)
                at[i] = PondClass::GetCurrentTime();
    }
};
}  // namespace

struct EggsFullCase
{
    int dragonPoints;
    int shown;  // of two refusals
};

class EggsFullTest : public PondControllerTest, public ::testing::WithParamInterface<EggsFullCase>
{
};

// The server refuses a partner twice because the egg list is full: a player with many dragon points
// is told once per run, one with few every time.
TEST_P(EggsFullTest, FromTheTickReply)
{
    const EggsFullCase& c = GetParam();
    const std::string riser = "No mate will come if your eggs list is full.";
    StartWith({KoiJson(1), KoiJson(2)}, c.dragonPoints);
    Frames(5);
    TickAndReply("partner=EggSlotsFull|1");
    TickAndReply("partner=EggSlotsFull|1");
    EXPECT_EQ(Count(TextRiser::Displayed(), riser), c.shown);
    EXPECT_EQ(Count(AudioClass::Played(), "Ondu_UI_EggsFull"), c.shown);
    auto* panel = pondScreen.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelEggsListFullClass>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->SecondsToStartMinimiseAfterFadeIn(), 3.0f);
    // A second notice refreshes the one panel.
    EXPECT_EQ(pondScreen.InfoPanelController()->GetAllInfoPanelsOfType<InfoPanelEggsListFullClass>().size(), 1u);
    EXPECT_EQ(pond->FishPartner(), nullptr);
    EXPECT_TRUE(Errors(false).empty());
}

INSTANTIATE_TEST_SUITE_P(DragonPoints, EggsFullTest,
                         ::testing::Values(EggsFullCase{12, 1}, EggsFullCase{9, 2}, EggsFullCase{5, 2}),
                         [](const ::testing::TestParamInfo<EggsFullCase>& inInfo)
                         { return std::to_string(inInfo.param.dragonPoints) + "DragonPoints"; });

TEST_F(PondControllerTest, ALevelGainedShowsItsRiserPanelAndFirstTimeEvent)
{
    struct Case
    {
        int fid;
        int level;
        const char* riser;  // none: no riser
        const char* ftue;   // none: no event
        float panelDelay;
    };
    const Case cases[] = {
        {1, 2, "Congratulations \n your koi has gained a level.", nullptr, 167.0f},
        {0, 2, "Congratulations \n your koi has gained a level.", "ftue_fid0_gainLvl2", 3.0f},
        {0, 3, nullptr, "ftue_fid0_gainLvl3", 3.0f},
        {0, 4, "Your koi is now an adult \n it can now breed.", "ftue_fid0_gainLvl_Adult", 3.0f},
        {2, 5, nullptr, nullptr, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fid) + " to level " + std::to_string(c.level));
        // Each case starts without the panel of the one before.
        if (auto* before = pondScreen.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelLevelUpClass>())
            pondScreen.InfoPanelController()->DestroyPanel(before);
        // One point short of the level, with the level's points unspent.
        StartWith({KoiJson(c.fid, GeneticsClass::MinXpFromLevel(c.level)), KoiJson(7)});
        // Activated twice, the pond still hears each level once.
        pond->OnPondActivated();
        Frames(2);
        TextRiser::ClearDisplayed();
        AudioClass::ClearPlayed();
        test_support::FakeAnalyticsInPlace().events.clear();
        auto koi = game->GameData()->CurrentPondFish();
        ASSERT_EQ(koi->Level(), c.level - 1);
        koi->GainXp(1);
        ASSERT_EQ(koi->Level(), c.level);
        EXPECT_EQ(TextRiser::Displayed(), c.riser ? std::vector<std::string>{c.riser} : std::vector<std::string>{});
        std::vector<std::string> events;
        for (const auto& e : test_support::FakeAnalyticsInPlace().events)
            if (e.name.rfind("ftue_", 0) == 0)
                events.push_back(e.name);
        EXPECT_EQ(events, c.ftue ? std::vector<std::string>{c.ftue} : std::vector<std::string>{});
        auto* panel = pondScreen.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelLevelUpClass>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->SecondsToStartMinimiseAfterFadeIn(), c.panelDelay);
        EXPECT_EQ(pondScreen.InfoPanelController()->GetAllInfoPanelsOfType<InfoPanelLevelUpClass>().size(), 1u);
        EXPECT_EQ(Count(AudioClass::Played(), "Ondu_SFX_LevelUp"), 1);
        EXPECT_EQ(pond->LevelUpNeverEverClicked(), c.fid == 1);
    }
}

// The first koi's first level-up and its first need to craft gems start hints that rise on the first
// pond tick after their times and end in an alert that pauses the pond.
TEST_F(PondControllerTest, TheHintsRiseAndAlertAtTheirTimes)
{
    ScreenPanelBaseClass& details = fishDetails;
    struct Case
    {
        const char* name;
        bool levelUp;  // else the gems need crafting
        const char* riser;
        int32_t riserAfter;
        const char* alert;
        int32_t alertAfter;
    };
    const Case cases[] = {
        {"level up", true, "Tap the 'Level up' notification below.", 12000,
         "By leveling up, you have earned new Ability points. Let's go spend them!", 25000},
        {"gem button", false, "Tap the bouncing 'Gem' button below.", 35000,
         "You have eaten enough to craft a gem! Let's get crafting!", 45000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AlertManager::DestroyAll();
        TextRiser::ClearDisplayed();
        StartWith({KoiJson(1, GeneticsClass::MinXpFromLevel(2)), KoiJson(2)});
        Frames(2);
        const int32_t start = PondClass::GetCurrentTime();
        auto koi = game->GameData()->CurrentPondFish();
        if (c.levelUp)
            koi->GainXp(1);
        else
            pond->GemsNeedToBeCrafted(*koi->Gems());
        Watch risers({c.riser});
        AlertClass* alert = nullptr;
        int32_t alertAt = -1;
        for (int i = 0; i < 1000 && !alert; ++i)
        {
            Frame(0.05);
            risers.Look();
            if (AlertClass* top = AlertManager::TopAlert())
            {
                alert = top;
                alertAt = PondClass::GetCurrentTime();
            }
        }
        // A pond tick runs every 500 ms or a frame more.
        EXPECT_GT(risers.at[0] - start, c.riserAfter);
        EXPECT_LE(risers.at[0] - start, c.riserAfter + 550);
        ASSERT_NE(alert, nullptr);
        EXPECT_GT(alertAt - start, c.alertAfter);
        EXPECT_LE(alertAt - start, c.alertAfter + 550);
        EXPECT_EQ(alert->Message(), c.alert);
        EXPECT_EQ(alert->Title(), std::optional<std::string>("Hint"));
        EXPECT_EQ(alert->AlertType(), AlertClass::Type::ALERT_INFO);
        EXPECT_TRUE(PondClass::Paused());
        // The alert comes once.
        Frames(20);
        EXPECT_EQ(AlertManager::OpenAlerts().size(), 1u);
        EXPECT_EQ(Count(TextRiser::Displayed(), c.riser), 1);
        alert->ButtonClicked(0);
        if (c.levelUp)
        {
            EXPECT_EQ(navigator->screenNavigator()->activeScreen(), &details);
            EXPECT_EQ(std::any_cast<std::shared_ptr<GeneticsClass>>(game->GameData()->Context), koi);
            // The panel is on its way out (it fades, or goes once the running movement ends).
            const auto* levelUp = pondScreen.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelLevelUpClass>();
            EXPECT_TRUE(!levelUp || levelUp->CurrentPanelState() == InfoPanelClass::PanelState::PendingRemoval ||
                        levelUp->CurrentTransitionState() == InfoPanelClass::TransitionState::FadingOut);
        }
        EXPECT_FALSE(pond->LevelUpNeverEverClicked());
        EXPECT_FALSE(pond->GemsButtonNeverEverClicked());
        PondClass::Paused(false);
    }
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(PondControllerTest, ATouchSteersOnlyFromTheWaterAndTheMarkerOnlyShowsWhenTheKoiMayGo)
{
    StartWith({KoiJson(1), KoiJson(2)});
    Frames(2);
    auto* events = engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    // A button over the whole screen, shown only where a case wants the finger to land on it.
    auto* canvas = engine::SceneObject::CreateUI("Canvas")->AddComponent<engine::Canvas>();
    engine::SceneObject* button = engine::SceneObject::CreateUI("Button", canvas->transform());
    auto* rect = static_cast<engine::RectTransform*>(button->transform());
    rect->anchorMin({0, 0});
    rect->anchorMax({1, 1});
    rect->sizeDelta({});
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();
    button->SetActive(false);
    const engine::Vector3 water = pond->MainCamera()->WorldToScreenPoint({0.0f, 200.0f, 0.0f});
    const engine::Vector2 finger{water.x, water.y};

    struct Case
    {
        const char* name;
        std::function<void()> before;  // ahead of the finger's first frame
        std::function<void()> during;  // after it
        bool steers;
        bool marker;
    };
    const Case cases[] = {
        {"on the water", [] {}, [] {}, true, true},
        {"begun on a button", [&] { button->SetActive(true); }, [] {}, false, false},
        {"begun on the water, dragged over a button", [] {}, [&] { events->SetSelectedGameObject(button); }, true,
         true},
        {"under an alert",
         [] { AlertManager::ShowAlertOk("open", std::nullopt, AlertClass::Type::ALERT_INFO, nullptr, nullptr, true); },
         [] {}, true, false},
        // The pond stops under another screen.
        {"with another screen on top", [&] { navigator->screenNavigator()->ResetStackToScreen("MainMenu"); }, [] {},
         false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pond->ClickTap()->Hide();
        c.before();
        harness.Touch(finger);
        Frame();
        c.during();
        Frames(3);
        EXPECT_EQ(pond->PondTouchClickOrDrag(), c.steers);
        EXPECT_EQ(pond->ClickTap()->Visible(), c.marker);
        harness.Release();
        Frames(2);
        EXPECT_FALSE(pond->PondTouchClickOrDrag());
        button->SetActive(false);
        events->SetSelectedGameObject(nullptr);
        AlertManager::DestroyAll();
        navigator->screenNavigator()->ResetStackToScreen("MainMenu");
        navigator->screenNavigator()->Push("Pond");
    }
}

// The first game's prey-tap hint counts the frames of a finger held off prey: 20 or fewer never rise;
// past 35 s of pond time the first riser, past 60 s and 30 frames the second, which ends the hint.
TEST_F(PondControllerTest, ThePreyTapHintRisesForAFingerHeldOffPrey)
{
    struct Row
    {
        double waitSeconds;  // pond time before the finger goes down
        int framesSeen;      // with the finger down, the last one that of its lift
        std::vector<std::string> risen;
        bool stillRunning;
    };
    const std::string first = "Tap once on a prey to chase them";
    const std::string second = "Try tapping once on a prey to chase them";
    const Row rows[] = {
        {0.0, 21, {}, true},
        {36.0, 20, {}, true},
        {36.0, 21, {first}, true},
        {61.0, 31, {first, second}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.waitSeconds) + " s, " + std::to_string(row.framesSeen) + " frames");
        TextRiser::ClearDisplayed();
        StartWith({KoiJson(1, 0)});
        ASSERT_TRUE(pond->PreyNeverEverClicked());
        Frames(static_cast<int>(row.waitSeconds * 10), 0.1);
        const engine::Vector3 water = pond->MainCamera()->WorldToScreenPoint({0.0f, 250.0f, 0.0f});
        harness.Touch({water.x, water.y});
        Frames(row.framesSeen - 1);
        ASSERT_EQ(pond->PreyTouched(), nullptr);
        harness.Release();
        Frames(3);
        std::vector<std::string> risen;
        for (const std::string& text : TextRiser::Displayed())
            if (text == first || text == second)
                risen.push_back(text);
        EXPECT_EQ(risen, row.risen);
        EXPECT_EQ(pond->PreyNeverEverClicked(), row.stillRunning);
    }
}

// Once the social sign-ins have settled, a player whose account is more than a day old and linked to
// nothing is invited to sign in.
TEST_F(PondControllerTest, TheSignInPanelComesForAnOldAccountLinkedToNothing)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> keys;
        bool panel;
    };
    // The server's time is 1000000.
    const Case cases[] = {
        {"two days old", {{"created", "827200"}}, true},
        {"half a day old", {{"created", "956800"}}, false},
        {"linked to the social network", {{"created", "827200"}, {"FacebookUid", "fb7"}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sign-in panel, unless it is only waiting to go (a panel still moving goes once its movement
        // ends).
        auto live = [&]() -> InfoPanelAccountLoginClass*
        {
            for (auto* p : pondScreen.InfoPanelController()->GetAllInfoPanelsOfType<InfoPanelAccountLoginClass>())
                if (p->CurrentPanelState() != InfoPanelClass::PanelState::PendingRemoval)
                    return p;
            return nullptr;
        };
        pondScreen.InfoPanelController()->RemoveUniqueInfoPanel<InfoPanelAccountLoginClass>();
        PondClass::Initialise(pond);
        StartWith({KoiJson(1), KoiJson(2)}, 0, c.keys);
        EXPECT_EQ(live(), nullptr);
        FacebookClass::Obj()->FacebookDisconnected.Invoke(nullptr);
        auto* panel = live();
        EXPECT_EQ(panel != nullptr, c.panel);
        // It asks once.
        FacebookClass::Obj()->FacebookConnectedHandler.Invoke(nullptr);
        if (panel)
        {
            EXPECT_EQ(live(), panel);
        }
    }
}

// Halfway through a level an adult koi's progress goes to the server at once.
TEST_F(PondControllerTest, AnAdultKoiHalfwayThroughALevelTicksAtOnce)
{
    for (const int level : {3, 4, 6})
    {
        SCOPED_TRACE(level);
        const int low = GeneticsClass::MinXpFromLevel(level) + 1;
        const int high = GeneticsClass::MinXpFromLevel(level + 1) + 1;
        StartWith({KoiJson(1, low), KoiJson(2)});
        Frames(2);
        auto koi = game->GameData()->CurrentPondFish();
        ASSERT_EQ(koi->Level(), level);
        const int before = game->CommunicationsTicksRequested();
        koi->GainXp((high - low) / 2 + 1);
        ASSERT_EQ(koi->Level(), level);
        EXPECT_EQ(game->CommunicationsTicksRequested() - before, level > 3 ? 1 : 0);
    }
}

namespace
{
// A screen whose first showing fails.
class BrokenScreen : public ScreenPanelBaseClass
{
protected:
    void Initialise() override { throw std::runtime_error("the screen's layout is missing"); }
};
}  // namespace

// A push from the pond that fails, for a name no screen has or for a screen that cannot be shown, leaves
// the pond screen on top, running and taking input; the next push still slides.
TEST_F(PondControllerTest, AFailedPushFromThePondLeavesItRunning)
{
    Screen<BrokenScreen>("Screen_Broken");
    StartWith({KoiJson(1), KoiJson(2)});
    for (const char* name : {"Nowhere", "Broken"})
    {
        SCOPED_TRACE(name);
        const std::size_t errors = Errors(true).size();
        // As the hint alert leaves it.
        PondClass::Paused(true);
        pond->PushScreenFromPond(name);
        EXPECT_EQ(screens.activeScreen(), &pondScreen);
        EXPECT_FALSE(screens.IsInTransition());
        EXPECT_FALSE(PondClass::Paused());
        EXPECT_TRUE(navigator->InputEnabled());
        EXPECT_EQ(Errors(true).size(), errors + 1);
    }
    pond->PushScreenFromPond("FishDetails");
    EXPECT_TRUE(screens.IsInTransition());
    Frames(30);
    EXPECT_EQ(screens.activeScreen(), &fishDetails);
}
