/*
 * Checks the drawing components through their properties, without drawing anything. Renderers
 * start out on one shared Material and get a private copy when material() is first asked for; UI
 * values are read back after being set; sprite bounds are compared with figures worked out by
 * hand. Every test makes its Harness first, as the scene objects need a current engine.
 */
#include "engine/Drawing.h"
#include "engine/Harness.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Drawing, WritingTheMaterialGivesEachRendererItsOwnInstance)
{
    Harness h;
    auto shared = std::make_shared<Material>("Water");
    auto tex = std::make_shared<Texture>(Texture{"caustic", 4, 4, {}});
    shared->mainTexture(tex);
    auto* a = SceneObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = SceneObject::Create("b")->AddComponent<SkinnedMeshRenderer>();
    a->sharedMaterial(shared);
    b->sharedMaterial(shared);

    // From this call on a's sharedMaterial() returns the copy too, while b still holds the
    // original.
    Material* mine = a->material();
    EXPECT_EQ(a->material(), mine);  // one instance per renderer
    mine->mainTextureScale({1 / 3.0f, 1 / 1.5f});
    mine->SetColor("_Color", {1, 0, 0, 0.5f});
    EXPECT_EQ(shared->mainTextureScale(), (Vector2{1, 1}));
    EXPECT_EQ(shared->color(), Color::white());
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(mine->mainTexture(), tex);  // copied from the shared material
    EXPECT_EQ(a->sharedMaterial().get(), mine);
    EXPECT_EQ(b->material()->color(), Color::white());
}

TEST(Drawing, FillAmountClampsAndCanvasGroupAlphaIsStoredAsIs)
{
    Harness h;
    auto* o = SceneObject::CreateUI("o");
    auto* image = o->AddComponent<Image>();
    struct Case
    {
        float in, out;
    };
    for (Case c : {Case{0.5f, 0.5f}, Case{-0.2f, 0.0f}, Case{1.7f, 1.0f}, Case{1.0f, 1.0f}})
    {
        image->fillAmount(c.in);
        EXPECT_EQ(image->fillAmount(), c.out) << c.in;
    }
    auto* group = o->AddComponent<CanvasGroup>();
    group->alpha = 1.5f;
    EXPECT_EQ(group->alpha, 1.5f);
    // A lookup by base type finds the derived component: Image is returned as a Graphic.
    EXPECT_EQ(o->GetComponent<Graphic>(), image);
}

TEST(Drawing, SpriteBoundsFollowPivotPixelsPerUnitAndScale)
{
    Harness h;
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 200, 100};
    sprite->pivot = {0, 0};
    sprite->pixelsPerUnit = 100;
    auto* o = SceneObject::Create("o");
    o->transform()->localPosition({1, 1, 0});
    o->transform()->localScale({2, 2, 1});
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    // 200 x 100 pixels at 100 per unit are 2 x 1 units, doubled by the scale to 4 x 2. With the
    // pivot in the corner the centre lies (2, 1) from the position (1, 1), at (3, 2).
    Bounds b = sr->bounds();
    EXPECT_EQ(b.center, (Vector3{3, 2, 0}));
    EXPECT_EQ(b.size, (Vector3{4, 2, 0}));
}
