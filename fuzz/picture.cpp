// Pictures as servers and the file cache hand them over, decoded into textures.
#include "engine/Picture.h"

#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    try
    {
        const engine::Texture texture = engine::picture::Decode({inData, inSize}, "fuzz");
        if (texture.width <= 0 || texture.height <= 0 || texture.width > engine::picture::kMaxSide ||
            texture.height > engine::picture::kMaxSide || !texture.pixels ||
            texture.pixels->size() != static_cast<std::size_t>(texture.width) * texture.height * 4)
            fuzz::Fail();
    }
    catch (const engine::PictureError&)
    {
    }
    return 0;
}
