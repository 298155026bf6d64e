/*
 * Steps an overlay material through a shared set of pictures and keeps the overlay on the camera.
 * The pictures sit in a static cache that the first PreLoad fills and FrameUpdate reads. Start
 * takes the material and the frame time that FrameUpdate then works with.
 */
#include "pond/WaterCausticClass.h"

#include "pond/PondFloorContext.h"
#include "state/content/AssetBundleManager.h"

#include <cmath>
#include <cstdio>

const WaterCausticClass::Textures& WaterCausticClass::PreLoad()
{
    if (!_textures)
    {
        _textures.emplace();
        for (int i = FRAME_COUNT - 1; i >= 0; --i)
        {
            char name[32];
            std::snprintf(name, sizeof name, "CausticsRender_%03d", i + 1);
            (*_textures)[std::size_t(i)] =
                AssetBundles::AssetBundleManager::LoadAssetVariant<engine::Texture>("qxcaustics", name, false);
        }
    }
    return *_textures;
}

void WaterCausticClass::Awake()
{
    PreLoad();
}

void WaterCausticClass::Start()
{
    _material = nullptr;
    if (auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>())
        _material = renderer->material();
    // The scale is inverted: a TextureScaleX of 2 gives 0.5, so half the picture spans the overlay
    // and looks twice as wide.
    if (_material)
        _material->SetTextureScale("_MainTex", {1.0f / TextureScaleX, 1.0f / TextureScaleY});
    _millisecondsPerFrame = static_cast<int32_t>(std::floor(1000.0f / framesPerSecond));
}

void WaterCausticClass::FrameUpdate(float /*inElapsedSeconds*/, int32_t inTicks)
{
    const engine::Vector2 camera = PondFloorContext::Obj ? PondFloorContext::Obj->CameraPosition() : engine::Vector2{};
    x(camera.x);
    y(camera.y);

    // At 12 frames per second the step is 83 ms, and the strict comparison swaps at 84 ms or
    // later. A long gap moves one picture on, without catching up.
    if (_lastFrameUpdate + _millisecondsPerFrame < inTicks)
    {
        _lastFrameUpdate = inTicks;
        index = (index + 1) % FRAME_COUNT;
        if (_material)
            _material->SetTexture("_MainTex", PreLoad()[std::size_t(index)]);
    }

    // The texture slides by one picture height per screen height; fmod keeps the sign.
    const float height = PondFloorContext::Obj ? PondFloorContext::Obj->Height() : 0.0f;
    // A zero height would divide by zero, so the last offset stays. Camera x 500 over height 200
    // is 2.5 and gives 0.5; -250 gives -0.25.
    if (height > 0.0f)
        _offsetVector = {std::fmod(camera.x / height, 1.0f), std::fmod(camera.y / height, 1.0f)};
    if (_material)
        _material->SetTextureOffset("_MainTex", _offsetVector);
}
