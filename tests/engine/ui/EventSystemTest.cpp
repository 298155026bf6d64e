// Hit tests and pointer events on built UI trees.
#include "UiWorld.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using namespace uitest;

// Handles all the pointer events and logs them as "object:event" into a list shared by several
// objects, so that one comparison checks both the receivers and the order. The log pointer has to
// be set before the first event arrives.
struct Recorder : Behaviour,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IPointerEnterHandler,
                  IPointerExitHandler
{
    std::vector<std::string>* log = nullptr;
    void Note(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
};

// Two buttons overlapping at (150, 150): "low" (drawn first) and "high" over it.
struct Overlap
{
    // The listeners below capture this, so an Overlap must stay where it was built and live as
    // long as its buttons can be clicked.
    UiWorld& w;
    Button* low;
    Button* high;
    int lowClicks = 0, highClicks = 0;
    explicit Overlap(UiWorld& world) : w(world)
    {
        // Covers 100 to 200 on both axes, and high covers 120 to 220. So (105, 105) lies on low
        // alone, (210, 210) on high alone, and (150, 150) on both.
        low = w.MakeButton("low", nullptr, 100, 100, 100, 100);
        high = w.MakeButton("high", nullptr, 120, 120, 100, 100);
        low->onClick.AddListener([this] { ++lowClicks; });
        high->onClick.AddListener([this] { ++highClicks; });
    }
};

TEST(EventSystem, TapsReachTheTopmostInteractableTarget)
{
    struct Case
    {
        const char* name;
        // Runs after the two buttons are built and before the frame that precedes the gesture.
        std::function<void(Overlap&)> setup;
        std::function<void(UiWorld&)> gesture;
        int low, high;
    };
    const Vector2 both{150, 150};
    const Case cases[] = {
        {"a tap clicks the topmost button", [](Overlap&) {}, [&](UiWorld& w) { w.Tap(both); }, 0, 1},
        {"a tap on the lower one where it shows", [](Overlap&) {},
         [](UiWorld& w) {
             w.Tap({105, 105});
         },
         1, 0},
        {"a press that leaves the button before release does not click", [](Overlap&) {},
         [](UiWorld& w)
         {
             // Starts on high, where low does not reach, and is released outside both buttons. The
             // release point decides, as the next case shows by coming back to (212, 212) first.
             w.Down({210, 210});
             w.Move({300, 300});
             w.Up({300, 300});
         },
         0, 0},
        {"a press that leaves and comes back clicks", [](Overlap&) {},
         [](UiWorld& w)
         {
             w.Down({210, 210});
             w.Move({300, 300});
             w.Move({212, 212});
             w.Up({212, 212});
         },
         0, 1},
        {"a tap outside every target reaches nothing", [](Overlap&) {},
         [](UiWorld& w) {
             w.Tap({5, 790});
         },
         0, 0},
        {"a non-interactable button takes the hit and does not click", [](Overlap& o) { o.high->interactable(false); },
         [&](UiWorld& w) { w.Tap(both); }, 0, 0},
        {"a group that is not interactable disables the button under it",
         [](Overlap& o) { o.high->AddComponent<CanvasGroup>()->interactable = false; },
         [&](UiWorld& w) { w.Tap(both); }, 0, 0},
        {"a group that does not block raycasts lets the tap through",
         [](Overlap& o) { o.high->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         [&](UiWorld& w) { w.Tap(both); }, 1, 0},
        {"a graphic that is no raycast target lets the tap through",
         [](Overlap& o) { o.high->GetComponent<Image>()->raycastTarget = false; }, [&](UiWorld& w) { w.Tap(both); }, 1,
         0},
        {"a later sibling is on top of an earlier one", [](Overlap& o) { o.low->transform()->SetAsLastSibling(); },
         [&](UiWorld& w) { w.Tap(both); }, 1, 0},
        {"the event system switched off takes no taps", [](Overlap& o) { o.w.events->enabled(false); },
         [&](UiWorld& w) { w.Tap(both); }, 0, 0},
        {"a press in progress when the input locks never clicks", [](Overlap&) {},
         [&](UiWorld& w)
         {
             // The system is switched off in the middle of the press and on again before the
             // release. The press has to be forgotten, or the release over the same button would
             // count as a click.
             w.Down(both);
             w.events->enabled(false);
             w.Hold(both);
             w.events->enabled(true);
             w.Up(both);
         },
         0, 0},
        {"a click that locks the input is delivered once and the system stays usable",
         [](Overlap& o) { o.high->onClick.AddListener([&o] { o.w.events->enabled(false); }); },
         [&](UiWorld& w)
         {
             // The first tap counts and locks the input from inside its own click, the second is
             // ignored, and the third counts again once the system is back on, which makes 2.
             w.Tap(both);
             w.Tap(both);
             w.events->enabled(true);
             w.Tap(both);
         },
         0, 2},
    };
    for (const Case& c : cases)
    {
        // A fresh world for each case, since the setups switch off groups, graphics and the event
        // system.
        UiWorld w;
        Overlap o(w);
        c.setup(o);
        w.h.Step();
        c.gesture(w);
        EXPECT_EQ(o.lowClicks, c.low) << c.name;
        EXPECT_EQ(o.highClicks, c.high) << c.name;
        // No case may log anything, the ones that lock the input in the middle of a click
        // included.
        EXPECT_TRUE(w.h.log().entries().empty()) << c.name;
    }
}

TEST(EventSystem, CanvasesTakeHitsInSortingOrderAcrossScenes)
{
    struct Case
    {
        int firstOrder, secondOrder;
        const char* expected;
    };
    // The higher sorting order wins whichever canvas was made first. With equal orders, as in 3
    // and 3, the canvas made later takes the hit.
    for (const Case c : {Case{0, 1, "second"}, Case{5, 1, "first"}, Case{3, 3, "second"}})
    {
        UiWorld w;
        std::string clicked;
        auto make = [&](const char* name, int order)
        {
            auto* canvas = SceneObject::CreateUI(std::string(name) + " canvas")->AddComponent<Canvas>();
            canvas->sortingOrder = order;
            // Both buttons cover the tap at (200, 400), so the canvas order alone decides. The
            // name is captured by value because the parameter ends with the call, while clicked
            // outlives the listeners' use.
            w.MakeButton(name, canvas->transform(), 0, 0, 400, 800)
                ->onClick.AddListener([&clicked, name] { clicked = name; });
        };
        make("first", c.firstOrder);
        SceneManager::RegisterScene("Other", [](Scene&) {});
        SceneManager::LoadSceneAsync("Other", LoadSceneMode::Additive);
        // The load needs two frames, and the scene must exist before it can be made active.
        w.h.Steps(2);
        // The second canvas is created in the active scene, which places the two canvases in
        // different scenes.
        SceneManager::SetActiveScene(SceneManager::GetSceneByName("Other"));
        make("second", c.secondOrder);
        w.h.Step();
        w.Tap({200, 400});
        EXPECT_EQ(clicked, c.expected) << c.firstOrder << " vs " << c.secondOrder;
    }
}

TEST(EventSystem, EventsGoToTheNearestHandlerUpTheTree)
{
    UiWorld w;
    std::vector<std::string> log;
    SceneObject* card = w.Panel("card", nullptr, 0, 0, 200, 200);
    card->AddComponent<Recorder>()->log = &log;
    // A label inside the card takes the hit; the card above it handles the events.
    SceneObject* label = w.Panel("label", card->transform(), 50, 50, 50, 50);
    w.h.Step();
    w.Tap({60, 60});
    // A tap gives the full sequence. Exit follows at the end because the pointer is gone after the
    // release.
    EXPECT_EQ(log, (std::vector<std::string>{"card:enter", "card:down", "card:up", "card:click", "card:exit"}));

    log.clear();
    // Now both the label and the card handle events. The card still gets enter and exit, but the
    // press, release and click stop at the label.
    label->AddComponent<Recorder>()->log = &log;
    w.Tap({60, 60});
    // Enter and exit go to every object from the hit up; the press only to the nearest handler.
    EXPECT_EQ(log, (std::vector<std::string>{"label:enter", "card:enter", "label:down", "label:up", "label:click",
                                             "label:exit", "card:exit"}));
}

TEST(EventSystem, APressThatTravelsPastTheThresholdDragsInsteadOfClicking)
{
    struct Case
    {
        float distance;
        bool drags;
    };
    // The threshold itself already counts as a drag: 9 clicks and 10 drags.
    for (const Case c : {Case{9, false}, Case{10, true}, Case{60, true}})
    {
        UiWorld w;
        std::vector<std::string> log;
        SceneObject* list = w.Panel("list", nullptr, 0, 0, 400, 400);
        list->AddComponent<Recorder>()->log = &log;
        // The button handles clicks but not drags, so a drag that starts on it goes to the list
        // above.
        Button* cell = w.MakeButton("cell", list->transform(), 0, 300, 400, 100);
        int clicks = 0;
        cell->onClick.AddListener([&] { ++clicks; });
        w.h.Step();
        // At a distance of 10 the pointer ends at y = 340, still on the cell, which spans 300 to
        // 400. The missing click is therefore due to the drag and not to leaving the button.
        w.Drag({200, 350}, {200, 350 - c.distance}, 3);
        EXPECT_EQ(clicks, c.drags ? 0 : 1) << c.distance;
        int begins = static_cast<int>(std::count(log.begin(), log.end(), "list:begin"));
        int ends = static_cast<int>(std::count(log.begin(), log.end(), "list:end"));
        EXPECT_EQ(begins, c.drags ? 1 : 0) << c.distance;
        EXPECT_EQ(ends, begins) << c.distance;
        // The cell's press is released as the drag starts.
        EXPECT_FALSE(cell->IsPressed()) << c.distance;
    }
}

// Asks in its update, before the event system's own (made later), whether the pointer is over the UI.
struct OverProbe : Behaviour
{
    std::vector<bool> answers;
    // The pointer to the current system can be null, as in a frame with no enabled event system,
    // and the answer is then false.
    void Update() override
    {
        EventSystem* es = EventSystem::current();
        answers.push_back(es && es->IsPointerOverGameObject());
    }
};

TEST(EventSystem, SelectionAndPointerOverFollowThePress)
{
    UiWorld w;
    auto* probe = SceneObject::Create("probe")->AddComponent<OverProbe>();
    // The world's own event system was made before the probe. Replacing it with a later one lets
    // the probe's update come first, and w.events must point to the new one because the gestures
    // and checks below use it.
    Destroy(w.events->gameObject());
    w.h.Step();
    w.events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    Button* button = w.MakeButton("button", nullptr, 0, 0, 100, 100);
    w.Panel("backdrop", nullptr, 200, 200, 100, 100);
    w.h.Step();
    // Drops the answers from the frames of the setup, so the list starts with the first press.
    probe->answers.clear();

    w.Down({50, 50});
    EXPECT_EQ(w.events->currentSelectedGameObject(), button->gameObject());
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    w.Up({50, 50});
    // The release ends the press but leaves the button selected.
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Selected);
    w.Down({250, 250});
    // A press on something that is not selectable clears the selection.
    EXPECT_EQ(w.events->currentSelectedGameObject(), nullptr);
    w.Up({250, 250});
    w.Down({350, 50});
    w.Up({350, 50});
    // Two answers for each press and release. The answer is already true in the frame of the
    // press, before the event system has updated, and false in the frame of the release. The third
    // pair is on empty ground and gives false twice.
    EXPECT_EQ(probe->answers, (std::vector<bool>{true, false, true, false, false, false}));
}

TEST(EventSystem, TransitionsTintTheTargetGraphic)
{
    UiWorld w;
    Button* button = w.MakeButton("button", nullptr, 0, 0, 100, 100);
    Graphic* g = button->targetGraphic();
    // The button tints the Image on its own object, so the checks below read the tint from there.
    ASSERT_EQ(g, button->GetComponent<Image>());
    w.h.Step();
    EXPECT_EQ(g->tint(), button->colors.normalColor);
    w.Down({50, 50});
    EXPECT_EQ(g->tint(), button->colors.pressedColor);
    w.Up({50, 50});
    EXPECT_EQ(g->tint(), button->colors.selectedColor);
    // A canvas group switched off above it greys it out at the next frame, without telling the button.
    auto* group = w.canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    w.h.Step();
    EXPECT_EQ(g->tint(), button->colors.disabledColor);
    group->interactable = true;
    w.h.Step();
    // The selection outlasted the disabled time, so the tint goes back to selected and not to
    // normal.
    EXPECT_EQ(g->tint(), button->colors.selectedColor);
}

TEST(EventSystem, MasksLimitHitsToTheirRectangle)
{
    UiWorld w;
    SceneObject* viewport = w.Panel("viewport", nullptr, 0, 0, 200, 200);
    viewport->AddComponent<RectMask2D>();
    // Half of the button sticks out of the viewport.
    Button* button = w.MakeButton("button", viewport->transform(), 100, 100, 200, 50);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    w.h.Step();
    // The button spans x from 100 to 300 and the viewport ends at 200. The first tap is within
    // both, while the second is on the button but outside the mask.
    w.Tap({150, 120});
    w.Tap({250, 120});
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, TheCurrentSystemIsTheFirstEnabledOne)
{
    UiWorld w;
    auto* second = SceneObject::Create("second")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), w.events);
    // Setting the current system puts second ahead of the one made earlier. Once second is
    // disabled the choice falls back to the other enabled one, and with both off there is none.
    EventSystem::current(second);
    EXPECT_EQ(EventSystem::current(), second);
    second->enabled(false);
    EXPECT_EQ(EventSystem::current(), w.events);
    w.events->enabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
}

}  // namespace
