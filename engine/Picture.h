#pragma once
// PNG and JPEG pictures to and from textures. Decoding takes bytes from outside (servers, the file
// cache): every size and length is checked, and anything damaged, truncated or larger than the limit is
// a PictureError, never a crash.
#include "engine/Assets.h"
#include "engine/Object.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine
{

class PictureError : public EngineError
{
public:
    using EngineError::EngineError;
};

namespace picture
{
// The largest width and height a decoded picture may have.
inline constexpr int kMaxSide = 4096;
// The most scans a progressive JPEG may have; the usual encoders write about ten.
inline constexpr int kMaxJpegScans = 100;

enum class Format
{
    Unknown,
    Png,
    Jpeg
};

// The format the first bytes announce.
Format Sniff(std::span<const std::uint8_t> bytes);

// Decodes a PNG (any colour type and bit depth, interlaced or not) or a baseline or progressive JPEG
// into an RGBA texture of 8 bits per channel, rows bottom to top as textures keep them.
// Throws PictureError naming what is wrong.
Texture Decode(std::span<const std::uint8_t> bytes, std::string name = {});

// Encodes a texture that has its pixels. Throws PictureError when it has none or their size is wrong.
std::vector<std::uint8_t> EncodePng(const Texture& texture);
// quality 1..100; alpha is dropped (JPEG has none).
std::vector<std::uint8_t> EncodeJpeg(const Texture& texture, int quality = 90);

// The texture drawn in place of a picture that could not be decoded: 8 x 8 magenta.
std::shared_ptr<Texture> MissingTexture();
}  // namespace picture

}  // namespace engine
