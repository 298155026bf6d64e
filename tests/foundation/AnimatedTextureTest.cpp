#include "engine/Harness.h"
#include "foundation/AnimatedTextureUV.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::Harness;
using engine::SceneObject;
using lib::utils::AnimatedTextureUV;

namespace
{

struct AnimatedTextureTest : ::testing::Test
{
    Harness h;
    AnimatedTextureUV::TextureArray textures;

    void SetUp() override
    {
        for (int i = 0; i < 16; ++i)
        {
            auto t = std::make_shared<engine::Texture>();
            t->name = std::to_string(i);
            textures.push_back(t);
        }
        AnimatedTextureUV::SetTextures(textures);
    }
    void TearDown() override { AnimatedTextureUV::SetTextures({}); }

    static std::string Shown(const std::shared_ptr<engine::Texture>& t) { return t ? t->name : "-"; }
};

TEST_F(AnimatedTextureTest, FlipsThroughTheSharedTexturesOnTheMaterialAndWraps)
{
    SceneObject* o = SceneObject::Create("caustics");
    auto* renderer = o->AddComponent<engine::MeshRenderer>();
    auto shared = std::make_shared<engine::Material>("water");
    renderer->sharedMaterial(shared);
    auto* flip = o->AddComponent<AnimatedTextureUV>();
    flip->framesPerSecond = 10;  // 100 ms a texture: 5 frames of 20 ms
    EXPECT_EQ(flip->index, 1);   // the first step ran on enabling, with nothing to show on yet
    h.Step();
    ASSERT_NE(flip->material(), nullptr);
    EXPECT_NE(flip->material(), shared.get());  // the renderer's own instance
    EXPECT_FLOAT_EQ(flip->material()->mainTextureScale().x, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(flip->material()->mainTextureScale().y, 1.0f / 1.5f);
    EXPECT_EQ(Shown(flip->material()->mainTexture()), "-");

    std::vector<std::string> seen;
    for (int frame = 2; frame <= 5 * 17; ++frame)
    {
        h.Step();
        std::string s = Shown(flip->material()->mainTexture());
        if (frame < 5)
            EXPECT_EQ(s, "-") << frame;  // the first wait ends at 100 ms
        else if (seen.empty() || seen.back() != s)
            seen.push_back(s);
    }
    // Frame 5 shows texture 2; each shows for 5 frames; after 15 comes 0 (frame 75), then 1 and 2.
    std::vector<std::string> expected;
    for (int i = 2; i < 16; ++i)
        expected.push_back(std::to_string(i));
    expected.insert(expected.end(), {"0", "1", "2"});
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(shared->mainTexture(), nullptr);
}

TEST_F(AnimatedTextureTest, ShowsOnARawImageWithItsPartOfTheTexture)
{
    SceneObject* o = SceneObject::CreateUI("ui");
    auto* raw = o->AddComponent<engine::RawImage>();
    o->AddComponent<engine::MeshRenderer>();  // the raw image wins
    auto* flip = o->AddComponent<AnimatedTextureUV>();
    h.Step();
    EXPECT_EQ(raw->uvRect, engine::Rect(0, 0, 0.7f, 1));
    EXPECT_EQ(flip->material(), nullptr);
    // At 12 frames a second each texture shows for 5 frames of 20 ms (about 83 ms, rounded up to frames).
    h.Steps(4);
    EXPECT_EQ(Shown(raw->texture), "2");
    h.Steps(4);
    EXPECT_EQ(Shown(raw->texture), "2");
    h.Step();
    EXPECT_EQ(Shown(raw->texture), "3");
}

TEST_F(AnimatedTextureTest, EnablingAgainKeepsOneFlipBook)
{
    SceneObject* o = SceneObject::Create("caustics");
    o->AddComponent<engine::MeshRenderer>();
    auto* flip = o->AddComponent<AnimatedTextureUV>();
    flip->framesPerSecond = 10;
    h.Step();
    // Disabling only the component leaves the routine running; enabling it again must not add one.
    flip->enabled(false);
    flip->enabled(true);
    EXPECT_EQ(h.engine().liveRoutineCount(), 1u);
    const int before = flip->index;
    h.Steps(5);
    EXPECT_EQ(flip->index, before + 1);

    // Deactivating the object stops the flip-book; activating restarts it.
    o->SetActive(false);
    EXPECT_EQ(h.engine().liveRoutineCount(), 0u);
    h.Steps(20);
    o->SetActive(true);
    EXPECT_EQ(h.engine().liveRoutineCount(), 1u);
}

TEST_F(AnimatedTextureTest, WaitsWithoutTexturesOrFrameRate)
{
    AnimatedTextureUV::SetTextures({});
    SceneObject* o = SceneObject::Create("caustics");
    o->AddComponent<engine::MeshRenderer>();
    auto* flip = o->AddComponent<AnimatedTextureUV>();
    h.Steps(10);
    EXPECT_EQ(flip->index, 0);

    AnimatedTextureUV::SetTextures(textures);
    flip->framesPerSecond = 0;
    h.Steps(10);
    EXPECT_EQ(flip->index, 0);
    flip->framesPerSecond = -4;
    h.Steps(10);
    EXPECT_EQ(flip->index, 0);

    flip->framesPerSecond = 50;
    h.Step();
    EXPECT_EQ(flip->index, 1);
    EXPECT_EQ(Shown(flip->material()->mainTexture()), "1");

    // A shorter array than the index shown last starts again from the first texture.
    flip->index = 40;
    AnimatedTextureUV::SetTextures({textures[5], textures[6]});
    h.Step();
    EXPECT_EQ(flip->index, 0);
    EXPECT_EQ(Shown(flip->material()->mainTexture()), "5");
}

}  // namespace
