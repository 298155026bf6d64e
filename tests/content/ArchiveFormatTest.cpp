// The asset archive format: round trips, stepped loading and damaged archives.

#include "engine/archive/ArchiveWriter.h"
#include "engine/archive/AssetArchive.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace engine::archive;

namespace
{

// The entries cover six asset types and the edge cases the format allows: a sprite without pixels,
// a sound without samples, and two entries named "pearl" that differ in type. The damage tests
// patch bytes at fixed places, so the "pearl" sprite must stay first, "empty" must stay second,
// and both names must keep five letters.
std::vector<std::uint8_t> SampleArchive()
{
    ArchiveWriter w("sample.2x");
    // A pixel takes four bytes, so 2 by 2 needs 16. Border elements 0 and 2 share the width and 1
    // and 3 the height: 1 + 0.5 fits in 2, and 0 + 2 fills the height exactly.
    SpriteData pearl{2, 2, 0.5f, 0.25f, 200.0f, "sheet", std::vector<std::uint8_t>(16, 0x7F), {1, 0, 0.5f, 2}};
    w.Add("pearl", pearl);
    w.Add("empty", SpriteData{4, 3, 0.0f, 1.0f, 100.0f, "", {}});
    w.Add("sheet", TextureData{1, 1, {1, 2, 3, 4}});
    w.Add("Koi", TemplateData{"Koi"});
    w.Add("Ondu_UI_Tap", SoundClipData{0.75f, 8000, 1, {1, -2, 3}});
    // A sound without samples may have a rate and channel count of zero and still carry a length.
    w.Add("Ondu_Music_Pond", SoundClipData{92.5f, 0, 0, {}});
    w.Add("notes", TextData{"hello\nworld"});
    w.Add("Main", SceneData{"Main"});
    w.Add("pearl", TextData{"a text may share a sprite's name"});
    return w.Bytes();
}

// Rewrites the size and checksum fields so that a deliberate change reaches the parser.
void Reseal(std::vector<std::uint8_t>& ioBytes)
{
    // Writes the lowest byte first, so 0x01020304 is stored as 04 03 02 01.
    auto put = [&](std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            ioBytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // The size covers the whole archive, the checksum just what follows the fixed header, so the
    // two fields can be written in either order. The buffer must hold at least kFixedHeaderSize
    // bytes: the subtraction is unsigned and would wrap on a shorter one.
    put(8, static_cast<std::uint32_t>(ioBytes.size()));
    put(12, Crc32(ioBytes.data() + kFixedHeaderSize, ioBytes.size() - kFixedHeaderSize));
}

// Loads the bytes in small steps and returns the error, or an empty string when the archive
// loaded. A load that ends with neither a result nor an error text fails the test here, so callers
// need to compare just the string.
std::string LoadError(const std::vector<std::uint8_t>& inBytes)
{
    ArchiveLoadOperation op(inBytes, 7);
    // The bound turns a load that never finishes into a failed check on IsDone instead of a
    // hanging test.
    for (int i = 0; i < 100000 && !op.Step(); ++i)
    {
    }
    EXPECT_TRUE(op.IsDone());
    if (op.Result())
        return "";
    EXPECT_FALSE(op.Error().empty());
    return op.Error();
}

// Overwrites four bytes in place, lowest first; the caller must make sure that at + 4 does not
// pass the end.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Offset of the index (just after the archive name and the asset count).
std::size_t IndexStart(const std::vector<std::uint8_t>& b)
{
    // The name length is a 16-bit number, low byte first, straight after the 16-byte header.
    std::size_t nameLength = b[16] | (b[17] << 8);
    // For "sample.2x", nine letters long, this gives 16 + 2 + 9 + 4 = 31, with the asset count in
    // the four bytes before it, at 27.
    return 16 + 2 + nameLength + 4;
}

}  // namespace

// Floats are compared exactly, because a stored value has to come back as itself and not merely
// close to it.
TEST(ArchiveFormat, RoundTripKeepsEveryTypeAndField)
{
    auto archive = AssetArchive::FromBytes(SampleArchive());
    EXPECT_EQ(archive->Name(), "sample.2x");
    ASSERT_EQ(archive->Entries().size(), 9u);

    const SpriteData* pearl = archive->Find<SpriteData>("pearl");
    ASSERT_NE(pearl, nullptr);
    EXPECT_EQ(pearl->width, 2u);
    EXPECT_EQ(pearl->pivotY, 0.25f);
    EXPECT_EQ(pearl->pixelsPerUnit, 200.0f);
    EXPECT_EQ(pearl->sheet, "sheet");
    EXPECT_EQ(pearl->rgba, std::vector<std::uint8_t>(16, 0x7F));
    EXPECT_EQ(std::vector<float>(pearl->border, pearl->border + 4), (std::vector<float>{1, 0, 0.5f, 2}));
    EXPECT_TRUE(archive->Find<SpriteData>("empty")->rgba.empty());
    EXPECT_EQ(archive->Find<TextureData>("sheet")->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(archive->Find<TemplateData>("Koi")->factory, "Koi");
    const SoundClipData* tap = archive->Find<SoundClipData>("Ondu_UI_Tap");
    EXPECT_EQ(tap->lengthSeconds, 0.75f);
    EXPECT_EQ(tap->samples, (std::vector<std::int16_t>{1, -2, 3}));
    EXPECT_EQ(archive->Find<SoundClipData>("Ondu_Music_Pond")->lengthSeconds, 92.5f);
    EXPECT_EQ(archive->Find<TextData>("notes")->text, "hello\nworld");
    EXPECT_EQ(archive->Find<SceneData>("Main")->builder, "Main");
    EXPECT_EQ(archive->Find<TextData>("pearl")->text, "a text may share a sprite's name");

    // Look-up is by name and type.
    EXPECT_EQ(archive->Find<TextureData>("pearl"), nullptr);
    EXPECT_EQ(archive->Find<SpriteData>("nothing"), nullptr);
    EXPECT_TRUE(archive->Contains("Koi"));
    EXPECT_FALSE(archive->Contains("Koi", AssetType::Sprite));
    // Two sprites, "pearl" and "empty"; the text named "pearl" does not count.
    EXPECT_EQ(archive->Count(AssetType::Sprite), 2u);
}

TEST(ArchiveFormat, SteppedLoadingMatchesLoadingAtOnceAndReportsProgress)
{
    auto bytes = SampleArchive();
    // The small step size makes the load take several calls. Progress may stand still between
    // steps but may not fall, and it stays below 1 until the call that returns true.
    ArchiveLoadOperation op(bytes, 5);
    float last = op.Progress();
    int steps = 0;
    while (!op.Step())
    {
        EXPECT_GE(op.Progress(), last);
        EXPECT_LT(op.Progress(), 1.0f);
        last = op.Progress();
        ++steps;
    }
    EXPECT_GT(steps, 3);  // spread over several frames
    EXPECT_EQ(op.Progress(), 1.0f);
    ASSERT_TRUE(op.Result()) << op.Error();
    EXPECT_EQ(op.Result()->Entries().size(), AssetArchive::FromBytes(bytes)->Entries().size());
}

TEST(ArchiveFormat, LoadAllOfATypeStepsWithProgressInIndexOrder)
{
    auto archive = AssetArchive::FromBytes(SampleArchive());
    // With a step of one asset and two sounds in the archive, the first call reaches 0.5 and
    // returns false, and the second finishes.
    LoadAllOperation op(archive, AssetType::SoundClip, 1);
    EXPECT_EQ(op.Progress(), 0.0f);
    EXPECT_FALSE(op.Step());
    EXPECT_EQ(op.Progress(), 0.5f);
    EXPECT_TRUE(op.Step());
    ASSERT_EQ(op.Indices().size(), 2u);
    EXPECT_EQ(archive->Entries()[op.Indices()[0]].name, "Ondu_UI_Tap");
    EXPECT_EQ(archive->Entries()[op.Indices()[1]].name, "Ondu_Music_Pond");

    LoadAllOperation none(archive, AssetType::Scene, 4);
    none.Finish();
    EXPECT_EQ(none.Indices().size(), 1u);
    // Without an archive there is nothing to load, so the operation is complete from the start and
    // needs no Step.
    LoadAllOperation nothing(nullptr, AssetType::Sprite);
    EXPECT_TRUE(nothing.IsDone());
    EXPECT_EQ(nothing.Progress(), 1.0f);
}

TEST(ArchiveFormat, UnloadDropsTheAssets)
{
    auto archive = AssetArchive::FromBytes(SampleArchive());
    archive->Unload(true);
    EXPECT_TRUE(archive->IsUnloaded());
    EXPECT_TRUE(archive->UnloadedAllLoadedObjects());
    EXPECT_EQ(archive->Find<SpriteData>("pearl"), nullptr);
    // The archive's name outlives its assets, so an unloaded archive can still be identified.
    EXPECT_EQ(archive->Name(), "sample.2x");
}

TEST(ArchiveFormat, WriterRefusesWhatTheReaderWouldRefuse)
{
    ArchiveWriter w("w");
    w.Add("a", TextData{"x"});
    EXPECT_THROW(w.Add("a", TextData{"y"}), ArchiveError);
    // Names have to be unique within a type, not across types.
    EXPECT_NO_THROW(w.Add("a", SceneData{"a"}));
    EXPECT_THROW(w.Add("", TextData{}), ArchiveError);
    // Pixels are either absent or complete: 2 by 2 needs 16 bytes, and three are refused.
    EXPECT_THROW(w.Add("p", SpriteData{2, 2, 0.5f, 0.5f, 100.0f, "", {1, 2, 3}}), ArchiveError);
    // Three samples do not divide into whole frames of two channels.
    EXPECT_THROW(w.Add("s", SoundClipData{1.0f, 8000, 2, {1, 2, 3}}), ArchiveError);
    EXPECT_THROW(ArchiveWriter(""), ArchiveError);

    // Borders the reader refuses are refused where they are written, naming the sprite.
    const std::array<std::array<float, 4>, 4> badBorders = {{
        {-1, 0, 0, 0},
        {0, 0, std::numeric_limits<float>::quiet_NaN(), 0},
        {3, 0, 2, 0},  // left and right wider than the 4 pixel sprite
        {0, 5, 0, 0},
    }};
    // The not-a-number case matters because such a value fails every ordered comparison, so a
    // check written as "less than zero" or "wider than" would let it through.
    for (const auto& border : badBorders)
    {
        SpriteData sprite{4, 4, 0.5f, 0.5f, 100.0f, "", {}};
        std::copy(border.begin(), border.end(), sprite.border);
        try
        {
            w.Add("barEnd", sprite);
            ADD_FAILURE() << "accepted " << border[0] << " " << border[1] << " " << border[2] << " " << border[3];
        }
        catch (const ArchiveError& e)
        {
            EXPECT_NE(std::string(e.what()).find("'barEnd'"), std::string::npos) << e.what();
        }
    }
    // 2 + 2 equals the width and 4 + 0 the height, so the limits themselves are allowed. Reusing
    // the name "barEnd" also shows that the refused sprites above left no entry behind, since a
    // repeated name would throw.
    SpriteData fits{4, 4, 0.5f, 0.5f, 100.0f, "", {}};
    std::copy_n(std::array<float, 4>{2, 4, 2, 0}.begin(), 4, fits.border);
    EXPECT_NO_THROW(w.Add("barEnd", fits));
}

TEST(ArchiveDamage, EveryTruncationIsAnError)
{
    auto bytes = SampleArchive();
    // Every length from zero up to one byte short is tried. Without resealing, the size or
    // checksum can expose the cut; shorter cuts than the fixed header cannot be resealed at all.
    for (std::size_t n = 0; n < bytes.size(); ++n)
    {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_NE(LoadError(cut), "") << "length " << n;
        // Truncated and resealed, so that only the inner lengths can tell.
        if (n >= kFixedHeaderSize)
        {
            Reseal(cut);
            EXPECT_NE(LoadError(cut), "") << "resealed length " << n;
        }
    }
    // The control: the whole archive loads, so the errors above come from the cuts and not from
    // the sample.
    EXPECT_EQ(LoadError(bytes), "");
}

TEST(ArchiveDamage, EveryFlippedByteIsAnError)
{
    auto bytes = SampleArchive();
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        auto damaged = bytes;
        // Not resealed on purpose of the checksum: a flip after the fixed header changes the
        // checksummed bytes, while a flip inside the header lies outside the checksum and has to
        // be caught by the header fields' own checks.
        damaged[i] ^= 0x5A;
        EXPECT_NE(LoadError(damaged), "") << "byte " << i;
    }
}

TEST(ArchiveDamage, WrongLengthsBehindAValidChecksumAreErrors)
{
    const auto good = SampleArchive();
    const std::size_t index = IndexStart(good);
    // First entry: type (1), name length (2) + "pearl" (5), offset (4), length (4).
    const std::size_t firstOffset = index + 1 + 2 + 5;
    // For the sample the index starts at 31, so the count is at 27 and the first entry's offset
    // field at 39, with its length field at 43.
    const std::size_t countAt = index - 4;
    struct Case
    {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    const std::vector<Case> cases = {
        {"huge asset count", [&](auto& b) { PutU32(b, countAt, 0xFFFFFFFF); }},
        {"one asset too many", [&](auto& b) { PutU32(b, countAt, 10); }},
        {"huge archive name length",
         [](auto& b)
         {
             b[16] = 0xFF;
             b[17] = 0xFF;
         }},
        {"empty archive name",
         [](auto& b)
         {
             b[16] = 0;
             b[17] = 0;
         }},
        {"offset past the end", [&](auto& b) { PutU32(b, firstOffset, 0x7FFFFFFF); }},
        {"offset and length overflow",
         [&](auto& b)
         {
             // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which looks like a place inside the
             // archive, so a bounds check on the plain sum would pass.
             PutU32(b, firstOffset, 0xFFFFFFF0);
             PutU32(b, firstOffset + 4, 0x20);
         }},
        {"length past the end", [&](auto& b) { PutU32(b, firstOffset + 4, 0x10000); }},
        {"payload shorter than its sprite", [&](auto& b) { PutU32(b, firstOffset + 4, 20); }},
        {"unknown type", [&](auto& b) { b[index] = 42; }},
        {"type zero", [&](auto& b) { b[index] = 0; }},
        {"sprite turned texture", [&](auto& b) { b[index] = 2; }},
        {"sprite turned sound", [&](auto& b) { b[index] = 4; }},
        {"repeated name",
         [&](auto& b) {  // the second sprite, "empty", renamed "pearl"
             // Skips the first entry's offset and length (8) and the second entry's type and name
             // length (3): 39 + 8 + 3 = 50. Both names have five letters, so no length field
             // changes, and both entries are sprites, so the name now clashes.
             std::copy_n("pearl", 5, b.begin() + static_cast<std::ptrdiff_t>(firstOffset + 8 + 3));
         }},
        {"trailing byte", [](auto& b) { b.push_back(0); }},
        {"version from the future", [](auto& b) { b[4] = 3; }},
        {"version zero", [](auto& b) { b[4] = 0; }},
        {"magic", [](auto& b) { b[0] = 'X'; }},
    };
    for (const auto& c : cases)
    {
        auto bytes = good;
        c.damage(bytes);
        // Guards the table itself: a case that happened to write the bytes already there would
        // test nothing.
        ASSERT_NE(bytes, good) << c.what;
        Reseal(bytes);
        EXPECT_NE(LoadError(bytes), "") << c.what;
    }
}

TEST(ArchiveDamage, DamagedPayloadFieldsAreErrors)
{
    // Payloads decoded alone, so that each field's check is reached.
    auto sprite = EncodePayload(SpriteData{2, 2, 0.5f, 0.5f, 100.0f, "", std::vector<std::uint8_t>(16, 1)});
    auto sound = EncodePayload(SoundClipData{1.0f, 8000, 1, {1, 2}});
    struct Case
    {
        const char* what;
        AssetType type;
        std::vector<std::uint8_t> bytes;
    };
    auto with = [](std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v)
    {
        PutU32(b, at, v);
        return b;
    };
    // The patched floats are given as their bit patterns: 0xBF800000 is -1, 0x40000000 is 2 and
    // 0x3F800000 is 1. As an integer width, 0x40000000 times 2 rows times 4 bytes is 2^33, which
    // would wrap to zero in 32 bits.
    const std::uint32_t nan = 0x7FC00000;
    const std::vector<Case> cases = {
        {"sprite width huge", AssetType::Sprite, with(sprite, 0, 0x40000000)},
        {"sprite pixels beyond the payload", AssetType::Sprite, with(sprite, 4, 3)},
        {"sprite pivot not a number", AssetType::Sprite, with(sprite, 8, nan)},
        {"sprite pixels per unit zero", AssetType::Sprite, with(sprite, 16, 0)},
        {"sprite border negative", AssetType::Sprite, with(sprite, 20, 0xBF800000)},
        {"sprite border not a number", AssetType::Sprite, with(sprite, 28, nan)},
        {"sprite borders wider than the sprite", AssetType::Sprite, with(with(sprite, 20, 0x40000000), 28, 0x3F800000)},
        {"sprite pixel flag", AssetType::Sprite,
         [&]
         {
             auto b = sprite;
             b[38] = 7;
             return b;
         }()},
        {"sprite with a spare byte", AssetType::Sprite,
         [&]
         {
             auto b = sprite;
             b.push_back(0);
             return b;
         }()},
        {"texture empty", AssetType::Texture, {}},
        {"sound length negative", AssetType::SoundClip, with(sound, 0, 0xBF800000)},
        {"sound frames beyond the payload", AssetType::SoundClip, with(sound, 10, 0x7FFFFFFF)},
        {"sound samples without a rate", AssetType::SoundClip, with(sound, 4, 0)},
        {"template name length", AssetType::Template, {5, 0, 'a'}},
        {"scene empty", AssetType::Scene, {}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(DecodePayload(c.type, c.bytes), ArchiveError) << c.what;
    EXPECT_NO_THROW(DecodePayload(AssetType::Sprite, sprite));
    EXPECT_NO_THROW(DecodePayload(AssetType::Text, {}));
    // A sprite of a version 1 archive has no border; in a version 2 one, its absence is damage.
    auto old = sprite;
    // Removes the four border floats, 16 bytes from offset 20, which leaves the version 1 layout.
    // Decoding it as version 1 fills the border with zeros.
    old.erase(old.begin() + 20, old.begin() + 36);
    const auto read = std::get<SpriteData>(DecodePayload(AssetType::Sprite, old, 1));
    EXPECT_EQ(std::vector<float>(read.border, read.border + 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(read.rgba, std::vector<std::uint8_t>(16, 1));
    EXPECT_THROW(DecodePayload(AssetType::Sprite, old), ArchiveError);
    // And a version 1 archive still loads (a server archive cached before the border came).
    ArchiveWriter w("old");
    w.Add("notes", TextData{"kept"});
    auto bytes = w.Bytes();
    // Marking the archive as version 1 is enough here, because it holds just a text and no sprite
    // whose layout would differ.
    bytes[4] = 1;
    Reseal(bytes);
    EXPECT_EQ(LoadError(bytes), "");
}

TEST(ArchiveDamage, RandomBytesAndRandomDamageNeverCrash)
{
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 random(20261227);
    const auto good = SampleArchive();
    for (int round = 0; round < 400; ++round)
    {
        std::vector<std::uint8_t> bytes;
        if (round % 2 == 0)
        {
            bytes.resize(random() % 600);
            for (auto& b : bytes)
                b = static_cast<std::uint8_t>(random());
            // Half of the random buffers start with the right magic, so that they get past the
            // first check.
            if (bytes.size() >= 4 && round % 4 == 0)
                std::copy(kMagic, kMagic + 4, bytes.begin());
        }
        else
        {
            bytes = good;
            // Overwrites one to five bytes. A new byte may equal the old one, so an odd round can
            // still load.
            for (int k = 0; k < 1 + round % 5; ++k)
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        }
        if (bytes.size() >= kFixedHeaderSize)
            Reseal(bytes);
        ArchiveLoadOperation op(bytes, 1 + random() % 64);
        op.Finish();
        EXPECT_TRUE(op.IsDone());
        // Success is not ruled out, so the check is that exactly one outcome holds: a result with
        // no error text, or no result and an error text.
        EXPECT_NE(op.Result() == nullptr, op.Error().empty());
    }
}
