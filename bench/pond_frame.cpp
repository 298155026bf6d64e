// One pond frame of the player's koi swimming under taps: the engine's frame, the koi's steering and
// swim animation, the damage frame, the tap marker and the camera. Reports the time per frame as a share
// of a 60 Hz frame (16.7 ms) and the heap allocations per steady-state frame (which must be zero).
#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "pond/ClickTapClass.h"
#include "pond/DamageFrameClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PondViewportClass.h"
#include "shell/GameClass.h"
#include "state/GeneticsClass.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>

namespace
{

// Taps around the pond's centre, inside its smallest swim radius.
constexpr std::array<std::array<float, 2>, 6> kTaps{
    {{0.0f, 300.0f}, {250.0f, -100.0f}, {-300.0f, -200.0f}, {-50.0f, 350.0f}, {320.0f, 200.0f}, {-200.0f, 0.0f}}};

struct Pond
{
    engine::Engine engine;
    GameClass game;
    PondClass pond;
    PlayerFishClass* fish = nullptr;
    ClickTapClass* marker = nullptr;
    lib::utils::Vec2 temp;
    int32_t lastTick = 0;
    int frame = 0;

    Pond()
    {
        game.SetGemsData(JSONNode::parse(R"({"1": [{"first": {"type": "prey", "id": [3], "count": 2},
                                                    "result": {"type": "portal", "id": 100}}]})"));
        engine::SceneObject* environment = engine::SceneObject::Create("Environment");
        pond.Environment(environment->AddComponent<EasyBehaviour>());
        engine::SceneObject* holder = engine::SceneObject::Create("PlayerFishHolder", environment->transform());
        pond.SetHolder(PondClass::eHolder::PlayerFish, holder->transform());
        marker = engine::SceneObject::Create("ClickTap", environment->transform())->AddComponent<ClickTapClass>();
        pond.ClickTap(marker);
        engine::SceneObject* damage = engine::SceneObject::Create("DamageFrame");
        damage->AddComponent<engine::Image>();
        damage->AddComponent<DamageFrameClass>();
        pond.MakePondCamera(570, 760);
        auto koi = std::make_shared<GeneticsClass>();
        koi->InitialiseFromSkin(3, 1, 2, 500);
        koi->SpeedAttribute() = Attribute(0, 10, 7);
        koi->AgilityAttribute() = Attribute(0, 10, 6);
        fish = pond.PutPlayerFishInPond(koi);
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
        lib::utils::Vec2* tapPoint = nullptr;
        if (marker->isActiveAndEnabled())
        {
            temp.Set(marker->x(), marker->y());
            tapPoint = &temp;
        }
        fish->FrameUpdate(dt, tick, tapPoint != nullptr, tapPoint, nullptr);
        pond.FrameUpdate_UpdateTheDamageFrame(false);
        marker->FrameUpdate(PondClass::GetCurrentTime());
        pond.FrameUpdate_UpdateTheCamera(dt);
    }
};

void PondFrame(benchmark::State& state)
{
    Pond pond;
    // Every tap of the cycle has been shown once: the steady state.
    for (int i = 0; i < 700; ++i)
        pond.Frame();

    const auto start = std::chrono::steady_clock::now();
    long long frames = 0;
    bench::TimeFramesWithoutAllocation(state,
                                       [&]
                                       {
                                           pond.Frame();
                                           ++frames;
                                       });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["share_of_16_7ms"] = frames ? seconds / double(frames) / 0.0167 : 0.0;
}
BENCHMARK(PondFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
