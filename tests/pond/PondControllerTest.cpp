// The pond controller: resume, rebuild or intro on activation, the pond clock across pauses, the
// frame's order as its neighbours show it, and the frame-rate probe.

#include "PondControllerFixture.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "pond/EggClass.h"
#include "pond/FloorTexturedClass.h"
#include "pond/PondViewportClass.h"
#include "pond/YieldEggAnimationClass.h"
#include "popups/infopanels/InfoPanelAccountLoginClass.h"
#include "popups/infopanels/InfoPanelLevelUpClass.h"
#include "scenes/LevelGaugeLayout.h"
#include "scenes/MatingTemplates.h"
#include "screens/ScreenPondHeaderClass.h"
#include "shell/ui/BackKeyRouter.h"
#include "shell/ui/Gauge.h"
#include "state/EggDataClass.h"
#include "state/PondSessionClass.h"

#include <cmath>

using pond_controller::KoiJson;

TEST_F(PondControllerTest, ReturningResumesTheSameKoiAtTheSameLevelAndRebuildsOtherwise)
{
    struct Case
    {
        const char* name;
        void (*change)(GameDataClass& inData);
        bool resumes;
    };
    const Case cases[] = {
        {"same koi, same level", [](GameDataClass&) {}, true},
        {"same koi, a level later", [](GameDataClass& d) { d.CurrentPondFish()->GainXp(1); }, false},
        {"another koi", [](GameDataClass& d) { d.CurrentPondFish(d.GetFish(2)); }, false},
    };
    StartWith({KoiJson(1), KoiJson(2)});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Frames(3);
        PlayerFishClass* before = pond->Fish();
        ASSERT_NE(before, nullptr);
        int resets = 0;
        const auto id = PondClass::PondResetEvent.Add([&resets](PondClass*) { ++resets; });
        pond->SetPondActive(false);
        EXPECT_TRUE(PondClass::Paused());
        c.change(*game->GameData());
        pond->SetPondActive(true);
        PondClass::PondResetEvent.Remove(id);
        EXPECT_FALSE(PondClass::Paused());
        EXPECT_EQ(pond->PondResumePlay(), c.resumes);
        EXPECT_EQ(pond->Fish() == before, c.resumes);
        EXPECT_EQ(resets, c.resumes ? 0 : 1);
        ASSERT_NE(pond->Fish(), nullptr);
        EXPECT_EQ(pond->Fish()->GeneticsRecord(), game->GameData()->CurrentPondFish());
    }
    EXPECT_EQ(pond->DebugFish1Sequence(), "aepnaepnaep");
    EXPECT_TRUE(Errors(false).empty());
}

// The game starts straight into the pond, with the main menu under it for the back key: no slide.
TEST_F(PondControllerTest, StartingShowsThePondAtOnceOverTheMainMenu)
{
    StartWith({KoiJson(1)});
    EXPECT_FALSE(screens.IsInTransition());
    ASSERT_EQ(ScreenNavigator::Stack().size(), 2u);
    EXPECT_EQ(ScreenNavigator::Stack()[0], &mainMenu);
    EXPECT_EQ(ScreenNavigator::Stack()[1], &pondScreen);
    EXPECT_EQ(screens.activeScreen(), &pondScreen);
}

// The pond takes the screen's header on its first refresh and hides it at once; the koi's entry slides it
// in, the intro and an egg waiting to hatch keep it out; its level gauge follows the koi.
TEST_F(PondControllerTest, TheHeaderFollowsTheKoisEntryAndItsGaugeTheKoi)
{
    engine::SceneObject* object = engine::SceneObject::CreateUI("Header", pondScreen.transform());
    auto* header = object->AddComponent<ScreenPondHeaderClass>();
    LevelGaugeClass* gauge = scenes::BuildLevelGauge(object->transform(), {0, 0.5f}, {100, 0}, {180, 64});

    struct Case
    {
        const char* name;
        int xp;
        bool eggToHatch;
        bool shown;
    };
    const Case cases[] = {
        {"the intro", 0, false, false},
        {"a koi with experience", 38, false, true},
        {"an egg waiting to hatch", 38, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.eggToHatch)
        {
            pond->SetPondActive(false);
            pond->EggToHatch(std::make_shared<EggDataClass>(-1, std::nullopt, std::nullopt, 0));
            pond->SetPondActive(true);
        }
        else
            StartWith({KoiJson(1, c.xp)});
        ASSERT_EQ(pond->Header(), header);
        EXPECT_EQ(AndroidBackButtonHandler::IsBackButtonEnabled, c.shown);
        EXPECT_EQ(header->MoveTween() != nullptr && header->MoveTween()->isRunning(), c.shown) << "slides in";
        Frames(60);
        EXPECT_NEAR(header->y(), c.shown ? header->ShownHeight() : header->HiddenHeight(), 0.01f);
    }

    ASSERT_NE(pond->Fish(), nullptr);
    EXPECT_EQ(gauge->genetics(), pond->Fish()->GeneticsRecord());
    GeneticsClass& koi = *pond->Fish()->Genetics();
    const float before = gauge->GaugeComponent()->Value();
    koi.GainXp(1);
    EXPECT_NE(gauge->GaugeComponent()->Value(), before);
    EXPECT_FLOAT_EQ(gauge->GaugeComponent()->Value(), koi.xpProgressToNextLevel()) << "the gauge follows the koi";
}

TEST_F(PondControllerTest, TheFirstGameStartsTheBreedingIntro)
{
    StartWith({KoiJson(1, 0)});
    EXPECT_EQ(pond->PondSizeIndex(), 0);
    EXPECT_TRUE(pond->PreyNeverEverClicked());
    EXPECT_TRUE(pond->Fid0NeverHadPartner());
    EXPECT_TRUE(pond->Fid0NeverSpurnedOrMated());
    EXPECT_FALSE(PondClass::AllowRewardVideoInfoPanel);
}

TEST_F(PondControllerTest, ThePondClockStandsStillWhileThePondIsAwayAndEachChangeIsAnnouncedOnce)
{
    int pauses = 0;
    int resumes = 0;
    const auto p = PondClass::PondPauseEvent.Add([&pauses](PondClass*) { ++pauses; });
    const auto r = PondClass::PondUnpauseEvent.Add([&resumes](PondClass*) { ++resumes; });
    // Set up by the main scene, the pond stands paused at the game root's start time.
    EXPECT_TRUE(PondClass::Paused());
    EXPECT_EQ(PondClass::GetCurrentTime(), game->GetGameStartTime());
    StartWith({KoiJson(1), KoiJson(2)});
    EXPECT_EQ(resumes, 1);
    const int32_t start = PondClass::GetCurrentTime();
    EXPECT_EQ(start, game->GetGameStartTime());
    Frames(10);
    EXPECT_EQ(PondClass::GetCurrentTime(), start + 200);
    const float x = pond->Fish()->x();
    const float y = pond->Fish()->y();

    pond->SetPondActive(false);
    PondClass::Paused(true);
    EXPECT_EQ(pauses, 1);
    Frames(50);
    EXPECT_EQ(PondClass::GetCurrentTime(), start + 200);
    EXPECT_EQ(pond->Fish()->x(), x);
    EXPECT_EQ(pond->Fish()->y(), y);

    pond->SetPondActive(true);
    PondClass::Paused(false);
    EXPECT_EQ(resumes, 2);
    Frames(5);
    EXPECT_EQ(PondClass::GetCurrentTime(), start + 300);
    PondClass::PondPauseEvent.Remove(p);
    PondClass::PondUnpauseEvent.Remove(r);
}

// Each frame the steps leave their marks in order: the touch is read through the camera where it
// stood, the koi swims, the camera then follows the koi's new position, and the floor ends up under
// the camera's new position.
TEST_F(PondControllerTest, TheFrameRunsItsStepsInOrder)
{
    StartWith({KoiJson(1), KoiJson(2)});
    engine::Camera* camera = pond->MainCamera();
    ASSERT_NE(camera, nullptr);
    auto* floor = pond->FloorCircle();
    ASSERT_NE(floor, nullptr);
    // The first frame after a rebuild only starts the frame clock: nothing swims.
    Frame();
    EXPECT_EQ(pond->Fish()->Position().y, 0.0f);
    EXPECT_EQ(pond->NumFramesElapsedForFramerate(), 1);

    // A finger held above the koi steers it there.
    const engine::Vector3 screen = camera->WorldToScreenPoint({0.0f, 300.0f, 0.0f});
    harness.Touch({screen.x, screen.y});
    struct Row
    {
        const char* step;
        bool (*holds)(PondClass& p, float inPreviousCameraY);
    };
    const Row rows[] = {
        {"touch: the marker under the finger, seen by the camera before it moved", [](PondClass& p, float inPrevious)
         { return p.ClickTap()->Visible() && std::abs(p.ClickTap()->y() - (300.0f + inPrevious)) < 0.01f; }},
        {"fish: the koi swam towards the marker", [](PondClass& p, float) { return p.Fish()->Position().y > 0.0f; }},
        {"camera: the centre moved towards the koi's new position",
         [](PondClass& p, float inPrevious)
         {
             const float expected = inPrevious + (p.Fish()->Position().y - inPrevious) * 0.02f * 1.9f;
             return std::abs(p.PondCamera()->Center().y - expected) < 1e-3f;
         }},
        {"camera: the main camera at the centre", [](PondClass& p, float)
         { return p.MainCamera()->transform()->localPosition().y == p.PondCamera()->Center().y; }},
        {"floor: under the camera",
         [](PondClass& p, float) { return p.FloorCircle()->y() == p.MainCamera()->transform()->localPosition().y; }},
    };
    for (int frame = 0; frame < 20; ++frame)
    {
        const float previous = pond->PondCamera()->Center().y;
        Frame();
        for (const Row& row : rows)
            EXPECT_TRUE(row.holds(*pond, previous)) << row.step << " in frame " << frame;
    }
    EXPECT_TRUE(Errors(false).empty());
}

struct ProbeCase
{
    double frameSeconds;
    const char* action;  // none: no report
    int targetFrameRate;
};

class FrameRateProbeTest : public PondControllerTest, public ::testing::WithParamInterface<ProbeCase>
{
};

// Every pond probes once: frames 6 to 504 enter the mean over 500, frame 505 reports.
TEST_P(FrameRateProbeTest, ReportsOnceAtFrame505)
{
    const ProbeCase& c = GetParam();
    StartWith({KoiJson(1), KoiJson(2)});
    engine::Application::targetFrameRate(-1);
    test_support::FakeAnalyticsInPlace().events.clear();
    auto session = game->GameData()->CurrentSession();
    Frames(504, c.frameSeconds);
    EXPECT_EQ(pond->NumFramesElapsedForFramerate(), 504);
    const size_t before = session->Actions().size();
    Frames(2, c.frameSeconds);
    EXPECT_EQ(pond->NumFramesElapsedForFramerate(), 506);
    const auto& actions = session->Actions();
    std::vector<std::string> added(actions.begin() + static_cast<std::ptrdiff_t>(before), actions.end());
    EXPECT_EQ(added, c.action ? std::vector<std::string>{c.action} : std::vector<std::string>{});
    EXPECT_EQ(engine::Application::targetFrameRate(), c.targetFrameRate);
    int events = 0;
    for (const auto& e : test_support::FakeAnalyticsInPlace().events)
        events += e.name == "framerate";
    EXPECT_EQ(events, c.action ? 1 : 0);
    EXPECT_TRUE(Errors(false).empty());
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FrameRateProbeTest,
                         ::testing::Values(ProbeCase{0.02, "FRAMERATE|50", 30}, ProbeCase{0.04, "FRAMERATE|25", -1},
                                           // A clock that stands still has no rate to report.
                                           ProbeCase{0.0, nullptr, -1}),
                         [](const ::testing::TestParamInfo<ProbeCase>& inInfo)
                         { return std::to_string(static_cast<int>(inInfo.param.frameSeconds * 1000)) + "ms"; });

// The ring gauge, while shown, sits over the egg view as the screen sees it, or at the centre when it
// follows the camera; a hidden one stays where it was.
// Coming back to the same koi resets the info panels; another koi also ends a portal opening and
// hides the ring gauge of the pond that was left.
TEST_F(PondControllerTest, ARefreshResetsTheInfoPanelsAndARebuildEndsWhatThePondWasShowing)
{
    scenes::RegisterMatingTemplates();
    StartWith({KoiJson(1), KoiJson(2)});
    InfoPanelControllerClass& panels = *pondScreen.InfoPanelController();
    auto* gauge = engine::SceneObject::Create("RingGauge")->AddComponent<FullScreenCircularGaugeClass>();
    gauge->Initialise();
    pond->RingGauge(gauge);
    PondClass::MakePortalOpenAnimation();
    ASSERT_NE(PondClass::PortalOpenAnimation(), nullptr);
    for (const bool sameKoi : {true, false})
    {
        SCOPED_TRACE(sameKoi ? "same koi" : "another koi");
        // A new panel of a kind not shown yet.
        if (sameKoi)
            panels.InitialiseUniqueInfoPanel<InfoPanelLevelUpClass>(3.0f);
        else
            panels.InitialiseUniqueInfoPanel<InfoPanelAccountLoginClass>(3.0f);
        Frames(3);
        ASSERT_TRUE(panels.HasNewInfoPanels());
        gauge->alpha(1.0f);
        PondClass::PortalOpenAnimation()->gameObject()->SetActive(true);
        pond->SetPondActive(false);
        if (!sameKoi)
            game->GameData()->CurrentPondFish(game->GameData()->GetFish(2));
        pond->SetPondActive(true);
        EXPECT_FALSE(panels.HasNewInfoPanels());
        EXPECT_EQ(panels.ButtonState(), InfoPanelControllerClass::PanelControllerState::Minimised);
        EXPECT_EQ(gauge->visible(), sameKoi);
        EXPECT_EQ(PondClass::PortalOpenAnimation()->gameObject()->activeSelf(), sameKoi);
    }
}

TEST_F(PondControllerTest, TheRingGaugeIsPlacedOverTheEggOrAtTheCentre)
{
    StartWith({KoiJson(1), KoiJson(2)});
    auto* gauge = engine::SceneObject::Create("RingGauge")->AddComponent<FullScreenCircularGaugeClass>();
    gauge->Initialise();
    pond->RingGauge(gauge);
    auto* egg = engine::SceneObject::Create("Egg", pond->Environment()->transform())->AddComponent<EggClass>();
    pond->Egg(egg);
    Frames(5);
    egg->SetXY(120.0f, -40.0f);
    struct Row
    {
        const char* name;
        float alpha;
        bool followCamera;
        enum
        {
            OverTheEgg,
            AtTheCentre,
            Unmoved
        } place;
    };
    const Row rows[] = {
        {"shown over the egg", 1.0f, false, Row::OverTheEgg},
        {"shown, following the camera", 1.0f, true, Row::AtTheCentre},
        {"hidden", 0.0f, false, Row::Unmoved},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        gauge->SetXY(7.0f, 7.0f);
        gauge->alpha(row.alpha);
        gauge->FollowCamera(row.followCamera);
        Frame();
        const engine::Vector3 camera = pond->MainCamera()->transform()->localPosition();
        const float x[] = {120.0f - camera.x, 0.0f, 7.0f};
        const float y[] = {-40.0f - camera.y, 0.0f, 7.0f};
        EXPECT_FLOAT_EQ(gauge->x(), x[row.place]);
        EXPECT_FLOAT_EQ(gauge->y(), y[row.place]);
    }
}
