// Orbs circling the koi and flying, the pond's sizes, the crafted portal and its expansion, and the
// ascension from the last portal to the rewards popup.

#include "TreasureFixture.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Picture.h"
#include "engine/ui/Graphic.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/sdk/FakeSdks.h"
#include "pond/CutsceneAscensionClass.h"
#include "popups/DragonImageClass.h"
#include "popups/PopupRewardsClass.h"
#include "popups/PopupShareClass.h"
#include "popups/infopanels/InfoPanelExpandPondClass.h"
#include "scenes/ShareScenes.h"
#include "services/QXNativeShare.h"
#include "shell/GameController.h"
#include "shell/ui/PopupManagerClass.h"
#include "state/DataRewardClass.h"
#include "state/FishNamesClass.h"
#include "support/FakeAnalytics.h"
#include "support/PlainPictures.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <unistd.h>

using treasure_test::Count;

namespace
{
// Gives the angle of a direction in radians, from -pi to pi, with zero along positive x; (0, 1)
// gives about 1.571.
float Heading(float inX, float inY)
{
    return std::atan2(inY, inX);
}

TEST_F(TreasurePondTest, OrbsOfTheKoiCircleAQuarterTurnApart)
{
    PlayerFishClass* koi = PutKoi(4);
    OrbClass* first = koi->AddOrb("gem", 0x14, gemButton, 0.0f);
    OrbClass* second = koi->AddOrb("gem", 0x25, gemButton, 0.4f);
    // The run ends just after the 0.4 s given to the second orb, so both orbs have their places on
    // the orbit when their angles are compared.
    FramesFor(0.42f);
    // The later orb takes its place before the first one moves in that frame: a frame's travel short.
    EXPECT_NEAR(second->Theta1() - first->Theta1(), std::numbers::pi_v<float> / 2 - OrbClass::speed1 * FRAME, 1e-4f);
    EXPECT_NEAR(second->Theta2() - first->Theta2(), std::numbers::pi_v<float> / 2 - OrbClass::speed2 * FRAME, 1e-4f);
    FramesFor(1.0f);
    // On the ellipse of 75 by 55 around the koi, with the five trail dots.
    const engine::Vector3 p = first->Picture()->transform()->localPosition();
    // Theta1 is also the tilt of the ellipse, so the position is turned back by it before it is
    // measured against the two half axes. With Theta1 at pi/2, a picture at (0, 75) becomes ex =
    // 75 and ey = 0, and the sum checked below is exactly 1.
    const float c = std::cos(first->Theta1());
    const float s = std::sin(first->Theta1());
    const float ex = p.x * c + p.y * s;
    const float ey = -p.x * s + p.y * c;
    EXPECT_NEAR(ex * ex / (75.0f * 75.0f) + ey * ey / (55.0f * 55.0f), 1.0f, 1e-3f);
    EXPECT_EQ(first->Trail().size(), 5u);
    EXPECT_EQ(koi->Orbs()->size(), 2u);
}

TEST_F(TreasurePondTest, OrbLeavesItsOrbitHeadingForItsDestinationOrWhenTheDelayRunsOut)
{
    PlayerFishClass* koi = PutKoi(4);
    OrbClass* orb = koi->AddOrb("gem", 0x14, nullptr, 0.0f);
    FramesFor(0.1f);
    engine::SceneObject* target = engine::SceneObject::Create("Target");
    int arrivals = 0;
    // The destination is 2000 units along x in the target's own space, and the orb may go on
    // circling for up to 1.4 s before it must leave.
    orb->AccelerateToDestination(target, 2000, 0, 1.4f, [&] { ++arrivals; });

    // Paused frames count nothing.
    PondClass::Paused(true);
    // Three seconds is more than twice the launch delay, so a delay that counted paused frames
    // would have run out here.
    FramesFor(3.0f);
    EXPECT_TRUE(orb->WaitsToLaunch());
    EXPECT_FLOAT_EQ(orb->LaunchDelayLeft(), 1.4f);
    PondClass::Paused(false);

    float waited = 0.0f;
    // The 3 s bound ends the loop even if the orb never launches; the assertion after it then
    // fails instead of the test hanging.
    while (orb->WaitsToLaunch() && waited < 3.0f)
    {
        Frame();
        waited += FRAME;
    }
    ASSERT_FALSE(orb->WaitsToLaunch());
    // Waiting is counted in whole frames and can therefore end a little past 1.4 s, which the two
    // frames of slack allow for.
    EXPECT_LE(waited, 1.4f + 2 * FRAME);
    // Delay left over tells an early launch from one forced by the timeout. A forced launch may
    // head anywhere on the orbit, so the heading is checked for the early one alone.
    if (orb->LaunchDelayLeft() > 0.0f)
    {
        // It left early: it was heading within 22.5 degrees of the target.
        const auto* x = orb->AcceleratorX();
        const auto* y = orb->AcceleratorY();
        // The heading is compared with zero because the destination lies along x. 0.3927 is pi/8,
        // or 22.5 degrees. At 2000 units an offset of 75 across x turns the true bearing by only
        // about 0.037, which fits in the extra 0.05.
        EXPECT_LE(std::fabs(Heading(x->Speed(), y->Speed())), 0.3927f + 0.05f);
    }
    EXPECT_LE(std::hypot(orb->AcceleratorX()->Speed(), orb->AcceleratorY()->Speed()), 250.0f + 0.01f);
    // At launch the orb moves under the target, so from then on its flight is measured in the
    // target's space and no longer in the koi's.
    EXPECT_EQ(orb->transform()->parent(), target->transform());

    // The reference turns false once the orb is destroyed, which the plain pointer cannot show.
    // After this wait the orb pointer must not be used again.
    engine::Ref<OrbClass> alive = orb;
    ASSERT_TRUE(FramesUntil([&] { return !alive; }, 20.0f));
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(koi->Orbs()->empty());
}

TEST_F(TreasurePondTest, FlightStopsExactlyOnItsDestination)
{
    PlayerFishClass* koi = PutKoi(4);
    OrbClass* orb = koi->AddOrb("pearl", 0, nullptr, 0.0f);
    FramesFor(0.2f);
    engine::SceneObject* target = engine::SceneObject::Create("Target");
    target->transform()->localPosition({50, 50, 0});
    // The destination is local to the target: its own position of (50, 50) does not enter the
    // values expected below. Both coordinates have exact binary forms, so they can be compared
    // with == and without a tolerance.
    orb->AccelerateToDestination(target, 123.5f, -77.25f, 0.0f, nullptr);
    Frame();
    ASSERT_TRUE(orb->IsFlying());
    engine::Vector3 last{};
    // The result of the wait is not needed. The position is copied on each check, so a flight that
    // misses shows its last position in the two expectations, and the orb itself is not read after
    // the wait.
    FramesUntil(
        [&]
        {
            last = orb->Picture()->transform()->localPosition();
            return orb->Picture()->x() == 123.5f && orb->Picture()->y() == -77.25f;
        },
        10.0f);
    EXPECT_EQ(last.x, 123.5f);
    EXPECT_EQ(last.y, -77.25f);
}

TEST_F(TreasurePondTest, PondSizeIndexIsClampedAndLaysTheBoundaryOut)
{
    struct Case
    {
        int32_t value;
        int32_t expected;
        bool report;
    };
    // Values outside 0 to 7 are clamped to the nearer end and reported once, while 7 itself is
    // accepted silently. For 9 the pond starts at 1, ends at 7 with one more error, and takes the
    // last radius.
    const Case cases[] = {{3, 3, false}, {9, 7, true}, {-3, 0, true}, {-1, 0, true}, {7, 7, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The pond must start from a size other than the expected one, because setting the current
        // value again does nothing. Cases that end at 0 start from 5, the others from 1.
        pond->PondSizeIndex(c.expected == 0 ? 5 : 1);
        const size_t reports = Errors(true).size();
        pond->PondSizeIndex(c.value);
        EXPECT_EQ(pond->PondSizeIndex(), c.expected);
        EXPECT_EQ(Errors(true).size(), reports + (c.report ? 1 : 0));
        EXPECT_EQ(pond->PondBoundary()->PondIndex(), c.expected);
        EXPECT_EQ(pond->WorldMoveLimit(), PondClass::WORLD_RADII[static_cast<size_t>(c.expected)]);
    }
    // The current value again does nothing, not even the boundary.
    pond->PondSizeIndex(3);
    // The odd scale serves as a marker: laying the boundary out again would put it back to 1.
    pond->PondBoundary()->scaleX(1.1f);
    pond->PondSizeIndex(3);
    EXPECT_FLOAT_EQ(pond->PondBoundary()->scaleX(), 1.1f);
}

// Sets up a koi with a crafted portal and gives the tests ways to place the koi, find the portal
// and its panel, and count the actions meant for the server. The ascension tests build on it.
class PortalTest : public TreasurePondTest
{
protected:
    // A koi whose portal of the level is crafted, in a pond of the size before it.
    PlayerFishClass* PortalCrafted(int32_t inLevel, int32_t inFid = 4)
    {
        PlayerFishClass* koi = PutKoi(inFid, inLevel, "1");
        // The pond and the floor's data must agree on the size before the floor starts. Level 1
        // gives index 0 and radius 640, so opening its portal leads to index 1.
        pond->PondSizeIndex(inLevel - 1);
        floor.pond.sizeIndex = inLevel - 1;
        // Symbols exist only after this call, and the portal is looked up among them, so it has to
        // come before GemPortalCreated().
        floor.manager.PondStart();
        pond->GemPortalCreated();
        return koi;
    }
    // The portal is the last symbol on the list. The list must not be empty, so this may be called
    // only after PondStart().
    DecorationPondSymbolClass* Portal() const { return DecoratorManagerClass::Obj->Symbols().back(); }
    // Puts the koi on the line from the pond's centre to the portal, the given distance short of
    // it. For a portal at (300, 400) and a distance of 140 the koi lands at (216, 288). A distance
    // of zero puts it on the portal.
    void KoiToPortal(float inDistance)
    {
        const float a = std::atan2(Portal()->y(), Portal()->x());
        pond->Fish()->SetXY(Portal()->x() - inDistance * std::cos(a), Portal()->y() - inDistance * std::sin(a));
    }
    // The expand-pond panel, unless it is only waiting to go (a panel still moving goes once its
    // movement ends).
    InfoPanelExpandPondClass* Panel() const
    {
        for (InfoPanelExpandPondClass* panel :
             screen->InfoPanelController()->GetAllInfoPanelsOfType<InfoPanelExpandPondClass>())
            if (panel->CurrentPanelState() != InfoPanelClass::PanelState::PendingRemoval)
                return panel;
        return nullptr;
    }
    int OpenPortalActions()
    {
        int n = 0;
        // A session can be waiting or already sent when a test looks, so both queues are counted;
        // a queue that does not exist counts as empty.
        for (auto* queue : {game->GameData()->SentSessionQueue(), game->GameData()->SessionQueue()})
            if (queue)
                for (const auto& session : *queue)
                    n += Count(session->Actions(), "OPEN_PORTAL");
        return n;
    }
};

TEST_F(PortalTest, CraftedPortalSendsItsGemsAroundTheKoiAndTheKoiToThePortal)
{
    // The koi has fid 0 because the tutorial step expected below carries that number in its name.
    PlayerFishClass* koi = PortalCrafted(1, 0);
    ASSERT_EQ(koi->Orbs()->size(), 2u) << "both gems of the last recipe row";
    EXPECT_EQ(Count(AudioClass::Played(), "Ondu_UI_GoPortal"), 1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FLOAT_EQ(Panel()->SecondsToStartMinimiseAfterFadeIn(), 3.0f);
    EXPECT_TRUE(pond->ClickTap()->isActiveAndEnabled());
    EXPECT_FLOAT_EQ(pond->ClickTap()->x(), Portal()->x());
    EXPECT_EQ(Count(FTUEs(), "ftue_fid0_firstPortalCrafted"), 1);
    EXPECT_TRUE(pond->GemPortalProximityCheckStarted());

    // While the marker is on the portal no reminder comes; once the player taps elsewhere and the
    // panel is gone, one comes after more than 5 s of game time.
    screen->InfoPanelController()->RemoveUniqueInfoPanel<InfoPanelExpandPondClass>();
    // Six seconds is longer than the reminder's wait, so the missing panel shows that the marker
    // on the portal holds the reminder back.
    FramesFor(6.0f);
    EXPECT_EQ(Panel(), nullptr);
    // Moving the marker off the portal starts the wait: after 5.0 s there is still no panel, and
    // the next 0.2 s brings it together with the second sound.
    pond->ClickTap()->Show(100, 100);
    FramesFor(5.0f);
    EXPECT_EQ(Panel(), nullptr);
    FramesFor(0.2f);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Count(AudioClass::Played(), "Ondu_UI_GoPortal"), 2);
}

TEST_F(PortalTest, KoiOpensThePortalWithinOneHundredFortyUnits)
{
    PlayerFishClass* koi = PortalCrafted(1);
    // The limit itself is outside: at 140 units the check keeps running, and at 139 a single frame
    // ends it.
    KoiToPortal(140.0f);
    FramesFor(0.2f);
    EXPECT_TRUE(pond->GemPortalProximityCheckStarted()) << "exactly 140 units away";
    KoiToPortal(139.0f);
    Frame();
    EXPECT_FALSE(pond->GemPortalProximityCheckStarted());
    EXPECT_EQ(Panel(), nullptr);
    // Opening only gives the gems their destination. They are still circling in this frame and
    // leave later, each when its launch condition is met.
    for (OrbClass* orb : *koi->Orbs())
        EXPECT_TRUE(orb->WaitsToLaunch());
}

TEST_F(PortalTest, OpenedPortalExpandsThePondToItsNextSizeAndTellsTheServerOnce)
{
    PlayerFishClass* koi = PortalCrafted(1);
    // Fixtures may have asked for ticks already, so the count is compared with this starting
    // value.
    const int32_t ticks = game->CommunicationsTicksRequested();
    KoiToPortal(0.0f);
    // The expansion starts when the first gem arrives, while the second may still be on its way;
    // that is why the orbs are waited for separately.
    ASSERT_TRUE(FramesUntil([&] { return pond->IsExpanding(); }, 10.0f));
    ASSERT_TRUE(FramesUntil([&] { return koi->Orbs()->empty(); }, 4.0f)) << "the other gem follows";
    EXPECT_EQ(Count(AudioClass::Played(), "Ondu_SFX_GemPortal"), 2);
    EXPECT_EQ(Count(AudioClass::Played(), "Ondu_SFX_PortalPond"), 1);
    EXPECT_EQ(Portal()->SymbolRenderer()->sprite, nullptr) << "no archive here; the lit picture was asked for";
    EXPECT_TRUE(koi->Genetics()->Gems()->PortalOpened());
    EXPECT_EQ(OpenPortalActions(), 1);
    EXPECT_EQ(game->CommunicationsTicksRequested(), ticks + 1);
    EXPECT_TRUE(PondClass::PortalOpenAnimation()->gameObject()->activeInHierarchy());

    // Halfway the swim limit grows with the boundary; at the end the pond has its next size.
    FramesFor(2.0f);
    const float scale = pond->PondBoundary()->scaleX();
    EXPECT_GT(scale, 1.0f);
    // During the expansion the limit is the old radius times the boundary's scale, rounded down:
    // at a scale of 1.5 it would be 960.
    EXPECT_EQ(pond->WorldMoveLimit(), static_cast<int32_t>(std::floor(scale * 640.0f)));
    ASSERT_TRUE(FramesUntil([&] { return !pond->IsExpanding(); }, 3.0f));
    EXPECT_EQ(pond->PondSizeIndex(), 1);
    EXPECT_EQ(pond->WorldMoveLimit(), 1240);
    EXPECT_FLOAT_EQ(pond->PondBoundary()->scaleX(), 1.0f) << "laid out again for the new size";
    EXPECT_EQ(Count(TextRiser::Displayed(), "Congratulations \nyou have expanded the pond."), 1);
    EXPECT_TRUE(Errors(true).empty());
    // Counted again at the end, because finishing the expansion must not send the action a second
    // time.
    EXPECT_EQ(OpenPortalActions(), 1);
}

TEST_F(PortalTest, ExpansionScalesToTheNextRadiusAndLeavingCompletesItAtOnce)
{
    PortalCrafted(1);
    KoiToPortal(0.0f);
    ASSERT_TRUE(FramesUntil([&] { return pond->IsExpanding(); }, 10.0f));
    Frame();
    // Ease-in: the boundary's scale heads for 1240 / 640.
    FramesFor(3.9f);
    // 1240 / 640 is 1.9375. Shortly before the end the scale must be close to that value without
    // going past it.
    EXPECT_GT(pond->PondBoundary()->scaleX(), 1.9f);
    EXPECT_LE(pond->PondBoundary()->scaleX(), 1.9375f);

    pond->CompleteExpansionOnDeactivation();
    EXPECT_FALSE(pond->IsExpanding());
    // The expansion would have ended on its own within this time. Running on shows that it neither
    // completes a second time nor displays its message late.
    FramesFor(2.0f);
    EXPECT_EQ(pond->PondSizeIndex(), 1);
    EXPECT_TRUE(TextRiser::Displayed().empty()) << "no riser when leaving";
}

TEST_F(PortalTest, ThePondGrowsThroughItsEightSizes)
{
    // Seven portals lead through the eight sizes, index 0 to 7. Each round puts in a new koi and
    // starts the floor again, so the portal is always the newest symbol. The radius grows by 600 a
    // level, from 1240 at level 1 to 4840 at level 7.
    for (int32_t level = 1; level <= 7; ++level)
    {
        SCOPED_TRACE(level);
        PortalCrafted(level);
        KoiToPortal(0.0f);
        ASSERT_TRUE(FramesUntil([&] { return pond->IsExpanding(); }, 10.0f));
        ASSERT_TRUE(FramesUntil([&] { return !pond->IsExpanding(); }, 5.0f));
        EXPECT_EQ(pond->PondSizeIndex(), level);
        EXPECT_EQ(pond->WorldMoveLimit(), 640 + 600 * level);
    }
    EXPECT_TRUE(Errors(true).empty());
}

TEST_F(PortalTest, AtTheLargestSizeThePortalOpensWithoutExpanding)
{
    PlayerFishClass* koi = PutKoi(4, 7, "1");
    // Set up by hand because PortalCrafted(7) would leave the pond at index 6, where it could
    // still grow.
    pond->PondSizeIndex(7);
    floor.pond.sizeIndex = 7;
    floor.manager.PondStart();
    pond->GemPortalCreated();
    KoiToPortal(0.0f);
    ASSERT_TRUE(FramesUntil([&] { return koi->Orbs()->empty(); }, 10.0f));
    Frame();
    EXPECT_FALSE(pond->IsExpanding());
    EXPECT_EQ(pond->PondSizeIndex(), 7);
    EXPECT_TRUE(koi->Genetics()->Gems()->PortalOpened());
    EXPECT_EQ(OpenPortalActions(), 1);
    // Having no larger size is reported once, yet the portal counts as opened and the server is
    // told.
    EXPECT_EQ(Errors(true).size(), 1u);
}

TEST_F(PortalTest, CompletionWithoutItsSymbolIsALoudReport)
{
    PutKoi(4);
    pond->PondSizeIndex(3);
    // PondStart() was not called, so there are no symbols and index 3 is out of range. The call
    // reports this and returns before any action is queued.
    pond->GemPortalActivateComplete();
    ASSERT_EQ(Errors(false).size(), 1u);
    EXPECT_EQ(Errors(false)[0], "GemPortalActivateComplete() index out of range: Symbols.Count=0, _pondSizeIndex=3");
    EXPECT_EQ(OpenPortalActions(), 0);
}

// Adds what an ascension passes through after the pond: the screens it ends on and the share,
// rewards and dragon collection popups.
class AscensionTest : public PortalTest
{
protected:
    AscensionTest()
    {
        controller = std::make_unique<GameController>();
        // Where the rewards of an ascension lead.
        for (const char* name : {"Screen_MainMenu", "Screen_FishList"})
            engine::SceneObject::CreateUI(name, screenCanvas->transform())->AddComponent<ScreenPanelBaseClass>();
        ScreenNavigator* navigator = screenCanvas->AddComponent<ScreenNavigator>();
        controller->screenNavigator(navigator);
        // The stack starts with the pond alone, so the tests can tell whether an ascension has
        // moved on to other screens.
        navigator->ResetStackToScreen("Pond");
        engine::SceneObject* popupCanvas = engine::SceneObject::CreateUI("PopupCanvas");
        auto* popups = popupCanvas->AddComponent<PopupManagerClass>();
        popups->_nonFishPopupsHolder = engine::SceneObject::CreateUI("NonFishPopups", popupCanvas->transform());
        share = engine::SceneObject::CreateUI("Popup_Share", popups->_nonFishPopupsHolder->transform())
                    ->AddComponent<PopupShareClass>();
        rewards = engine::SceneObject::CreateUI("Popup_Rewards", popups->_nonFishPopupsHolder->transform())
                      ->AddComponent<PopupRewardsClass>();
        dragonRewards =
            engine::SceneObject::CreateUI("Popup_DragonCollectionRewards", popups->_nonFishPopupsHolder->transform())
                ->AddComponent<PopupDragonCollectionRewardsClass>();
        // Initialise() comes last, when the holder is set and all three popups stand under it.
        popups->Initialise();
    }

    // The last portal crafted, the koi at it, until its gems arrive.
    PlayerFishClass* OpenLastPortal()
    {
        // Level 8 puts the pond at index 7, its largest size, so this portal leads to the
        // ascension and not to an expansion.
        PlayerFishClass* koi = PortalCrafted(8);
        KoiToPortal(0.0f);
        // This has to be an EXPECT: the fatal assertions return without a value and do not compile
        // in a function that returns the koi.
        EXPECT_TRUE(FramesUntil([&] { return koi->Orbs()->empty(); }, 10.0f));
        return koi;
    }
    // Null when no cutscene is active or when the active one is of another type.
    CutsceneAscensionClass* Cutscene() const { return dynamic_cast<CutsceneAscensionClass*>(pond->ActiveCutscene()); }

    std::unique_ptr<GameController> controller;
    PopupShareClass* share = nullptr;
    PopupRewardsClass* rewards = nullptr;
    PopupDragonCollectionRewardsClass* dragonRewards = nullptr;
};

TEST_F(AscensionTest, LastPortalRunsTheCutsceneThroughShareToRewards)
{
    PlayerFishClass* koi = OpenLastPortal();
    // Kept from before the cutscene, since the game data no longer has a current pond fish once
    // the ascension runs. The dragon's colours are compared with this record.
    const auto genetics = koi->GeneticsRecord();
    ASSERT_TRUE(pond->IsAscending());
    EXPECT_EQ(Count(FTUEs(), "ftue_first_ascension"), 1);
    EXPECT_EQ(game->GameData()->CurrentPondFish(), nullptr);
    // The value is -1 during the ascension and must be back at -2 when the share popup is up.
    EXPECT_EQ(engine::Application::sleepTimeout(), -1);
    EXPECT_EQ(OpenPortalActions(), 1);
    EXPECT_EQ(Count(AudioClass::Played(), "Ondu_SFX_Ascend"), 1);
    EXPECT_FALSE(pond->IsExpanding());

    // 0.1 s: the koi grows; 0.6 s: the cutscene's animation starts where the koi is, the koi behind it.
    FramesFor(0.7f);
    CutsceneAscensionClass* cutscene = Cutscene();
    ASSERT_NE(cutscene, nullptr);
    EXPECT_GT(koi->scaleX(), 1.0f);
    EXPECT_TRUE(cutscene->gameObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(cutscene->transform()->position().z, -200.0f);
    EXPECT_FLOAT_EQ(koi->transform()->position().z, -190.0f);

    // The animation's events: the koi fades, the dragon shows and fades in as one picture, the cutscene
    // completes.
    DragonImageClass* dragon = cutscene->_dragonImageClass.get();
    ASSERT_NE(dragon, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return cutscene->_dragonImageObj->activeSelf(); }, 5.0f));
    // The dragon is caught just as it becomes active, when its fade has hardly begun; half a
    // second later it is fully opaque.
    EXPECT_LT(dragon->alpha(), 0.2f);
    EXPECT_EQ(dragon->Pattern()->color, genetics->ColourSpot());
    EXPECT_EQ(dragon->Base()->color, genetics->ColourBase());
    FramesFor(0.5f);
    EXPECT_FLOAT_EQ(dragon->alpha(), 1.0f);
    ASSERT_TRUE(FramesUntil([&] { return share->gameObject()->activeSelf(); }, 5.0f));
    EXPECT_FLOAT_EQ(koi->alpha(), 0.0f);
    EXPECT_TRUE(cutscene->_dragonImageObj->activeSelf());
    EXPECT_EQ(cutscene->_dragonImageObj->transform()->parent(), screen->transform())
        << "the dragon shows over the pond screen";
    EXPECT_EQ(engine::Application::sleepTimeout(), -2);

    share->ContinueButtonClicked();
    EXPECT_FALSE(pond->IsAscending());
    EXPECT_TRUE(rewards->gameObject()->activeSelf());
    // The share popup fades out.
    EXPECT_TRUE(FramesUntil([&] { return !share->gameObject()->activeSelf(); }, 1.0f));
    EXPECT_TRUE(rewards->gameObject()->activeSelf());
    // The pointer form of any_cast gives null when the context holds another type, so a wrong
    // context fails the assertion below instead of throwing.
    auto* reward = std::any_cast<std::shared_ptr<DataRewardClass>>(&game->GameData()->Context);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ((*reward)->Type, "ascension");
    EXPECT_EQ((*reward)->PatternIndex, 7);
    EXPECT_TRUE((*reward)->IsRare) << "spot colour 5";
    // The reward carries the cutscene along, so the rewards popup can dispose of it when it hides.
    // Until then the koi stays faded out.
    EXPECT_EQ((*reward)->Cutscene, cutscene);

    engine::Ref<CutsceneAscensionClass> alive = cutscene;
    rewards->StartHide(0.4f);
    Frame();
    EXPECT_FALSE(alive);
    EXPECT_FLOAT_EQ(koi->alpha(), 1.0f);
    EXPECT_EQ(OpenPortalActions(), 1);
}

TEST_F(AscensionTest, ContinueRestoresThePondAndLeadsThroughTheDragonCollectionToTheKoiList)
{
    PlayerFishClass* koi = OpenLastPortal();
    ASSERT_TRUE(FramesUntil([&] { return share->gameObject()->activeSelf(); }, 5.0f));
    // Pattern 7, rare: entry 15 of the recently completed dragon collections.
    game->GameData()->DragonCollectionsRecentlyCompleted = {15};
    engine::Ref<CutsceneAscensionClass> alive = Cutscene();
    share->ContinueButtonClicked();
    ASSERT_TRUE(FramesUntil([&] { return !share->gameObject()->activeSelf(); }, 1.0f));

    rewards->CloseButtonHandler();
    Frame();
    EXPECT_FALSE(alive) << "the cutscene is disposed";
    EXPECT_FLOAT_EQ(koi->alpha(), 1.0f);
    auto* reward = std::any_cast<std::shared_ptr<DataRewardClass>>(&game->GameData()->Context);
    // The context has been overwritten: the ascension's reward has made way for the one of the
    // completed dragon collection, whose type joins the rarity and the two-digit pattern number.
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(dragonRewards->gameObject()->activeSelf());
    EXPECT_EQ((*reward)->Type, "dragonRare07");
    EXPECT_TRUE(game->GameData()->DragonCollectionsRecentlyCompleted.empty());
    EXPECT_EQ(ScreenNavigator::Stack().back()->gameObject()->name(), "Screen_Pond")
        << "the koi list waits for the dragon collection's popup";
    EXPECT_TRUE(FramesUntil([&] { return !rewards->gameObject()->activeSelf(); }, 1.0f));

    // Closing the second popup releases the navigation that was held back, and the pond is
    // replaced by the main menu with the koi list on top.
    dragonRewards->CloseButtonHandler();
    EXPECT_TRUE(FramesUntil([&] { return !dragonRewards->gameObject()->activeSelf(); }, 1.0f));
    std::vector<std::string> stack;
    // Inside this loop the name screen means the stack's entry and hides the fixture's pond
    // screen.
    for (ScreenPanelBaseClass* screen : ScreenNavigator::Stack())
        stack.push_back(screen->gameObject()->name());
    EXPECT_EQ(stack, (std::vector<std::string>{"Screen_MainMenu", "Screen_FishList"}));
}

TEST_F(AscensionTest, PopupInTheWayDefersTheAscensionAndLeavingEndsTheCutsceneAtOnce)
{
    rewards->Show(0.0f);
    // A popup over the pond pauses it; here the pond runs on under it, so that the gems arrive while
    // the popup is still up.
    PondClass::Paused(false);
    // The gems arrive and the portal opens, but with the popup up the pond only remembers that an
    // ascension is due.
    OpenLastPortal();
    EXPECT_FALSE(pond->IsAscending());
    EXPECT_TRUE(pond->ShouldResumeAscension());
    rewards->HideImmediate();

    // The pond's next activation starts it; leaving in the middle goes straight to the rewards,
    // shown and hidden at once, and the cutscene is gone.
    pond->ShouldResumeAscension(false);
    pond->StartAscension();
    // One second is past the 0.6 s at which the cutscene's animation starts, so the pond is left
    // in the middle of it.
    FramesFor(1.0f);
    engine::Ref<CutsceneAscensionClass> alive = Cutscene();
    ASSERT_TRUE(alive);
    pond->CloseAscensionOnDeactivation();
    EXPECT_FALSE(pond->IsAscending());
    EXPECT_FALSE(rewards->gameObject()->activeSelf());
    Frame();
    EXPECT_FALSE(alive);
    EXPECT_FALSE(share->gameObject()->activeSelf());
    // The action was sent when the portal opened; neither the deferral nor the later start sends
    // it again.
    EXPECT_EQ(OpenPortalActions(), 1);
}

TEST_F(AscensionTest, ADeferredAscensionIsOnlyForTheKoiWhosePortalOpened)
{
    struct Case
    {
        const char* name;
        int32_t fidAtActivation;
        bool ascends;
    };
    // The portal is opened by fid 4, the default of PortalCrafted(). With fid 9 in the pond at
    // activation the ascension is dropped with one error, and the memory of it is cleared in both
    // cases.
    for (const Case& c : {Case{"the same koi returns", 4, true}, Case{"another koi comes", 9, false}})
    {
        SCOPED_TRACE(c.name);
        rewards->Show(0.0f);
        PondClass::Paused(false);
        OpenLastPortal();
        ASSERT_TRUE(pond->ShouldResumeAscension());
        rewards->HideImmediate();
        if (c.fidAtActivation != 4)
            PutKoi(c.fidAtActivation);
        const std::size_t errors = Errors(true).size();
        pond->ResumeAscensionOnActivate();
        EXPECT_EQ(pond->IsAscending(), c.ascends);
        EXPECT_FALSE(pond->ShouldResumeAscension());
        EXPECT_EQ(Errors(true).size(), errors + (c.ascends ? 0 : 1));
        // Ends the running ascension so that the next round starts from a quiet pond.
        if (pond->IsAscending())
            pond->CloseAscensionOnDeactivation();
        Frame();
    }
}

TEST(CutsceneEvents, OneShotEventsFireOnceAndLastingOnesThroughTheirSpan)
{
    engine::Harness harness;
    engine::SceneObject* object = engine::SceneObject::Create("Cutscene");
    auto* cutscene = object->AddComponent<CutsceneBaseClass>();
    int once = 0;
    int lasting = 0;
    cutscene->RegisterCutsceneEvent(
        0.6f, [&] { ++once; }, 0.0f);
    cutscene->RegisterCutsceneEvent(
        2.0f, [&] { ++lasting; }, 1.0f);
    cutscene->StartCutscene(1000);
    struct Step
    {
        int32_t tick;
        int once;
        int lasting;
    };
    // Ticks are milliseconds and the cutscene starts at 1000. At 1900 it is 0.9 s old, so the
    // event of 0.6 s fires although no frame fell on it. The lasting event covers 2.0 s up to but
    // not including 3.0 s: it fires at 3000, 3500 and 3990, once a frame, and not at 4000.
    const Step steps[] = {{1500, 0, 0}, {1900, 1, 0}, {2000, 1, 0}, {3000, 1, 1},
                          {3500, 1, 2}, {3990, 1, 3}, {4000, 1, 3}, {4500, 1, 3}};
    int32_t last = 1000;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.tick);
        cutscene->FrameUpdate(static_cast<float>(s.tick - last) / 1000.0f, s.tick);
        last = s.tick;
        EXPECT_EQ(once, s.once);
        EXPECT_EQ(lasting, s.lasting);
    }

    // Steady 20 ms frames: a 0.1 s event fires in one frame only.
    int early = 0;
    cutscene->RegisterCutsceneEvent(
        0.1f, [&] { ++early; }, 0.0f);
    // Starting again at zero resets the clock. The loop ends at 0.3 s, before the two earlier
    // events are due, and tick 100 falls exactly on the new event's time, where it could be
    // counted in two neighbouring frames.
    cutscene->StartCutscene(0);
    for (int32_t tick = 20; tick <= 300; tick += 20)
        cutscene->FrameUpdate(0.02f, tick);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(CutsceneAscensionClass::DragonSkinName(7), "dragonSkin07");
}

}  // namespace

TEST_F(AscensionTest, ShareHandsTheDragonsPictureAndTextToTheShareSheetWhileThePondRuns)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto cache = std::filesystem::temp_directory_path() / ("kelpo-share-" + std::to_string(::getpid()));
    const auto previousCache = platform::Folders::TemporaryCachePath();
    platform::Folders::OverrideTemporaryCachePath(cache);
    auto sheet = std::make_shared<platform::FakeShareSheet>(platform::Services::Answers());
    platform::Services::UseShare(sheet);
    test_support::PlainPictures renderer;
    // Building the scene sets QXNativeShare::Obj; its object stays inactive until something is
    // shared.
    scenes::BuildNativeShare();
    Frame();
    ASSERT_NE(QXNativeShare::Obj, nullptr);
    EXPECT_FALSE(QXNativeShare::Obj->gameObject()->activeSelf());

    PlayerFishClass* koi = OpenLastPortal();
    const auto genetics = koi->GeneticsRecord();
    ASSERT_TRUE(FramesUntil([&] { return share->gameObject()->activeSelf(); }, 5.0f));
    EXPECT_FALSE(PondClass::Paused()) << "the share popup leaves the pond running";
    // Opening the portal may have logged events of its own, so the list is emptied to leave only
    // those of the shares.
    test_support::FakeAnalyticsInPlace().events.clear();

    // The second tap shows that sharing can be repeated from the open popup and that the new
    // picture replaces the old one on disk.
    for (int tap = 1; tap <= 2; ++tap)
    {
        share->ShareButtonClicked();
        FramesFor(0.1f);
        // This must stop the test on failure, because the last share is read below and an empty
        // list has none.
        ASSERT_EQ(sheet->shares.size(), static_cast<std::size_t>(tap)) << testing::PrintToString(Errors(true));
        EXPECT_TRUE(share->gameObject()->activeSelf()) << "sharing leaves the popup open";
        const auto picture = engine::picture::Decode(sheet->shares.back().pictureBytes);
        EXPECT_EQ(picture.width, QXNativeShare::PICTURE_SIZE);
        EXPECT_EQ(picture.height, QXNativeShare::PICTURE_SIZE);
        EXPECT_EQ(platform::Files::List(cache / "sharemedia").size(), 1u) << "only the newest picture is kept";
    }
    const std::string name =
        FishNamesClass::Name(genetics->SkinPatternIndex(), genetics->ColourBaseIndex(), genetics->ColourSpotIndex());
    EXPECT_EQ(sheet->shares[0].text,
              "I have ascended a new " + name + " to become a dragon." + QXNativeShare::ShareSuffix());
    // The renderer notes the root of each picture it draws: both shares draw the dragon's object
    // alone, not the whole pond.
    EXPECT_EQ(renderer.roots, (std::vector<std::string>{"_dragonObject", "_dragonObject"}));
    const auto shares = test_support::FakeAnalyticsInPlace().Named(platform::Analytics::EventShare);
    ASSERT_EQ(shares.size(), 2u) << "one event a share";
    EXPECT_EQ(test_support::Flat(shares[0]),
              (std::vector<std::string>{"content_type", "DragonShare", "item_id", "AscensionShare"}));
    EXPECT_FALSE(PondClass::Paused());

    share->ContinueButtonClicked();
    EXPECT_FALSE(pond->IsAscending());
    EXPECT_TRUE(FramesUntil([&] { return !share->gameObject()->activeSelf(); }, 1.0f));

    // The share service and the cache folder are set for the whole process, so both are put back
    // for the tests that follow.
    platform::Services::UseShare(nullptr);
    platform::Folders::OverrideTemporaryCachePath(previousCache);
    // With an error code the removal does not throw, so a failed clean-up does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(cache, ec);
}
