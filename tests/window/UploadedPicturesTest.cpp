// A renderer that draws the game's textures alone keeps one copy of each picture: its upload. The koi body
// compositor and the pictures of the scenes still find what they read.
#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/Graphics.h"
#include "engine/Harness.h"
#include "engine/Systems.h"
#include "platform/window/Fonts.h"
#include "platform/window/Offscreen.h"

#include <array>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
using Rgba = std::array<std::uint8_t, 4>;
using Rgb = std::array<int, 3>;
using Drawing = window::Offscreen::Drawing;

constexpr int kSize = 64;
const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// A picture of two halves, left and right.
std::shared_ptr<Texture> Halves(Rgba left, Rgba right)
{
    auto t = std::make_shared<Texture>(Texture{"halves", 16, 16, std::vector<std::uint8_t>{}});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const Rgba& c = x < 8 ? left : right;
            t->pixels->insert(t->pixels->end(), c.begin(), c.end());
        }
    return t;
}

// The pixel at (x, y) counted from the top left.
Rgb At(const Texture& t, int x, int y)
{
    const std::size_t i = (static_cast<std::size_t>(t.height - 1 - y) * t.width + x) * 4;
    return {(*t.pixels)[i], (*t.pixels)[i + 1], (*t.pixels)[i + 2]};
}

const char* Name(Drawing drawing)
{
    return drawing == Drawing::Direct ? "drawn directly" : "by SDL";
}

// 64 x 64 pixels, one world unit a pixel, world (0, 0) the centre; drawn by a renderer kept from frame to
// frame that frees what it uploads, as a window's does.
class UploadedPictures : public ::testing::TestWithParam<Drawing>
{
protected:
    void SetUp() override
    {
        h.engine().systems().screen.SetSize(kSize, kSize);
        auto* camera = SceneObject::Create("Camera")->AddComponent<Camera>();
        camera->orthographicSize = kSize / 2.0f;
        camera->backgroundColor = Color::black();
        camera->transform()->position({0, 0, -10});
        target.scene().releaseUploadedPixels = true;
    }

    std::shared_ptr<Texture> Draw()
    {
        h.Step();
        target.scene().DrawFrame(h.engine(), kSize, kSize);
        return target.ReadPixels();
    }

    SceneObject* Sprite(std::shared_ptr<Texture> t, Vector3 at)
    {
        auto* o = SceneObject::Create("sprite");
        o->transform()->position(at);
        auto s = std::make_shared<engine::Sprite>();
        s->texture = std::move(t);
        s->rect = {0, 0, 16, 16};
        s->pixelsPerUnit = 1;
        o->AddComponent<SpriteRenderer>()->sprite = s;
        return o;
    }

    // A koi body's material on a 16 x 16 square: the mask in the base colour, the spots in theirs.
    Material* Body(std::shared_ptr<Texture> mask, std::shared_ptr<Texture> spot, Vector3 at)
    {
        auto* o = SceneObject::Create("body");
        o->transform()->position(at);
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "body";
        mesh->vertices = {{-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, 8, 0}};
        mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        o->AddComponent<MeshFilter>()->mesh = mesh;
        auto material = std::make_shared<Material>("body");
        material->SetTexture("_MainTex", std::move(mask));
        material->SetTexture("_SpotTex", std::move(spot));
        material->SetColor("_BaseColor", Color{0, 1, 0, 1});
        material->SetColor("_SpotColor", Color{1, 0, 0, 1});
        auto* renderer = o->AddComponent<MeshRenderer>();
        renderer->sharedMaterial(material);
        return material.get();
    }

    void ExpectRgb(const Texture& frame, int x, int y, Rgb want, const char* what)
    {
        const Rgb got = At(frame, x, y);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], want[k], 3)
                << what << " at " << x << "," << y << " channel " << k << ", " << Name(GetParam());
    }

    Harness h;
    window::Fonts fonts;
    window::UseFontsMetrics metrics{fonts};
    window::Offscreen target{kSize, kSize, fonts, GetParam()};
};
}  // namespace

TEST_P(UploadedPictures, APictureNobodyReadsAgainKeepsNoCopyOfOursAndStillDraws)
{
    const auto picture = Halves(kRed, kBlue);
    Sprite(picture, {0, 0, 0});
    for (int frame = 0; frame < 2; ++frame)
    {
        const auto drawn = Draw();
        EXPECT_FALSE(picture->pixels) << "the upload is the one copy, " << Name(GetParam());
        ExpectRgb(*drawn, 28, 32, {255, 0, 0}, "left half");
        ExpectRgb(*drawn, 36, 32, {0, 0, 255}, "right half");
    }
    // A picture of the scenes goes through the same renderer and its uploads.
    window::OffscreenGraphics graphics(h.engine(), fonts, target.scene());
    const auto shot = graphics.RenderFrame(kSize, kSize);
    ASSERT_TRUE(shot);
    ExpectRgb(*shot, 28, 32, {255, 0, 0}, "left half of the picture");
    ExpectRgb(*shot, 36, 32, {0, 0, 255}, "right half of the picture");
    // And the renderer then draws its frames where it drew before.
    ExpectRgb(*Draw(), 36, 32, {0, 0, 255}, "right half after the picture");
}

TEST_P(UploadedPictures, TheBodyCompositorReadsItsPicturesAgainEvenAfterAnUploadFreedThem)
{
    const auto mask = Halves(kRed, kRed);
    const auto spot = Halves(kRed, kClear);
    // The spots are shown plainly first: their upload frees them.
    Sprite(spot, {-20, 0, 0});
    Draw();
    ASSERT_FALSE(spot->pixels);

    Material* body = Body(mask, spot, {12, 0, 0});
    auto drawn = Draw();
    ExpectRgb(*drawn, 40, 32, {255, 0, 0}, "spot colour over the left half");
    ExpectRgb(*drawn, 48, 32, {0, 255, 0}, "base colour on the right half");
    ExpectRgb(*drawn, 8, 32, {255, 0, 0}, "the spots shown plainly");

    // The compositor keeps what it reads: new colours are composed again, and a plain upload of its mask
    // leaves the mask its pixels.
    Sprite(mask, {-20, 20, 0});
    body->SetColor("_BaseColor", Color{0, 0, 1, 1});
    drawn = Draw();
    EXPECT_TRUE(mask->pixels && spot->pixels) << Name(GetParam());
    ExpectRgb(*drawn, 48, 32, {0, 0, 255}, "the new base colour");
    ExpectRgb(*drawn, 40, 32, {255, 0, 0}, "spot colour after the new base colour");
}

TEST_P(UploadedPictures, ATextureThatDiesTakesItsUploadWithIt)
{
    auto picture = Halves(kRed, kBlue);
    const std::weak_ptr<Texture> watched = picture;
    SceneObject* sprite = Sprite(std::move(picture), {0, 0, 0});
    Draw();
    EXPECT_EQ(target.scene().textureCount(), 1u);
    Destroy(sprite);
    // Uploads are swept every 30 frames.
    for (int frame = 0; frame < 30; ++frame)
        Draw();
    EXPECT_TRUE(watched.expired()) << "the renderer holds no texture alive";
    EXPECT_EQ(target.scene().textureCount(), 0u) << Name(GetParam());
}

INSTANTIATE_TEST_SUITE_P(BothTargets, UploadedPictures, ::testing::Values(Drawing::Direct, Drawing::ThroughSdl),
                         [](const auto& info) { return info.param == Drawing::Direct ? "Direct" : "ThroughSdl"; });
