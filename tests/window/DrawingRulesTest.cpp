// The order world renderers draw in, in the world and under the interface, sliced images narrower than their ends,
// meshes drawn as tiles, and the direct drawing of the software target against SDL's own renderer on the same scene.
#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/Harness.h"
#include "engine/ParticleSystem.h"
#include "engine/Systems.h"
#include "platform/window/Fonts.h"
#include "platform/window/Offscreen.h"
#include "pond/DecorationClass.h"
#include "pond/PondClass.h"
#include "scenes/PondFloorTemplates.h"
#include "scenes/PondScene.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace
{
using Rgba = std::array<std::uint8_t, 4>;
using Rgb = std::array<int, 3>;

constexpr int kSize = 200;

Rgb At(const Texture& t, int x, int y)
{
    const std::size_t i = (static_cast<std::size_t>(t.height - 1 - y) * t.width + x) * 4;
    return {(*t.pixels)[i], (*t.pixels)[i + 1], (*t.pixels)[i + 2]};
}

// A picture of w x h whose left half is one colour and right half another, rows bottom to top.
std::shared_ptr<Texture> Halves(int w, int h, Rgba left, Rgba right)
{
    auto t = std::make_shared<Texture>(Texture{"halves", w, h, std::vector<std::uint8_t>{}});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const Rgba& c = x < w / 2 ? left : right;
            t->pixels->insert(t->pixels->end(), c.begin(), c.end());
        }
    return t;
}

std::shared_ptr<Sprite> SpriteOf(std::shared_ptr<Texture> t, float pixelsPerUnit = 1)
{
    auto s = std::make_shared<Sprite>();
    s->rect = {0, 0, float(t->width), float(t->height)};
    s->texture = std::move(t);
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

SpriteRenderer* Place(const char* name, std::shared_ptr<Texture> t, Vector3 at, int order, const char* layer = "")
{
    auto* o = SceneObject::Create(name);
    o->transform()->position(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = SpriteOf(std::move(t));
    r->sortingOrder = order;
    r->sortingLayerName = layer;
    return r;
}

RectTransform* UiChild(const char* name, Transform* parent, Vector2 at, Vector2 size)
{
    auto* rt = static_cast<RectTransform*>(SceneObject::CreateUI(name, parent)->transform());
    rt->sizeDelta(size);
    rt->anchoredPosition(at);
    return rt;
}

class DrawingRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        h.engine().systems().screen.SetSize(kSize, kSize);
        camera = SceneObject::Create("Camera")->AddComponent<Camera>();
        camera->orthographicSize = kSize / 2.0f;
        camera->backgroundColor = Color::black();
        camera->transform()->position({0, 0, -10});
        canvas = SceneObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        auto* root = static_cast<RectTransform*>(canvas->transform());
        root->sizeDelta({kSize, kSize});
        root->localPosition({kSize / 2.0f, kSize / 2.0f, 0});
    }

    std::shared_ptr<Texture> Draw(window::Offscreen::Drawing drawing = window::Offscreen::Drawing::Direct)
    {
        h.Step();
        window::Offscreen target(kSize, kSize, fonts, drawing);
        target.scene().sortingLayers = {"Default", "Front"};
        target.scene().DrawFrame(h.engine(), kSize, kSize);
        return target.ReadPixels();
    }

    Harness h;
    window::Fonts fonts;
    window::UseFontsMetrics metrics{fonts};
    Camera* camera = nullptr;
    SceneObject* canvas = nullptr;
};

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
}  // namespace

TEST_F(DrawingRules, WorldRenderersSortByLayerThenOrderThenDepthFromTheCamera)
{
    // Each case: two sprites on one spot, the first made first (earlier in the hierarchy); which shows.
    struct Case
    {
        const char* what;
        const char* firstLayer;
        int firstOrder;
        float firstZ;
        const char* secondLayer;
        int secondOrder;
        float secondZ;
        bool firstOnTop;
    };
    const Case cases[] = {
        {"equal orders: the nearer on top though made first", "", 0, 1, "", 0, 5, true},
        {"equal orders: the nearer on top when made last", "", 0, 5, "", 0, 1, false},
        {"equal orders and depth: the later in the hierarchy on top", "", 0, 2, "", 0, 2, false},
        {"a higher order on top though farther", "", 3, 9, "", 2, 1, true},
        {"a later sorting layer on top of any order", "Front", -5, 9, "Default", 50, 0, true},
        {"an unknown layer sorts as the first", "Front", 0, 9, "Nowhere", 9, 0, true},
    };
    float x = -80;
    for (const Case& c : cases)
    {
        Place("first", Halves(8, 8, kRed, kRed), {x, 0, c.firstZ}, c.firstOrder, c.firstLayer);
        Place("second", Halves(8, 8, kGreen, kGreen), {x, 0, c.secondZ}, c.secondOrder, c.secondLayer);
        x += 30;
    }
    const auto frame = Draw();
    int column = 20;
    for (const Case& c : cases)
    {
        EXPECT_EQ(At(*frame, column, 100), c.firstOnTop ? (Rgb{255, 0, 0}) : (Rgb{0, 255, 0})) << c.what;
        column += 30;
    }

    // A camera turned round looks the other way: what was far is near.
    camera->transform()->position({0, 0, 10});
    camera->transform()->rotation(Quaternion::Euler(0, 180, 0));
    const auto turned = Draw();
    EXPECT_EQ(At(*turned, 20, 100), (Rgb{0, 255, 0})) << "seen from the other side, the second is nearer";
}

TEST_F(DrawingRules, WorldRenderersUnderTheInterfaceDrawAmongItsGraphics)
{
    // A koi-like object in canvas units: a body and, earlier in the hierarchy but of a higher order, its
    // eye; a white panel behind it and a blue bar after it in the interface's order.
    Transform* root = canvas->transform();
    UiChild("Panel", root, {-50, 0}, {60, 60})->gameObject()->AddComponent<Image>();
    const auto creature = [](Transform* parent, Vector3 at)
    {
        auto* holder = SceneObject::Create("Creature", parent);
        holder->transform()->localPosition(at);
        auto* eye = SceneObject::Create("Eye", holder->transform())->AddComponent<SpriteRenderer>();
        eye->sprite = SpriteOf(Halves(6, 6, kGreen, kGreen));
        eye->sortingOrder = 1;
        auto* body = SceneObject::Create("Body", holder->transform())->AddComponent<SpriteRenderer>();
        body->sprite = SpriteOf(Halves(20, 20, kRed, kRed));
    };
    creature(root, {-50, 0, 0});
    UiChild("Bar", root, {-42, 0}, {4, 40})->gameObject()->AddComponent<Image>()->color = {0, 0, 1, 1};
    // Faded by its group, and cut by a mask.
    auto* faded = UiChild("Faded", root, {40, 40}, {40, 40});
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    creature(faded, {0, 0, 0});
    auto* mask = UiChild("Mask", root, {40, -40}, {10, 40});
    mask->gameObject()->AddComponent<RectMask2D>();
    creature(mask, {0, 0, 0});

    for (auto drawing : {window::Offscreen::Drawing::Direct, window::Offscreen::Drawing::ThroughSdl})
    {
        const char* how = drawing == window::Offscreen::Drawing::Direct ? " drawn directly" : " by SDL";
        const auto frame = Draw(drawing);
        struct Spot
        {
            const char* what;
            int x, y;
            Rgb want;
        };
        const Spot spots[] = {
            {"the panel around the body", 25, 100, {255, 255, 255}},
            {"the body over the panel", 45, 95, {255, 0, 0}},
            {"the eye over the body, by its order", 50, 100, {0, 255, 0}},
            {"the bar after it over the body", 58, 100, {0, 0, 255}},
            {"the faded body at half alpha", 135, 55, {128, 0, 0}},
            {"the masked body inside its mask", 136, 133, {255, 0, 0}},
            {"the masked body cut outside its mask", 132, 133, {0, 0, 0}},
        };
        for (const Spot& s : spots)
        {
            const Rgb got = At(*frame, s.x, s.y);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], s.want[k], 2) << s.what << how;
        }
    }
}

TEST_F(DrawingRules, PreySwimUnderTheHidingPlantsTopsAndOverTheFloor)
{
    // The pond scene with its floor, a hiding plant from its template (its layers children of the plant,
    // in the plant layer) and a prey in the prey layer, all on one spot. The plant's upper layers draw in
    // their holders' depth bands: the top over the prey, the prey over the plant's base.
    Destroy(camera->gameObject());
    scenes::RegisterPondFloorTemplates();
    PondClass* pond = scenes::BuildPondScene();
    PondClass::Initialise(pond);
    pond->PondObject()->gameObject()->SetActive(true);
    pond->MainCamera()->orthographicSize = kSize / 2.0f;
    pond->MainCamera()->backgroundColor = Color::black();
    using H = PondClass::eHolder;
    SceneObject* plant = Instantiate(*Templates::Find("DecorationHidingPlant"), pond->GetHolder(H::Plant));
    auto* layers = plant->GetComponent<DecorationHidingPlantClass>();
    ASSERT_TRUE(layers && layers->middle && layers->top);
    layers->Initialise();
    // The base larger than the prey, the prey larger than the top, so each shows round the one above.
    const auto show = [](SceneObject* o, int side, Rgba colour)
    { o->GetComponent<SpriteRenderer>()->sprite = SpriteOf(Halves(side, side, colour, colour)); };
    show(plant, 60, kBlue);
    show(layers->middle, 2, kBlue);
    show(layers->top, 20, kRed);
    auto* prey = SceneObject::Create("Prey", pond->GetHolder(H::Prey))->AddComponent<SpriteRenderer>();
    prey->sprite = SpriteOf(Halves(40, 40, kGreen, kGreen));
    const auto frame = Draw();
    EXPECT_EQ(At(*frame, 100, 100), (Rgb{255, 0, 0})) << "the plant's top over the prey";
    EXPECT_EQ(At(*frame, 100, 85), (Rgb{0, 255, 0})) << "the prey over the plant's base";
    EXPECT_EQ(At(*frame, 100, 75), (Rgb{0, 0, 255})) << "the plant's base over the floor";
    EXPECT_NE(At(*frame, 100, 60), (Rgb{0, 0, 0})) << "the floor under all";
    Destroy(pond->PondObject()->gameObject());
    PondClass::Initialise(nullptr);
}

TEST_F(DrawingRules, ASlicedImageNarrowerThanItsEndsShrinksThemInProportion)
{
    // A 16 x 16 picture with borders of 6: red corners, green left and right edges, blue top and bottom
    // edges, a white middle; one canvas unit a pixel.
    auto framed = std::make_shared<Texture>(Texture{"framed", 16, 16, std::vector<std::uint8_t>{}});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool side = x < 6 || x >= 10, end = y < 6 || y >= 10;
            const Rgba& c = side && end ? kRed : side ? kGreen : end ? kBlue : kWhite;
            framed->pixels->insert(framed->pixels->end(), c.begin(), c.end());
        }
    auto sprite = SpriteOf(framed, 100);
    sprite->border = {6, 6, 6, 6};
    const auto place = [&](const char* name, Vector2 at, Vector2 size)
    {
        auto* image = UiChild(name, canvas->transform(), at, size)->gameObject()->AddComponent<Image>();
        image->sprite = sprite;
        image->type = Image::Type::Sliced;
    };
    place("narrow", {-50, 0}, {6, 40});  // pixels 47..53 across, 80..120 down: its ends shrink to half
    place("flat", {50, 0}, {40, 4});     // pixels 130..170 across, 98..102 down: a third
    place("roomy", {0, 60}, {40, 40});   // pixels 80..120 across, 20..60 down: ends at their size
    const auto frame = Draw();
    struct Probe
    {
        int x, y;
        Rgb want;
        const char* what;
    };
    const Probe probes[] = {
        {48, 81, {255, 0, 0}, "narrow: corner, a quarter of its size"},
        {48, 85, {0, 255, 0}, "narrow: the side below its shrunk corner"},
        {48, 116, {0, 255, 0}, "narrow: the side above its shrunk bottom corner"},
        {52, 119, {255, 0, 0}, "narrow: bottom right corner"},
        {131, 100, {255, 0, 0}, "flat: corner, shrunk to its height"},
        {135, 99, {0, 0, 255}, "flat: the top edge beside its shrunk corner"},
        {85, 25, {255, 0, 0}, "roomy: a corner keeps its 6 units"},
        {87, 25, {0, 0, 255}, "roomy: top edge"},
        {100, 40, {255, 255, 255}, "roomy: middle"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(At(*frame, p.x, p.y), p.want) << p.what;
}

TEST_F(DrawingRules, AnUprightMeshWhosePictureRepeatsIsDrawnAsItsTiles)
{
    // The pond's floor and caustics: one square mesh, its texture scaled to repeat across it. A picture of
    // red and blue halves, twice across the 100 units of the mesh: stripes of 25 pixels.
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}};
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    auto* floor = SceneObject::Create("Floor");
    floor->AddComponent<MeshFilter>()->mesh = mesh;
    auto material = std::make_shared<Material>("floor");
    material->mainTexture(Halves(8, 8, kRed, kBlue));
    material->mainTextureScale({2, 2});
    material->mainTextureOffset({0.5f, 0});
    material->color({1, 1, 1, 0.5f});
    floor->AddComponent<MeshRenderer>()->sharedMaterial(material);

    for (auto drawing : {window::Offscreen::Drawing::Direct, window::Offscreen::Drawing::ThroughSdl})
    {
        const auto frame = Draw(drawing);
        // Half a picture along: blue first, then red, blue, red; at half alpha over black.
        const int columns[] = {60, 85, 110, 135};
        for (int i = 0; i < 4; ++i)
        {
            const Rgb got = At(*frame, columns[i], 100), want = i % 2 == 0 ? Rgb{0, 0, 128} : Rgb{128, 0, 0};
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], want[k], 2)
                    << "stripe " << i
                    << (drawing == window::Offscreen::Drawing::Direct ? " drawn directly" : " by SDL");
        }
        EXPECT_EQ(At(*frame, 45, 100), (Rgb{0, 0, 0})) << "nothing outside the mesh";
    }
}

TEST_F(DrawingRules, AnUntexturedFloorIsOneFillOverWhatIsBelowIt)
{
    // The pond's floor: a square mesh of one colour, no picture, over black. Covering the whole target and
    // opaque it takes the background's place: a red sprite under it stays hidden, a blue one at half alpha
    // over it blends with its colour.
    struct Case
    {
        const char* what;
        float side;
        float alpha;
        Rgb middle, corner, under, over;
    };
    const Case cases[] = {
        {"opaque over the whole target", 400, 1, {0, 100, 0}, {0, 100, 0}, {0, 100, 0}, {0, 50, 128}},
        {"opaque over part of it", 100, 1, {0, 100, 0}, {0, 0, 0}, {255, 0, 0}, {0, 0, 128}},
        {"half clear over the whole target", 400, 0.5f, {0, 50, 0}, {0, 50, 0}, {128, 50, 0}, {0, 25, 128}},
    };
    for (const Case& c : cases)
    {
        const float h = c.side / 2;
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->triangles = {0, 2, 1, 0, 3, 2};
        auto* floor = SceneObject::Create("Floor");
        floor->AddComponent<MeshFilter>()->mesh = mesh;
        auto material = std::make_shared<Material>("floor");
        material->color({0, 100 / 255.0f, 0, c.alpha});
        auto* floorRenderer = floor->AddComponent<MeshRenderer>();
        floorRenderer->sharedMaterial(material);
        floorRenderer->sortingOrder = 1;
        SpriteRenderer* below = Place("below", Halves(10, 10, kRed, kRed), {-70, 70, 0}, 0);
        SpriteRenderer* over = Place("over", Halves(10, 10, kBlue, kBlue), {70, 70, 0}, 2);
        over->color = {1, 1, 1, 0.5f};
        for (auto drawing : {window::Offscreen::Drawing::Direct, window::Offscreen::Drawing::ThroughSdl})
        {
            const auto frame = Draw(drawing);
            const std::string how =
                std::string(c.what) + (drawing == window::Offscreen::Drawing::Direct ? ", drawn directly" : ", by SDL");
            const auto near = [&](Rgb got, Rgb want, const char* where)
            {
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(got[k], want[k], 2) << where << ": " << how;
            };
            near(At(*frame, 100, 100), c.middle, "the middle");
            near(At(*frame, 2, 197), c.corner, "a corner");
            near(At(*frame, 30, 30), c.under, "the sprite under the floor");
            near(At(*frame, 170, 30), c.over, "the sprite over it");
        }
        Destroy(floor);
        Destroy(below->gameObject());
        Destroy(over->gameObject());
    }
}

TEST_F(DrawingRules, DirectDrawingLooksAsSdlsRendererDrawsTheSameScene)
{
    // Upright, tinted, mirrored, scaled and turned sprites; a mesh with a colour at each corner; particles;
    // interface images at half alpha, sliced, filled round and masked; a text.
    auto disc = std::make_shared<Texture>(Texture{"disc", 16, 16, std::vector<std::uint8_t>{}});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const float dx = x - 7.5f, dy = y - 7.5f;
            const std::uint8_t a = dx * dx + dy * dy < 49 ? 255 : dx * dx + dy * dy < 64 ? 128 : 0;
            disc->pixels->insert(disc->pixels->end(), {std::uint8_t(x * 16), std::uint8_t(y * 16), 200, a});
        }
    Place("upright", disc, {-70, 70, 0}, 0);
    Place("tinted", disc, {-40, 70, 0}, 0)->color = {1, 0.5f, 0.2f, 0.7f};
    Place("mirrored", disc, {-10, 70, 0}, 0)->flipX = true;
    auto* scaled = Place("scaled", disc, {30, 70, 0}, 0);
    scaled->transform()->localScale({2.5f, 1.5f, 1});
    for (int i = 0; i < 4; ++i)
    {
        auto* turned = Place("turned", disc, {-70.0f + i * 30, 30, 0}, 1);
        turned->transform()->localScale({2, 2, 1});
        turned->transform()->rotation(Quaternion::Euler(0, 0, 10.0f + 35 * i));
        turned->color = {1, 1, 1, i % 2 ? 0.6f : 1};
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-20, -20, 0}, {20, -20, 0}, {25, 20, 0}, {-20, 15, 0}};
    mesh->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {1, 1, 1, 1}};
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    auto* shape = SceneObject::Create("shape");
    shape->transform()->position({60, 20, 0});
    shape->AddComponent<MeshFilter>()->mesh = mesh;
    auto* painted = shape->AddComponent<MeshRenderer>();
    painted->sharedMaterial(std::make_shared<Material>("painted"));
    painted->sharedMaterial()->mainTexture(disc);
    auto* sparks = SceneObject::Create("sparks")->AddComponent<ParticleSystem>();
    sparks->Stop(true);
    std::vector<Particle> live(6);
    for (int i = 0; i < 6; ++i)
    {
        live[static_cast<std::size_t>(i)].startSize = 5;
        live[static_cast<std::size_t>(i)].remainingLifetime = 10;
        live[static_cast<std::size_t>(i)].position = {-80.0f + i * 9, -10, 0};
        live[static_cast<std::size_t>(i)].startColor = {1, 0.8f, 0.2f, 0.5f};
    }
    sparks->SetParticles(live, 6);

    Transform* root = canvas->transform();
    for (int i = 0; i < 6; ++i)
    {
        auto* image = UiChild("half", root, {-75.0f + i * 30, -40}, {26, 14})->gameObject()->AddComponent<Image>();
        image->sprite = SpriteOf(disc, 100);
        image->color = {1, 1, 1, 0.5f};
    }
    auto framed = SpriteOf(Halves(12, 12, kRed, kBlue), 100);
    framed->border = {4, 4, 4, 4};
    auto* sliced = UiChild("sliced", root, {-50, -65}, {70, 20})->gameObject()->AddComponent<Image>();
    sliced->sprite = framed;
    sliced->type = Image::Type::Sliced;
    auto* round = UiChild("round", root, {10, -65}, {24, 24})->gameObject()->AddComponent<Image>();
    round->sprite = SpriteOf(disc, 100);
    round->type = Image::Type::Filled;
    round->fillMethod = Image::FillMethod::Radial360;
    round->fillAmount(0.7f);
    auto* mask = UiChild("mask", root, {60, -65}, {40, 16});
    mask->gameObject()->AddComponent<RectMask2D>();
    UiChild("masked", mask, {0, 0}, {60, 60})->gameObject()->AddComponent<Image>()->color = {0.2f, 0.9f, 0.4f, 1};
    auto* label = UiChild("label", root, {0, -88}, {180, 22})->gameObject()->AddComponent<Text>();
    label->text("Kelpo 123");
    label->fontSize(16);
    label->color = {1, 0.9f, 0.3f, 1};

    const auto direct = Draw(window::Offscreen::Drawing::Direct);
    const auto sdl = Draw(window::Offscreen::Drawing::ThroughSdl);
    // Copies (the upright sprites above, the interface below but for its round fill) match SDL's but for a
    // step of rounding. Triangles (turned sprites, the mesh, the round fill) may take a neighbouring texel or
    // edge pixel, SDL snapping their corners to whole pixels and texels: they match block by block.
    const auto copied = [](int x, int y) { return y < 45 || (y >= 125 && (x < 85 || x >= 125)); };
    int copies = 0, unlike = 0, turnedDirect = 0, turnedSdl = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const Rgb a = At(*direct, x, y), b = At(*sdl, x, y);
            if (copied(x, y))
            {
                copies += b != Rgb{0, 0, 0} ? 1 : 0;
                for (int k = 0; k < 3; ++k)
                    unlike += std::abs(a[k] - b[k]) > 3 ? 1 : 0;
                continue;
            }
            turnedDirect += a != Rgb{0, 0, 0} ? 1 : 0;
            turnedSdl += b != Rgb{0, 0, 0} ? 1 : 0;
        }
    EXPECT_GT(copies, 2500) << "copied pixels drawn";
    EXPECT_EQ(unlike, 0) << "copied pixels unlike SDL's";
    EXPECT_GT(turnedSdl, 4000) << "pixels of triangles drawn";
    EXPECT_NEAR(turnedDirect, turnedSdl, turnedSdl / 10) << "triangles cover as much";
    constexpr int kBlock = 20;
    for (int by = 0; by < kSize; by += kBlock)
        for (int bx = 0; bx < kSize; bx += kBlock)
        {
            int sum[2][3] = {};
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x)
                    for (int k = 0; k < 3; ++k)
                    {
                        sum[0][k] += At(*direct, x, y)[k];
                        sum[1][k] += At(*sdl, x, y)[k];
                    }
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(sum[0][k] / (kBlock * kBlock), sum[1][k] / (kBlock * kBlock), 16)
                    << "block at " << bx << ", " << by << " channel " << k;
        }
}
