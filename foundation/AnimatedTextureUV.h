#pragma once
// A flip-book of a shared sequence of textures on its object's material or raw image.
#include "engine/Assets.h"
#include "engine/Drawing.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

#include <memory>
#include <vector>

namespace lib::utils
{

class AnimatedTextureUV : public engine::Behaviour
{
public:
    using TextureArray = std::vector<std::shared_ptr<engine::Texture>>;

    AnimatedTextureUV();

    float framesPerSecond = 12.0f;
    float TextureScaleX = 3.0f;
    float TextureScaleY = 1.5f;
    // The frame shown last.
    int index = 0;

    // The shared textures are handed in from outside with SetTextures (the pond owns them); until then
    // the flip-book waits.
    static void PreLoad();
    static const TextureArray& GetTextures() { return _textures; }
    static void SetTextures(TextureArray inTexture) { _textures = std::move(inTexture); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Material* material() const { return _material.get(); }
    engine::RawImage* rawImage() const { return _rawImage.get(); }

private:
    engine::Routine UpdateTiling();

    std::shared_ptr<engine::Material> _material;
    engine::Ref<engine::RawImage> _rawImage;
    static TextureArray _textures;
    engine::Routine _updateTiling;
};

}  // namespace lib::utils
