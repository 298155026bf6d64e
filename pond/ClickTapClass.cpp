/*
 * Draws a tap marker as two ring sprites that grow and fade in a loop. Start and Show each build
 * the rings if the marker is both visible and started by then, so whichever comes second does the
 * work. After that FrameUpdate derives scale and opacity from the clock value alone and keeps no
 * state between frames.
 */
#include "pond/ClickTapClass.h"

#include "engine/Transform.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>
#include <cmath>
#include <string>

void ClickTapClass::Awake()
{
    Hide();
}

void ClickTapClass::Start()
{
    gameObject()->SetActive(_visible);
    _started = true;
    if (_visible && !RingsMade())
        CreateRings();
}

void ClickTapClass::Show(float inX, float inY)
{
    _visible = true;
    gameObject()->SetActive(true);
    if (_started && !RingsMade())
        CreateRings();
    SetXY(inX, inY);
}

void ClickTapClass::Hide()
{
    _visible = false;
    gameObject()->SetActive(false);
}

void ClickTapClass::CreateRings()
{
    auto sprite = AssetBundles::AssetBundleManager::LoadSprite("qxpond", "ClickTapRing", false);
    for (std::size_t i = 0; i < _ring.size(); ++i)
    {
        engine::SceneObject* ring = engine::SceneObject::Create("clickTap_ring" + std::to_string(i), transform());
        auto* renderer = ring->AddComponent<engine::SpriteRenderer>();
        renderer->sharedMaterial(_material);
        renderer->sprite = sprite;
        _ringEasy[i] = ring->AddComponent<EasyBehaviour>();
        ring->transform()->localPosition({0, 0, 0});
        _ring[i] = ring;
        _ringRenderer[i] = renderer;
    }
    _startTime = 0.0f;
    FrameUpdate(0);
}

void ClickTapClass::FrameUpdate(int32_t inCurrentTime)
{
    if (!_visible || !_started || !RingsMade())
        return;
    const float s = static_cast<float>(inCurrentTime) / 1000.0f - _startTime;
    std::array<float, 2> phase{};
    // The second ring runs half a loop apart: at s = 1.4 the phases are 0.3 and 0.85 seconds.
    phase[0] = std::fmod(s, LOOP_DURATION);
    phase[1] = std::fmod(phase[0] + LOOP_DURATION / 2.0f, LOOP_DURATION);
    for (std::size_t i = 0; i < _ring.size(); ++i)
    {
        const float t = phase[i] / LOOP_DURATION;
        _ringEasy[i]->scaleXY(t < 0.0f ? 0.3f : 0.3f + 0.7f * std::min(t, 1.0f));
        engine::Transform* ring = _ring[i]->transform();
        const engine::Vector3 local = ring->localPosition();
        if (local.x != 0.0f || local.y != 0.0f)
            ring->localPosition({0, 0, local.z});
        // Opacity climbs to 0.5 over the first fifth, holds until t = 0.5, then falls to 0 at t =
        // 1 (0.25 at t = 0.75). The ring is therefore clear when its scale jumps from 1 back to
        // 0.3.
        float a = MAX_ALPHA;
        if (t < 0.2f)
            a = MAX_ALPHA * std::clamp(5.0f * t, 0.0f, 1.0f);
        else if (t > 0.5f)
            a = MAX_ALPHA - MAX_ALPHA * std::clamp(2.0f * (t - 0.5f), 0.0f, 1.0f);
        _ringRenderer[i]->color.a = std::clamp(a, 0.0f, 1.0f);
    }
}
