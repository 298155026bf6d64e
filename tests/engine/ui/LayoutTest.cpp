// Canvases over the screen, and layout groups checked against rectangles computed by hand.
#include "UiWorld.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using namespace uitest;

// A rectangle's place inside its parent, from the parent's lower-left corner.
Rect InParent(SceneObject* o)
{
    // Both rectangles are taken in world space and subtracted, so the result does not depend on
    // anchors or pivots. It equals the local size as long as the canvas scale is 1, as in the
    // layout tests that use it. The object must have a RectTransform as its parent.
    Rect child = WorldRect(RectOf(o));
    Rect parent = WorldRect(static_cast<RectTransform*>(o->transform()->parent()));
    return {child.x - parent.x, child.y - parent.y, child.width, child.height};
}

// Checks to a hundredth of a pixel, since shares such as a third of 170 are not exact. The text in
// what names the failing case.
void ExpectRect(SceneObject* o, Rect expected, const std::string& what)
{
    Rect r = InParent(o);
    EXPECT_NEAR(r.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(r.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(r.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(r.height, expected.height, 0.01f) << what;
}

// Makes a child whose preferred size comes from a LayoutElement alone, with no graphic or text to
// add to it. Minimum and flexible sizes are left for the caller to set.
SceneObject* Child(Transform* parent, float preferredWidth, float preferredHeight)
{
    SceneObject* o = SceneObject::CreateUI("child", parent);
    auto* le = o->AddComponent<LayoutElement>();
    le->preferredWidth(preferredWidth);
    le->preferredHeight(preferredHeight);
    return o;
}

TEST(Canvas, ScalerGivesTheFactorFromTheScreen)
{
    struct Case
    {
        Vector2 screen;
        Vector2 reference;
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float expected;
    };
    using M = CanvasScaler::ScreenMatchMode;
    // The factor starts from two ratios, screen width and height over the reference. A match of 0
    // takes the width, 1 the height, and 0.5 the geometric mean: for ratios 1 and 2 that is the
    // square root of 2, or 1.41421. Expand takes the smaller ratio and Shrink the larger, so
    // ratios 2 and 1 give 1 and 2.
    const Case cases[] = {
        {{1600, 1200}, {800, 600}, M::MatchWidthOrHeight, 0, 2},
        {{800, 1200}, {800, 600}, M::MatchWidthOrHeight, 0, 1},
        {{800, 1200}, {800, 600}, M::MatchWidthOrHeight, 1, 2},
        {{800, 1200}, {800, 600}, M::MatchWidthOrHeight, 0.5f, 1.41421f},
        {{1600, 600}, {800, 600}, M::Expand, 0, 1},
        {{1600, 600}, {800, 600}, M::Shrink, 0, 2},
    };
    for (const Case& c : cases)
    {
        UiWorld w(c.screen);
        auto* scaler = w.canvas->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = c.reference;
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        // Read without stepping a frame, so the factor has to follow the scaler's fields as they
        // stand.
        EXPECT_NEAR(w.canvas->scaleFactor(), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(Canvas, RootCanvasCoversTheScreenInCanvasUnits)
{
    UiWorld w({1080, 1920});
    auto* scaler = w.canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {540, 960};
    SceneObject* panel = w.Panel("panel", nullptr, 10, 10, 100, 50);
    w.h.Step();
    // The factor is 1080 / 540 = 2, so the canvas measures 540 by 960 of its own units, and the
    // panel's 10, 10, 100, 50 doubles in world space.
    EXPECT_EQ(RectOf(w.canvas->gameObject())->rect().size(), (Vector2{540, 960}));
    EXPECT_EQ(WorldRect(RectOf(panel)), (Rect{20, 20, 200, 100}));

    // The screen turns out smaller: the canvas follows at the next frame.
    w.h.screen().SetSize(540, 960);
    w.h.Step();
    // With the screen equal to the reference the factor is 1, and the panel's world rectangle
    // matches its local numbers.
    EXPECT_EQ(WorldRect(RectOf(panel)), (Rect{10, 10, 100, 50}));
}

TEST(Canvas, ZeroReferenceResolutionIsClampedWithOneWarning)
{
    UiWorld w({400, 600});
    auto* scaler = w.canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {0, 600};
    w.h.Steps(3);
    // The zero width is taken as 1, which gives 400 / 1 and avoids a division by zero. Three
    // frames pass to show that the warning is not repeated.
    EXPECT_FLOAT_EQ(w.canvas->scaleFactor(), 400);
    EXPECT_EQ(w.h.log().Count(LogSeverity::Warning), 1);
}

TEST(Layout, VerticalGroupPlacesChildrenWithPaddingSpacingAndAlignment)
{
    struct Case
    {
        const char* name;
        TextAnchor alignment;
        bool expandHeight;
        std::vector<Rect> expected;  // x, y from the container's lower-left, w, h
    };
    // The room left over in the box: 400 less the padding of 70, less three heights of 50 and two
    // gaps of 5, is 170. When expanding, each child gets a third of it.
    const float third = 170.0f / 3;
    // Upper left starts at y = 400 - 30 - 50 = 320 and goes down by 55 for each child. Centred,
    // the first child drops by half the spare 170 to 235, and x is 10 + (270 - 100) / 2 = 95.
    // Lower right ends at the bottom padding of 40, with x = 300 - 20 - 100 = 180. Expanded
    // children grow downwards, so child i sits i + 1 thirds lower.
    const Case cases[] = {
        {"upper left", TextAnchor::UpperLeft, false, {{10, 320, 100, 50}, {10, 265, 100, 50}, {10, 210, 100, 50}}},
        {"middle centre",
         TextAnchor::MiddleCenter,
         false,
         {{95, 235, 100, 50}, {95, 180, 100, 50}, {95, 125, 100, 50}}},
        {"lower right", TextAnchor::LowerRight, false, {{180, 150, 100, 50}, {180, 95, 100, 50}, {180, 40, 100, 50}}},
        {"expanded",
         TextAnchor::UpperLeft,
         true,
         {{10, 320 - third, 100, 50 + third},
          {10, 265 - 2 * third, 100, 50 + third},
          {10, 210 - 3 * third, 100, 50 + third}}},
    };
    for (const Case& c : cases)
    {
        UiWorld w;
        SceneObject* box = SceneObject::CreateUI("box", w.root());
        Place(box, 0, 0, 300, 400);
        auto* group = box->AddComponent<VerticalLayoutGroup>();
        // The order is left, right, top, bottom. The four values differ so that a mix-up would
        // show in the expected positions.
        group->padding({10, 20, 30, 40});
        group->spacing(5);
        group->childAlignment(c.alignment);
        // Force-expand is switched off explicitly, since the expected widths are the preferred 100
        // and not the full inner width.
        group->childForceExpandWidth(false);
        group->childForceExpandHeight(c.expandHeight);
        std::vector<SceneObject*> children;
        for (int i = 0; i < 3; ++i)
            children.push_back(Child(box->transform(), 100, 50));
        w.h.Step();
        for (std::size_t i = 0; i < children.size(); ++i)
            ExpectRect(children[i], c.expected[i], std::string(c.name) + " child " + std::to_string(i));
    }
}

TEST(Layout, HorizontalGroupSharesWidthByMinimumPreferredAndFlexibleSizes)
{
    struct Case
    {
        float width;
        float a, b;
    };
    // A: min 50, preferred 100; B: the same and flexible 1.
    for (const Case c : {Case{300, 100, 200}, Case{200, 100, 100}, Case{150, 75, 75}, Case{80, 50, 50}})
    {
        UiWorld w;
        SceneObject* row = SceneObject::CreateUI("row", w.root());
        Place(row, 0, 0, c.width, 100);
        auto* group = row->AddComponent<HorizontalLayoutGroup>();
        group->childForceExpandWidth(false);
        SceneObject* a = Child(row->transform(), 100, 30);
        SceneObject* b = Child(row->transform(), 100, 30);
        a->GetComponent<LayoutElement>()->minWidth(50);
        b->GetComponent<LayoutElement>()->minWidth(50);
        b->GetComponent<LayoutElement>()->flexibleWidth(1);
        w.h.Step();
        EXPECT_NEAR(InParent(a).width, c.a, 0.01f) << c.width;
        EXPECT_NEAR(InParent(b).width, c.b, 0.01f) << c.width;
        // With no spacing or padding, B begins where A ends.
        EXPECT_NEAR(InParent(b).x, c.a, 0.01f) << c.width;
    }

    UiWorld w;
    SceneObject* row = SceneObject::CreateUI("row", w.root());
    Place(row, 0, 0, 400, 100);
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->padding({10, 10, 10, 10});
    group->spacing(20);
    group->childAlignment(TextAnchor::MiddleCenter);
    group->childForceExpandWidth(false);
    group->childForceExpandHeight(false);
    SceneObject* a = Child(row->transform(), 50, 30);
    SceneObject* b = Child(row->transform(), 100, 30);
    w.h.Step();
    // The content is 50 + 20 + 100 = 170 wide within an inner width of 380, so half of the spare
    // 210 plus the padding of 10 gives x = 115. The second starts at 115 + 50 + 20 = 185.
    // Vertically, 10 + (80 - 30) / 2 = 35.
    ExpectRect(a, {115, 35, 50, 30}, "first");
    ExpectRect(b, {185, 35, 100, 30}, "second");
    // The preferred size includes the padding: 170 + 20 across and 30 + 20 in height.
    EXPECT_FLOAT_EQ(group->preferredWidth(), 190);
    EXPECT_FLOAT_EQ(group->preferredHeight(), 50);
}

TEST(Layout, GridPlacesCellsFromItsStartCorner)
{
    struct Case
    {
        GridLayoutGroup::Corner corner;
        std::vector<Vector2> expected;
    };
    using C = GridLayoutGroup::Corner;
    // Columns step by 80 + 10 = 90 from x = 5, and the top row lies at y = 300 - 5 - 50 = 245 with
    // the next one 55 lower. From the lower right, filling runs leftwards and upwards within the
    // same block of cells, so the incomplete row ends up on top and its gap on the left.
    const Case cases[] = {
        {C::UpperLeft, {{5, 245}, {95, 245}, {185, 245}, {5, 190}, {95, 190}}},
        {C::LowerRight, {{185, 190}, {95, 190}, {5, 190}, {185, 245}, {95, 245}}},
    };
    for (const Case& c : cases)
    {
        UiWorld w;
        SceneObject* box = SceneObject::CreateUI("grid", w.root());
        Place(box, 0, 0, 300, 300);
        auto* grid = box->AddComponent<GridLayoutGroup>();
        grid->cellSize({80, 50});
        grid->spacing({10, 5});
        grid->padding({5, 0, 5, 0});
        grid->constraint(GridLayoutGroup::Constraint::FixedColumnCount);
        grid->constraintCount(3);
        grid->startCorner(c.corner);
        std::vector<SceneObject*> cells;
        // Five cells in three columns leave the second row one short, which shows the direction of
        // filling.
        for (int i = 0; i < 5; ++i)
            cells.push_back(SceneObject::CreateUI("cell", box->transform()));
        w.h.Step();
        for (std::size_t i = 0; i < cells.size(); ++i)
            ExpectRect(cells[i], {c.expected[i].x, c.expected[i].y, 80, 50}, "cell " + std::to_string(i));
        // The top padding plus two rows of 50 + 5, less the spacing that would follow the last
        // row, is 110.
        EXPECT_FLOAT_EQ(grid->preferredHeight(), 5 + 2 * 55 - 5);
    }
}

TEST(Layout, ContentSizeFitterFollowsChildrenAndTexts)
{
    UiWorld w;
    SceneObject* content = SceneObject::CreateUI("content", w.root());
    // The height of 10 is a wrong value on purpose of the check: the fitter has to replace it,
    // while the width of 100 stays and limits the text below.
    Place(content, 0, 0, 100, 10);
    auto* group = content->AddComponent<VerticalLayoutGroup>();
    group->spacing(10);
    group->padding({0, 0, 5, 5});
    group->childForceExpandHeight(false);
    content->AddComponent<ContentSizeFitter>()->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i)
        Child(content->transform(), 100, 40);
    w.h.Step();
    // Three children of 40, two gaps of 10 and 10 of padding make 150. A fourth child adds 40 and
    // another gap, for 200.
    EXPECT_FLOAT_EQ(RectOf(content)->rect().height, 150);

    // A new child is seen without anyone marking the layout.
    Child(content->transform(), 100, 40);
    w.h.Step();
    EXPECT_FLOAT_EQ(RectOf(content)->rect().height, 200);

    // Ten four-letter words at size 20 (10 pixels a character) wrap two to a line of 100.
    auto* text = SceneObject::CreateUI("text", content->transform())->AddComponent<Text>();
    text->fontSize(20);
    text->text("abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd");
    w.h.Step();
    // The preferred width is that of the unwrapped text: 40 letters and 9 spaces at 10 pixels
    // each.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 490);
    // Two words and a space take 90 of the 100, so ten words need five lines of 20. The content
    // grows to 160 + 100 + 40 for the gaps + 10 of padding = 310. Cut to one word, the text is one
    // line and the content 230.
    EXPECT_FLOAT_EQ(InParent(text->gameObject()).height, 100);
    EXPECT_FLOAT_EQ(RectOf(content)->rect().height, 310);
    text->text("abcd");
    w.h.Step();
    EXPECT_FLOAT_EQ(RectOf(content)->rect().height, 230);
}

TEST(Layout, RebuildsOnlyWhenMarked)
{
    UiWorld w;
    SceneObject* box = SceneObject::CreateUI("box", w.root());
    Place(box, 0, 0, 300, 400);
    box->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight(false);
    SceneObject* first = Child(box->transform(), 100, 50);
    w.h.Step();
    // Kept as the reference for the move by hand: the layout has put the child at y = 350.
    Rect placed = InParent(first);
    // Moved by hand: the layout does not run again every frame and leaves it there.
    RectOf(first)->anchoredPosition(RectOf(first)->anchoredPosition() + Vector2{0, -7});
    w.h.Steps(3);
    EXPECT_FLOAT_EQ(InParent(first).y, placed.y - 7);
    // A changed size marks it: everything goes back to its place.
    first->GetComponent<LayoutElement>()->preferredHeight(60);
    w.h.Step();
    // The place is computed from the new height, 340, and the shift of -7 is gone.
    EXPECT_FLOAT_EQ(InParent(first).y, 400 - 60);
}

TEST(Layout, NegativePaddingIsClampedWithAWarning)
{
    UiWorld w;
    auto* group = SceneObject::CreateUI("box", w.root())->AddComponent<HorizontalLayoutGroup>();
    group->padding({-5, 3, -1, 2});
    // The negative left and top become 0 while right and bottom keep their values.
    EXPECT_EQ(group->padding(), (RectOffset{0, 3, 0, 2}));
    EXPECT_TRUE(w.h.log().Contains(LogSeverity::Warning, "negative padding"));
}

}  // namespace

namespace
{

TEST(Canvas, DrawListIsBackToFrontWithGroupAlphaAndMaskClips)
{
    UiWorld w;
    auto* top = SceneObject::CreateUI("top")->AddComponent<Canvas>();
    // The higher order puts this canvas after the world's own in the list, although its panel was
    // not the last one made.
    top->sortingOrder = 1;
    SceneObject* over = w.Panel("over", top->transform(), 0, 0, 50, 50);
    SceneObject* mask = w.Panel("mask", nullptr, 100, 100, 100, 100);
    // The mask still clips its children but is not drawn itself, so it is missing from the list.
    mask->AddComponent<Mask>()->showMaskGraphic = false;
    SceneObject* inside = w.Panel("inside", mask->transform(), 50, 50, 100, 100);
    inside->GetComponent<Image>()->color = {1, 0, 0, 0.5f};
    mask->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // With a group alpha of 0 the panel is left out of the list altogether, which leaves two
    // items.
    SceneObject* hidden = w.Panel("hidden", nullptr, 0, 0, 10, 10);
    hidden->AddComponent<CanvasGroup>()->alpha = 0;
    w.h.Step();

    std::vector<UIDrawItem> items;
    CollectUIDrawList(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].graphic->gameObject(), inside);
    // The rectangle is the full one, reaching past the mask to 250. What is to be cut off is given
    // separately in clip.
    EXPECT_EQ(items[0].rect, (Rect{150, 150, 100, 100}));
    EXPECT_TRUE(items[0].clipped);
    EXPECT_EQ(items[0].clip, (Rect{100, 100, 100, 100}));
    // The colour's own alpha of 0.5 times the 0.5 of the group on the parent.
    EXPECT_FLOAT_EQ(items[0].color.a, 0.25f);
    EXPECT_EQ(items[1].graphic->gameObject(), over);
    EXPECT_FALSE(items[1].clipped);
}

TEST(Canvas, DrawListAndHitsFollowComponentsAddedAndRemoved)
{
    UiWorld w;
    // Has no graphic at first, so the list starts with the child alone.
    SceneObject* frame = SceneObject::CreateUI("frame", w.root());
    Place(frame, 100, 100, 100, 100);
    w.Panel("inside", frame->transform(), 50, 50, 100, 100);
    w.h.Step();

    std::vector<UIDrawItem> items;
    std::vector<UIRaycastHit> hits;
    // Refills the shared items vector and returns the names in drawing order. The checks on items
    // below therefore refer to the latest call, and an index matches the place in the names.
    auto drawn = [&]
    {
        CollectUIDrawList(items);
        std::vector<std::string> names;
        for (const UIDrawItem& item : items)
            names.push_back(item.graphic->gameObject()->name());
        return names;
    };
    // Gives the name of the front hit, or an empty string when nothing is hit.
    auto hitAt = [&](Vector2 p)
    {
        RaycastUI(p, hits);
        return hits.empty() ? std::string() : hits.front().gameObject->name();
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(drawn(), Names{"inside"});
    EXPECT_FALSE(items[0].clipped);
    // The point is on the child, which spans 150 to 250, but outside the frame, which ends at 200.
    // It can be hit because no mask is there yet.
    EXPECT_EQ(hitAt({220, 220}), "inside");

    // A graphic added to an object already walked is drawn and hit below its child.
    auto* back = frame->AddComponent<Image>();
    EXPECT_EQ(drawn(), (Names{"frame", "inside"}));
    EXPECT_EQ(hitAt({120, 120}), "frame");

    // A mask added clips the child and its hits; a group fades and stops hits.
    auto* mask = frame->AddComponent<RectMask2D>();
    auto* group = frame->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    group->blocksRaycasts = false;
    EXPECT_EQ(drawn(), (Names{"frame", "inside"}));
    EXPECT_TRUE(items[1].clipped);
    EXPECT_EQ(items[1].clip, (Rect{100, 100, 100, 100}));
    EXPECT_FLOAT_EQ(items[1].color.a, 0.5f);
    // The point is within the child, the frame and the mask, so the empty result comes from the
    // group and not from clipping.
    EXPECT_EQ(hitAt({150, 150}), "");

    // Removed, each stops applying once the frame ends.
    Destroy(group);
    Destroy(mask);
    Destroy(back);
    // Destroyed components go at the end of the frame, so one has to pass before the list and the
    // hits are back to their first state.
    w.h.Step();
    EXPECT_EQ(drawn(), Names{"inside"});
    EXPECT_FALSE(items[0].clipped);
    EXPECT_FLOAT_EQ(items[0].color.a, 1.0f);
    EXPECT_EQ(hitAt({220, 220}), "inside");
    EXPECT_EQ(hitAt({120, 120}), "");
}

}  // namespace
