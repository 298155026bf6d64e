// A loaded archive as engine assets: typed look-up, shared objects, stepped loads and unloading.

#include "engine/archive/ArchiveWriter.h"
#include "engine/archive/AssetBundle.h"

#include <cstdint>
#include <gtest/gtest.h>

using namespace engine::archive;

namespace
{

// Packs the seven entries the tests below load. "own" is used twice, for a sprite and for a text,
// so a look-up has to go by name and type together.
std::vector<std::uint8_t> Bundle()
{
    ArchiveWriter w("bundle.1x");
    // Four bytes a pixel: 2 * 1 pixels take the eight bytes given.
    w.Add("sheet", TextureData{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}});
    // "cut" names "sheet" and brings no pixels, while "own" below names no sheet and brings its 1
    // * 1 * 4 bytes: the two ways a sprite here gets its texture.
    w.Add("cut", SpriteData{1, 1, 0.0f, 1.0f, 50.0f, "sheet", {}, {0.25f, 0, 0.5f, 1}});
    w.Add("own", SpriteData{1, 1, 0.5f, 0.5f, 100.0f, "", {9, 9, 9, 9}});
    w.Add("own", TextData{"text beside a sprite"});
    // The length is stored, not worked out: two samples at 8000 a second would last 0.00025
    // seconds, so the 0.5 expected below can only come from this field.
    w.Add("tap", SoundClipData{0.5f, 8000, 1, {16384, -32768}});
    w.Add("Koi", TemplateData{"KoiFactory"});
    w.Add("main", SceneData{"mainBuilder"});
    return w.Bytes();
}

}  // namespace

TEST(AssetBundle, MakesEngineAssetsOnceAndSharesThem)
{
    auto bundle = AssetBundle::LoadFromMemory(Bundle());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->name(), "bundle.1x");

    auto cut = bundle->LoadAsset<engine::Sprite>("cut");
    ASSERT_NE(cut, nullptr);
    // Comparing shared pointers compares addresses, so an equal copy made on the second call would
    // fail here.
    EXPECT_EQ(cut, bundle->LoadAsset<engine::Sprite>("cut"));
    EXPECT_EQ(cut->texture, bundle->LoadAsset<engine::Texture>("sheet")) << "a sheet's sprite draws from the sheet";
    EXPECT_EQ(cut->pivot.y, 1.0f);
    EXPECT_EQ(cut->pixelsPerUnit, 50.0f);
    // The border a sliced image keeps.
    EXPECT_EQ(cut->border.left, 0.25f);
    EXPECT_EQ(cut->border.right, 0.5f);
    EXPECT_EQ(cut->border.top, 1.0f);
    auto own = bundle->LoadAsset<engine::Sprite>("own");
    ASSERT_TRUE(own->texture && own->texture->pixels);
    EXPECT_EQ(*own->texture->pixels, (std::vector<std::uint8_t>{9, 9, 9, 9}));
    EXPECT_EQ(own->rect.width, 1.0f);
    EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("own")->text, "text beside a sprite");

    auto tap = bundle->LoadAsset<engine::AudioClip>("tap");
    EXPECT_EQ(tap->length, 0.5f);
    EXPECT_EQ(tap->frequency, 8000);
    EXPECT_EQ(*tap->samples, (std::vector<std::int16_t>{16384, -32768}));
    EXPECT_EQ(bundle->LoadAsset<TemplateAsset>("Koi")->factory, "KoiFactory");
    EXPECT_EQ(bundle->LoadAsset<SceneAsset>("main")->builder, "mainBuilder");

    // A name held under another type gives null, just as an unknown name does.
    EXPECT_EQ(bundle->LoadAsset<engine::Texture>("cut"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<engine::Sprite>("none"), nullptr);
    EXPECT_TRUE(bundle->Contains("Koi"));
    EXPECT_EQ(bundle->LoadAllAssets<engine::Sprite>().size(), 2u);
    // "own" must be absent from this list because it draws from its own pixels.
    EXPECT_EQ(bundle->SpritesOfSheet("sheet"), std::vector<std::shared_ptr<engine::Sprite>>{cut});
}

TEST(AssetBundle, PixelsAndSamplesMoveToTheAssetsMadeOfThem)
{
    auto bundle = AssetBundle::LoadFromMemory(Bundle());
    const AssetArchive& archive = bundle->archive();
    auto sheet = bundle->LoadAsset<engine::Texture>("sheet");
    auto own = bundle->LoadAsset<engine::Sprite>("own");
    auto tap = bundle->LoadAsset<engine::AudioClip>("tap");
    // The archive keeps only what describes them.
    EXPECT_TRUE(archive.Find<TextureData>("sheet")->rgba.empty());
    EXPECT_EQ(archive.Find<TextureData>("sheet")->width, 2u);
    EXPECT_TRUE(archive.Find<SpriteData>("own")->rgba.empty());
    EXPECT_TRUE(archive.Find<SoundClipData>("tap")->samples.empty());
    EXPECT_EQ(archive.Find<SoundClipData>("tap")->sampleRate, 8000u);

    // Asked for again, by name, by type or through a sheet, each is the asset that holds them.
    const std::vector<std::uint8_t> sheetPixels{1, 2, 3, 4, 5, 6, 7, 8};
    // With the archive's pixels gone, a texture built a second time would have none, so each of
    // these paths must reach the object already made.
    EXPECT_EQ(bundle->LoadAsset<engine::Texture>("sheet"), sheet);
    EXPECT_EQ(bundle->LoadAsset<engine::Sprite>("cut")->texture, sheet);
    ASSERT_TRUE(sheet->pixels);
    EXPECT_EQ(*sheet->pixels, sheetPixels);
    // back() relies on sprites coming in the order Bundle() added them, "cut" and then "own".
    EXPECT_EQ(bundle->LoadAllAssets<engine::Sprite>().back(), own);
    ASSERT_TRUE(own->texture->pixels);
    EXPECT_EQ(*own->texture->pixels, (std::vector<std::uint8_t>{9, 9, 9, 9}));
    const auto clips = bundle->LoadAllAssets<engine::AudioClip>();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], tap);
    ASSERT_TRUE(tap->samples);
    EXPECT_EQ(tap->samples->size(), 2u);
    EXPECT_EQ(tap->channels, 1);
}

TEST(AssetBundle, LoadsFromBytesOverFramesWithProgress)
{
    auto request = AssetBundle::LoadFromMemoryAsync(Bundle());
    int frames = 0;
    float last = 0.0f;
    // Step() returns true once the work is finished. Progress may stand still between steps but
    // must not fall back.
    while (!request->Step())
    {
        EXPECT_GE(request->progress(), last);
        last = request->progress();
        // The cap turns a request that never finishes into a failure instead of a hang.
        ASSERT_LT(++frames, 100);
    }
    EXPECT_TRUE(request->isDone());
    ASSERT_NE(request->assetBundle(), nullptr) << request->error();

    auto all = request->assetBundle()->LoadAllAssetsAsync<engine::Sprite>();
    EXPECT_FALSE(all->isDone());
    while (!all->Step())
    {
    }
    EXPECT_EQ(all->progress(), 1.0f);
    EXPECT_EQ(all->allAssets().size(), 2u);
    // A type the archive has none of is done at once.
    auto empty = std::make_shared<AssetBundle>(AssetArchive::FromBytes(ArchiveWriter("empty").Bytes()));
    EXPECT_TRUE(empty->LoadAllAssetsAsync<engine::Sprite>()->isDone());
}

TEST(AssetBundle, DamagedBytesGiveAnErrorAndNoBundle)
{
    auto bytes = Bundle();
    // Cutting off the last three bytes leaves an archive that ends too early.
    bytes.resize(bytes.size() - 3);
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromMemory(bytes, &error), nullptr);
    EXPECT_FALSE(error.empty());
    auto request = AssetBundle::LoadFromMemoryAsync(bytes);
    // A failed load must still finish: Step() comes to true, and the failure shows as a null
    // bundle with an error text.
    while (!request->Step())
    {
    }
    EXPECT_EQ(request->assetBundle(), nullptr);
    EXPECT_FALSE(request->error().empty());
}

TEST(AssetBundle, UnloadKeepsOrEmptiesWhatWasHandedOut)
{
    // Both modes end further look-ups and differ in what happens to objects the test still holds:
    // false leaves their pixels and samples, true empties those optionals. The objects themselves
    // and a plain field such as length stay in either case.
    for (bool all : {false, true})
    {
        auto bundle = AssetBundle::LoadFromMemory(Bundle());
        auto own = bundle->LoadAsset<engine::Sprite>("own");
        auto tap = bundle->LoadAsset<engine::AudioClip>("tap");
        bundle->Unload(all);
        EXPECT_TRUE(bundle->isUnloaded());
        EXPECT_EQ(bundle->LoadAsset<engine::Sprite>("own"), nullptr);
        EXPECT_EQ(own->texture->pixels.has_value(), !all);
        EXPECT_EQ(tap->samples.has_value(), !all);
        EXPECT_EQ(tap->length, 0.5f);
    }
}
