/*
 * Steps through one texture list shared by all instances and shows the current frame on a raw
 * image or, failing that, on a mesh renderer's material. Start finds the target, and OnEnable
 * starts the UpdateTiling routine that does the stepping. That routine reads the list afresh on
 * each pass, so SetTextures may replace it while flip-books run.
 */
#include "foundation/AnimatedTextureUV.h"

namespace lib::utils
{

AnimatedTextureUV::TextureArray AnimatedTextureUV::_textures;

AnimatedTextureUV::AnimatedTextureUV()
{
    PreLoad();
}

void AnimatedTextureUV::PreLoad()
{
    // Nothing to fetch here: the array is empty until its owner calls SetTextures.
}

void AnimatedTextureUV::Start()
{
    if (auto* raw = GetComponent<engine::RawImage>())
    {
        _rawImage = raw;
        raw->uvRect = engine::Rect(0.0f, 0.0f, 0.7f, 1.0f);
    }
    else if (auto* renderer = GetComponent<engine::MeshRenderer>())
    {
        renderer->material();  // this renderer's own instance
        _material = renderer->sharedMaterial();
        _material->mainTextureScale({1.0f / TextureScaleX, 1.0f / TextureScaleY});
    }
}

void AnimatedTextureUV::OnEnable()
{
    // Enabling twice must not leave two flip-books running.
    StopRoutine(_updateTiling);
    _updateTiling = StartRoutine(UpdateTiling());
}

void AnimatedTextureUV::OnDisable()
{
    if (enabled())
        StopRoutine(_updateTiling);
}

engine::Routine AnimatedTextureUV::UpdateTiling()
{
    for (;;)
    {
        const int count = static_cast<int>(_textures.size());
        // The negated test also catches NaN, and waiting a frame here keeps the rate from being
        // divided by zero.
        if (count == 0 || !(framesPerSecond > 0.0f))
        {
            co_await engine::NextFrame();
            continue;
        }
        index += 1;
        // Wraps at the end, and also when a shorter list has come in.
        if (index >= count || index < 0)
            index = 0;
        const std::shared_ptr<engine::Texture>& texture = _textures[static_cast<std::size_t>(index)];
        if (_material)
            _material->mainTexture(texture);
        if (engine::RawImage* raw = _rawImage.get())
            raw->texture = texture;
        co_await engine::WaitForSeconds(1.0f / framesPerSecond);
    }
}

}  // namespace lib::utils
