// Partner koi and their wooing, the mating wheel's timeline, the egg view's hatching in the pond, the
// baby koi that hatch from it, and the first game's breeding intro, on 20 ms frames.

#include "KoiFixture.h"
#include "MatingFixture.h"
#include "state/PondSessionClass.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using lib::utils::Vec2;

namespace
{
bool Played(const std::string& inName)
{
    const auto& played = AudioClass::Played();
    return std::find(played.begin(), played.end(), inName) != played.end();
}
}  // namespace

TEST_F(MatingPondTest, APartnerArrivesOffScreenAtLevelTenApproachingTheKoi)
{
    PlayerFishClass* koi = PutKoi();
    PartnerFishClass* partner = AddPartner(1);
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->TriggerFid(), 1);
    EXPECT_EQ(partner->State(), PartnerFishClass::eAPPROACH);
    EXPECT_EQ(partner->TargetFish(), koi);
    EXPECT_EQ(partner->Level(), 10);
    EXPECT_FLOAT_EQ(std::fabs(partner->x() - koi->x()), 1.5f * 570.0f);
    EXPECT_FLOAT_EQ(std::fabs(partner->y() - koi->y()), 1.5f * 760.0f);
    EXPECT_EQ(partner->transform()->parent(), pond->GetHolder(PondClass::eHolder::OtherFish));

    // One partner at a time; a broken record is refused with a silent error.
    EXPECT_FALSE(pond->TryAddPartnerFish(PartnerRecord()->ToFullString(), 1));
    pond->RemovePartnerFish();
    EXPECT_FALSE(pond->TryAddPartnerFish("1~2~x", 1));
    EXPECT_EQ(pond->FishPartner(), nullptr);
    ASSERT_EQ(Errors(true).size(), 1u);
    EXPECT_EQ(Errors(true)[0].rfind("PondClass::TryAddPartnerFish: ", 0), 0u);
}

TEST_F(MatingPondTest, WooingFillsFasterTheCloserTheKoiStays)
{
    struct Case
    {
        float distance;
        double seconds;
    };
    // 15 seconds nose to nose, 20 at 75 units, 27 at 100 units.
    for (const Case& c : {Case{0.0f, 15.0}, Case{75.0f, 20.0}, Case{100.0f, 27.0}})
    {
        SCOPED_TRACE(c.distance);
        PlayerFishClass* koi = PutKoi();
        const std::shared_ptr<PondSessionClass> session = koi->Genetics()->Session();
        PartnerFishClass* partner = AddPartner(1);
        ASSERT_NE(partner, nullptr);
        koi->SetXY(c.distance, 0.0f);
        partner->SetXY(0.0f, 0.0f);
        const int32_t ticksBefore = game->CommunicationsTicksRequested();
        // The partner holds still at speed 0; the koi is not moved.
        const Vec2 here(0.0f, 0.0f);
        int frames = 0;
        while (!partner->MatingTriggered() && frames < 2000)
        {
            harness.Step();
            partner->RemoteFrameUpdate(0.02f, PondClass::GetCurrentTime(), &here, false, 0.0f);
            ++frames;
        }
        EXPECT_NEAR(frames * 0.02, c.seconds, 0.05);
        ASSERT_TRUE(pond->IsMating());
        EXPECT_NEAR(pond->MatingWheel()->Position().x, c.distance / 2.0f, 1e-3f);
        const auto& actions = session->Actions();
        EXPECT_NE(std::find(actions.begin(), actions.end(), "MATE|1"), actions.end());
        EXPECT_EQ(session->deliveryType(), PondSessionClass::DeliveryType::Guaranteed);
        EXPECT_EQ(game->CommunicationsTicksRequested(), ticksBefore + 1);
        EXPECT_TRUE(Played("Ondu_Music_Mate"));
        // The full meter hides the wooing ring.
        EXPECT_TRUE(ring->Hiding());
        pond->ClearBabiesAndMatingWheel();
        pond->RemovePartnerFish();
    }
}

TEST_F(MatingPondTest, TheMeterDrainsOutsideTheCircleAndAForcedStopEmptiesItInASecond)
{
    PlayerFishClass* koi = PutKoi();
    PartnerFishClass* partner = AddPartner(1);
    ASSERT_NE(partner, nullptr);
    partner->SetXY(0.0f, 0.0f);
    const Vec2 here(0.0f, 0.0f);
    auto step = [&] { partner->RemoteFrameUpdate(0.02f, PondClass::GetCurrentTime(), &here, false, 0.0f); };
    koi->SetXY(0.0f, 0.0f);
    for (int i = 0; i < 150; ++i)
    {
        step();
        ring->FrameUpdate();
    }
    EXPECT_NEAR(partner->WooingMeterValue(), 3.0f, 0.01f);
    // The ring shows the meter, centred on the camera.
    EXPECT_EQ(ring->GaugeMode(), FullScreenCircularGaugeClass::GaugeType::WOOING);
    EXPECT_TRUE(ring->isActiveAndEnabled());
    EXPECT_TRUE(ring->FollowCamera());
    EXPECT_NEAR(ring->Value(), 3.0f / 15.0f, 0.01f);

    // At 300 units the meter falls by its own fill fraction per second, but by at least a tenth.
    koi->SetXY(300.0f, 0.0f);
    for (int i = 0; i < 500; ++i)
        step();
    EXPECT_NEAR(partner->WooingMeterValue(), 3.0f * std::exp(-10.0f / 15.0f), 0.02f);
    int frames = 0;
    while (partner->WooingMeterValue() > 0.0f && frames < 2000)
    {
        step();
        ++frames;
    }
    // 15 ln 2 s to halve to 1.5, then 15 s at a tenth.
    EXPECT_NEAR(10.0 + frames * 0.02, 15.0 * std::log(2.0) + 15.0, 0.1);
    EXPECT_TRUE(ring->Hiding());
    const float drained = partner->WooingMeterValue();
    for (int i = 0; i < 50; ++i)
        step();
    EXPECT_EQ(partner->WooingMeterValue(), drained);
    EXPECT_FALSE(partner->MatingTriggered());

    koi->SetXY(0.0f, 0.0f);
    for (int i = 0; i < 700; ++i)
        step();
    ASSERT_GT(partner->WooingMeterValue(), 13.9f);
    pond->StopWooingOrMating();
    for (int i = 0; i < 50; ++i)
        step();
    EXPECT_LE(partner->WooingMeterValue(), 0.0f);
    EXPECT_EQ(partner->State(), PartnerFishClass::eFLEE_STRAIGHT);
    EXPECT_NE(partner->TargetPoint(), nullptr);
    EXPECT_FALSE(partner->MatingTriggered());
}

TEST_F(MatingPondTest, TheWheelLaysTheServersEggAfterSixSecondsAndEndsFiveSecondsLater)
{
    PlayerFishClass* koi = PutKoi();
    PartnerFishClass* partner = AddPartner(1);
    ASSERT_NE(partner, nullptr);
    koi->SetXY(100.0f, 0.0f);
    partner->SetXY(60.0f, 0.0f);
    pond->MateWithMe(partner);
    MatingWheelClass* wheel = pond->MatingWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_FLOAT_EQ(wheel->Position().x, 80.0f);
    EXPECT_FALSE(koi->AllowToStickOn);

    FramesFor(3.0);
    EXPECT_TRUE(pond->SpawnEggs(EggData(55)));
    FramesFor(0.5);
    EXPECT_NEAR(pond->PondCamera()->Zoom(), 1.0f + 0.5f * 2.5f / 5.0f, 0.01f);
    // The laying animation plays from 5 s; the egg waits for the first frame after 6 s.
    FramesFor(2.0);
    EXPECT_TRUE(MatingWheelClass::YieldEggAnimationIsPlaying());
    EXPECT_EQ(pond->Egg(), nullptr);
    const double launchedAfter = SecondsUntil([&] { return pond->Egg() != nullptr; }, 1.0);
    EXPECT_NEAR(launchedAfter, 0.54, 0.03);
    EggClass* egg = pond->Egg();
    EXPECT_EQ(egg->Mode(), EggClass::EggMode::INCUBATING);
    EXPECT_EQ(egg->Id(), 55);
    // Laid by both koi, on the wheel's centre.
    EXPECT_FLOAT_EQ(egg->x(), 80.0f);
    EXPECT_FLOAT_EQ(egg->y(), 0.0f);
    EXPECT_FLOAT_EQ(egg->scaleX(), EggClass::IN_POND_EGG_SCALE);

    // The circling ends 5 s after the launch, the partner leaves, the mating stops 2 s later.
    const float stop = wheel->StopMatingTime();
    EXPECT_NEAR(stop, 11.02f, 0.03f);
    EXPECT_FALSE(pond->SpawnEggs(EggData(56)) && wheel->PostMating());
    const double leftAfter = SecondsUntil([&] { return wheel->PostMating(); }, 6.0);
    EXPECT_NEAR(6.02 + leftAfter, stop, 0.03);
    EXPECT_TRUE(koi->AllowToStickOn);
    EXPECT_FALSE(pond->SpawnEggs(EggData(57)));
    const double stoppedAfter = SecondsUntil([&] { return !pond->MatingWheel(); }, 3.0);
    EXPECT_NEAR(stoppedAfter, 2.0, 0.03);
    EXPECT_FLOAT_EQ(pond->PondCamera()->Zoom(), 1.0f);
    EXPECT_FALSE(pond->IsMating());
    EXPECT_EQ(pond->Egg(), egg);
}

TEST_F(MatingPondTest, WithoutAnEggTheWheelCirclesSixteenSecondsAndAsksForTheConnection)
{
    PlayerFishClass* koi = PutKoi();
    PartnerFishClass* partner = AddPartner(1);
    ASSERT_NE(partner, nullptr);
    koi->SetXY(20.0f, 0.0f);
    partner->SetXY(0.0f, 0.0f);
    pond->MateWithMe(partner);
    MatingWheelClass* wheel = pond->MatingWheel();
    FramesFor(15.6);
    // The zoom-out runs from 13.1 s to 18.1 s.
    EXPECT_NEAR(pond->PondCamera()->Zoom(), 1.25f, 0.01f);
    FramesFor(0.6);
    EXPECT_TRUE(wheel->PostMating());
    EXPECT_FALSE(pond->SpawnEggs(EggData(55)));
    FramesFor(1.8);
    EXPECT_EQ(AlertManager::TopAlert(), nullptr);
    FramesFor(0.2);
    AlertClass* alert = AlertManager::TopAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Title(), std::optional<std::string>("Connection Lost"));
    EXPECT_EQ(alert->AlertType(), AlertClass::Type::ALERT_WARNING);
    EXPECT_EQ(pond->MatingWheel(), wheel);
    alert->ButtonClicked(0);
    EXPECT_EQ(pond->MatingWheel(), nullptr);
    EXPECT_FLOAT_EQ(pond->PondCamera()->Zoom(), 1.0f);
}

TEST_F(MatingPondTest, AHatchingTakesEightSecondsOfUnpausedTimeAndLeavesABabyKoi)
{
    PutKoi();
    pond->PlayHatchEggSequence(EggData(5));
    EggClass* egg = pond->Egg();
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->Mode(), EggClass::EggMode::HATCH_TO_FISH);
    // Without parents the egg sits 20 units below the camera's target.
    EXPECT_FLOAT_EQ(egg->x(), 0.0f);
    EXPECT_FLOAT_EQ(egg->y(), -20.0f);
    EXPECT_EQ(egg->alpha(), 0.0f);
    FramesFor(0.6);
    EXPECT_FLOAT_EQ(egg->alpha(), 1.0f);
    // The ring shows the hatching at the egg.
    EXPECT_EQ(ring->GaugeMode(), FullScreenCircularGaugeClass::GaugeType::HATCHING);
    EXPECT_FALSE(ring->FollowCamera());
    EXPECT_NEAR(ring->Value(), 0.6f / 8.0f, 0.01f);

    FramesFor(4.4);
    EXPECT_EQ(egg->EggCenterStatus(), EggClass::EGG_CENTER_STATUS_NORMAL);
    // Paused time does not count.
    PondClass::Paused(true);
    FramesFor(30.0);
    PondClass::Paused(false);
    FramesFor(1.04);
    EXPECT_EQ(egg->EggCenterStatus(), EggClass::EGG_CENTER_STATUS_GLOW);
    FramesFor(1.6);
    EXPECT_EQ(egg->EggCenterStatus(), EggClass::EGG_CENTER_STATUS_HATCH);
    auto hatchling = OwnKoi(7);
    egg->Hatch(hatchling);
    egg->EggCollectionEventType(GameDataClass::COLLECTION_PATTERN_RARE_COMPLETE);
    FramesFor(0.4);
    EXPECT_TRUE(egg->HatchRequestPrepared());
    EXPECT_TRUE(Played("Ondu_SFX_Hatch"));
    EXPECT_TRUE(ring->Hiding());
    EXPECT_TRUE(pond->BabyFish().empty());

    // Halfway through the egg-to-koi animation the baby swims where the egg was, facing up.
    ASSERT_GT(SecondsUntil([&] { return !pond->BabyFish().empty(); }, 2.0), 0.0);
    BabyFishClass* baby = pond->BabyFish()[0].get();
    EXPECT_EQ(baby->GeneticsRecord(), hatchling);
    EXPECT_NEAR(baby->y(), -20.0f, 3.0f);
    EXPECT_NEAR(baby->SteerAngle(), std::numbers::pi_v<float> / 2.0f, 0.01f);
    EXPECT_EQ(pond->Egg(), nullptr);
    EXPECT_EQ(baby->ShowCollectionEvent(), GameDataClass::COLLECTION_PATTERN_RARE_COMPLETE);
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(MatingPondTest, AHatchWithoutItsKoiPausesThePondBehindARetryAlert)
{
    PutKoi();
    pond->PlayHatchEggSequence(EggData(5));
    EggClass* egg = pond->Egg();
    FramesFor(8.1);
    EXPECT_TRUE(PondClass::Paused());
    EXPECT_TRUE(egg->RequestingRetry());
    AlertClass* alert = AlertManager::TopAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Title(), std::optional<std::string>("Connection failed"));
    ASSERT_EQ(alert->Buttons().size(), 1u);
    EXPECT_EQ(alert->Buttons()[0].Label, "Retry");
    FramesFor(1.0);
    EXPECT_EQ(AlertManager::OpenAlerts().size(), 1u);

    // The koi arrives meanwhile; the retry runs the whole hatching again.
    egg->Hatch(OwnKoi(7));
    alert->ButtonClicked(0);
    EXPECT_FALSE(PondClass::Paused());
    FramesFor(7.9);
    EXPECT_FALSE(egg->HatchRequestPrepared());
    EXPECT_GT(SecondsUntil([&] { return !pond->BabyFish().empty(); }, 2.0), 0.0);
}

TEST_F(MatingPondTest, BabyKoiTakeTheFirstFreeDrawingSlotAndAnnounceTheirCollectionAfterThreeSeconds)
{
    PutKoi();
    std::vector<std::shared_ptr<GeneticsClass>> hatched;
    for (int32_t fid : {7, 8})
    {
        pond->PlayHatchEggSequence(EggData(fid));
        hatched.push_back(OwnKoi(fid));
        pond->HatchInstantly(hatched.back());
    }
    ASSERT_EQ(pond->BabyFish().size(), 2u);
    EXPECT_EQ(pond->BabyFishInZOrderSlot(0)->GeneticsRecord(), hatched[0]);
    EXPECT_EQ(pond->BabyFishInZOrderSlot(1)->z(), -1.0f);

    // The first leaves with its koi no longer in the list; the next hatchling takes its slot.
    game->GameData()->AddFishToSlots(hatched[1]);
    pond->RemoveBabiesNoLongerOwned();
    ASSERT_EQ(pond->BabyFish().size(), 1u);
    EXPECT_EQ(pond->BabyFishInZOrderSlot(0), nullptr);
    pond->PlayHatchEggSequence(EggData(9));
    pond->Egg()->EggCollectionEventType(GameDataClass::COLLECTION_PATTERN_RARE_COMPLETE);
    auto third = OwnKoi(9);
    pond->HatchInstantly(third);
    EXPECT_EQ(pond->BabyFishInZOrderSlot(0)->GeneticsRecord(), third);
    EXPECT_EQ(pond->BabyFishInZOrderSlot(0)->z(), 0.0f);

    // A rare pattern half completed: pattern 3, rare, is announced 3 s later.
    auto& recent = game->GameData()->CollectionsRecentlyCompleted;
    FramesFor(2.9);
    EXPECT_TRUE(recent.empty());
    FramesFor(0.2);
    EXPECT_EQ(recent, std::vector<int32_t>{3 * 2 + 1});

    // Far from the camera they leave at the pond tick.
    pond->BabyFishInZOrderSlot(0)->SetXY(1.2f * 570.0f + 300.0f, 0.0f);
    pond->UpdateAllNonPlayerFishTick();
    EXPECT_EQ(pond->BabyFish().size(), 1u);
    EXPECT_EQ(pond->BabyFishInZOrderSlot(0), nullptr);
}

TEST_F(MatingPondTest, TheFirstGamesParentsMeetInTheMiddleAndTheirEggHatchesThePlayersFirstKoi)
{
    auto first = OwnKoi(1, 0);
    game->GameData()->CurrentPondFish(first);
    pond->MakeIntroParents(first);
    EXPECT_EQ(pond->Fish(), nullptr);
    auto* parent = dynamic_cast<PartnerFishClass*>(pond->Fish1());
    ASSERT_NE(parent, nullptr);
    PartnerFishClass* partner = pond->FishPartner();
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(parent->TriggerFid(), -1);
    EXPECT_EQ(partner->TriggerFid(), -2);
    EXPECT_FLOAT_EQ(parent->x(), 0.6f * 570.0f);
    EXPECT_FLOAT_EQ(partner->x(), -0.6f * 570.0f);
    EXPECT_EQ(partner->z(), -22.0f);
    EXPECT_TRUE(pond->Fid0NeverSpurnedOrMated());

    // The mating starts once the second parent is a third of the view from the centre.
    ASSERT_GT(SecondsUntil([&] { return pond->IsMating(); }, 20.0), 0.0);
    EXPECT_LT(std::fabs(partner->x()), 570.0f / 3.0f);
    EXPECT_FLOAT_EQ(pond->MatingWheel()->Position().x, 0.0f);
    EXPECT_FALSE(Played("Ondu_Music_Mate"));

    // The egg is known halfway through the laying animation and needs no server.
    ASSERT_GT(SecondsUntil([&] { return pond->Egg() != nullptr; }, 8.0), 0.0);
    EggClass* egg = pond->Egg();
    EXPECT_EQ(egg->Mode(), EggClass::EggMode::GAME_INTRO_SEQUENCE);
    EXPECT_EQ(egg->Id(), -1);
    ASSERT_GT(SecondsUntil([&] { return !pond->MatingWheel(); }, 6.0), 0.0);
    EXPECT_EQ(parent->State(), PartnerFishClass::eFLEE_STRAIGHT);

    // Ten seconds of hatching without a player's koi, then the egg-to-koi animation.
    // The circling ended 5 s after the launch.
    EXPECT_NEAR(SecondsUntil([&] { return egg->HatchRequestPrepared(); }, 12.0), 10.0 - 5.0, 0.05);
    ASSERT_GT(SecondsUntil([&] { return pond->Fish() != nullptr; }, 2.0), 0.0);
    PlayerFishClass* koi = pond->Fish();
    EXPECT_EQ(koi->GeneticsRecord(), first);
    // It has swum one frame from the centre, upwards.
    EXPECT_NEAR(koi->x(), 0.0f, 1e-3f);
    EXPECT_NEAR(koi->y(), 0.0f, 0.1f);
    EXPECT_NEAR(koi->SteerAngle(), std::numbers::pi_v<float> / 2.0f, 1e-3f);
    EXPECT_EQ(pond->FishPartner(), nullptr);
    EXPECT_EQ(pond->Egg(), nullptr);
    EXPECT_TRUE(pond->BabyFish().empty());
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(MatingPondTest, ASpurnedPartnerIsReportedUnlessItMatedAndADriftingOneLeavesBeyondTheView)
{
    PutKoi();
    struct Case
    {
        bool mated;
        bool spurnSent;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}})
    {
        SCOPED_TRACE(c.mated);
        PartnerFishClass* partner = AddPartner(1);
        ASSERT_NE(partner, nullptr);
        if (c.mated)
        {
            pond->Fish()->SetXY(0.0f, 0.0f);
            partner->SetXY(0.0f, 0.0f);
            const Vec2 here(0.0f, 0.0f);
            while (!partner->MatingTriggered())
            {
                harness.Step();
                partner->RemoteFrameUpdate(0.02f, PondClass::GetCurrentTime(), &here, false, 0.0f);
            }
            pond->ClearBabiesAndMatingWheel();
        }
        // The game root's spurn clears the first koi's flag, whatever the koi.
        pond->Fid0NeverSpurnedOrMated(true);
        pond->RemovePartnerFish();
        EXPECT_EQ(pond->FishPartner(), nullptr);
        EXPECT_EQ(!pond->Fid0NeverSpurnedOrMated(), c.spurnSent);
    }

    // Only a partner that is not approaching leaves, and only beyond 1.2 view widths.
    PartnerFishClass* partner = AddPartner(1);
    partner->SetXY(1.2f * 570.0f + 10.0f, 0.0f);
    pond->UpdateAllNonPlayerFishTick();
    EXPECT_EQ(pond->FishPartner(), partner);
    partner->ChangeState(PartnerFishClass::eFLEE);
    partner->SetXY(1.2f * 570.0f, 0.0f);
    pond->UpdateAllNonPlayerFishTick();
    EXPECT_EQ(pond->FishPartner(), partner);
    partner->SetXY(1.2f * 570.0f + 10.0f, 0.0f);
    pond->UpdateAllNonPlayerFishTick();
    EXPECT_EQ(pond->FishPartner(), nullptr);
}

TEST_F(MatingPondTest, ABabyTurnsAwayFromAStingingPlantAndTakesUpTheKoiOnceClear)
{
    koi_fixture::FakePondContext plants;
    PlayerFishClass* koi = PutKoi();
    koi->SetXY(0.0f, 600.0f);
    pond->PlayHatchEggSequence(EggData(5));
    pond->HatchInstantly(OwnKoi(7));
    BabyFishClass* baby = pond->BabyFish()[0].get();
    baby->SetXY(0.0f, 0.0f);
    plants.stinging.push_back({0.0f, 200.0f, 100.0f});
    // The first check comes after half a second of the pond clock.
    FramesFor(0.6);
    EXPECT_EQ(baby->TargetFish(), nullptr);
    ASSERT_NE(baby->TargetPoint(), nullptr);
    EXPECT_GT(std::fabs(baby->TargetPoint()->x), 1000.0f);
    plants.stinging.clear();
    FramesFor(0.52);
    EXPECT_EQ(baby->TargetFish(), koi);
}
