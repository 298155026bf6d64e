/*
 * Checks a component that gives short access to position, scale, rotation, alpha, fill and sprite,
 * together with free helpers for alpha, child lookup and scene persistence. The component finds
 * which drawing part of its object carries the alpha on first use and then keeps that choice.
 * Tests therefore add the drawing parts before the first read or write, except where a late part
 * is the point. A harness must exist before objects are created, and a frame is stepped where a
 * start or a destruction has to take effect.
 */
#include "engine/Harness.h"
#include "foundation/ComponentHelpers.h"
#include "foundation/EasyBehaviour.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using engine::Color;
using engine::Harness;
using engine::SceneObject;

namespace
{
// The returned pointer is not owned by the caller; the object stays with the engine, and the tests
// do not delete it.
EasyBehaviour* Element(const char* name = "element")
{
    return SceneObject::Create(name)->AddComponent<EasyBehaviour>();
}
}  // namespace

TEST(EasyBehaviour, TransformPropertiesKeepTheOtherAxes)
{
    Harness h;
    EasyBehaviour* e = Element();
    e->transform()->localPosition({1, 2, 3});
    e->x(10);
    EXPECT_EQ(e->transform()->localPosition(), engine::Vector3(10, 2, 3));
    e->y(20);
    e->z(30);
    EXPECT_EQ(e->transform()->localPosition(), engine::Vector3(10, 20, 30));
    e->SetXY(-1, -2);
    EXPECT_EQ(e->transform()->localPosition(), engine::Vector3(-1, -2, 30));

    // The z scale of 5 differs from the other two, so a setter that touched it would show below.
    e->transform()->localScale({1, 1, 5});
    e->scaleX(2);
    e->scaleY(3);
    // With unequal scales the combined getter reports x, so 2 and not 3. Reading it and writing it
    // back would make y equal to x.
    EXPECT_EQ(e->scaleXY(), 2.0f);
    EXPECT_EQ(e->transform()->localScale(), engine::Vector3(2, 3, 5));
    e->scaleXY(4);
    EXPECT_EQ(e->transform()->localScale(), engine::Vector3(4, 4, 5));
}

TEST(EasyBehaviour, RotationIsAboutZInDegreesOrRadians)
{
    Harness h;
    EasyBehaviour* e = Element();
    e->rotationDegrees(90);
    EXPECT_NEAR(e->rotationDegrees(), 90.0f, 1e-3f);
    EXPECT_NEAR(e->rotationRadians(), 1.5707963f, 1e-4f);
    // The plain rotation property is in radians: pi reads back as 180 degrees.
    e->rotation(3.14159265f);
    EXPECT_NEAR(e->rotationDegrees(), 180.0f, 1e-3f);
    // A tolerance of 0 asks for exact equality, as both names must give the same value.
    EXPECT_NEAR(e->rotation(), e->rotationRadians(), 0.0f);

    // The x and y angles stay as they were.
    e->transform()->localEulerAngles({30, 0, 0});
    e->rotationDegrees(45);
    engine::Vector3 angles = e->transform()->localEulerAngles();
    EXPECT_NEAR(angles.x, 30.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 45.0f, 1e-3f);
}

TEST(EasyBehaviour, AlphaGoesToTheResolvedDrawingPart)
{
    // One object layout, the part that should be chosen for it, and a write with the value read
    // back.
    struct Case
    {
        std::string name;
        std::function<void(SceneObject*)> build;
        EasyBehaviour::AlphaType kind;
        float set;
        float expect;  // what the element reads back
    };
    // Where two parts compete, the weaker one is added first, so the choice must come from a fixed
    // priority and not from the order of adding. A group takes 1.5 as it is, while an image limits
    // its alpha to 0..1. With no drawing part the write is dropped and the read gives 0.
    const Case cases[] = {
        {"group over image, unclamped",
         [](SceneObject* o)
         {
             o->AddComponent<engine::Image>();
             o->AddComponent<engine::CanvasGroup>();
         },
         EasyBehaviour::AlphaType::canvasGroup, 1.5f, 1.5f},
        {"image, clamped low", [](SceneObject* o) { o->AddComponent<engine::Image>(); },
         EasyBehaviour::AlphaType::image, -0.2f, 0.0f},
        {"image, clamped high", [](SceneObject* o) { o->AddComponent<engine::Image>(); },
         EasyBehaviour::AlphaType::image, 3.0f, 1.0f},
        {"sprite over text",
         [](SceneObject* o)
         {
             o->AddComponent<engine::Text>();
             o->AddComponent<engine::SpriteRenderer>();
         },
         EasyBehaviour::AlphaType::spriteRenderer, 0.25f, 0.25f},
        {"text", [](SceneObject* o) { o->AddComponent<engine::Text>(); }, EasyBehaviour::AlphaType::text, 0.5f, 0.5f},
        {"skinned mesh", [](SceneObject* o) { o->AddComponent<engine::SkinnedMeshRenderer>(); },
         EasyBehaviour::AlphaType::skinnedMeshRenderer, 0.75f, 0.75f},
        {"nothing", [](SceneObject*) {}, EasyBehaviour::AlphaType::none, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // A new harness for each row keeps objects of one case out of the next.
        Harness h;
        SceneObject* o = SceneObject::Create("o");
        c.build(o);
        auto* e = o->AddComponent<EasyBehaviour>();
        EXPECT_EQ(e->alphaType(), EasyBehaviour::AlphaType::unknown) << c.name;  // resolved on first use
        e->alpha(c.set);
        EXPECT_EQ(e->alphaType(), c.kind) << c.name;
        EXPECT_EQ(e->alpha(), c.expect) << c.name;
    }
}

TEST(EasyBehaviour, AlphaLeavesTheOtherChannelsAndTheHiddenParts)
{
    Harness h;
    SceneObject* o = SceneObject::Create("o");
    auto* image = o->AddComponent<engine::Image>();
    // Four different channel values, so that a mixed-up or overwritten channel is noticed.
    image->color = Color(0.1f, 0.2f, 0.3f, 0.4f);
    auto* group = o->AddComponent<engine::CanvasGroup>();
    auto* e = o->AddComponent<EasyBehaviour>();
    e->alpha(1.5f);
    EXPECT_EQ(group->alpha, 1.5f);
    EXPECT_EQ(image->color, Color(0.1f, 0.2f, 0.3f, 0.4f));

    SceneObject* mesh = SceneObject::Create("mesh");
    auto* smr = mesh->AddComponent<engine::SkinnedMeshRenderer>();
    // The test keeps its own pointer to this material, to compare it later with the one the
    // renderer ends up with.
    auto shared = std::make_shared<engine::Material>("koi");
    shared->color(Color(0.5f, 0.6f, 0.7f, 1.0f));
    smr->sharedMaterial(shared);
    auto* m = mesh->AddComponent<EasyBehaviour>();
    m->alpha(0.3f);
    EXPECT_EQ(smr->sharedMaterial()->color(), Color(0.5f, 0.6f, 0.7f, 0.3f));
    EXPECT_EQ(shared->color().a, 1.0f);  // the renderer faded its own instance
}

TEST(EasyBehaviour, KindsStayFixedButSpriteAndFillFollowTheStoredParts)
{
    Harness h;
    SceneObject* o = SceneObject::Create("o");
    auto* e = o->AddComponent<EasyBehaviour>();
    // These three reads also settle the kinds as "none", which is why the image added next has no
    // effect on alpha or fill.
    EXPECT_EQ(e->alpha(), 0.0f);
    EXPECT_EQ(e->maskfill(), 0.0f);
    EXPECT_EQ(e->SourceSprite(), nullptr);
    auto* image = o->AddComponent<engine::Image>();  // added after resolution: not seen
    e->alpha(0.5f);
    e->maskfill(0.5f);
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_EQ(image->fillAmount(), 1.0f);

    SceneObject* both = SceneObject::Create("both");
    auto* img = both->AddComponent<engine::Image>();
    auto* sr = both->AddComponent<engine::SpriteRenderer>();
    auto* b = both->AddComponent<EasyBehaviour>();
    auto sprite = std::make_shared<engine::Sprite>();
    // Unlike alpha, which goes to one chosen part, the sprite is written to the image and the
    // sprite renderer alike.
    b->SourceSprite(sprite);
    EXPECT_EQ(img->sprite, sprite);
    EXPECT_EQ(sr->sprite, sprite);
    b->maskfill(0.25f);
    EXPECT_EQ(b->maskfill(), 0.25f);
    b->maskfill(2.0f);  // the image holds its fill within 0..1
    EXPECT_EQ(img->fillAmount(), 1.0f);

    SceneObject* spriteOnly = SceneObject::Create("sprite");
    auto* sr2 = spriteOnly->AddComponent<engine::SpriteRenderer>();
    sr2->sprite = sprite;
    EXPECT_EQ(spriteOnly->AddComponent<EasyBehaviour>()->SourceSprite(), sprite);
}

TEST(EasyBehaviour, ADestroyedPartReadsZeroAndIgnoresWrites)
{
    Harness h;
    SceneObject* o = SceneObject::Create("o");
    auto* image = o->AddComponent<engine::Image>();
    auto* e = o->AddComponent<EasyBehaviour>();
    // This write settles the kind as image, so the reads and writes below go through a part that
    // is gone.
    e->alpha(0.5f);
    engine::Destroy(image);
    // The step lets the destruction complete before the component is used again.
    h.Step();
    EXPECT_EQ(e->alpha(), 0.0f);
    e->alpha(1.0f);
    e->maskfill(1.0f);
    EXPECT_EQ(e->maskfill(), 0.0f);
}

TEST(AlphaExtensions, ClampAndAutoActivation)
{
    struct Case
    {
        float value;
        bool autoActivation;
        float alpha;
        bool active;
    };
    // With auto activation the object is on exactly when the limited alpha is above 0: -1 becomes
    // 0 and switches it off, 2 becomes 1 and switches it on. Without it, alpha 0 leaves the object
    // active.
    for (Case c : {Case{0.0f, true, 0.0f, false}, Case{0.01f, true, 0.01f, true}, Case{-1.0f, true, 0.0f, false},
                   Case{2.0f, true, 1.0f, true}, Case{0.0f, false, 0.0f, true}})
    {
        Harness h;
        SceneObject* io = SceneObject::Create("image");
        auto* image = io->AddComponent<engine::Image>();
        // Starting from the opposite state makes the final check meaningful; an object that was
        // active all along would pass even if nothing switched it.
        if (c.autoActivation && c.active)
            io->SetActive(false);  // activation must switch it back on
        ImageExtensions::SetAlpha(image, c.value, c.autoActivation);
        EXPECT_EQ(ImageExtensions::GetAlpha(image), c.alpha) << c.value;
        EXPECT_EQ(io->activeSelf(), c.active) << c.value;

        // The sprite renderer helper must follow the same rules as the image one, so it gets the
        // same row on its own object.
        SceneObject* so = SceneObject::Create("sprite");
        auto* sprite = so->AddComponent<engine::SpriteRenderer>();
        if (c.autoActivation && c.active)
            so->SetActive(false);
        SpriteRenderExtensions::SetAlpha(sprite, c.value, c.autoActivation);
        EXPECT_EQ(SpriteRenderExtensions::GetAlpha(sprite), c.alpha) << c.value;
        EXPECT_EQ(so->activeSelf(), c.active) << c.value;
    }
}

TEST(ChildComponents, OnlyDirectChildrenInChildOrder)
{
    Harness h;
    SceneObject* parent = SceneObject::Create("parent");
    parent->AddComponent<EasyBehaviour>();  // the parent's own: not counted
    SceneObject* a = SceneObject::Create("a", parent->transform());
    SceneObject* b = SceneObject::Create("b", parent->transform());
    SceneObject* c = SceneObject::Create("c", parent->transform());
    // A grandchild, whose component must be missing from both results.
    SceneObject* deep = SceneObject::Create("deep", a->transform());
    auto* ea = a->AddComponent<EasyBehaviour>();
    auto* eb1 = b->AddComponent<EasyBehaviour>();
    auto* eb2 = b->AddComponent<EasyBehaviour>();
    auto* ec = c->AddComponent<EasyBehaviour>();
    deep->AddComponent<EasyBehaviour>();
    // Switching b off removes both of its components from the search that leaves out inactive
    // children, while the other search still lists them in the order they were added.
    b->SetActive(false);

    using V = std::vector<EasyBehaviour*>;
    EXPECT_EQ(ChildComponentExtensions::GetComponentsInImmediateChildren<EasyBehaviour>(parent, true),
              (V{ea, eb1, eb2, ec}));
    EXPECT_EQ(ChildComponentExtensions::GetComponentsInImmediateChildren<EasyBehaviour>(parent->transform(), false),
              (V{ea, ec}));
    // A child of an inactive parent that is itself active counts as active here.
    parent->SetActive(false);
    EXPECT_EQ(ChildComponentExtensions::GetComponentsInImmediateChildren<EasyBehaviour>(parent, false), (V{ea, ec}));
}

TEST(PersistOnSceneChange, MovesItsObjectToThePersistentSceneWhenItStarts)
{
    Harness h;
    SceneObject* o = SceneObject::Create("keeper");
    o->AddComponent<PersistOnSceneChange>();
    // Adding the component does not move the object yet; that waits for the start, which runs
    // within the next frame.
    EXPECT_FALSE(o->scene()->isPersistent());
    h.Step();
    EXPECT_TRUE(o->scene()->isPersistent());
}
