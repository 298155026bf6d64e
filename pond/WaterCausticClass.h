#pragma once
// The caustics over the pond floor: sixteen pictures shown in turn at a fixed rate, the texture sliding
// with the camera while the overlay itself stays under it.

#include "engine/Drawing.h"
#include "foundation/EasyBehaviour.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class WaterCausticClass : public EasyBehaviour
{
public:
    static constexpr int FRAME_COUNT = 16;
    using Textures = std::array<std::shared_ptr<engine::Texture>, FRAME_COUNT>;

    // Set on the scene object.
    float framesPerSecond = 12.0f;
    float TextureScaleX = 1.0f;
    float TextureScaleY = 1.0f;

    // "CausticsRender_001" to "CausticsRender_016" of "qxcaustics", loaded once for the run.
    static const Textures& PreLoad();

    void Awake() override;
    void Start() override;
    void FrameUpdate(float inElapsedSeconds, int32_t inTicks);

    int index = 0;
    EasyBehaviour* _environment = nullptr;

    engine::Material* CausticMaterial() const { return _material; }
    engine::Vector2 OffsetVector() const { return _offsetVector; }
    int32_t MillisecondsPerFrame() const { return _millisecondsPerFrame; }

private:
    static inline std::optional<Textures> _textures;

    engine::Material* _material = nullptr;
    int32_t _lastFrameUpdate = 0;
    int32_t _millisecondsPerFrame = 50;
    engine::Vector2 _offsetVector;
};
