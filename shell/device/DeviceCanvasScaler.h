#pragma once
// Stretches the reference height of the interface canvases on screens taller than 16:9, so that the
// extra height shows more of the interface instead of scaling it up.
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <vector>

class DeviceCanvasScaler : public engine::Behaviour
{
public:
    static constexpr float STANDARD_HEIGHT = 760.0f;
    static constexpr float STANDARD_WIDTH = 570.0f;
    static constexpr float MAX_HEIGHT = 860.0f;
    static constexpr float STANDARD_ASPECT = 1.7777778f;
    static constexpr float NARROW_ASPECT = 2.0f;

    // Set by the scene: the canvas scalers to adjust.
    std::vector<engine::Ref<engine::CanvasScaler>> canvasScalers;

    // The reference height over the standard one; read by the pond header.
    static float Scale() { return _scale; }
    static float Height() { return _height; }
    // Back to 1 and 760, as at start-up.
    static void Reset();

    void Start() override;

private:
    static float _scale;
    static float _height;
};
