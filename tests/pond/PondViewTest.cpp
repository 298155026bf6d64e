// The pond clock, the camera, the tap marker and the damage frame.

#include "KoiFixture.h"
#include "pond/PondViewportClass.h"

#include <gtest/gtest.h>

// Checks the pond's clock and the parts of its view with values worked out by hand. Some tests
// step the harness, where one step is 20 ms of pond time, and others call an update method
// directly with a chosen time or distance. The clock, the base camera size and the audio log are
// static, so what an earlier call left behind matters to the checks after it.
TEST_F(KoiPondTest, ThePondClockStandsStillWhilePaused)
{
    harness.Steps(10);
    EXPECT_EQ(PondClass::GetCurrentTime(), 200);
    PondClass::Paused(true);
    PondClass::Paused(true);
    harness.Steps(25);
    EXPECT_EQ(PondClass::GetCurrentTime(), 200);
    PondClass::Paused(false);
    PondClass::Paused(false);
    // The 25 steps spent paused, 500 ms, must not be made up on resuming: the clock goes on from
    // 200, and five more steps bring it to 300.
    EXPECT_EQ(PondClass::GetCurrentTime(), 200);
    harness.Steps(5);
    EXPECT_EQ(PondClass::GetCurrentTime(), 300);

    // Set up by the main scene, the pond starts paused at the game root's start time.
    PondClass::Initialise(pond.get());
    EXPECT_TRUE(PondClass::Paused());
    EXPECT_EQ(PondClass::GetCurrentTime(), game->GetGameStartTime());
    harness.Steps(3);
    PondClass::Paused(false);
    harness.Steps(2);
    EXPECT_EQ(PondClass::GetCurrentTime(), game->GetGameStartTime() + 40);
}

TEST_F(KoiPondTest, TheCameraFollowsItsTargetAndKnowsTheWaterInView)
{
    pond->MainCameraSize(380.0f);
    // The base size is static and outlives a camera, so it is cleared here to let the next camera
    // take the 380 set above as its base.
    PondViewportClass::_baseCameraSize = 0.0f;
    pond->MakePondCamera(571, 760);
    PondViewportClass& camera = *pond->PondCamera();
    // Halving is done in whole units: 571 / 2 gives 285, not 285.5.
    EXPECT_EQ(camera.HalfPondWidth(), 285);

    struct Step
    {
        float targetX;
        float dt;
        float centreX;
    };
    // 1.9 of the distance a second; at dt x 1.9 >= 1 it lands on the target.
    for (const Step& s : {Step{100.0f, 0.1f, 19.0f}, Step{100.0f, 0.0f, 19.0f}, Step{100.0f, 0.5263f, 99.99f},
                          Step{-50.0f, 0.6f, -50.0f}})
    {
        // Each step starts from the centre the last one left. 0.1 s covers 0.19 of 100, giving 19;
        // a zero dt moves nothing; 0.6 s would cover 1.14 of the way and is held to the target
        // instead of overshooting.
        camera.FrameUpdate(lib::utils::Vec2(s.targetX, 0.0f), s.dt);
        EXPECT_NEAR(camera.Center().x, s.centreX, 0.01f) << s.dt;
    }
    EXPECT_EQ(camera.MinX(), -50.0f - 285.0f);
    EXPECT_EQ(camera.MaxY(), 380.0f);
    // The 20 by 20 box reaches 10 units from its middle. With the middle 9 beyond the left edge it
    // still overlaps by 1; at 10 it only touches, which counts as outside.
    EXPECT_TRUE(camera.IsInsideWaterWithOffset(-50.0f - 285.0f - 9.0f, 0.0f, 20.0f, 20.0f));
    EXPECT_FALSE(camera.IsInsideWaterWithOffset(-50.0f - 285.0f - 10.0f, 0.0f, 20.0f, 20.0f));

    struct Zoom
    {
        float set;
        float stored;
        float cameraSize;
    };
    // The main camera's size is the base divided by the stored zoom, so 0.5 shows twice as much:
    // 380 / 0.5 = 760. Zoom is held to at most 1.5 and at least 0.01, which keeps zero and
    // negative input out of the division.
    for (const Zoom& z : {Zoom{3.0f, 1.5f, 380.0f / 1.5f}, Zoom{0.5f, 0.5f, 760.0f}, Zoom{0.0f, 0.01f, 38000.0f},
                          Zoom{-2.0f, 0.01f, 38000.0f}})
    {
        camera.Zoom(z.set);
        EXPECT_EQ(camera.Zoom(), z.stored) << z.set;
        EXPECT_FLOAT_EQ(pond->MainCameraSize(), z.cameraSize) << z.set;
    }
    // A second camera keeps the base size of the run.
    pond->MainCameraSize(10.0f);
    pond->MakePondCamera(570, 760);
    EXPECT_EQ(PondViewportClass::_baseCameraSize, 380.0f);
}

TEST_F(KoiPondTest, TheCameraFollowsTheKoiAndPlacesTheMainCamera)
{
    engine::SceneObject* mainCamera = engine::SceneObject::Create("MainCamera");
    mainCamera->transform()->localPosition({0, 0, -10});
    pond->MainCamera(mainCamera->transform());
    pond->MakePondCamera(570, 760);
    PutKoi(koi_fixture::Koi(5, 5))->SetXY(200.0f, -100.0f);
    pond->FrameUpdate_UpdateTheCamera(0.1f);
    // From the origin, 0.1 s covers 0.19 of the way to the koi on both axes: 200 gives 38 and -100
    // gives -19. The depth of -10 must survive the move.
    EXPECT_NEAR(mainCamera->transform()->localPosition().x, 38.0f, 1e-3f);
    EXPECT_NEAR(mainCamera->transform()->localPosition().y, -19.0f, 1e-3f);
    EXPECT_EQ(mainCamera->transform()->localPosition().z, -10.0f);
}

TEST_F(KoiPondTest, TheTapMarkersRingsPulseHalfAPulseApart)
{
    harness.Step();
    clickTap->Show(30.0f, 40.0f);
    EXPECT_TRUE(clickTap->gameObject()->activeSelf());
    harness.Step();
    ASSERT_TRUE(clickTap->RingsMade());
    EXPECT_EQ(clickTap->transform()->localPosition().x, 30.0f);
    struct Ring
    {
        int index;
        float scale;
        float alpha;
    };
    // 110 ms in: ring 0 at t = 0.1, ring 1 at t = 0.6.
    clickTap->FrameUpdate(110);
    // Scale grows as 0.3 + 0.7t. Alpha climbs to 0.5 over the first fifth, holds until half, then
    // falls to 0 at the end: t = 0.1 gives 0.25, and t = 0.6 gives 0.5 x 0.4 / 0.5 = 0.4.
    for (const Ring& r : {Ring{0, 0.37f, 0.25f}, Ring{1, 0.72f, 0.4f}})
    {
        EXPECT_NEAR(clickTap->Ring(r.index)->scaleXY(), r.scale, 1e-5f) << r.index;
        EXPECT_NEAR(clickTap->RingRenderer(r.index)->color.a, r.alpha, 1e-5f) << r.index;
    }
    // Holding between a fifth and a half of the pulse; the pulse repeats every 1.1 s.
    clickTap->FrameUpdate(1100 + 440);
    // The argument is a running time, not a frame's length: 1540 ms is 440 into the second pulse,
    // so t = 0.4.
    EXPECT_NEAR(clickTap->RingRenderer(0)->color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(clickTap->Ring(0)->scaleXY(), 0.58f, 1e-5f);
    // A ring pushed off centre is put back on the marker by the next update.
    clickTap->Ring(1)->SetXY(5.0f, 5.0f);
    clickTap->FrameUpdate(1600);
    EXPECT_EQ(clickTap->Ring(1)->transform()->localPosition().x, 0.0f);

    clickTap->Hide();
    EXPECT_FALSE(clickTap->gameObject()->activeSelf());
    EXPECT_FALSE(clickTap->Visible());
}

TEST_F(KoiPondTest, TheDamageFrameRampsWithTheHurtAndItsSoundStopsAtZero)
{
    DamageFrameClass* frame = DamageFrameClass::Obj();
    ASSERT_NE(frame, nullptr);
    frame->Triggered = true;
    // The alpha rises by 0.02 a call while triggered, so 25 calls reach 0.5.
    for (int i = 0; i < 25; ++i)
        pond->FrameUpdate_UpdateTheDamageFrame(false);
    EXPECT_NEAR(frame->alpha(), 0.5f, 1e-5f);
    EXPECT_EQ(AudioClass::Played().back(), DamageFrameClass::SOUND);
    frame->Triggered = false;
    pond->FrameUpdate_UpdateTheDamageFrame(false);
    // Untriggered, it falls by 0.025 a call, and the sound plays on as long as some alpha is left.
    EXPECT_NEAR(frame->alpha(), 0.475f, 1e-5f);
    EXPECT_TRUE(AudioClass::Stopped().empty());
    // An ascension fades it twice as fast.
    for (int i = 0; i < 9; ++i)
        pond->FrameUpdate_UpdateTheDamageFrame(true);
    // Nine calls at 0.05 take 0.45 off 0.475.
    EXPECT_NEAR(frame->alpha(), 0.025f, 1e-5f);
    // The float steps may leave a trace above 0 for one more frame.
    for (int i = 0; i < 2 && frame->alpha() > 0.0f; ++i)
        pond->FrameUpdate_UpdateTheDamageFrame(false);
    EXPECT_EQ(frame->alpha(), 0.0f);
    // The sound is stopped once, on reaching zero, even if the loop above ran twice.
    EXPECT_EQ(AudioClass::Stopped().size(), 1u);
    const auto played = AudioClass::Played().size();
    pond->FrameUpdate_UpdateTheDamageFrame(false);
    EXPECT_EQ(AudioClass::Played().size(), played);
}

TEST_F(KoiPondTest, LeavingThePondFadesTheWarningSoundOverItsDuration)
{
    DamageFrameClass* frame = DamageFrameClass::Obj();
    frame->alpha(0.4f);
    pond->FadeSFXRed(0.4f);
    // 0.4 of the volume a second at 20 ms frames: 20 frames from 0.4 to nothing.
    harness.Steps(19);
    // 19 steps are 0.38 s, just short of the 0.4 s asked for; two more pass it.
    EXPECT_TRUE(AudioClass::Stopped().empty());
    harness.Steps(2);
    EXPECT_EQ(AudioClass::Stopped().size(), 1u);
    // Only the sound fades; the frame's own alpha stays as it was.
    EXPECT_EQ(frame->alpha(), 0.4f);
}

TEST_F(KoiPondTest, AMissingDamageFrameIsReportedOnce)
{
    engine::Destroy(DamageFrameClass::Obj()->gameObject());
    harness.Step();
    pond->FrameUpdate_UpdateTheDamageFrame(false);
    pond->FrameUpdate_UpdateTheDamageFrame(true);
    // Two updates without a frame must leave a single error, so that a missing object doesn't fill
    // the log every frame.
    EXPECT_EQ(Errors(false), std::vector<std::string>{"PondClass::FrameUpdate_Call Error _damageFrame 2 == null"});
}
