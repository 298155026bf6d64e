#pragma once
// Pixel-by-pixel composition of RGBA textures.
#include "engine/Assets.h"
#include "engine/Math.h"

#include <memory>
#include <stdexcept>

// A blend asked of textures that do not fit together.
class ImageBlendError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ImageHelpers
{
public:
    // The top over the bottom; both must be of one size and carry their pixels.
    static std::shared_ptr<engine::Texture> AlphaBlend(const engine::Texture& aBottom, const engine::Texture& aTop);
    // The overlay over the spot colour (weighted by the spot texture's alpha) over the base colour; the
    // alpha comes from the mask's red channel. The spot and overlay textures must be of one size.
    static std::shared_ptr<engine::Texture> BasedColouredAlphaBlend(engine::Color baseColour, engine::Color spotColour,
                                                                    const engine::Texture& spotTexture,
                                                                    const engine::Texture& overlayTexture,
                                                                    const engine::Texture& inMaskTexture);
};
