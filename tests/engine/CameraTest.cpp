/*
 * Checks the conversion between screen pixels and world units, the choice of the main camera and
 * the values Screen reports. The harness supplies a screen whose size the tests set, and cameras
 * take their aspect from it. Expected points are worked out by hand from the camera's position and
 * orthographic size, which is half the height of the view.
 */
#include "engine/Harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace
{
// Compares each axis by itself with a small tolerance, since the conversions round in float; the
// text tells which direction failed.
void ExpectNear(Vector3 a, Vector3 b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}
}  // namespace

TEST(Camera, ScreenToWorldAndBackAtTwoAspects)
{
    struct Case
    {
        int width, height;
        Vector3 screen, world;
    };
    // Camera at (100, -50), size 380: the screen's height spans 760 world units.
    const Case cases[] = {
        {570, 760, {285, 380, 0}, {100, -50, 0}},      // centre
        {570, 760, {0, 0, 0}, {-185, -430, 0}},        // bottom left: 285 units left, 380 down
        {570, 760, {570, 760, 0}, {385, 330, 0}},      // top right
        {1080, 2160, {540, 1080, 0}, {100, -50, 0}},   // tall screen, centre
        {1080, 2160, {1080, 2160, 0}, {290, 330, 0}},  // aspect 0.5: 190 units to the right edge
        {1080, 2160, {270, 540, 10}, {5, -240, 10}},   // a quarter in, depth kept
    };
    for (const Case& c : cases)
    {
        Harness h;
        h.screen().SetSize(c.width, c.height);
        auto* cam = SceneObject::Create("camera")->AddComponent<Camera>();
        cam->orthographicSize = 380;
        cam->transform()->localPosition(Vector3(100, -50, 0));
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, "to world");
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, "to screen");
    }
}

TEST(Camera, RotatedCameraRoundTrips)
{
    Harness h;
    auto* cam = SceneObject::Create("camera")->AddComponent<Camera>();
    cam->transform()->localEulerAngles(Vector3(0, 0, 30));
    cam->transform()->localPosition(Vector3(3, 4, -10));
    Vector3 screen{123, 456, 10};
    // The camera stands at z -10 and the point is 10 in front of it. Only the return to the start
    // is checked, so this shows that the two conversions undo each other under rotation.
    ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(screen)), screen, "round trip");
}

TEST(Camera, MainIsTheFirstEnabledMainCamera)
{
    Harness h;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* ui = SceneObject::Create("ui")->AddComponent<Camera>();
    // Cameras count as main unless told otherwise. This one is created first, so it would be
    // chosen if the flag were ignored.
    ui->isMainCamera = false;
    auto* first = SceneObject::Create("first")->AddComponent<Camera>();
    auto* second = SceneObject::Create("second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    Destroy(second->gameObject());
    // The step lets the destruction take effect before the cameras are looked up again.
    h.Step();
    EXPECT_EQ(Camera::main(), nullptr);
    first->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), first);
    // The main flag does not matter here: the two are the UI camera and the first one, now enabled
    // again.
    EXPECT_EQ(Camera::allCameras().size(), 2u);
}

TEST(Screen, SizeSafeAreaAndAspect)
{
    Harness h;
    h.screen().SetSize(1080, 2340);
    // Until a safe area is set, it is the whole screen.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 2340));
    h.screen().SetSafeArea({0, 0, 1080, 2200});
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 2200));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    auto* cam = SceneObject::Create("camera")->AddComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 2340.0f);
    // A value set by hand replaces the aspect taken from the screen.
    cam->aspect(2);
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    EXPECT_THROW(h.screen().SetSize(0, 100), EngineError);
}
