/*
 * Writes clamped alpha values into images and sprite renderers, with one shared helper that can
 * switch the owning object on or off to match. A separate component registers its object with the
 * scene manager when it starts.
 */
#include "foundation/ComponentHelpers.h"

#include "engine/Scene.h"

#include <algorithm>

namespace
{
void ApplyAutoActivation(engine::Component* part, float value, bool inAutoActivation)
{
    // Without the flag the active state stays untouched. With it, a value of -0.5 is stored as
    // alpha 0 and deactivates the object.
    if (inAutoActivation)
        part->gameObject()->SetActive(value > 0.0f);
}
}  // namespace

float ImageExtensions::GetAlpha(const engine::Image* image)
{
    return image->color.a;
}

void ImageExtensions::SetAlpha(engine::Image* image, float value, bool inAutoActivation)
{
    image->color.a = std::clamp(value, 0.0f, 1.0f);
    ApplyAutoActivation(image, value, inAutoActivation);
}

float SpriteRenderExtensions::GetAlpha(const engine::SpriteRenderer* renderer)
{
    return renderer->color.a;
}

void SpriteRenderExtensions::SetAlpha(engine::SpriteRenderer* renderer, float value, bool inAutoActivation)
{
    renderer->color.a = std::clamp(value, 0.0f, 1.0f);
    ApplyAutoActivation(renderer, value, inAutoActivation);
}

void PersistOnSceneChange::Start()
{
    engine::SceneManager::KeepAcrossSceneLoads(gameObject());
}
