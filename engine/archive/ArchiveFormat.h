#pragma once
// The asset archive file format: constants and the decoded payload records. See README.md here.

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::archive
{

inline constexpr char kMagic[4] = {'K', 'L', 'P', 'A'};
// Version 2 added the sprite's border; version 1 archives (sprites without one) still read.
inline constexpr std::uint32_t kVersion = 2;
inline constexpr std::uint32_t kOldestVersion = 1;
// magic, version, total size, checksum
inline constexpr std::size_t kFixedHeaderSize = 16;
// Keeps a damaged size field from asking for absurd allocations.
inline constexpr std::uint32_t kMaxPictureSide = 16384;

enum class AssetType : std::uint8_t
{
    Sprite = 1,
    Texture = 2,
    Template = 3,
    SoundClip = 4,
    Text = 5,
    Scene = 6,
};

const char* AssetTypeName(AssetType inType);
bool IsKnownAssetType(std::uint8_t inValue);

// A damaged or unreadable archive.
class ArchiveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct SpriteData
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float pivotX = 0.5f;  // 0..1 of the size, from the bottom left
    float pivotY = 0.5f;
    float pixelsPerUnit = 100.0f;
    std::string sheet;               // texture this sprite is cut from, empty when none
    std::vector<std::uint8_t> rgba;  // empty, or width * height * 4 bytes
    // Pixels at each edge that a sliced image keeps at their size: left, bottom, right, top.
    float border[4] = {0, 0, 0, 0};
};

// Why a reader refuses a sprite's border, or none: each edge a finite number of at least 0, and the two
// edges of each direction together no wider than the sprite.
inline const char* SpriteBorderProblem(const SpriteData& inSprite)
{
    for (float edge : inSprite.border)
        if (!std::isfinite(edge) || edge < 0.0f)
            return "bad sprite border";
    if (inSprite.border[0] + inSprite.border[2] > static_cast<float>(inSprite.width) ||
        inSprite.border[1] + inSprite.border[3] > static_cast<float>(inSprite.height))
        return "sprite border wider than the sprite";
    return nullptr;
}

struct TextureData
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // empty, or width * height * 4 bytes
};

struct TemplateData
{
    std::string factory;  // name of a registered template factory
};

struct SoundClipData
{
    float lengthSeconds = 0.0f;
    std::uint32_t sampleRate = 0;  // 0 when no samples are carried
    std::uint16_t channels = 0;
    std::vector<std::int16_t> samples;  // interleaved, frames * channels
};

struct TextData
{
    std::string text;
};

struct SceneData
{
    std::string builder;  // name of a registered scene builder
};

template <class T>
struct AssetTypeOf;
template <>
struct AssetTypeOf<SpriteData>
{
    static constexpr AssetType value = AssetType::Sprite;
};
template <>
struct AssetTypeOf<TextureData>
{
    static constexpr AssetType value = AssetType::Texture;
};
template <>
struct AssetTypeOf<TemplateData>
{
    static constexpr AssetType value = AssetType::Template;
};
template <>
struct AssetTypeOf<SoundClipData>
{
    static constexpr AssetType value = AssetType::SoundClip;
};
template <>
struct AssetTypeOf<TextData>
{
    static constexpr AssetType value = AssetType::Text;
};
template <>
struct AssetTypeOf<SceneData>
{
    static constexpr AssetType value = AssetType::Scene;
};

// CRC-32 (IEEE, reflected), continued from inCrc; start with 0.
std::uint32_t Crc32(const std::uint8_t* inData, std::size_t inSize, std::uint32_t inCrc = 0);

}  // namespace engine::archive
