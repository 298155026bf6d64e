/*
 * Blends RGBA byte textures pixel by pixel into a newly made texture and leaves the inputs
 * unchanged. Both blends first compare sizes, then fetch the bytes through PixelsOf, and throw
 * ImageBlendError before making a result if either check fails. The arithmetic runs on floats in
 * 0..1, with Channel converting on the way in and ToByte on the way out.
 */
#include "foundation/ImageHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

// The pixels of a texture, checked against its size.
const std::vector<std::uint8_t>& PixelsOf(const engine::Texture& t, const char* operation)
{
    // Four bytes per pixel, so a 2 by 3 texture must carry 24. A size that is not positive expects
    // an empty buffer, which still has to be present.
    const std::size_t expected =
        t.width > 0 && t.height > 0 ? static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4 : 0;
    if (!t.pixels || t.pixels->size() != expected)
        throw ImageBlendError(std::string(operation) + " needs the pixels of texture \"" + t.name + "\"");
    return *t.pixels;
}

float Channel(std::uint8_t v)
{
    return static_cast<float>(v) / 255.0f;
}

// Clamped to 0..1, times 255, rounded half to even.
std::uint8_t ToByte(float v)
{
    const float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::nearbyint(c * 255.0f));
}

std::shared_ptr<engine::Texture> NewTexture(int width, int height)
{
    auto t = std::make_shared<engine::Texture>();
    t->width = width;
    t->height = height;
    t->pixels = std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return t;
}

}  // namespace

std::shared_ptr<engine::Texture> ImageHelpers::AlphaBlend(const engine::Texture& aBottom, const engine::Texture& aTop)
{
    if (aBottom.width != aTop.width || aBottom.height != aTop.height)
        throw ImageBlendError("AlphaBlend only works with two equal sized images");
    const auto& bottom = PixelsOf(aBottom, "AlphaBlend");
    const auto& top = PixelsOf(aTop, "AlphaBlend");
    auto result = NewTexture(aTop.width, aTop.height);
    auto& out = *result->pixels;
    for (std::size_t p = 0; p < out.size(); p += 4)
    {
        const float ta = Channel(top[p + 3]);
        const float ba = Channel(bottom[p + 3]);
        // The colours are not premultiplied, so the weighted sum is divided by the combined alpha.
        // White at alpha byte 51 (0.2) over black at 51 gives 0.2 + 0.2 * 0.8 = 0.36, stored as
        // 92, and a colour of 0.2 / 0.36, stored as 142.
        const float a = ta + ba * (1.0f - ta);
        // Also keeps the division below from dividing by zero.
        if (a == 0.0f)
            continue;  // both transparent: all four channels stay 0
        for (std::size_t c = 0; c < 3; ++c)
            out[p + c] = ToByte((Channel(top[p + c]) * ta + Channel(bottom[p + c]) * ba * (1.0f - ta)) / a);
        out[p + 3] = ToByte(a);
    }
    return result;
}

std::shared_ptr<engine::Texture> ImageHelpers::BasedColouredAlphaBlend(engine::Color baseColour,
                                                                       engine::Color spotColour,
                                                                       const engine::Texture& spotTexture,
                                                                       const engine::Texture& overlayTexture,
                                                                       const engine::Texture& inMaskTexture)
{
    if (spotTexture.width != overlayTexture.width || spotTexture.height != overlayTexture.height)
        throw ImageBlendError("BasedColouredAlphaBlend only works with two equal sized images");
    const auto& spot = PixelsOf(spotTexture, "BasedColouredAlphaBlend");
    const auto& overlay = PixelsOf(overlayTexture, "BasedColouredAlphaBlend");
    const auto& mask = PixelsOf(inMaskTexture, "BasedColouredAlphaBlend");
    auto result = NewTexture(overlayTexture.width, overlayTexture.height);
    auto& out = *result->pixels;
    // The mask's size is not compared with the others, so the loop ends with the shortest buffer;
    // result pixels beyond it stay fully transparent black.
    const std::size_t n = std::min({spot.size(), overlay.size(), mask.size()});
    const float base[3] = {baseColour.r, baseColour.g, baseColour.b};
    const float spotRgb[3] = {spotColour.r, spotColour.g, spotColour.b};
    for (std::size_t p = 0; p + 3 < n; p += 4)
    {
        const float s = Channel(spot[p + 3]);
        const float oa = Channel(overlay[p + 3]);
        for (std::size_t c = 0; c < 3; ++c)
        {
            // With base 1, spot colour 0 and s 0.2, under is 0.8; a black overlay at alpha 0.4
            // then leaves 0.48, stored as 122. The alphas of the two colour arguments play no
            // part.
            const float under = spotRgb[c] * s + base[c] * (1.0f - s);
            out[p + c] = ToByte(Channel(overlay[p + c]) * oa + under * (1.0f - oa));
        }
        // Copied as a raw byte; the spot and overlay alphas only weigh the colours.
        out[p + 3] = mask[p];
    }
    return result;
}
