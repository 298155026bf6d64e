// One pond frame with fifty prey of mixed kinds around the player's koi swimming under taps, and the full
// floor (decorations, symbols, bubbles, floor and caustics): the engine's frame, the koi, the prey step
// (and the prey tick every 500 ms of pond time), the floor, the damage frame, the tap marker and the
// camera. Reports the time per frame as a share of a 60 Hz frame (16.7 ms, goal at most 1 %), the heap
// allocations per steady-state frame (which must be zero) and, apart, those of the frames with a bite.
#include "AllocationCounter.h"
#include "PondPreyBench.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "pond/ClickTapClass.h"
#include "pond/DamageFrameClass.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/FloorTexturedClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PondFloorContext.h"
#include "pond/PondViewportClass.h"
#include "pond/WaterCausticClass.h"
#include "scenes/PondFloorTemplates.h"
#include "shell/GameClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GeneticsClass.h"

#include <array>
#include <benchmark/benchmark.h>

namespace
{

// Taps around the pond's centre, inside its smallest swim radius.
constexpr std::array<std::array<float, 2>, 6> kTaps{
    {{0.0f, 300.0f}, {250.0f, -100.0f}, {-300.0f, -200.0f}, {-50.0f, 350.0f}, {320.0f, 200.0f}, {-200.0f, 0.0f}}};

// What the floor reads of the pond.
class FloorOfPond : public PondFloorContext
{
public:
    explicit FloorOfPond(PondClass& inPond) : _pond(inPond) {}
    std::optional<int32_t> PlayerFishId() const override { return 4242; }
    std::optional<engine::Vector2> PlayerFishPosition() const override
    {
        const PlayerFishClass* fish = _pond.Fish();
        return fish ? std::optional<engine::Vector2>({fish->x(), fish->y()}) : std::nullopt;
    }
    int32_t PondSizeIndex() const override { return _pond.PondSizeIndex(); }
    int32_t WorldMoveLimit() const override { return _pond.WorldMoveLimit(); }
    bool IsExpanding() const override { return false; }
    float Width() const override { return _pond.Width(); }
    float Height() const override { return _pond.Height(); }
    engine::Vector2 CameraPosition() const override
    {
        const engine::Vector3 p = _pond.MainCamera()->transform()->localPosition();
        return {p.x, p.y};
    }
    engine::Transform* GetHolder(eHolder inKey) const override { return _pond.GetHolder(inKey); }

private:
    PondClass& _pond;
};

class NoPanels : public TemplateInstantiator
{
public:
    NoPanels() { Obj = this; }
    ~NoPanels() override { Obj = nullptr; }
    engine::SceneObject* MakeInfoPanel() override { return nullptr; }
};

struct Pond
{
    engine::Engine engine;
    GameClass game;
    PondClass pond;
    NoPanels panels;
    PlayerFishClass* fish = nullptr;
    std::shared_ptr<GeneticsClass> koi;
    ClickTapClass* marker = nullptr;
    std::unique_ptr<FloorOfPond> floorContext;
    std::unique_ptr<DecoratorManagerClass> decorations;
    std::unique_ptr<bench::DecoratorPlants> plants;
    FloorTexturedClass* floor = nullptr;
    WaterCausticClass* caustics = nullptr;
    bench::PondPrey prey;
    lib::utils::Vec2 temp;
    lib::utils::Vec2 fishPosition;
    int32_t lastTick = 0;
    int32_t nextPreyTick = 0;
    int frame = 0;

    Pond()
    {
        game.SetGemsData(JSONNode::parse(bench::kMixedPreyGems));
        engine::SceneObject* environment = engine::SceneObject::Create("Environment");
        pond.Environment(environment->AddComponent<EasyBehaviour>());
        using H = PondClass::eHolder;
        for (H key : {H::Symbol, H::Rock, H::Plant, H::Flower, H::Treasure, H::Bubble, H::Prey, H::MiddlePlant,
                      H::PlayerFish, H::Stickies, H::TopPlant})
            pond.SetHolder(key, engine::SceneObject::Create("Holder", environment->transform())->transform());
        marker = engine::SceneObject::Create("ClickTap", environment->transform())->AddComponent<ClickTapClass>();
        pond.ClickTap(marker);
        engine::SceneObject* camera = engine::SceneObject::Create("MainCamera");
        camera->transform()->localPosition({0, 0, -10});
        pond.MainCamera(camera->AddComponent<engine::Camera>());
        engine::SceneObject* damage = engine::SceneObject::Create("DamageFrame");
        damage->AddComponent<engine::Image>();
        damage->AddComponent<DamageFrameClass>();
        pond.ViewSize(570, 760);
        pond.MakePondCamera(570, 760);
        pond.PondSizeIndex(1);
        koi = std::make_shared<GeneticsClass>();
        koi->InitialiseFromSkin(3, 1, 2, 500);
        koi->SpeedAttribute() = Attribute(0, 10, 7);
        koi->AgilityAttribute() = Attribute(0, 10, 6);
        fish = pond.PutPlayerFishInPond(koi);
        // Its boosts and any number of clinging stickies.
        fish->Effects()->Reserve(64);

        scenes::RegisterPondFloorTemplates();
        floorContext = std::make_unique<FloorOfPond>(pond);
        engine::Instantiate("PondBubbles", pond.GetHolder(H::Bubble));
        decorations = std::make_unique<DecoratorManagerClass>();
        decorations->InitialisePools();
        decorations->PondStart();
        floor = engine::Instantiate("PondFloor")->GetComponent<FloorTexturedClass>();
        caustics = engine::Instantiate("WaterCaustics")->GetComponent<WaterCausticClass>();
        plants = std::make_unique<bench::DecoratorPlants>(*decorations);
        prey.Start(engine, game, 50);
    }

    void Frame()
    {
        // A new tap every two seconds; the marker hides when the koi arrives.
        if (frame % 100 == 0)
        {
            const auto& tap = kTaps[static_cast<std::size_t>(frame / 100) % kTaps.size()];
            marker->Show(tap[0], tap[1]);
        }
        ++frame;
        engine.Step(0.02);
        const int32_t tick = PondClass::GetCurrentTime();
        if (lastTick == 0)
            lastTick = tick;
        const float dt = static_cast<float>(tick - lastTick) / 1000.0f;
        lastTick = tick;
        if (dt == 0.0f)
            return;
        if (tick >= nextPreyTick)
        {
            prey.Tick();
            nextPreyTick = tick + 500;
        }
        lib::utils::Vec2* tapPoint = nullptr;
        if (marker->isActiveAndEnabled())
        {
            temp.Set(marker->x(), marker->y());
            tapPoint = &temp;
        }
        fish->FrameUpdate(dt, tick, tapPoint != nullptr, tapPoint, nullptr);
        prey.Frame(dt, tick, fish);
        fishPosition.Set(fish->x(), fish->y());
        floor->FrameUpdate(dt, tick);
        caustics->FrameUpdate(dt, tick);
        decorations->PondUpdate(dt, tick, fishPosition);
        pond.FrameUpdate_UpdateTheDamageFrame(false);
        marker->FrameUpdate(PondClass::GetCurrentTime());
        pond.FrameUpdate_UpdateTheCamera(dt);
    }
};

void PondPreyFrame(benchmark::State& state)
{
    auto pond = std::make_unique<Pond>();
    // Every tap of the cycle shown twice: the pools, the floor and the prey are warm.
    for (int i = 0; i < 1400; ++i)
        pond->Frame();

    // Every prey gives experience: a frame in which it grew had a bite.
    bench::TimeFramesWithEventsApart(
        state, [&] { pond->Frame(); }, [&] { return pond->koi->Xp(); });
    state.counters["prey"] = pond->prey.Count();
}
BENCHMARK(PondPreyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

KELPO_BENCHMARK_MAIN()
