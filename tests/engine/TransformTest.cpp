/*
 * Checks the rotation, transform hierarchy and rectangle layout arithmetic against values worked
 * out by hand. The plain transform tests build small trees and convert between local and world
 * space through scaled and rotated parents. The RectTransform tests set anchors, pivot, offsets
 * and sizes, then read back the rectangle and position that follow from them and from the parent's
 * size. Several cases change an object that was already read, so they depend on their order.
 */
#include "engine/Harness.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
// Compares component by component with a tolerance, since rotations go through floating-point
// trigonometry. The Vector2 overload below does the same for layout values.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

TEST(Quaternion, EulerRoundTripsAndRotatesVectors)
{
    struct Case
    {
        Vector3 euler;
    };
    // The angles come back in the range from 0 up to 360, so the inputs are chosen within it. A
    // negative input returns as its positive equivalent, as the -30 below gives 330.
    for (Case c : {Case{{0, 0, 90}}, Case{{10, 20, 30}}, Case{{0, 0, 330}}, Case{{45, 0, 0}}, Case{{0, 270, 0}}})
    {
        ExpectNear(Quaternion::Euler(c.euler).eulerAngles(), c.euler, 1e-3f);
    }
    ExpectNear(Quaternion::Euler(0, 0, -30).eulerAngles(), {0, 0, 330}, 1e-3f);
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0}, {0, 1, 0});
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3{0, 0, 1}, {1, 0, 0});
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3{0, 1, 0}, {0, 0, 1});
    // z is applied first, then x, then y
    ExpectNear(Quaternion::Euler(90, 0, 90) * Vector3{1, 0, 0}, Quaternion::Euler(90, 0, 0) * Vector3{0, 1, 0});
}

TEST(Transform, WorldConversionsThroughRotatedScaledParents)
{
    Harness h;
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b", a->transform());
    Transform* ta = a->transform();
    Transform* tb = b->transform();
    ta->localPosition({10, 0, 0});
    ta->localEulerAngles({0, 0, 90});
    ta->localScale({2, 2, 1});
    tb->localPosition({1, 0, 0});
    // The child's offset is scaled, rotated and then moved by the parent: (1, 0, 0) becomes (2, 0,
    // 0), turns to (0, 2, 0) and ends at (10, 2, 0).
    ExpectNear(tb->position(), {10, 2, 0});
    // (0, 1, 0) scales to (0, 2, 0), turns to (-2, 0, 0) and moves to (8, 0, 0). The inverse below
    // undoes the steps in the opposite order.
    ExpectNear(ta->TransformPoint({0, 1, 0}), {8, 0, 0});
    ExpectNear(ta->InverseTransformPoint({8, 0, 0}), {0, 1, 0});
    ExpectNear(tb->lossyScale(), {2, 2, 1});
    EXPECT_NEAR(tb->eulerAngles().z, 90, 1e-3);
    // Setting a world position solves for the local one: the offset (0, 4, 0) from the parent
    // turns back to (4, 0, 0) and is divided by the scale of 2.
    tb->position({10, 4, 0});
    ExpectNear(tb->localPosition(), {2, 0, 0});
}

TEST(Transform, SetParentWithAndWithoutKeepingWorldPosition)
{
    Harness h;
    auto* p = SceneObject::Create("p");
    p->transform()->localPosition({5, 5, 0});
    p->transform()->localScale({2, 2, 2});
    p->transform()->localEulerAngles({0, 0, 90});
    for (bool keep : {true, false})
    {
        auto* o = SceneObject::Create("o");
        o->transform()->localPosition({1, 2, 3});
        // With keep set, the local values are recomputed so that the world placement stays the
        // same. Without it the local values stay and the world placement changes.
        o->transform()->SetParent(p->transform(), keep);
        if (keep)
        {
            ExpectNear(o->transform()->position(), {1, 2, 3});
            ExpectNear(o->transform()->lossyScale(), {1, 1, 1});
            EXPECT_NEAR(o->transform()->eulerAngles().z, 0, 1e-3);
        }
        else
        {
            ExpectNear(o->transform()->localPosition(), {1, 2, 3});
            // (1, 2, 3) doubles to (2, 4, 6), turns to (-4, 2, 6) and moves by (5, 5, 0) to (1, 7,
            // 6).
            ExpectNear(o->transform()->position(), {1, 7, 6});
        }
        EXPECT_EQ(o->transform()->parent(), p->transform());
        EXPECT_EQ(o->scene(), p->scene());
    }
}

TEST(Transform, ChildrenByIndexNameAndSiblingOrder)
{
    Harness h;
    auto* root = SceneObject::Create("root");
    Transform* r = root->transform();
    auto* a = SceneObject::Create("a", r);
    auto* b = SceneObject::Create("b", r);
    auto* c = SceneObject::Create("c", r);
    SceneObject::Create("deep", b->transform());
    EXPECT_EQ(r->childCount(), 3);
    EXPECT_EQ(r->Find("b"), b->transform());
    EXPECT_EQ(r->Find("b/deep")->gameObject()->name(), "deep");
    EXPECT_EQ(r->Find("deep"), nullptr);  // direct children only
    EXPECT_THROW(r->GetChild(3), EngineError);
    EXPECT_THROW(r->GetChild(-1), EngineError);

    // The order goes from a, b, c to c, a, b.
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(r->GetChild(0), c->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    // An index past the end is clamped to the last place, which gives c, b, a. GetChild, by
    // contrast, throws for an index out of range.
    a->transform()->SetSiblingIndex(99);
    EXPECT_EQ(r->GetChild(2), a->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);

    // No cycles: an object cannot go under its own descendant.
    r->SetParent(b->transform());
    // The refused call leaves the tree as it was and logs one error instead of throwing.
    EXPECT_EQ(r->parent(), nullptr);
    EXPECT_EQ(h.log().Count(LogSeverity::Error), 1);
}

TEST(RectTransform, RectFollowsAnchorsPivotAndParentSize)
{
    Harness h;
    auto* canvas = SceneObject::CreateUI("canvas");
    auto* ct = static_cast<RectTransform*>(canvas->transform());
    ct->sizeDelta({800, 600});
    auto* o = SceneObject::CreateUI("o", ct);
    auto* rt = static_cast<RectTransform*>(o->transform());

    struct Case
    {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect rect;
        Vector2 localPosition, offsetMin, offsetMax;
    };
    // The parent is 800 by 600 with its pivot in the centre, so its corners lie at -400, -300 and
    // 400, 300. Size is the anchor span plus sizeDelta, and rect starts at minus pivot times size.
    // In the last case the width is 800 + 0, the anchor line lies at y = 300, and the anchored -10
    // gives a local y of 290. The offsets there are -10 - 50 = -60 at the bottom and -10 at the
    // top.
    const Case cases[] = {
        // centred fixed-size box
        {{0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         {-50, -25, 100, 50},
         {10, 20},
         {-40, -5},
         {60, 45}},
        // stretched with a margin of 10 on every side
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-390, -290, 780, 580}, {0, 0}, {10, 10}, {-10, -10}},
        // bottom-left corner, pivot at the corner
        {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 40}, {0, 0, 30, 40}, {-395, -295}, {5, 5}, {35, 45}},
        // stretched horizontally along the top, pivot at the top
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 50}, {-400, -50, 800, 50}, {0, 290}, {0, -60}, {0, -10}},
    };
    for (const Case& c : cases)
    {
        // The same object is reused for all cases, so all five inputs are set again each time and
        // nothing carries over.
        rt->anchorMin(c.anchorMin);
        rt->anchorMax(c.anchorMax);
        rt->pivot(c.pivot);
        rt->anchoredPosition(c.anchoredPosition);
        rt->sizeDelta(c.sizeDelta);
        EXPECT_EQ(rt->rect(), c.rect);
        ExpectNear(Vector2(rt->localPosition()), c.localPosition);
        ExpectNear(rt->offsetMin(), c.offsetMin);
        ExpectNear(rt->offsetMax(), c.offsetMax);

        // Offsets, re-applied in the order the game saves them, give back the same layout.
        Vector2 ap = rt->anchoredPosition(), sd = rt->sizeDelta();
        // Unrelated values are written first, so the expected layout can come back only through
        // the two offsets.
        rt->anchoredPosition({123, -45});
        rt->sizeDelta({7, 9});
        rt->offsetMin(c.offsetMin);
        rt->offsetMax(c.offsetMax);
        ExpectNear(rt->anchoredPosition(), ap);
        ExpectNear(rt->sizeDelta(), sd);

        // Setting the local position moves the anchored position only.
        rt->localPosition({c.localPosition.x + 3, c.localPosition.y - 4, 7});
        ExpectNear(rt->anchoredPosition(), ap + Vector2{3, -4});
        ExpectNear(rt->sizeDelta(), sd);
        EXPECT_EQ(rt->localPosition().z, 7);
    }
}

TEST(RectTransform, ChildRectTracksParentResizeAndSizeWithAnchors)
{
    Harness h;
    auto* canvas = SceneObject::CreateUI("canvas");
    auto* ct = static_cast<RectTransform*>(canvas->transform());
    ct->sizeDelta({200, 100});
    auto* rt = static_cast<RectTransform*>(SceneObject::CreateUI("o", ct)->transform());
    rt->anchorMin({0, 0});
    rt->anchorMax({1, 0});
    rt->sizeDelta({-20, 30});
    // The anchors span the parent's full width, so the width is 200 - 20 = 180 and follows the
    // parent to 400 - 20 = 380.
    EXPECT_EQ(rt->rect().width, 180);
    ct->sizeDelta({400, 100});
    EXPECT_EQ(rt->rect().width, 380);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(rt->rect().width, 100);
    // The call reaches a width of 100 by changing sizeDelta against the anchor span: 100 - 400 =
    // -300. Vertically the anchors coincide, so there sizeDelta is the height itself.
    EXPECT_EQ(rt->sizeDelta().x, -300);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 10);
    EXPECT_EQ(rt->rect().height, 10);
    // World position of the pivot follows the parent's layout.
    ExpectNear(rt->position(), {0, -50, 0});
}

TEST(RectTransform, PositionsFollowEveryChangeAboveThem)
{
    // Each change is made after the position was read, so that nothing read before it may be kept.
    Harness h;
    // Objects made with CreateUI carry a RectTransform, which makes the cast valid.
    auto rectOf = [](SceneObject* o) { return static_cast<RectTransform*>(o->transform()); };
    RectTransform* top = rectOf(SceneObject::CreateUI("top"));
    top->sizeDelta({200, 100});
    RectTransform* middle = rectOf(SceneObject::CreateUI("middle", top));
    middle->anchorMin({0, 0});
    middle->anchorMax({1, 1});
    middle->sizeDelta({});
    RectTransform* other = rectOf(SceneObject::CreateUI("other"));
    other->sizeDelta({50, 50});
    RectTransform* leaf = rectOf(SceneObject::CreateUI("leaf", middle));
    leaf->anchorMin({1, 1});
    leaf->anchorMax({1, 1});
    leaf->anchoredPosition({-10, -10});

    struct Case
    {
        const char* change;
        std::function<void()> apply;
        Vector2 local;
    };
    // The changes add up, so the order matters. At first middle fills top, and leaf hangs from its
    // upper right corner (100, 50) with an offset of -10, giving (90, 40). Moving middle's pivot
    // to its lower left puts that corner at (400, 300) and leaf at (390, 290). Cutting 100 off the
    // right gives (290, 290), and a height of 100 gives (290, 90).
    const Case cases[] = {
        {"nothing yet", [] {}, {90, 40}},
        {"the grandparent's size",
         [&] {
             top->sizeDelta({400, 300});
         },
         {190, 140}},
        {"the parent's pivot",
         [&] {
             middle->pivot({0, 0});
         },
         {390, 290}},
        {"the parent's offsets",
         [&] {
             middle->offsetMax({-100, 0});
         },
         {290, 290}},
        {"the parent's size along its anchors",
         [&] { middle->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100); },
         {290, 90}},
        {"the parent itself", [&] { leaf->SetParent(other, false); }, {15, 15}},
        {"its own anchors",
         [&] {
             // anchorMax stays at (1, 1), so the anchors now span all of other. With a centred
             // pivot the reference point is the middle, (0, 0), and the offset of -10 alone
             // remains.
             leaf->anchorMin({0, 0});
         },
         {-10, -10}},
    };
    for (const Case& c : cases)
    {
        c.apply();
        // This read also serves the next case, which must not get the value kept from here.
        Vector3 p = leaf->localPosition();
        EXPECT_NEAR(p.x, c.local.x, 1e-4f) << c.change;
        EXPECT_NEAR(p.y, c.local.y, 1e-4f) << c.change;
    }
}
