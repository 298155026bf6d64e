/*
 * Checks two pixel blends on tiny hand-made textures, comparing the output bytes exactly. Textures
 * hold four bytes a pixel, red, green, blue and alpha. Both blends return a new texture and report
 * inputs that do not fit with an ImageBlendError.
 */
#include "foundation/ImageHelpers.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using engine::Texture;
using Pixels = std::vector<std::uint8_t>;

namespace
{

// The buffer is not checked against the size, which lets tests build textures with too few bytes
// on purpose.
Texture Make(int width, int height, Pixels pixels)
{
    Texture t;
    t.name = "t";
    t.width = width;
    t.height = height;
    t.pixels = std::move(pixels);
    return t;
}

TEST(ImageHelpers, AlphaBlendsTheTopOverTheBottom)
{
    struct Case
    {
        const char* name;
        Pixels bottom, top, expected;
    };
    // In the last row each alpha is 0.50196, so the result alpha is 0.50196 + 0.50196 * 0.49804 =
    // 0.75196, or 192. Colours are divided by that alpha: red is 0.50196 / 0.75196 * 255 = 170 and
    // blue 85.
    const Case cases[] = {
        {"opaque top wins", {10, 20, 30, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}},
        {"transparent top shows the bottom", {10, 20, 30, 128}, {200, 100, 50, 0}, {10, 20, 30, 128}},
        {"both transparent give zeros", {10, 20, 30, 0}, {200, 100, 50, 0}, {0, 0, 0, 0}},
        // ta = 0.5019608, out = top*ta + bottom*(1-ta) = 127.5 + ... rounded half to even.
        {"half over opaque", {0, 0, 0, 255}, {255, 255, 255, 128}, {128, 128, 128, 255}},
        {"half over half", {0, 0, 255, 128}, {255, 0, 0, 128}, {170, 0, 85, 192}},
    };
    for (const Case& c : cases)
    {
        auto out = ImageHelpers::AlphaBlend(Make(1, 1, c.bottom), Make(1, 1, c.top));
        EXPECT_EQ(out->width, 1);
        EXPECT_EQ(*out->pixels, c.expected) << c.name;
    }
}

TEST(ImageHelpers, BlendsRefuseTexturesThatDoNotFit)
{
    const Texture one = Make(1, 1, {0, 0, 0, 0});
    const Texture two = Make(2, 1, Pixels(8, 0));
    // Caught by hand because the message is compared too; EXPECT_THROW would check only the type.
    try
    {
        ImageHelpers::AlphaBlend(one, two);
        ADD_FAILURE() << "no error";
    }
    catch (const ImageBlendError& e)
    {
        EXPECT_STREQ(e.what(), "AlphaBlend only works with two equal sized images");
    }
    try
    {
        ImageHelpers::BasedColouredAlphaBlend({}, {}, one, two, two);
        ADD_FAILURE() << "no error";
    }
    catch (const ImageBlendError& e)
    {
        EXPECT_STREQ(e.what(), "BasedColouredAlphaBlend only works with two equal sized images");
    }
    Texture sizeOnly = Make(1, 1, {});
    // The size still matches here, so the error must come from the absent pixels.
    sizeOnly.pixels.reset();
    EXPECT_THROW(ImageHelpers::AlphaBlend(one, sizeOnly), ImageBlendError);
    EXPECT_THROW(ImageHelpers::AlphaBlend(one, Make(1, 1, {1, 2})), ImageBlendError);  // short buffer
}

TEST(ImageHelpers, ColouredBlendTakesItsAlphaFromTheMaskAndStopsAtTheSmallest)
{
    const engine::Color base(1, 0, 0, 0.3f);  // the colours' own alphas play no part
    const engine::Color spot(0, 0, 1, 0.7f);
    // The spot is opaque at the first pixel and clear at the second, and the overlay is the other
    // way round. Blending the second pixel would meet an opaque green, so its zeros show that the
    // loop stopped.
    const Texture spotTexture = Make(2, 1, {0, 0, 0, 255, 0, 0, 0, 0});
    const Texture overlay = Make(2, 1, {0, 255, 0, 0, 0, 255, 0, 255});
    const Texture mask = Make(1, 1, {77, 1, 2, 3});  // one pixel only
    auto out = ImageHelpers::BasedColouredAlphaBlend(base, spot, spotTexture, overlay, mask);
    ASSERT_EQ(out->width, 2);
    // First pixel: the spot colour under a clear overlay, alpha from the mask's red. The second is past
    // the mask and stays empty.
    EXPECT_EQ(*out->pixels, (Pixels{0, 0, 255, 77, 0, 0, 0, 0}));
}

}  // namespace
