// One UI frame: a screen of 300 widgets (100 rows of an icon, a label and a button, in layout groups)
// inside a scrolling list that the pointer drags every frame, with the draw list collected and the texts
// laid out as a renderer would. Reports the time per frame, its share of a 16.7 ms frame and the heap
// allocations per steady-state frame (which must be zero); then the same frame drawn by the software renderer;
// then a list of 40 of the koi list's own cells, each with its swimming koi, name and level gauge, dragged
// the same way.
#include "AllocationCounter.h"
#include "UiParts.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "engine/Systems.h"
#include "engine/archive/ArchiveWriter.h"
#include "foundation/CoroutineUtility.h"
#include "platform/window/Offscreen.h"
#include "popups/lists/ListItemFishSlotClass.h"
#include "scenes/FishScreens.h"
#include "shell/GameClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GeneticsClass.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace engine;

constexpr int kWidth = 540, kHeight = 960;

using bench::RectOf;
using bench::ScrollingColumn;
using bench::Stretch;

LayoutElement* Sized(SceneObject* o, float width, float height)
{
    auto* le = o->AddComponent<LayoutElement>();
    le->preferredWidth(width);
    le->preferredHeight(height);
    return le;
}

RectTransform* BuildList(Transform* canvas)
{
    RectTransform* crt = ScrollingColumn(canvas, 4, true);
    Transform* content = crt;
    for (int i = 0; i < 100; ++i)
    {
        SceneObject* row = SceneObject::CreateUI("Row", content);
        row->AddComponent<Image>();
        Sized(row, -1, 80);
        auto* line = row->AddComponent<HorizontalLayoutGroup>();
        line->spacing(8);
        line->padding({8, 8, 8, 8});
        line->childForceExpandWidth(false);
        line->childAlignment(TextAnchor::MiddleLeft);

        SceneObject* icon = SceneObject::CreateUI("Icon", row->transform());
        icon->AddComponent<Image>()->raycastTarget = false;
        Sized(icon, 64, 64);

        SceneObject* label = SceneObject::CreateUI("Label", row->transform());
        auto* text = label->AddComponent<Text>();
        text->fontSize(24);
        text->raycastTarget = false;
        text->text("Koi number " + std::to_string(i) + " <color=#FFD700FF><b>level " + std::to_string(i % 30) +
                   "</b></color>");
        Sized(label, -1, 64)->flexibleWidth(1);

        SceneObject* button = SceneObject::CreateUI("Button", row->transform());
        button->AddComponent<Image>();
        button->AddComponent<Button>()->onClick.AddListener([] {});
        Sized(button, 120, 64);
        SceneObject* caption = SceneObject::CreateUI("Caption", button->transform());
        Stretch(caption);
        auto* captionText = caption->AddComponent<Text>();
        captionText->text("Open");
        captionText->alignment(TextAnchor::MiddleCenter);
        captionText->raycastTarget = false;
    }
    return crt;
}

// A finger that keeps dragging a list up and down by 200 pixels, one engine frame; the draw list collected and
// the texts laid out as a renderer would.
void DragStep(Engine& ioEngine, int inFrame, std::vector<UIDrawItem>& outItems)
{
    int phase = inFrame % 80;
    float y = 400.0f + 5.0f * static_cast<float>(phase < 40 ? phase : 80 - phase);
    if (inFrame == 0)
        ioEngine.systems().input.FingerDown(0, {270, y});
    else
        ioEngine.systems().input.FingerMove(0, {270, y});
    ioEngine.Step(1.0 / 60);
    CollectUIDrawList(outItems);
    for (const UIDrawItem& item : outItems)
        if (auto* text = dynamic_cast<const Text*>(item.graphic))
            benchmark::DoNotOptimize(text->layout().lines.size());
}

SceneObject* UiCanvas()
{
    SceneObject* canvasObject = SceneObject::CreateUI("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {570, 760};
    scaler->matchWidthOrHeight = 1;
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    return canvasObject;
}

// The list on its canvas, built, laid out and dragged once up and down.
struct DraggedList
{
    Engine engine;
    RectTransform* content = nullptr;
    std::vector<UIDrawItem> items;
    float lowest = 1e9f, highest = -1e9f;
    int frame = 0;

    DraggedList()
    {
        engine.systems().screen.SetSize(kWidth, kHeight);
        content = BuildList(UiCanvas()->transform());
        for (int i = 0; i < 200; ++i)
            Step();
    }

    // A finger that keeps dragging the list up and down by 200 pixels; the draw list collected and the texts
    // laid out as a renderer would.
    void Step()
    {
        DragStep(engine, frame, items);
        lowest = std::min(lowest, content->anchoredPosition().y);
        highest = std::max(highest, content->anchoredPosition().y);
        ++frame;
    }

    void Report(benchmark::State& state) const
    {
        state.counters["widgets"] = 300;
        state.counters["drawn"] = double(items.size());
        state.counters["scrolled_px"] = double(highest - lowest);
    }
};

void UiFrame(benchmark::State& state)
{
    DraggedList list;
    bench::TimeFramesWithoutAllocation(state, [&list] { list.Step(); });
    list.Report(state);
}
BENCHMARK(UiFrame)->Unit(benchmark::kMicrosecond);

// The same frame, then drawn by the software renderer as the desktop window draws it. The drawing's own
// allocations are reported, not judged here: the renderer has its own benchmark.
void UiFrameDrawn(benchmark::State& state)
{
    DraggedList list;
    window::Fonts fonts;
    window::Offscreen target(kWidth, kHeight, fonts);
    target.scene().DrawFrame(list.engine, kWidth, kHeight);  // uploads and lays out once
    const long long before = bench::Allocations();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        list.Step();
        target.scene().DrawFrame(list.engine, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = frames > 0 ? double(bench::Allocations() - before) / frames : 0.0;
    state.counters["share_of_16_7ms"] = frames > 0 ? seconds / frames / 0.0167 : 0.0;
    state.counters["items_drawn"] = target.scene().drawnItems();
    list.Report(state);
}
BENCHMARK(UiFrameDrawn)->Unit(benchmark::kMicrosecond);

constexpr int kKoiCells = 40;

// The koi list's row template, 40 of them each showing a koi of one of four patterns, in a dragged list.
struct DraggedKoiCells
{
    Engine engine;
    std::unique_ptr<GameClass> game;
    std::vector<std::shared_ptr<GeneticsClass>> koi;
    RectTransform* content = nullptr;
    std::vector<UIDrawItem> items;
    float lowest = 1e9f, highest = -1e9f;
    int frame = 0;
    int shown = 0;

    DraggedKoiCells()
    {
        engine.systems().screen.SetSize(kWidth, kHeight);
        using AssetBundles::AssetBundleManager;
        AssetBundleManager::Reset();
        CoroutineUtility::StartCoroutineImmediate(AssetBundleManager::Initialise("2x", nullptr));
        engine::archive::ArchiveWriter skins("server_qxskins.2x");
        for (const char* skin : {"skin00", "skin01", "skin02", "skin03"})
            skins.Add(skin, engine::archive::TextData{"skin"});
        AssetBundleManager::OnServerAssetBundleLoaded("server_qxskins.2x", skins.Bytes(),
                                                      WWWCacheLoader::FileLoadOutcome::SUCCESS, "");
        for (int i = 0; i < 20 && !AssetBundleManager::IsAssetBundleLoaded("server_qxskins.2x"); ++i)
            engine.Step(0.02);
        game = std::make_unique<GameClass>();
        game->SetGemsData(JSONNode::parse(
            R"({"1": [{"first": {"type": "prey", "id": [3], "count": 2}, "result": {"type": "portal", "id": 100}}]})"));
        scenes::RegisterFishListTemplates();
        SceneObject::Create("Templates")->AddComponent<TemplateInstantiator>();

        content = ScrollingColumn(UiCanvas()->transform(), 4, true, true);
        for (int i = 0; i < kKoiCells; ++i)
        {
            SceneObject* row = TemplateInstantiator::Obj->MakeListItemFishSlot();
            if (!row)
                break;
            row->transform()->SetParent(content, false);
            auto genetics = std::make_shared<GeneticsClass>();
            genetics->InitialiseFromSkin(i % 4, i % 4, (i * 3) % 8, 100 * i);
            koi.push_back(genetics);
            auto* cell = row->GetComponent<ListItemFishSlotClass>();
            cell->Data(std::make_shared<ListItemDataFishSlotClass>(genetics, true));
            cell->FadeIn();
            shown += cell->SlotData() && cell->SlotData()->Genetics ? 1 : 0;
        }
        for (int i = 0; i < 200; ++i)
            Step();
    }
    ~DraggedKoiCells() { AssetBundles::AssetBundleManager::Reset(); }

    void Step()
    {
        DragStep(engine, frame, items);
        lowest = std::min(lowest, content->anchoredPosition().y);
        highest = std::max(highest, content->anchoredPosition().y);
        ++frame;
    }
};

void KoiCellsFrame(benchmark::State& state)
{
    DraggedKoiCells list;
    if (list.shown != kKoiCells)
    {
        state.SkipWithError("the koi cells were not made");
        return;
    }
    bench::TimeFramesWithoutAllocation(state, [&list] { list.Step(); });
    state.counters["koi_cells"] = list.shown;
    state.counters["drawn"] = double(list.items.size());
    state.counters["scrolled_px"] = double(list.highest - list.lowest);
}
BENCHMARK(KoiCellsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

KELPO_BENCHMARK_MAIN()
