// The archives the build generates: each loads, reports its own file name and holds what is looked up.

#include "ContentFixture.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace content_test;
using namespace engine::archive;

// The table gives 18 archives: four bases in two variants and six single names from the package,
// then two bases in two variants from the server content.
TEST(GeneratedArchives, EveryArchiveLoadsUnderItsOwnName)
{
    std::vector<std::filesystem::path> all;
    for (const char* base : {"qxassets", "qxpond", "qxcaustics", "qxascension"})
        for (const char* variant : {".1x", ".2x"})
            all.push_back(PackageArchivePath(std::string(base) + variant));
    for (const char* name : {"qxalertprefabs", "qxaudio", "qxsnow", "mainscene", "resources", "Android"})
        all.push_back(PackageArchivePath(name));
    for (const char* base : {"server_qxshop", "server_qxskins"})
        for (const char* variant : {".1x", ".2x"})
            all.push_back(ServerContentPath(std::string(base) + variant));
    for (const auto& path : all)
    {
        // The file is checked before it is loaded, so an archive that was not generated fails with
        // its path and not as a load error. An ASSERT ends the whole test, so the archives after a
        // failing one are not tried.
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        std::shared_ptr<AssetArchive> archive;
        ASSERT_NO_THROW(archive = LoadArchive(path)) << path;
        // filename() keeps the variant suffix, so the archive must call itself "qxassets.1x" and
        // not just "qxassets".
        EXPECT_EQ(archive->Name(), path.filename().string());
    }
}

TEST(GeneratedArchives, PlatformManifestListsThePackagedArchives)
{
    // The manifest is itself an archive, and its text entry holds one archive name on each line.
    auto manifest = LoadArchive(PackageArchivePath("Android"));
    const TextData* list = manifest->Find<TextData>("AssetBundleManifest");
    ASSERT_NE(list, nullptr);
    std::istringstream lines(list->text);
    std::string name;
    int count = 0;
    // A newline at the end of the text gives no extra name, so the count does not depend on it.
    while (std::getline(lines, name))
    {
        EXPECT_TRUE(std::filesystem::exists(PackageArchivePath(name))) << name;
        ++count;
    }
    // The package holds 14 archives: eight variant archives and six single ones. The manifest does
    // not list itself, which leaves 13. Adding an archive to the package means changing this
    // number and the list in the test above.
    EXPECT_EQ(count, 13);
}

TEST(GeneratedArchives, VariantsDifferInPixelsNotInWorldSize)
{
    auto one = LoadArchive(PackageArchivePath("qxassets.1x"));
    auto two = LoadArchive(PackageArchivePath("qxassets.2x"));
    ASSERT_EQ(one->Entries().size(), two->Entries().size());
    const SpriteData* a = one->Find<SpriteData>("pearl");
    const SpriteData* b = two->Find<SpriteData>("pearl");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->width, 2 * a->width);
    // Pixels and pixels per unit must double together: 64 pixels at 1 a unit and 128 pixels at 2 a
    // unit both give 64 units. Otherwise the picture would change size in the world with the
    // variant.
    EXPECT_EQ(b->width / b->pixelsPerUnit, a->width / a->pixelsPerUnit);
    // Four bytes a pixel. The width is widened first so that the product is computed as size_t.
    EXPECT_EQ(b->rgba.size(), std::size_t{b->width} * b->height * 4);
}

TEST(GeneratedArchives, HoldTheAssetsStartUpAndTheSharedCodeLookUp)
{
    struct Case
    {
        std::filesystem::path archive;
        const char* asset;
        AssetType type;
    };
    // Names are matched exactly, and the type counts as well as the name. A renamed asset must be
    // changed here and where it is looked up.
    const std::vector<Case> cases = {
        {PackageArchivePath("qxassets.2x"), "pearl", AssetType::Sprite},
        {PackageArchivePath("qxassets.1x"), "pearls-smallHandful", AssetType::Sprite},
        {PackageArchivePath("qxpond.1x"), "ClickTapRing", AssetType::Sprite},
        {PackageArchivePath("qxpond.2x"), "PondBoundary", AssetType::Texture},
        {PackageArchivePath("mainscene"), "main", AssetType::Scene},
        {PackageArchivePath("mainscene"), "main_additiveVariant_QX1", AssetType::Scene},
        {PackageArchivePath("qxaudio"), "Ondu_SFX_Boundary_5", AssetType::SoundClip},
        {PackageArchivePath("qxaudio"), "Ondu_SFX_Craft_6", AssetType::SoundClip},
        {PackageArchivePath("qxaudio"), "Ondu_UI_Button_6", AssetType::SoundClip},
        {PackageArchivePath("qxaudio"), "Theme24_10", AssetType::SoundClip},
        {PackageArchivePath("qxaudio"), "6", AssetType::SoundClip},
        {ServerContentPath("server_qxskins.2x"), "dragonSkin07", AssetType::Sprite},
    };
    for (const auto& c : cases)
    {
        auto archive = LoadArchive(c.archive);
        EXPECT_TRUE(archive->Contains(c.asset, c.type)) << c.archive.filename() << " " << c.asset;
    }
    auto audio = LoadArchive(PackageArchivePath("qxaudio"));
    EXPECT_EQ(audio->Find<SoundClipData>("Theme24_01")->lengthSeconds, 24.0f);
    // IndicesOf gives positions in Entries(). std::get throws if an entry listed as a sound clip
    // holds another kind of data, so the loop checks the type as well as the length.
    for (std::size_t i : audio->IndicesOf(AssetType::SoundClip))
        EXPECT_GT(std::get<SoundClipData>(audio->Entries()[i].data).lengthSeconds, 0.0f);
}

TEST(GeneratedArchives, ServedDataFilesAreCopiesOfTheSources)
{
    // Whole files are compared byte for byte, so even a change of line endings or spacing in the
    // served copy fails.
    for (const char* file : {"PondData.json", "GemsData.json", "ItemData.json", "GameServicesData.json"})
        EXPECT_EQ(ReadBytes(ServerContentPath(file)), ReadBytes(SourcePath(file))) << file;
}

// A dragon is three stacked pictures in one rectangle: each skin and the shading must have the body's
// shape and stay inside it, else the patches spill off the dragon. Skins differ by their patches.
TEST(GeneratedArchives, DragonSkinsLieInsideTheDragonsBody)
{
    for (const char* variant : {".1x", ".2x"})
    {
        auto assets = LoadArchive(PackageArchivePath(std::string("qxassets") + variant));
        auto skins = LoadArchive(ServerContentPath(std::string("server_qxskins") + variant));
        const SpriteData* body = assets->Find<SpriteData>("DragonBase");
        ASSERT_NE(body, nullptr) << variant;
        // Alpha is the last of a pixel's four bytes: pixel 2 starts at byte 8 and has its alpha at
        // byte 11.
        auto alphaAt = [](const SpriteData& inSprite, std::size_t inPixel) { return inSprite.rgba[inPixel * 4 + 3]; };
        std::size_t bodyPixels = 0;
        for (std::size_t i = 0; i < std::size_t{body->width} * body->height; ++i)
            bodyPixels += alphaAt(*body, i) > 0 ? 1 : 0;
        // The body must fill more than a fifth of its rectangle, so 100 by 100 pixels need at
        // least 2001 that are not fully transparent. A nearly empty body would make the checks
        // below mean little.
        EXPECT_GT(bodyPixels, std::size_t{body->width} * body->height / 5) << variant;
        std::vector<std::uint8_t> firstSkin;
        // dragonSkin00 has to come before the other skins: it fills firstSkin, and against an
        // empty firstSkin the comparison at the end of the loop would pass for any picture.
        for (const std::string name : {"DragonOverlay", "dragonSkin00", "dragonSkin07", "dragonSkin23"})
        {
            // The shading is packaged with the body in qxassets, while the skins come from the
            // server's archive of the same variant.
            const SpriteData* layer = (name == "DragonOverlay" ? assets : skins)->Find<SpriteData>(name);
            ASSERT_NE(layer, nullptr) << name;
            // Both sizes are asserted, not just expected, because the loop below uses one pixel
            // index for both pictures. With other sizes it would compare unrelated pixels or read
            // past the end of the layer.
            ASSERT_EQ(layer->width, body->width) << name << variant;
            ASSERT_EQ(layer->height, body->height) << name << variant;
            // The share picture draws the skins, at 100 pixels a unit, over the body at one, scaled by 100.
            const float scale = name == "DragonOverlay" ? 1.0f : 100.0f;
            // A layer 200 pixels wide at 100 a unit is 2 units, times 100 is 200, the same as a
            // body of 200 pixels at one a unit.
            EXPECT_FLOAT_EQ(layer->width / layer->pixelsPerUnit * scale, body->width / body->pixelsPerUnit) << name;
            std::size_t covered = 0, outside = 0;
            for (std::size_t i = 0; i < std::size_t{body->width} * body->height; ++i)
                if (alphaAt(*layer, i) > 0)
                    (alphaAt(*body, i) > 0 ? covered : outside) += 1;
            EXPECT_EQ(outside, 0u) << name << variant;
            // A fully transparent layer has nothing outside the body either, so it must also cover
            // some of it.
            EXPECT_GT(covered, 0u) << name << variant;
            if (name == "dragonSkin00")
            {
                firstSkin = layer->rgba;
            }
            else if (name != "DragonOverlay")
            {
                EXPECT_NE(layer->rgba, firstSkin) << name << variant;
            }
        }
    }
}
