// The pond's whole frame on the heaviest pond that the game can have: the koi swimming under taps
// among 50 prey with six baby koi behind it and five orbs circling it, the full floor (decorations of the 3 x 3 block,
// symbols, bubbles, rim, floor and caustics), the tap marker, the damage frame and the camera, through the pond
// controller's own frame with an engine frame each. Reports the time per frame as a share of a 60 Hz frame (16.7 ms)
// and the heap allocations per steady-state frame (which must be zero). The koi eats the prey it catches: a bite logs,
// records the food in the session and plays a clip, so the frames with a bite report their allocations apart.
#include "AllocationCounter.h"
#include "PondSetUp.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Systems.h"
#include "engine/archive/ArchiveWriter.h"
#include "engine/ui/Canvas.h"
#include "foundation/CoroutineUtility.h"
#include "pond/MatingWheelClass.h"
#include "pond/OrbClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PreyManagerClass.h"
#include "scenes/PondFloorTemplates.h"
#include "scenes/PondScene.h"
#include "scenes/PondScreenScene.h"
#include "scenes/PreyTemplates.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/content/AssetBundleManager.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// Taps around the pond's centre, well inside its second swim radius (the koi never meets the rim).
constexpr std::array<std::array<float, 2>, 6> kTaps{
    {{0.0f, 400.0f}, {350.0f, -200.0f}, {-400.0f, -250.0f}, {-100.0f, 420.0f}, {400.0f, 250.0f}, {-350.0f, 0.0f}}};

struct HeaviestPond
{
    engine::Engine engine;
    ScreenPondClass* screen = nullptr;
    std::unique_ptr<GameClass> game;
    PondClass* pond = nullptr;
    std::shared_ptr<GeneticsClass> koi;
    int frame = 0;

    HeaviestPond()
    {
        // The skins archive holds the partner's skin.
        using AssetBundles::AssetBundleManager;
        AssetBundleManager::Reset();
        CoroutineUtility::StartCoroutineImmediate(AssetBundleManager::Initialise("2x", nullptr));
        engine::archive::ArchiveWriter skins("server_qxskins.2x");
        skins.Add("skin04", engine::archive::TextData{"skin"});
        AssetBundleManager::OnServerAssetBundleLoaded("server_qxskins.2x", skins.Bytes(),
                                                      WWWCacheLoader::FileLoadOutcome::SUCCESS, "");
        // The interface archive holds the header's prey icons.
        engine::archive::ArchiveWriter assets("qxassets.2x");
        for (const char* prey : {"Tadpole", "Dart", "Jelly", "Leaf"})
        {
            engine::archive::SpriteData icon;
            icon.width = icon.height = 32;
            assets.Add(std::string("header-prey-") + prey, icon);
        }
        AssetBundleManager::OnServerAssetBundleLoaded("qxassets.2x", assets.Bytes(),
                                                      WWWCacheLoader::FileLoadOutcome::SUCCESS, "");
        for (int i = 0; i < 20 && !AssetBundleManager::IsAssetBundleLoaded("server_qxskins.2x"); ++i)
            engine.Step(0.02);
        game = std::make_unique<GameClass>();
        bench::UseFourPreyKinds(*game, true);
        // The pond screen with its overlay (header, counters, gem and info buttons) over the pond.
        engine::SceneObject* canvas = engine::SceneObject::CreateUI("ScreenCanvas");
        canvas->AddComponent<engine::Canvas>();
        screen = scenes::BuildPondScreen(canvas->transform());
        pond = bench::BuildPondWithPools(engine);

        // A koi of the second portal level: the pond's second size holds up to 50 prey.
        koi = std::make_shared<GeneticsClass>();
        koi->InitialiseFromSkin(3, 1, 2, 5000);
        koi->SpeedAttribute() = Attribute(0, 10, 7);
        koi->AgilityAttribute() = Attribute(0, 10, 6);
        game->GameData()->CurrentPondFish(koi);
        game->ScreenPond(pond);
        pond->StartGame();
        // Showing the pond screen sets the pond going.
        screen->SetActive(true);
        pond->PondSizeIndex(1);
        pond->PreyManager()->UpdateAvailablePrey(2);
        // Six baby koi follow the koi, and five pearl orbs circle it.
        for (int i = 0; i < 6; ++i)
            pond->HatchInstantly(Koi(4, 1 + i % 3));
        for (int i = 0; i < 5; ++i)
        {
            engine::SceneObject* orb = engine::SceneObject::Create("Orb", pond->Environment()->transform());
            orb->AddComponent<OrbClass>()->Initialise("pearl", i, pond->Fish()->gameObject(), 0.1f * i, nullptr);
        }
    }

    static std::shared_ptr<GeneticsClass> Koi(int inPattern, int inBase)
    {
        auto koi = std::make_shared<GeneticsClass>();
        koi->InitialiseFromSkin(inPattern, inBase, 1, 0);
        return koi;
    }

    // A partner swims in beside the koi and they mate: the wheel turns.
    bool StartMating()
    {
        if (!pond->TryAddPartnerFish(Koi(4, 0)->ToFullString(), 0))
            return false;
        PartnerFishClass* partner = pond->FishPartner();
        partner->SetXY(pond->Fish()->x() - 40.0f, pond->Fish()->y());
        pond->MateWithMe(partner);
        return pond->IsMating();
    }

    // The prey pools live for the run: they go with this engine.
    ~HeaviestPond()
    {
        game->ScreenPond(nullptr);
        engine::Destroy(pond->PondObject()->gameObject());
        PreyManagerClass::DestroyPools();
        MatingWheelClass::Dispose();
        engine.Step(0.02);
        AssetBundles::AssetBundleManager::Reset();
    }

    void Frame()
    {
        // A tap every second, the finger lifted the frame after.
        engine::InputState& input = engine.systems().input;
        if (frame % 50 == 0)
        {
            const auto& tap = kTaps[static_cast<std::size_t>(frame / 50) % kTaps.size()];
            const engine::Vector3 screen = pond->MainCamera()->WorldToScreenPoint({tap[0], tap[1], 0.0f});
            input.FingerDown(0, {screen.x, screen.y});
        }
        else if (frame % 50 == 1)
            input.FingerUp(0);
        ++frame;
        engine.Step(0.02);
        pond->FrameUpdate();
    }

    // Grows with every bite: each prey gives experience.
    int32_t Bites() const { return koi->Xp(); }

    std::size_t PreyInPond() const
    {
        const auto* prey = pond->PreyManager() ? pond->PreyManager()->InUsePreys() : nullptr;
        return prey ? prey->size() : 0;
    }
};

void PondFrame(benchmark::State& state)
{
    HeaviestPond pond;
    // The pond fills with prey, one a pond tick, and every pooled prey has swum in it once.
    for (int i = 0; i < 20000; ++i)
        pond.Frame();
    // Every prey in view at once, for a frame: the engine's lists of running parts have room for all.
    for (PreyBaseClass* prey : *pond.pond->PreyManager()->InUsePreys())
        prey->gameObject()->SetActive(true);
    for (int i = 0; i < 200; ++i)
        pond.Frame();

    bench::TimeFramesWithEventsApart(
        state, [&] { pond.Frame(); }, [&] { return pond.Bites(); });
    state.counters["prey"] = static_cast<double>(pond.PreyInPond());
    state.counters["babies"] = static_cast<double>(pond.pond->BabyFish().size());
    state.counters["orbs"] = static_cast<double>(OrbClass::AllOrbs().size());
    state.counters["errors"] = static_cast<double>(pond.game->ReportedErrors().size());
}
BENCHMARK(PondFrame)->Unit(benchmark::kMicrosecond);

// The same pond while the koi and a partner circle on the mating wheel: 3 s of the wheel's turning,
// before it lays its egg (the wheel's sequence is a one-off, not a steady state).
void PondFrameOnTheMatingWheel(benchmark::State& state)
{
    HeaviestPond pond;
    for (int i = 0; i < 20000; ++i)
        pond.Frame();
    if (!pond.StartMating())
    {
        // Not a skip: the library's statistics crash when only some repetitions are skipped.
        bench::Fail(state, "no mating");
        for (auto _ : state)
        {
        }
        return;
    }
    // A second and a half on the wheel first: the routines it starts have taken their recycled memory.
    for (int i = 0; i < 75; ++i)
        pond.Frame();
    bench::TimeFramesWithEventsApart(
        state, [&] { pond.Frame(); }, [&] { return pond.Bites(); });
    state.counters["mating"] = pond.pond->IsMating() ? 1.0 : 0.0;
    state.counters["errors"] = static_cast<double>(pond.game->ReportedErrors().size());
}
BENCHMARK(PondFrameOnTheMatingWheel)->Unit(benchmark::kMicrosecond)->Iterations(150);

}  // namespace

KELPO_BENCHMARK_MAIN()
