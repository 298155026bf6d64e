// The game's own lists, frame by frame: the news screen's list of 20 posts dragged every frame, the credits
// roll, and a friends list of 200 built and then dragged. Reports the time per frame, its share of a 16.7 ms frame and
// the heap allocations per steady-state frame (which must be zero).
#include "AllocationCounter.h"
#include "UiParts.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "engine/Systems.h"
#include "platform/FakeHttpTransport.h"
#include "platform/Services.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListCollectionFriendsClass.h"
#include "popups/lists/ListItemDataNewsClass.h"
#include "popups/lists/ListItemNewsItemClass.h"
#include "scenes/NewsScenes.h"
#include "scenes/SocialScreens.h"
#include "screens/ScreenCreditsClass.h"
#include "services/UserProfileClass.h"
#include "shell/ui/TemplateInstantiator.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace
{

using namespace engine;

constexpr int kWidth = 540, kHeight = 960;

using bench::RectOf;
using bench::ScrollingColumn;
using bench::Stretch;

// A canvas of the game's reference size with an event system, on a fresh engine.
SceneObject* GameCanvas(Engine& inEngine)
{
    inEngine.systems().screen.SetSize(kWidth, kHeight);
    SceneObject* canvasObject = SceneObject::CreateUI("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {570, 760};
    // A match of 1 ties the scale to the height alone: 960 / 760 is about 1.26, which leaves a
    // canvas about 427 units wide and 760 high.
    scaler->matchWidthOrHeight = 1;
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    return canvasObject;
}

// A finger that keeps dragging up and down by 200 pixels, one step a frame.
void DragStep(Engine& inEngine, int inFrame)
{
    // A triangle wave of 80 frames: y is 400 at phase 0, 600 at phase 40 and 405 at phase 79, then
    // 400 again. The finger moves 5 pixels every frame and does not jump where the cycle repeats.
    const int phase = inFrame % 80;
    const float y = 400.0f + 5.0f * static_cast<float>(phase < 40 ? phase : 80 - phase);
    // The finger goes down on frame 0 only and is not lifted, so callers have to count from 0 and
    // add one per call. Frame 80 has phase 0 again but is still a move, which keeps it all one
    // drag.
    if (inFrame == 0)
        inEngine.systems().input.FingerDown(0, {270, y});
    else
        inEngine.systems().input.FingerMove(0, {270, y});
}

// The index goes into both the heading and the picture's address, so no two posts share their text
// or their picture.
std::string NewsPost(int inIndex)
{
    return "<span class='heading'>News number " + std::to_string(inIndex) +
           "</span><img src='https://kelponews.com/news/post_" + std::to_string(inIndex) +
           ".png' /><p class='timestamp'>1 April 2026</p><p class='bodyText'>Koi of every colour swim in the "
           "pond this week. Breed them to find the rare halves of the new patterns.</p>";
}

// The news screen's list: 20 cells from the game's template, their banners refused, dragged every frame.
void NewsListFrame(benchmark::State& state)
{
    Engine engine;
    auto http = std::make_shared<platform::FakeHttpTransport>();
    // Every request gets a 404 from the fake transport, so the run needs no network and no picture
    // arrives to change the cells.
    http->SetDefaultReply(platform::FakeHttpTransport::Reply::Status(404));
    platform::Services::UseHttp(http);
    scenes::RegisterNewsTemplates();
    SceneObject* canvas = GameCanvas(engine);
    SceneObject* content = ScrollingColumn(canvas->transform(), 12, false)->gameObject();
    RectTransform* crt = RectOf(content);
    auto* collection = content->AddComponent<ListCollectionBaseClass>();
    collection->Initialise();
    const Template* cellTemplate = Templates::Find("ListItemNewsItem");
    // If the template is not registered, the loop is skipped and the "cells" counter shows an
    // empty list instead of the run crashing on a null template.
    for (int i = 0; cellTemplate && i < 20; ++i)
    {
        SceneObject* object = Instantiate(*cellTemplate);
        object->transform()->SetParent(content->transform(), false);
        auto* cell = object->GetComponent<ListItemNewsItemClass>();
        cell->Data(std::make_shared<ListItemDataNewsClass>(NewsPost(i)));
        collection->AddItem(cell, false, true);
    }
    // Kept outside the step so that the storage it gains in the warm-up is used again; a new
    // vector each frame would show up as allocations.
    std::vector<UIDrawItem> items;
    int frame = 0;
    float lowest = 1e9f, highest = -1e9f;
    // The order follows a real frame: the finger moves, pending replies are delivered, the engine
    // steps, and only then is the draw list collected, so that it reflects this frame's scroll
    // position.
    auto step = [&]
    {
        DragStep(engine, frame);
        http->Pump();
        engine.Step(1.0 / 60);
        CollectUIDrawList(items);
        // Nothing is drawn here, so each visible text is asked for its layout, as drawing it
        // would. DoNotOptimize keeps the compiler from dropping the unused result.
        for (const UIDrawItem& item : items)
            if (auto* text = dynamic_cast<const Text*>(item.graphic))
                benchmark::DoNotOptimize(text->layout().lines.size());
        // The bounds start far outside any real position, so the first frame sets both. Their
        // difference becomes "scrolled_px", and a value near zero reveals that the drag did not
        // move the list.
        lowest = std::min(lowest, crt->anchoredPosition().y);
        highest = std::max(highest, crt->anchoredPosition().y);
        ++frame;
    };
    // 200 frames are two and a half drag cycles, so the list has been through its full travel in
    // both directions before allocations are counted.
    for (int i = 0; i < 200; ++i)
        step();
    bench::TimeFramesWithoutAllocation(state, step);
    state.counters["cells"] = collection->Count();
    state.counters["drawn"] = double(items.size());
    state.counters["scrolled_px"] = double(highest - lowest);
    platform::Services::Reset();
}
BENCHMARK(NewsListFrame)->Unit(benchmark::kMicrosecond);

// The credits screen's roll rising through its view, its text laid out as a renderer would.
void CreditsRollFrame(benchmark::State& state)
{
    Engine engine;
    SceneObject* canvas = GameCanvas(engine);
    SceneObject* screenObject = SceneObject::CreateUI("Screen_Credits", canvas->transform());
    Stretch(screenObject);
    // The screen stays inactive while its parts are put together and is switched on only after
    // _creditsScrollText is set, so it does not start without its text.
    screenObject->SetActive(false);
    auto* screen = screenObject->AddComponent<ScreenCreditsClass>();
    SceneObject* view = SceneObject::CreateUI("RollView", screenObject->transform());
    Stretch(view);
    view->AddComponent<RectMask2D>();
    SceneObject* roll = SceneObject::CreateUI("CreditsScrollText", view->transform());
    RectTransform* rrt = RectOf(roll);
    rrt->anchorMin({0, 1});
    rrt->anchorMax({1, 1});
    rrt->pivot({0.5f, 1});
    // The anchors span the parent's width, so -40 makes the roll 40 units narrower than its view.
    // They meet at the top edge, so 3000 is the height itself.
    rrt->sizeDelta({-40, 3000});
    auto* text = roll->AddComponent<Text>();
    text->fontSize(22);
    text->verticalOverflow(Text::VerticalWrap::Overflow);
    screen->_creditsScrollText = text;
    screen->SetActive(true);
    std::vector<UIDrawItem> items;
    auto step = [&]
    {
        engine.Step(1.0 / 60);
        CollectUIDrawList(items);
        for (const UIDrawItem& item : items)
            if (auto* t = dynamic_cast<const Text*>(item.graphic))
                benchmark::DoNotOptimize(t->layout().lines.size());
    };
    for (int i = 0; i < 60; ++i)
        step();
    bench::TimeFramesWithoutAllocation(state, step);
    // The roll's final height shows whether it was really moving while it was timed.
    state.counters["roll_y"] = rrt->anchoredPosition().y;
    state.counters["drawn"] = double(items.size());
}
BENCHMARK(CreditsRollFrame)->Unit(benchmark::kMicrosecond);

// A friends list of 200 social friends from the game's friend cell, built a little each frame as the game does,
// then dragged every frame.
void FriendsListFrame(benchmark::State& state)
{
    Engine engine;
    scenes::RegisterSocialTemplates();
    SceneObject::Create("Templates")->AddComponent<TemplateInstantiator>();
    SceneObject* canvas = GameCanvas(engine);
    SceneObject* content = ScrollingColumn(canvas->transform(), 8, false)->gameObject();
    RectTransform* crt = RectOf(content);
    auto* list = content->AddComponent<ListCollectionFriendsClass>();
    ProfileList friends;
    for (int i = 0; i < 200; ++i)
    {
        auto profile = std::make_shared<UserProfileClass>();
        // Both ids are built from the index, so the 200 profiles are all distinct and none can be
        // taken for a duplicate.
        profile->_uid = "u" + std::to_string(i);
        profile->_platformId = std::to_string(7000 + i);
        profile->_name = "Friend number " + std::to_string(i);
        friends.push_back(profile);
    }
    list->Initialise(&friends, "Gift");
    list->UpdateFriendsList();
    // The list is built before timing starts. The limit of 2,000 frames, ten for each friend,
    // keeps a build that does not finish from hanging the benchmark; "cells" then shows how far it
    // got.
    for (int i = 0; i < 2000 && list->IsUpdating(); ++i)
        engine.Step(1.0 / 60);
    std::vector<UIDrawItem> items;
    int frame = 0;
    float lowest = 1e9f, highest = -1e9f;
    // Unlike the news list's step, this one pumps no replies and asks no text for its layout, so
    // the two times do not cover the same work.
    auto step = [&]
    {
        DragStep(engine, frame);
        engine.Step(1.0 / 60);
        CollectUIDrawList(items);
        lowest = std::min(lowest, crt->anchoredPosition().y);
        highest = std::max(highest, crt->anchoredPosition().y);
        ++frame;
    };
    for (int i = 0; i < 200; ++i)
        step();
    bench::TimeFramesWithoutAllocation(state, step);
    state.counters["cells"] = list->Count();
    state.counters["drawn"] = double(items.size());
    state.counters["scrolled_px"] = double(highest - lowest);
}
BENCHMARK(FriendsListFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

KELPO_BENCHMARK_MAIN()
