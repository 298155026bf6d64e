#pragma once
// The screen the game draws on and the orthographic camera that maps it onto the world.
#include "engine/Math.h"
#include "engine/SceneObject.h"

#include <optional>
#include <vector>

namespace engine
{

enum class ScreenOrientation
{
    Portrait
};

// The screen's size, safe area and density, set by the platform or a test. The game runs in portrait.
struct ScreenState
{
    int width = 720;
    int height = 1280;
    float dpi = 320;
    // The part of the screen not covered by notches or rounded corners, in pixels; the whole screen
    // unless set.
    Rect safeArea() const { return _safeArea.value_or(Rect(0, 0, float(width), float(height))); }
    void SetSize(int w, int h);  // throws EngineError unless both are positive
    void SetSafeArea(Rect area) { _safeArea = area; }
    void ClearSafeArea() { _safeArea.reset(); }

private:
    std::optional<Rect> _safeArea;
};

// Static facade over the current engine's screen.
class Screen
{
public:
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
    static ScreenOrientation orientation() { return ScreenOrientation::Portrait; }
    static ScreenState& state();
};

// An orthographic camera looking along its transform's forward (+z). It sees orthographicSize world
// units from the centre of the screen to its top edge, and aspect times that to its right edge.
class Camera : public Behaviour
{
public:
    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Draw order among cameras: a higher depth draws later, on top.
    float depth = 0;
    // Candidate for Camera::main.
    bool isMainCamera = true;

    // Screen width over height unless set by hand.
    float aspect() const;
    void aspect(float value) { _aspect = value; }
    void ResetAspect() { _aspect = 0; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Pixels (origin bottom left; z = distance in front of the camera) to world, and back.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;

    // The first enabled camera on an active object that is marked as main, in enable order; or none.
    static Camera* main();
    // Enabled cameras on active objects, in enable order.
    static const std::vector<Camera*>& allCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    float _aspect = 0;  // 0: follow the screen
};

}  // namespace engine
