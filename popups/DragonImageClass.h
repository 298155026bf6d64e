#pragma once
// A dragon drawn from three stacked interface images: the base in the koi's base colour, the skin of its
// pattern in the spot colour, and an overlay of shading.

#include "engine/Math.h"
#include "foundation/EasyBehaviour.h"

#include <cstdint>
#include <memory>

namespace engine
{
class Image;
struct Sprite;
}  // namespace engine

class DragonImageClass : public EasyBehaviour
{
public:
    static constexpr engine::Color SILHOUETTE_COLOUR{0.0f, 0.0f, 0.0f, 0.16f};

    // Set in the scene.
    engine::Image* _baseImage = nullptr;
    engine::Image* _patternImage = nullptr;
    engine::Image* _overlayImage = nullptr;

    engine::Image* Base() const { return _baseImage; }
    engine::Image* Pattern() const { return _patternImage; }

    // The skin is "dragonSkin" + the pattern index in two digits from the server's skins archive.
    void SetColorsAndSkin(const engine::Color& inBaseColor, const engine::Color& inPatternColor,
                          int32_t inPatternIndex);
    // The same with a skin already at hand (the one an ascension drew).
    void SetColorsAndSprite(const engine::Color& inBaseColor, const engine::Color& inPatternColor,
                            std::shared_ptr<engine::Sprite> inSkin);
    void SetSilhouette();
};
