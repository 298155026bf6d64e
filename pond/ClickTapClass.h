#pragma once
// The tap marker: two rings pulsing half a pulse apart where the player tapped, on the pond clock.

#include "engine/Drawing.h"
#include "foundation/EasyBehaviour.h"

#include <array>
#include <cstdint>
#include <memory>

class ClickTapClass : public EasyBehaviour
{
public:
    static constexpr float LOOP_DURATION = 1.1f;
    static constexpr float MAX_ALPHA = 0.5f;

    // Set when the first marker has started running.
    static inline bool _started = false;

    // The rings' material, from the scene.
    std::shared_ptr<engine::Material> _material;

    void Awake() override;
    void Start() override;

    void Show(float inX, float inY);
    void Hide();
    void CreateRings();
    // Pond milliseconds; only while shown and started.
    void FrameUpdate(int32_t inCurrentTime);

    bool Visible() const { return _visible; }
    bool RingsMade() const { return _ring[0] != nullptr; }
    EasyBehaviour* Ring(int inIndex) const { return _ringEasy[static_cast<std::size_t>(inIndex)]; }
    engine::SpriteRenderer* RingRenderer(int inIndex) const { return _ringRenderer[static_cast<std::size_t>(inIndex)]; }

private:
    std::array<engine::SceneObject*, 2> _ring{};
    std::array<engine::SpriteRenderer*, 2> _ringRenderer{};
    std::array<EasyBehaviour*, 2> _ringEasy{};
    float _startTime = 0.0f;
    bool _visible = false;
};
