#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/Graphics.h"
#include "engine/Harness.h"
#include "engine/ParticleSystem.h"
#include "engine/Picture.h"
#include "engine/Systems.h"
#include "platform/window/Fonts.h"
#include "platform/window/Offscreen.h"
#include "scenes/AlertTemplates.h"
#include "scenes/KoiTemplate.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <vector>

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
    window::UseFontsMetrics metrics{fonts};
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
    ASSERT_GE(fonts.faceCount(), 4) << "the Latin, CJK, Thai and Korean faces are installed";
    struct Case
    {
        const char* text;
        std::vector<int> faces;
    };
    const Case cases[] = {
        {"Koi pond", {0}},  {"Étang à koï", {0}},      {"鯉の池", {1}},    {"锦鲤池塘", {1}},
        {"บ่อปลาคาร์พ", {2}}, {"Koi 鯉 ปลา", {0, 1, 2}}, {"잉어 연못", {3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<int> faces;
        for (const auto& run : fonts.CachedRuns(c.text, 20))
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
    const char* texts[] = {"こんにちは", "สวัสดีครับ", "안녕하세요"};
    for (int i = 0; i < 3; ++i)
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
    EXPECT_GT(Brightest(*frame, 10, 140, 190, 180), 200) << "Korean glyphs";
}

TEST_F(SceneDrawing, LongTextsWrapWhereTheDrawnGlyphsDo)
{
    // The toolkit measures with the window's fonts: a laid-out line is as wide as the fonts make it.
    TextLayout layout;
    const std::string sentence = "a koi swims through the pond at dawn";
    Text::Layout(sentence, false, 20, FontStyle::Normal, 1, 120, layout);
    ASSERT_GT(layout.lines.size(), 1u);
    for (const TextLine& line : layout.lines)
    {
        EXPECT_LE(line.width, 120);
        const TextPiece& first = layout.pieces[line.firstPiece];
        const TextPiece& last = layout.pieces[line.firstPiece + line.pieceCount - 1];
        const auto drawn = fonts.Measure(std::string_view(sentence).substr(first.begin, last.end - first.begin), 20);
        EXPECT_NEAR(line.width, drawn.first, 2) << "kerning across words aside";
        EXPECT_EQ(line.height, fonts.LineHeight(20));
    }
    // Texts measured without frames being drawn (a headless run) are not all kept.
    for (int i = 0; i < 10000; ++i)
        fonts.Measure("score " + std::to_string(i), 20);
    EXPECT_LE(fonts.CachedTextCount(), 8192u);
    // A word wider than the line is broken between characters; no character is split.
    const std::string kanji = "鯉鯉鯉鯉鯉鯉鯉鯉鯉鯉";
    Text::Layout(kanji, false, 20, FontStyle::Normal, 1, 50, layout);
    ASSERT_GT(layout.lines.size(), 1u);
    for (const TextLine& line : layout.lines)
    {
        EXPECT_LE(line.width, 50);
        for (std::uint32_t p = line.firstPiece; p < line.firstPiece + line.pieceCount; ++p)
            EXPECT_EQ((layout.pieces[p].end - layout.pieces[p].begin) % 3, 0u);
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

TEST_F(SceneDrawing, MasksClipTheirChildrenAndNestedMasksClipTogether)
{
    Transform* root = canvas->transform();
    const auto image = [](RectTransform* rt, Color c)
    {
        rt->gameObject()->AddComponent<Image>()->color = c;
        return rt;
    };
    // A mask with its graphic (blue), its child (red) reaching out of it to the right.
    auto* shown = image(UiChild("Shown", root, {-50, 50}, {40, 40}), {0, 0, 1, 1});
    shown->gameObject()->AddComponent<Mask>();
    image(UiChild("Child", shown, {40, 0}, {100, 100}), {1, 0, 0, 1});
    // A mask whose graphic is hidden.
    auto* hidden = image(UiChild("Hidden", root, {-50, -50}, {40, 40}), {1, 1, 0, 1});
    hidden->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    image(UiChild("Child", hidden, {10, 0}, {20, 20}), {1, 0, 0, 1});
    // A clipping rectangle with a smaller one inside it, overlapping its top right.
    auto* outer = UiChild("Outer", root, {50, -50}, {40, 40});
    outer->gameObject()->AddComponent<RectMask2D>();
    image(UiChild("Green", outer, {0, 0}, {100, 100}), {0, 1, 0, 1});
    auto* inner = UiChild("Inner", outer, {20, 20}, {40, 40});
    inner->gameObject()->AddComponent<RectMask2D>();
    image(UiChild("White", inner, {0, 0}, {100, 100}), {1, 1, 1, 1});
    // After a masked subtree, drawing is whole again.
    image(UiChild("After", root, {50, 50}, {20, 20}), {1, 0, 1, 1});

    const auto frame = Draw();
    struct Point
    {
        int x, y;
        Rgb colour;
        const char* what;
    };
    const Point points[] = {
        {35, 50, {0, 0, 255}, "the mask's own graphic"},
        {60, 50, {255, 0, 0}, "the child inside the mask"},
        {80, 50, {0, 0, 0}, "the child outside the mask is clipped"},
        {60, 20, {0, 0, 0}, "nor above it"},
        {40, 150, {0, 0, 0}, "a hidden mask graphic"},
        {60, 150, {255, 0, 0}, "the child of a mask with a hidden graphic"},
        {140, 160, {0, 255, 0}, "inside the outer rectangle only"},
        {160, 140, {255, 255, 255}, "inside both rectangles"},
        {175, 140, {0, 0, 0}, "inside the inner rectangle, outside the outer one"},
        {150, 120, {0, 0, 0}, "above both"},
        {150, 50, {255, 0, 255}, "a sibling after the masks"},
    };
    for (const Point& p : points)
        ExpectRgb(At(*frame, p.x, p.y), p.colour, p.what);
}

TEST_F(SceneDrawing, FilledImagesFillFromEachOriginInEachDirection)
{
    using Method = Image::FillMethod;
    struct Case
    {
        const char* name;
        Method method;
        int origin;
        bool clockwise;
        float amount;
        // Points inside the image, (0, 0) its bottom left and (1, 1) its top right.
        Vector2 filled, empty;
    };
    const Case cases[] = {
        {"horizontal from the left", Method::Horizontal, 0, true, 0.25f, {0.1f, 0.5f}, {0.4f, 0.5f}},
        {"horizontal from the right", Method::Horizontal, 1, true, 0.25f, {0.9f, 0.5f}, {0.6f, 0.5f}},
        {"vertical from the bottom", Method::Vertical, 0, true, 0.25f, {0.5f, 0.1f}, {0.5f, 0.4f}},
        {"vertical from the top", Method::Vertical, 1, true, 0.25f, {0.5f, 0.9f}, {0.5f, 0.6f}},
        {"radial 360 from the bottom, clockwise", Method::Radial360, 0, true, 0.25f, {0.25f, 0.25f}, {0.75f, 0.25f}},
        {"radial 360 from the bottom, anticlockwise",
         Method::Radial360,
         0,
         false,
         0.25f,
         {0.75f, 0.25f},
         {0.25f, 0.25f}},
        {"radial 360 from the top, half", Method::Radial360, 2, true, 0.5f, {0.8f, 0.5f}, {0.2f, 0.5f}},
        {"radial 360 almost full", Method::Radial360, 0, true, 0.99f, {0.9f, 0.1f}, {0.5f, 0.02f}},
        {"radial 90 from the bottom left, clockwise", Method::Radial90, 0, true, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
        {"radial 90 from the bottom left, anticlockwise", Method::Radial90, 0, false, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
        {"radial 90 from the top right, clockwise", Method::Radial90, 2, true, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
        {"radial 180 from the bottom, clockwise", Method::Radial180, 0, true, 0.5f, {0.2f, 0.3f}, {0.8f, 0.3f}},
        {"radial 180 from the left, clockwise", Method::Radial180, 1, true, 0.5f, {0.5f, 0.8f}, {0.5f, 0.2f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* rt = UiChild("Fill", canvas->transform(), {0, 0}, {40, 40});
        auto* fill = rt->gameObject()->AddComponent<Image>();
        fill->type = Image::Type::Filled;
        fill->fillMethod = c.method;
        fill->fillOrigin = c.origin;
        fill->fillClockwise = c.clockwise;
        fill->fillAmount(c.amount);
        const auto frame = Draw();
        // The image covers pixels 80..120 both ways; pictures count rows from the top.
        const auto at = [&](Vector2 p)
        { return At(*frame, static_cast<int>(80 + p.x * 40), static_cast<int>(120 - p.y * 40)); };
        ExpectRgb(at(c.filled), {255, 255, 255}, "filled");
        ExpectRgb(at(c.empty), {0, 0, 0}, "empty");
        Destroy(rt->gameObject());
    }
}

TEST_F(SceneDrawing, SlicedImagesKeepTheirBordersAndTiledOnesRepeat)
{
    // A 12 x 12 sprite: a blue border of 4 pixels around a red middle.
    auto framed = std::make_shared<Texture>(Texture{"framed", 12, 12, std::vector<std::uint8_t>{}});
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const bool edge = x < 4 || x >= 8 || y < 4 || y >= 8;
            framed->pixels->insert(framed->pixels->end(),
                                   {std::uint8_t(edge ? 0 : 255), 0, std::uint8_t(edge ? 255 : 0), 255});
        }
    auto sliced = SpriteOf(framed);
    sliced->pixelsPerUnit = 100;  // as the canvas's reference: a sprite pixel is a canvas unit
    sliced->border = {4, 4, 4, 4};
    const auto place = [&](const char* name, Vector2 at, Vector2 size, std::shared_ptr<Sprite> sprite, Image::Type type)
    {
        auto* image = UiChild(name, canvas->transform(), at, size)->gameObject()->AddComponent<Image>();
        image->sprite = std::move(sprite);
        image->type = type;
        return image;
    };
    // 60 x 30 at the top: pixels 70..130 across, 35..65 down; the same without its middle below it.
    place("Sliced", {0, 50}, {60, 30}, sliced, Image::Type::Sliced);
    place("Hollow", {0, 10}, {60, 30}, sliced, Image::Type::Sliced)->fillCenter = false;
    // A 10 x 10 sprite, red on the left and blue on the right, tiled over 44 x 10: pixels 78..122.
    auto halves = SpriteOf(Solid(10, 10, {255, 0, 0, 255}, {0, 0, 255, 255}));
    halves->pixelsPerUnit = 100;
    place("Tiled", {0, -50}, {44, 10}, halves, Image::Type::Tiled);
    // Far off the canvas, where a float stepped by one tile would stop moving: it still ends.
    place("Far", {1e9f, 0}, {44, 10}, halves, Image::Type::Tiled);

    const auto frame = Draw();
    ExpectRgb(At(*frame, 72, 50), {0, 0, 255}, "left border kept at 4 units");
    ExpectRgb(At(*frame, 76, 50), {255, 0, 0}, "middle stretched");
    ExpectRgb(At(*frame, 100, 37), {0, 0, 255}, "top border");
    ExpectRgb(At(*frame, 100, 62), {0, 0, 255}, "bottom border");
    ExpectRgb(At(*frame, 127, 62), {0, 0, 255}, "corner");
    ExpectRgb(At(*frame, 100, 90), {0, 0, 0}, "no middle when it is not filled");
    ExpectRgb(At(*frame, 72, 90), {0, 0, 255}, "but its border");
    const int reds[] = {80, 90, 100, 110, 120}, blues[] = {85, 95, 105, 115};
    for (int x : reds)
        ExpectRgb(At(*frame, x, 150), {255, 0, 0}, "left half of a tile");
    for (int x : blues)
        ExpectRgb(At(*frame, x, 150), {0, 0, 255}, "right half of a tile");
    ExpectRgb(At(*frame, 124, 150), {0, 0, 0}, "the last tile is cut at the rectangle");

    // Cells whose edges fall between pixels still meet: no line of the background shows through.
    Destroy(canvas->transform()->Find("Sliced")->gameObject());
    Destroy(canvas->transform()->Find("Hollow")->gameObject());
    Destroy(canvas->transform()->Find("Tiled")->gameObject());
    auto white = SpriteOf(Solid(12, 12, {255, 255, 255, 255}, {255, 255, 255, 255}));
    white->pixelsPerUnit = 100;
    white->border = {4.3f, 3.7f, 4.6f, 4.2f};
    place("Seamless", {0.4f, 0.3f}, {61.3f, 31.7f}, white, Image::Type::Sliced);
    const auto seams = Draw();
    // The image covers pixels 71..131 across and 85..116 down; its inside, a pixel in from the edges.
    for (int y = 86; y <= 114; y += 2)
        for (int x = 72; x <= 129; ++x)
            ASSERT_EQ(At(*seams, x, y), (Rgb{255, 255, 255})) << x << ", " << y;
}

TEST_F(SceneDrawing, TextsAlignAndTakeTheirRichTextColoursAndStyles)
{
    // Right-aligned on a black panel: glyphs on the right, none on the left.
    auto* panel = UiChild("Panel", canvas->transform(), {0, 0}, {180, 40});
    panel->gameObject()->AddComponent<Image>()->color = Color::black();
    auto* text = panel->gameObject()->AddComponent<Text>();
    text->text("Koi <color=#ff0000>red</color>");
    text->fontSize(20);
    text->alignment(TextAnchor::MiddleRight);
    const auto frame = Draw();
    EXPECT_LT(Brightest(*frame, 10, 80, 100, 120), 10) << "nothing on the left";
    EXPECT_GT(Brightest(*frame, 100, 80, 190, 120), 200) << "glyphs on the right";
    // The coloured run is red: its glyphs are the rightmost ones.
    int red = 0, white = 0;
    for (int y = 80; y < 120; ++y)
        for (int x = 150; x < 190; ++x)
        {
            const Rgb c = At(*frame, x, y);
            red += c[0] > 200 && c[1] < 60;
            white += c[0] > 200 && c[1] > 200;
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(white, 0);

    // Bold is drawn thicker than the regular face.
    Destroy(panel->gameObject());
    const auto line = [&](const char* source, float y)
    {
        auto* rt = UiChild("Line", canvas->transform(), {0, y}, {180, 40});
        rt->gameObject()->AddComponent<Image>()->color = Color::black();
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->text(source);
        t->fontSize(20);
    };
    line("Koi pond", 50);
    line("<b>Koi pond</b>", -50);
    const auto styled = Draw();
    const auto lit = [&](int y0)
    {
        int n = 0;
        for (int y = y0; y < y0 + 40; ++y)
            for (int x = 10; x < 190; ++x)
                n += At(*styled, x, y)[0] > 128;
        return n;
    };
    EXPECT_GT(lit(130), lit(30) * 11 / 10) << "more lit pixels in bold";
}

TEST_F(SceneDrawing, KoiBodyFollowsItsScaledAndTurnedBonesWithItsBoostEffectsHidden)
{
    // The koi's head at the centre; its skeleton scaled as a level-1 koi's is, which makes it 100 units long.
    SceneObject* koi = scenes::MakeKoi(nullptr);
    koi->transform()->Find("Skeleton")->localScale({1276, 1276, 1});
    for (const char* effect : {"AgilityParticle", "AgilityParticle2", "SpeedGlow", "SpeedParticle"})
        EXPECT_FALSE(koi->transform()->Find(effect)->gameObject()->activeSelf()) << effect;

    auto straight = Draw();
    EXPECT_GT(Brightest(*straight, 48, 98, 52, 102), 200) << "the body half way along, behind the head";
    EXPECT_GT(Brightest(*straight, 10, 98, 14, 102), 200) << "the body near its tail";
    EXPECT_EQ(Brightest(*straight, 106, 90, 140, 110), 0) << "nothing in front of the head";

    // The head bone turned a quarter anticlockwise: the whole body now trails below the head.
    Transform* head = koi->GetComponentInChildren<SkinnedMeshRenderer>()->bones.front().get();
    head->localRotation(Quaternion::AngleAxis(90, {0, 0, 1}));
    auto turned = Draw();
    EXPECT_GT(Brightest(*turned, 98, 148, 102, 152), 200) << "the body half way along, below the head";
    EXPECT_EQ(Brightest(*turned, 40, 95, 60, 105), 0) << "where the straight body was";

    // The body's mask has the head on its right: a mask opaque on its right half shows the front half.
    head->localRotation(Quaternion::identity());
    Material* body = koi->GetComponentInChildren<SkinnedMeshRenderer>()->material();
    body->SetTexture("_MainTex", Solid(8, 4, {0, 0, 0, 0}, {255, 255, 255, 255}));
    body->SetColor("_BaseColor", {1, 0, 0, 1});
    auto masked = Draw();
    ExpectRgb(At(*masked, 80, 100), {255, 0, 0}, "the front half in the base colour");
    EXPECT_EQ(Brightest(*masked, 10, 95, 40, 105), 0) << "the tail half masked out";
}

TEST_F(SceneDrawing, WordsLaidOutAtTheInterfacesSizeKeepEvenSpacesWhenDrawnLarger)
{
    // A text of a small interface drawn three times as large, as a 3x screen does.
    auto* rt = UiChild("Line", canvas->transform(), {0, 0}, {64, 14});
    rt->localScale({3, 3, 1});
    auto* text = rt->gameObject()->AddComponent<Text>();
    // Words of different widths between the same letters: only the spacing makes their gaps differ.
    text->text("nun nonnen nan");
    text->fontSize(6);
    text->alignment(TextAnchor::MiddleCenter);
    const auto frame = Draw();
    // The blank runs between the words' ink, across the middle band of the line.
    std::vector<int> gaps;
    int blank = -1;
    for (int x = 0; x < kSize; ++x)
    {
        const bool ink = Brightest(*frame, x, 92, x + 1, 108) > 100;
        if (ink && blank > 0)
            gaps.push_back(blank);
        blank = ink ? 0 : (blank < 0 ? -1 : blank + 1);
    }
    // Gaps inside words are narrow; the two widest are the spaces.
    ASSERT_GE(gaps.size(), 2u);
    std::sort(gaps.rbegin(), gaps.rend());
    EXPECT_LE(gaps[0] - gaps[1], 1) << gaps[0] << " " << gaps[1];
}

TEST_F(SceneDrawing, AnAlertsPanelFitsACanvasNarrowerThanTheReferenceWidth)
{
    // A tall phone's canvas is narrower than the alert's text would like: the panel keeps a margin.
    scenes::RegisterAlertTemplates();
    SceneObject* alert = Instantiate("Alert");
    ASSERT_NE(alert, nullptr);
    alert->transform()->SetParent(canvas->transform(), false);
    auto* rt = static_cast<RectTransform*>(alert->transform());
    rt->anchorMin({0, 0});
    rt->anchorMax({1, 1});
    rt->offsetMin({0, 0});
    rt->offsetMax({0, 0});
    const auto frame = Draw();
    const Rgb shade = At(*frame, 3, 100), panel = At(*frame, 24, 100);
    EXPECT_NE(shade, panel) << "the shade shows beside the panel";
    ExpectRgb(At(*frame, 196, 100), shade, "the shade on the other side");
}
