/*
 * Converts points between screen pixels, a viewport running from 0 to 1 and world space for an
 * orthographic camera. The pixel conversions go through the viewport ones, which scale by the
 * camera's half extents and then use the transform's position and rotation but not its scale. The
 * screen size comes from the engine's systems, where enabled cameras also register; main picks
 * from that list.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"
#include "engine/Systems.h"
#include "engine/Transform.h"

#include <string>

namespace engine
{

void ScreenState::SetSize(int w, int h)
{
    // Aspect and the pixel-to-viewport conversion divide by these sizes, so zero must not get in.
    if (w <= 0 || h <= 0)
        throw EngineError("screen size " + std::to_string(w) + "x" + std::to_string(h));
    width = w;
    height = h;
}

ScreenState& Screen::state()
{
    return Engine::Required().systems().screen;
}
int Screen::width()
{
    return state().width;
}
int Screen::height()
{
    return state().height;
}
float Screen::dpi()
{
    return state().dpi;
}
Rect Screen::safeArea()
{
    return state().safeArea();
}

int Camera::pixelWidth() const
{
    return gameObject()->engine().systems().screen.width;
}
int Camera::pixelHeight() const
{
    return gameObject()->engine().systems().screen.height;
}

float Camera::aspect() const
{
    if (_aspect > 0)
        return _aspect;
    // The casts keep the fraction: 720 by 1280 gives 0.5625, where integer division would give 0.
    return float(pixelWidth()) / float(pixelHeight());
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const
{
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    // With orthographicSize 5 and aspect 0.5625, viewport (1, 0.5) becomes local (2.8125, 0), the
    // middle of the right edge.
    Vector3 local{(viewport.x * 2 - 1) * halfWidth, (viewport.y * 2 - 1) * halfHeight, viewport.z};
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const
{
    const Transform* t = transform();
    // Undoes ViewportToWorldPoint in reverse order: the position comes off before the rotation is
    // inverted.
    Vector3 local = t->rotation().inverse() * (world - t->position());
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return {(local.x / halfWidth + 1) / 2, (local.y / halfHeight + 1) / 2, local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const
{
    return ViewportToWorldPoint({screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), screen.z});
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

void Camera::OnEnable()
{
    gameObject()->engine().systems().cameras.Add(this);
}

void Camera::OnDisable()
{
    gameObject()->engine().systems().cameras.Remove(this);
}

Camera* Camera::main()
{
    for (Camera* c : allCameras())
        if (c && c->isMainCamera)
            return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras()
{
    return Engine::Required().systems().cameras.items();
}

}  // namespace engine
