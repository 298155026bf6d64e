// Widgets driven by taps and drags: scroll views, input fields, toggles, sliders and scroll bars.
#include "UiWorld.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using namespace uitest;

// A vertical list: a 200 x 300 viewport at the screen's lower left over a 200 x 1000 content whose top
// starts at the viewport's top. Cell i is a 100-high button from the top.
struct List
{
    UiWorld& w;
    ScrollRect* scroll;
    RectTransform* content;
    std::vector<Button*> cells;
    int clicks = 0;

    explicit List(UiWorld& world, ScrollRect::MovementType type = ScrollRect::MovementType::Elastic) : w(world)
    {
        SceneObject* view = w.Panel("view", nullptr, 0, 0, 200, 300);
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = type;
        SceneObject* c = SceneObject::CreateUI("content", view->transform());
        content = RectOf(c);
        // Anchored and pivoted at its top edge, the content has y 0 at the start and moves up as y
        // grows. The anchors span the parent's width, so a size delta of 0 across keeps it 200
        // wide. Its end lies at 1000 - 300 = 700.
        content->anchorMin({0, 1});
        content->anchorMax({1, 1});
        content->pivot({0, 1});
        content->anchoredPosition({});
        content->sizeDelta({0, 1000});
        scroll->content = content;
        for (int i = 0; i < 10; ++i)
        {
            // Cells are placed from the content's lower left, so cell 0 sits at 900 with its top
            // at 1000, and cell 9 sits at 0.
            Button* b = w.MakeButton("cell", c->transform(), 0, 900 - 100.0f * static_cast<float>(i), 200, 100);
            // The listener captures this, so a List has to stay at its address and must not be
            // copied or moved while its cells can still be tapped.
            b->onClick.AddListener([this] { ++clicks; });
            cells.push_back(b);
        }
        w.h.Step();
    }
    // Distance scrolled from the top: 0 shows cell 0, 700 shows the last cell, and values outside
    // that range mean the content was pulled past an end.
    float y() const { return content->anchoredPosition().y; }
};

TEST(ScrollView, DragMovesTheContentAndDoesNotClickTheCellUnderIt)
{
    UiWorld w;
    List list(w);
    // A plain tap has to count first; otherwise the unchanged count after the drag would prove
    // nothing.
    w.Tap({100, 250});
    EXPECT_EQ(list.clicks, 1);
    // The press lands on cell 1, which spans 100 to 200. With the content moved up by 80 that cell
    // spans 180 to 280, so the release at 250 is still over it, and only the drag can have kept
    // the click from counting.
    w.Drag({100, 150}, {100, 250}, 5);
    EXPECT_EQ(list.clicks, 1);
    // The first 20 pixels start the drag; the content follows the remaining 80.
    EXPECT_GT(list.y(), 79.0f);
}

TEST(ScrollView, FlungContentDeceleratesToRest)
{
    UiWorld w;
    List list(w);
    w.Drag({100, 50}, {100, 150}, 5);
    const float released = list.y();
    Vector2 v = list.scroll->velocity();
    ASSERT_GT(v.y, 100.0f);
    float previous = released;
    int frames = 0;
    // The loop waits for a velocity of exactly 0, so the deceleration has to end in a real stop
    // and not just approach one. The frame cap turns a fling that never stops into a failure
    // instead of a hang.
    while (list.scroll->velocity().y != 0 && frames < 500)
    {
        w.h.Step();
        ++frames;
        // Checked frame by frame: the content never turns back and the speed never rises. The
        // release at about 80 leaves room before the end at 700.
        EXPECT_GE(list.y(), previous);
        EXPECT_LE(list.scroll->velocity().y, v.y);
        v = list.scroll->velocity();
        previous = list.y();
    }
    EXPECT_LT(frames, 500);
    EXPECT_GT(list.y(), released + 50);
    const float rest = list.y();
    w.h.Steps(10);
    EXPECT_EQ(list.y(), rest);
}

TEST(ScrollView, EndsHoldTheContent)
{
    struct Case
    {
        const char* name;
        ScrollRect::MovementType type;
        Vector2 from, to;
        float duringDrag;  // bound for |y| beyond the end while dragging (clamped: exactly at the end)
        // Expected y at rest, which also tells the loop which end the case is about: 0 for the
        // top, 700 for the bottom.
        float rest;
    };
    using M = ScrollRect::MovementType;
    const Case cases[] = {
        {"clamped at the top", M::Clamped, {100, 250}, {100, 50}, 0, 0},
        {"clamped at the bottom", M::Clamped, {100, 20}, {100, 290}, 0, 700},
        {"elastic at the top", M::Elastic, {100, 250}, {100, 50}, 150, 0},
    };
    for (const Case& c : cases)
    {
        UiWorld w;
        List list(w, c.type);
        // The normalised position is 1 at the top and 0 at the bottom, so 0.2 gives 0.8 * 700 =
        // 560. That leaves 140 to scroll, less than the 270 pixel drag.
        if (c.rest == 700)
            list.scroll->verticalNormalizedPosition(0.2f);  // 560 down: the drag passes the bottom
        // The gesture is played by hand because the overshoot must be read while the finger is
        // still down; Drag would already have released it.
        w.Down(c.from);
        for (int i = 1; i <= 5; ++i)
            w.Move(c.from + (c.to - c.from) * (static_cast<float>(i) / 5));
        // Past the top y is negative, past the bottom it exceeds 700; either way beyond comes out
        // positive when the content has left its range.
        float beyond = c.rest == 0 ? -list.y() : list.y() - 700;
        if (c.type == M::Clamped)
            EXPECT_NEAR(beyond, 0, 0.01f) << c.name;
        else
            EXPECT_TRUE(beyond > 0 && beyond < c.duringDrag) << c.name << ": " << beyond;
        w.Up(c.to);
        // Gives elastic content time to spring back. Clamped content must simply stay at its end.
        w.h.Steps(300);
        EXPECT_NEAR(list.y(), c.rest, 0.5f) << c.name;
        EXPECT_EQ(list.scroll->velocity(), Vector2{}) << c.name;
    }
}

TEST(ScrollView, NormalisedPositionReadsAndSets)
{
    UiWorld w;
    List list(w);
    std::vector<Vector2> reported;
    list.scroll->onValueChanged.AddListener([&](Vector2 p) { reported.push_back(p); });
    EXPECT_FLOAT_EQ(list.scroll->verticalNormalizedPosition(), 1);  // at the top
    list.scroll->verticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(list.y(), 350);
    EXPECT_FLOAT_EQ(list.scroll->verticalNormalizedPosition(), 0.5f);
    list.scroll->verticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(list.y(), 700);
    // The report is checked after a full frame, so the test does not depend on the listener being
    // called inside the setter.
    w.h.Step();
    ASSERT_FALSE(reported.empty());
    EXPECT_FLOAT_EQ(reported.back().y, 0);
    // Content no wider than the view counts as scrolled to its start.
    EXPECT_FLOAT_EQ(list.scroll->horizontalNormalizedPosition(), 0);

    // A vertical scroll bar follows the content and moves it.
    SceneObject* barObject = w.Panel("bar", nullptr, 200, 0, 20, 300);
    auto* bar = barObject->AddComponent<Scrollbar>();
    // Bottom to top puts the bar's 0 at the bottom, the same sense as the vertical normalised
    // position, so both values agree without inversion.
    bar->direction = Scrollbar::Direction::BottomToTop;
    SceneObject* handle = SceneObject::CreateUI("handle", barObject->transform());
    Stretch(handle);
    bar->handleRect = RectOf(handle);
    list.scroll->verticalScrollbar(bar);
    w.h.Step();
    EXPECT_FLOAT_EQ(bar->value(), 0);
    // The handle covers the visible share of the content: 300 / 1000.
    EXPECT_NEAR(bar->size(), 0.3f, 1e-5f);
    bar->value(0.25f);
    // (1 - 0.25) * 700 = 525, read without a frame in between, so setting the bar has to move the
    // content at once.
    EXPECT_FLOAT_EQ(list.y(), 525);
}

TEST(ScrollView, StopMovementHaltsAFling)
{
    UiWorld w;
    List list(w);
    w.Drag({100, 50}, {100, 150}, 5);
    w.h.Step();
    list.scroll->StopMovement();
    // Taken after the stop, with y well inside 0 to 700, so no elastic pull from an end could move
    // the content either.
    const float y = list.y();
    w.h.Steps(5);
    EXPECT_EQ(list.y(), y);
}

// An input field with its label and placeholder. It records what both listeners receive, in order,
// so tests can check how often something was announced as well as the final text.
struct Field
{
    UiWorld& w;
    InputField* field;
    Text* label;
    Text* placeholder;
    std::vector<std::string> changes, ends;

    explicit Field(UiWorld& world) : w(world)
    {
        SceneObject* o = w.Panel("field", nullptr, 0, 0, 200, 50);
        field = o->AddComponent<InputField>();
        label = SceneObject::CreateUI("label", o->transform())->AddComponent<Text>();
        placeholder = SceneObject::CreateUI("placeholder", o->transform())->AddComponent<Text>();
        placeholder->text("Enter keyword here");
        field->textComponent = label;
        field->placeholder = placeholder;
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        w.h.Step();
    }
    // The engine outlives this record, and its teardown ends the editing.
    ~Field()
    {
        // Both listeners write into this record's vectors. The tests declare the Field after its
        // UiWorld, so it is destroyed first, and a call arriving later would touch dead memory.
        field->onValueChanged.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
    }
};

TEST(InputField, TypedIntoWithACharacterLimit)
{
    UiWorld w;
    Field f(w);
    f.field->characterLimit(5);
    EXPECT_FALSE(OnScreenKeyboard::visible());
    w.Tap({100, 25});
    ASSERT_TRUE(f.field->isFocused());
    EXPECT_TRUE(OnScreenKeyboard::visible());
    EXPECT_FLOAT_EQ(OnScreenKeyboard::height(), 320);
    // Focus alone does not hide the placeholder; it goes once there is text.
    EXPECT_TRUE(f.placeholder->enabled());

    OnScreenKeyboard::Type("héllo world");
    // The limit counts characters, not bytes: these five characters take six bytes in UTF-8, and a
    // byte limit would have lost the last letter.
    EXPECT_EQ(f.field->text(), "héllo");
    EXPECT_EQ(f.label->text(), "héllo");
    EXPECT_FALSE(f.placeholder->enabled());
    OnScreenKeyboard::Type("!");  // full: nothing changes, nothing is announced
    OnScreenKeyboard::Backspace();
    OnScreenKeyboard::Backspace();
    EXPECT_EQ(f.field->text(), "hél");
    // One entry for the whole typed string, then one per backspace; the rejected character left
    // none.
    EXPECT_EQ(f.changes, (std::vector<std::string>{"héllo", "héll", "hél"}));

    OnScreenKeyboard::Enter();
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_FALSE(OnScreenKeyboard::visible());
    EXPECT_EQ(f.ends, (std::vector<std::string>{"hél"}));
    OnScreenKeyboard::Type("x");  // no field has focus
    EXPECT_EQ(f.field->text(), "hél");

    // Focus again, then a tap elsewhere ends the editing.
    w.Tap({100, 25});
    EXPECT_TRUE(f.field->isFocused());
    w.Tap({300, 700});
    EXPECT_FALSE(f.field->isFocused());
    // The second editing is reported although its text did not change.
    EXPECT_EQ(f.ends.size(), 2u);

    // Text set from code is cut to the limit too.
    f.field->text("abcdefgh");
    EXPECT_EQ(f.field->text(), "abcde");
}

TEST(InputField, ContentTypesAcceptTheirCharacters)
{
    struct Case
    {
        InputField::ContentType type;
        const char* typed;
        const char* kept;
        const char* shown;
    };
    using T = InputField::ContentType;
    // Characters that do not fit are dropped one at a time and typing goes on after them. A minus
    // counts only in front, and only the first decimal point and the first @ are kept. The
    // password shows one star per character, eight here, though the text is nine bytes long.
    const Case cases[] = {
        {T::Standard, "Any text 1!", "Any text 1!", "Any text 1!"},
        {T::IntegerNumber, "-12a3-", "-123", "-123"},
        {T::DecimalNumber, "1.2.3", "1.23", "1.23"},
        {T::Pin, "12ab", "12", "12"},
        {T::Alphanumeric, "a b!1", "ab1", "ab1"},
        {T::EmailAddress, "a b@c@d.e", "ab@cd.e", "ab@cd.e"},
        {T::Password, "pässword", "pässword", "********"},
    };
    for (const Case& c : cases)
    {
        UiWorld w;
        Field f(w);
        f.field->contentType = c.type;
        w.Tap({100, 25});
        OnScreenKeyboard::Type(c.typed);
        EXPECT_EQ(f.field->text(), c.kept) << c.typed;
        EXPECT_EQ(f.label->text(), c.shown) << c.typed;
    }
}

TEST(Toggle, GroupKeepsOneOn)
{
    UiWorld w;
    auto* group = SceneObject::CreateUI("group", w.root())->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::pair<int, bool>> changes;
    for (int i = 0; i < 3; ++i)
    {
        SceneObject* o = w.Panel("toggle", nullptr, 100.0f * static_cast<float>(i), 0, 100, 100);
        auto* t = o->AddComponent<Toggle>();
        t->graphic = SceneObject::CreateUI("mark", o->transform())->AddComponent<Image>();
        t->group(group);
        t->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back({i, on}); });
        toggles.push_back(t);
    }
    w.h.Step();
    EXPECT_TRUE(toggles[0]->isOn());  // a group that may not be all off starts with its first on
    EXPECT_FLOAT_EQ(toggles[0]->graphic->tint().a, 1);
    EXPECT_FLOAT_EQ(toggles[1]->graphic->tint().a, 0);
    // Drops whatever the group's start-up announced, so the next comparison sees only the tap.
    changes.clear();

    w.Tap({150, 50});
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    // The order matters: the toggle that loses its place is announced before the one that gains
    // it.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
    w.Tap({150, 50});  // the only one on stays on
    EXPECT_TRUE(toggles[1]->isOn());

    group->allowSwitchOff = true;
    w.Tap({150, 50});
    EXPECT_FALSE(group->AnyTogglesOn());
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[2]);
    // The last entry is still the tap that switched toggle 1 off, so the silent change reached the
    // group but not the listener.
    EXPECT_EQ(changes.back(), (std::pair<int, bool>{1, false}));
}

TEST(Slider, FollowsThePointerAlongItsDirection)
{
    struct Case
    {
        Slider::Direction direction;
        bool whole;
        float expectedAtTap, expectedAfterDrag;
    };
    using D = Slider::Direction;
    // The slider is 200 wide and ends at 10, so x = 50 gives 50 / 200 * 10 = 2.5 and x = 150 gives
    // 7.5. Whole numbers round these halves up to 3 and 8; right to left mirrors them.
    for (const Case c : {Case{D::LeftToRight, false, 2.5f, 7.5f}, Case{D::LeftToRight, true, 3, 8},
                         Case{D::RightToLeft, false, 7.5f, 2.5f}})
    {
        UiWorld w;
        SceneObject* o = w.Panel("slider", nullptr, 0, 0, 200, 40);
        auto* slider = o->AddComponent<Slider>();
        slider->direction = c.direction;
        slider->maxValue(10);
        slider->wholeNumbers(c.whole);
        SceneObject* fill = SceneObject::CreateUI("fill", o->transform());
        // With no offsets of its own the fill's edges follow its anchors alone, which is what the
        // last check reads.
        Stretch(fill);
        slider->fillRect = RectOf(fill);
        std::vector<float> values;
        slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
        w.h.Step();
        w.Down({50, 20});
        // The press by itself already sets the value, before any movement.
        EXPECT_FLOAT_EQ(slider->value(), c.expectedAtTap);
        w.Move({100, 20});
        w.Move({150, 20});
        w.Up({150, 20});
        EXPECT_FLOAT_EQ(slider->value(), c.expectedAfterDrag);
        EXPECT_EQ(values.back(), c.expectedAfterDrag);
        const float n = slider->normalizedValue();
        // The fill grows from the side where the value starts, so only the opposite anchor moves.
        // Right to left at 2.5, n is 0.25 and the left anchor stands at 0.75.
        EXPECT_FLOAT_EQ(c.direction == D::LeftToRight ? RectOf(fill)->anchorMax().x : RectOf(fill)->anchorMin().x,
                        c.direction == D::LeftToRight ? n : 1 - n);
    }
}

}  // namespace
