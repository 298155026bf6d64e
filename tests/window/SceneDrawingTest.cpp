#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/Graphics.h"
#include "engine/Harness.h"
#include "engine/ParticleSystem.h"
#include "engine/Picture.h"
#include "engine/Systems.h"
#include "platform/window/Fonts.h"
#include "platform/window/Offscreen.h"

#include <array>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
using Rgb = std::array<int, 3>;

constexpr int kSize = 200;

// The pixel at (x, y) counted from the top left, as a picture is looked at.
Rgb At(const Texture& t, int x, int y)
{
    const std::size_t i = (static_cast<std::size_t>(t.height - 1 - y) * t.width + x) * 4;
    return {(*t.pixels)[i], (*t.pixels)[i + 1], (*t.pixels)[i + 2]};
}

std::shared_ptr<Texture> Solid(int w, int h, std::array<std::uint8_t, 4> left, std::array<std::uint8_t, 4> right)
{
    auto t = std::make_shared<Texture>(Texture{"solid", w, h, std::vector<std::uint8_t>{}});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto& c = x < w / 2 ? left : right;
            t->pixels->insert(t->pixels->end(), c.begin(), c.end());
        }
    return t;
}

std::shared_ptr<Sprite> SpriteOf(std::shared_ptr<Texture> t)
{
    auto s = std::make_shared<Sprite>();
    s->texture = t;
    s->rect = {0, 0, float(t->width), float(t->height)};
    s->pixelsPerUnit = 1;
    return s;
}

SpriteRenderer* PlaceSprite(const char* name, std::shared_ptr<Texture> t, Vector3 at, int order)
{
    auto* o = SceneObject::Create(name);
    o->transform()->position(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = SpriteOf(std::move(t));
    r->sortingOrder = order;
    return r;
}

std::shared_ptr<Mesh> Square(float half, Color color)
{
    auto m = std::make_shared<Mesh>();
    m->name = "square";
    m->vertices = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    m->colors.assign(4, color);
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

RectTransform* UiChild(const char* name, Transform* parent, Vector2 at, Vector2 size)
{
    auto* o = SceneObject::CreateUI(name, parent);
    auto* rt = static_cast<RectTransform*>(o->transform());
    rt->sizeDelta(size);
    rt->anchoredPosition(at);
    return rt;
}

void ExpectRgb(Rgb got, Rgb want, const char* what, int tolerance = 3)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], tolerance) << what << " channel " << k;
}

// The brightest channel value inside a rectangle of the picture.
int Brightest(const Texture& t, int x0, int y0, int x1, int y1)
{
    int best = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int v : At(t, x, y))
                best = std::max(best, v);
    return best;
}

// A scene of 200 x 200 pixels in which one world unit is one pixel and world (0, 0) is the centre.
class SceneDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        h.engine().systems().screen.SetSize(kSize, kSize);
        auto* cam = SceneObject::Create("Camera")->AddComponent<Camera>();
        cam->orthographicSize = kSize / 2.0f;
        cam->backgroundColor = Color::clear();

        canvas = SceneObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        auto* root = static_cast<RectTransform*>(canvas->transform());
        root->sizeDelta({kSize, kSize});
        root->localPosition({kSize / 2.0f, kSize / 2.0f, 0});
    }

    std::shared_ptr<Texture> Draw()
    {
        h.Step();
        window::Offscreen target(kSize, kSize, fonts);
        target.scene().DrawFrame(h.engine(), kSize, kSize);
        return target.ReadPixels();
    }

    Harness h;
    window::Fonts fonts;
    SceneObject* canvas = nullptr;
};
}  // namespace

TEST_F(SceneDrawing, WorldRenderersDrawInOrderWithFlipsMeshesAndBones)
{
    const std::array<std::uint8_t, 4> red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255},
        yellow{255, 255, 0, 255};
    PlaceSprite("halves", Solid(40, 40, red, blue), {-50, 50, 0}, 0);
    PlaceSprite("mirrored", Solid(40, 40, red, blue), {50, 50, 0}, 0)->flipX = true;
    PlaceSprite("on top", Solid(10, 10, green, green), {-50, 50, 0}, 1);
    PlaceSprite("below", Solid(60, 60, yellow, yellow), {-50, 50, 0}, -1);
    auto* tinted = PlaceSprite("tinted", Solid(10, 10, {255, 255, 255, 255}, {255, 255, 255, 255}), {0, 80, 0}, 0);
    tinted->color = {0.5f, 1, 0, 1};

    auto* meshObject = SceneObject::Create("mesh");
    meshObject->transform()->position({50, -50, 0});
    meshObject->AddComponent<MeshFilter>()->mesh = Square(20, {1, 0, 1, 1});
    meshObject->AddComponent<MeshRenderer>();

    // A skinned square bound to one bone at the origin; the bone has moved to (-50, -50).
    auto skinMesh = Square(10, {0, 1, 1, 1});
    skinMesh->boneWeights.assign(4, BoneWeight{});
    skinMesh->bindposes = {BindPose{}};
    auto* bone = SceneObject::Create("bone");
    bone->transform()->position({-50, -50, 0});
    auto* skinned = SceneObject::Create("skinned")->AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = skinMesh;
    skinned->bones = {Ref<Transform>(bone->transform())};

    // Particles: squares of their size in their colour, local ones moved with their object.
    auto* sparks = SceneObject::Create("sparks");
    sparks->transform()->position({0, -80, 0});
    auto* system = sparks->AddComponent<ParticleSystem>();
    system->Stop(true);
    Particle spark;
    spark.startSize = 8;
    spark.remainingLifetime = 10;
    spark.position = {-20, 0, 0};
    spark.startColor = {1, 0.5f, 0, 1};
    Particle other = spark;
    other.position = {20, 0, 0};
    other.startColor = {1, 1, 1, 1};
    const Particle both[] = {spark, other};
    system->SetParticles(both, 2);

    const auto frame = Draw();
    ExpectRgb(At(*frame, 80, 180), {255, 128, 0}, "first particle");
    ExpectRgb(At(*frame, 122, 178), {255, 255, 255}, "second particle");
    ExpectRgb(At(*frame, 100, 180), {0, 0, 0}, "between the particles");
    ExpectRgb(At(*frame, 35, 50), {255, 0, 0}, "left half of the sprite");
    ExpectRgb(At(*frame, 65, 50), {0, 0, 255}, "right half of the sprite");
    ExpectRgb(At(*frame, 135, 50), {0, 0, 255}, "left half of the mirrored sprite");
    ExpectRgb(At(*frame, 165, 50), {255, 0, 0}, "right half of the mirrored sprite");
    ExpectRgb(At(*frame, 50, 50), {0, 255, 0}, "higher sorting order on top");
    ExpectRgb(At(*frame, 25, 50), {255, 255, 0}, "lower sorting order below, seen around it");
    ExpectRgb(At(*frame, 100, 20), {128, 255, 0}, "sprite colour tints the texture");
    ExpectRgb(At(*frame, 150, 150), {255, 0, 255}, "mesh vertex colours");
    ExpectRgb(At(*frame, 50, 150), {0, 255, 255}, "skinned mesh follows its bone");
    ExpectRgb(At(*frame, 100, 100), {0, 0, 0}, "background where the unskinned square would be");
}

TEST_F(SceneDrawing, UiDrawsImagesFillsGroupsAndTextOnTop)
{
    // A world sprite under the whole canvas: the UI draws over it.
    PlaceSprite("world", Solid(200, 20, {255, 0, 0, 255}, {255, 0, 0, 255}), {0, 0, 0}, 100);

    Transform* root = canvas->transform();
    auto* panel = UiChild("Panel", root, {0, -70}, {80, 30});
    panel->gameObject()->AddComponent<Image>()->color = Color::black();
    auto* label = UiChild("Label", panel, {0, 0}, {80, 30});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text("<b>Kelpo</b>");
    text->fontSize(20);

    auto* faded = UiChild("Faded", root, {70, 0}, {20, 20});
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    faded->gameObject()->AddComponent<Image>();

    auto* fill = UiChild("Fill", root, {-70, 0}, {20, 20});
    auto* bar = fill->gameObject()->AddComponent<Image>();
    bar->color = {0, 0, 1, 1};
    bar->type = Image::Type::Filled;
    bar->fillAmount(0.5f);

    auto* hidden = UiChild("Hidden", root, {0, 0}, {20, 20});
    hidden->gameObject()->AddComponent<Image>()->color = {0, 1, 0, 1};
    hidden->gameObject()->SetActive(false);

    const auto frame = Draw();
    ExpectRgb(At(*frame, 100, 100), {255, 0, 0}, "world under the canvas, where no UI is");
    ExpectRgb(At(*frame, 170, 100), {255, 128, 128}, "white image at half alpha over the red world", 4);
    ExpectRgb(At(*frame, 25, 100), {0, 0, 255}, "filled part of the bar");
    ExpectRgb(At(*frame, 35, 100), {255, 0, 0}, "unfilled part of the bar shows the world");
    ExpectRgb(At(*frame, 138, 183), {0, 0, 0}, "panel away from the glyphs");
    // Glyphs from the top left of the text's rectangle (x 60..140, y 155..185), tags stripped.
    EXPECT_GT(Brightest(*frame, 60, 155, 100, 185), 200) << "glyphs of the text";
    EXPECT_LT(Brightest(*frame, 60, 186, 140, 199), 10) << "nothing below the panel";
}

TEST_F(SceneDrawing, TextOfEveryScriptTakesAFaceThatHasItsGlyphs)
{
    ASSERT_GE(fonts.faceCount(), 3) << "the Latin, CJK and Thai faces are installed";
    struct Case
    {
        const char* text;
        std::vector<int> faces;
    };
    const Case cases[] = {
        {"Koi pond", {0}}, {"Étang à koï", {0}}, {"鯉の池", {1}},
        {"锦鲤池塘", {1}}, {"บ่อปลาคาร์พ", {2}},   {"Koi 鯉 ปลา", {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<int> faces;
        for (const auto& line : fonts.Layout(c.text, 20, 0))
            for (const auto& run : line.runs)
                if (run.text != " ")
                    faces.push_back(run.face);
        // Spaces between scripts may join either neighbour's run.
        std::vector<int> distinct;
        for (int f : faces)
            if (distinct.empty() || distinct.back() != f)
                distinct.push_back(f);
        EXPECT_EQ(distinct, c.faces);
    }

    Transform* root = canvas->transform();
    const char* texts[] = {"こんにちは", "สวัสดีครับ"};
    for (int i = 0; i < 2; ++i)
    {
        auto* panel = UiChild("Line", root, {0, 60.0f - i * 60}, {180, 40});
        panel->gameObject()->AddComponent<Image>()->color = Color::black();
        auto* t = panel->gameObject()->AddComponent<Text>();
        t->text(texts[i]);
        t->fontSize(24);
    }
    const auto frame = Draw();
    EXPECT_GT(Brightest(*frame, 10, 20, 190, 60), 200) << "Japanese glyphs";
    EXPECT_GT(Brightest(*frame, 10, 80, 190, 120), 200) << "Thai glyphs";
}

TEST_F(SceneDrawing, LongTextsWrapInsideTheirRectangle)
{
    const auto lines = fonts.Layout("a koi swims through the pond at dawn", 20, 120);
    ASSERT_GT(lines.size(), 1u);
    for (const auto& line : lines)
        EXPECT_LE(line.width, 120);
    // A word wider than the line is broken between characters; no character is split.
    for (const auto& line : fonts.Layout("鯉鯉鯉鯉鯉鯉鯉鯉鯉鯉", 20, 50))
    {
        EXPECT_LE(line.width, 50);
        ASSERT_FALSE(line.runs.empty());
        EXPECT_EQ(line.runs[0].text.size() % 3, 0u);
    }
}

TEST_F(SceneDrawing, RenderToTextureGivesTheFrameAndOneSubtree)
{
    EXPECT_EQ(Graphics::RenderFrame(10, 10), nullptr) << "no renderer: no picture";
    window::OffscreenGraphics graphics(h.engine(), fonts);
    Graphics::backend(&graphics);

    PlaceSprite("sprite", Solid(40, 40, {255, 0, 0, 255}, {255, 0, 0, 255}), {0, 0, 0}, 0);
    auto* panel = UiChild("Panel", canvas->transform(), {0, -70}, {80, 30});
    panel->gameObject()->AddComponent<Image>()->color = {0, 0, 1, 1};
    h.Step();

    const auto frame = Graphics::RenderFrame(kSize, kSize);
    ASSERT_TRUE(frame);
    ExpectRgb(At(*frame, 100, 100), {255, 0, 0}, "sprite in the frame");
    ExpectRgb(At(*frame, 100, 170), {0, 0, 255}, "panel in the frame");

    // The panel alone, fitted into 40 x 15: all of it is the panel.
    const auto alone = Graphics::RenderSubtree(*panel, 40, 15);
    ASSERT_TRUE(alone);
    ASSERT_EQ(alone->width, 40);
    ExpectRgb(At(*alone, 1, 1), {0, 0, 255}, "subtree corner");
    ExpectRgb(At(*alone, 38, 13), {0, 0, 255}, "subtree far corner");
    // And it encodes as a picture for sharing.
    EXPECT_EQ(picture::Decode(picture::EncodePng(*alone)).pixels, alone->pixels);
    EXPECT_EQ(Graphics::RenderFrame(0, 10), nullptr);
    Graphics::backend(nullptr);
}

TEST_F(SceneDrawing, BadDrawingDataIsSkippedOrShownAsMissing)
{
    // Pixels that do not match the size: the magenta stand-in; a mesh index past its vertices: not drawn.
    auto broken = std::make_shared<Texture>(Texture{"broken", 40, 40, std::vector<std::uint8_t>(12, 0)});
    PlaceSprite("broken", broken, {-50, 0, 0}, 0);
    auto mesh = Square(20, {1, 1, 1, 1});
    mesh->triangles.push_back(99);
    auto* o = SceneObject::Create("bad mesh");
    o->transform()->position({50, 0, 0});
    o->AddComponent<MeshFilter>()->mesh = mesh;
    o->AddComponent<MeshRenderer>();

    LogCapture log;
    const auto frame = Draw();
    ExpectRgb(At(*frame, 50, 100), {255, 0, 255}, "missing texture");
    ExpectRgb(At(*frame, 150, 100), {0, 0, 0}, "bad mesh not drawn");
    EXPECT_TRUE(log.Contains(LogSeverity::Warning, "broken"));
    EXPECT_TRUE(log.Contains(LogSeverity::Warning, "square"));
}
