// One engine frame over 2,000 objects with an updating behaviour each and 500 live routines; then the same
// frame with 200 objects playing clips with events, 20 particle systems at their maximum and 20 audio
// sources beside them; and the idle ads facade, alone and under the watched-video popup. Each reports the
// time per frame, its share of a 16.7 ms frame budget, and the heap allocations per steady-state frame
// (which must be zero).
#include "AllocationCounter.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "popups/PopupVideoAdWatchedClass.h"
#include "scenes/VideoAdWatchedScene.h"
#include "services/AdsManager.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace
{

// The walk wraps, so a run of any length keeps x between 0 and about 10 while every frame still
// writes a new position. At speed 1 and a delta of 0.02 s, x grows by 0.02 a frame and goes back
// to 0 after about 500 frames.
struct Mover : engine::Behaviour
{
    float speed = 1.0f;
    void Update() override
    {
        engine::Vector3 p = transform()->localPosition();
        p.x += speed * engine::Time::deltaTime();
        if (p.x > 10)
            p.x = 0;
        transform()->localPosition(p);
    }
};

// An endless routine that works the transform's scale and then waits in one of three ways, chosen
// by kind % 3. With kinds 0 to 499 that makes 167 routines waiting a frame, 167 waiting on time
// and 166 waiting on a condition. The transform is held by pointer, so it has to outlive the
// routine.
engine::Routine Pulse(engine::Transform* t, int kind)
{
    // Every branch of the switch awaits something, so each pass gives control back to the engine.
    // A branch without an await would spin here and hang the frame.
    for (;;)
    {
        engine::Vector3 s = t->localScale();
        s.y = s.y > 1.5f ? 1.0f : s.y + 0.01f;
        t->localScale(s);
        switch (kind % 3)
        {
        case 0:
            co_await engine::NextFrame{};
            break;
        case 1:
            // The wait is two and a half steps of 0.02 s, so these routines sit idle on some
            // frames and resume on others.
            co_await engine::WaitForSeconds(0.05f);
            break;
        default:
            // Mover keeps x at 0 or above, so the condition holds whenever it is tested. What is
            // measured is the cost of testing it, not a long wait.
            co_await engine::WaitUntil([t] { return t->localPosition().x >= 0; });
            break;
        }
    }
}

// Counts the clip events it receives.
struct Beat : engine::Behaviour
{
    int beats = 0;
    void OnBeat() { ++beats; }
    // Adds the tag's length, so "tail" counts 4 and one full pass of the clip, with its one
    // OnBeat, adds 5.
    void OnTagged(const std::string& tag) { beats += int(tag.size()); }
};

// Gives all 2,000 objects a Mover and starts a Pulse on the first 500. Each routine is started on
// the Mover whose transform it changes, so both work on the same object. The callers create their
// engine before calling this.
void AddMoversAndRoutines(engine::SceneObject* root)
{
    std::vector<Mover*> movers;
    for (int i = 0; i < 2000; ++i)
    {
        auto* o = engine::SceneObject::Create("o", root->transform());
        movers.push_back(o->AddComponent<Mover>());
    }
    for (int i = 0; i < 500; ++i)
        movers[static_cast<std::size_t>(i)]->StartRoutine(Pulse(movers[static_cast<std::size_t>(i)]->transform(), i));
}

void AddAnimatedParticlesAndAudio(engine::SceneObject* root)
{
    // The benchmark library may call a benchmark function several times while it settles on an
    // iteration count. The static makes the event names register once per process, however often
    // this runs.
    static const bool registered = []
    {
        engine::RegisterAnimationEvent("OnBeat", &Beat::OnBeat);
        engine::RegisterAnimationEvent("OnTagged", &Beat::OnTagged);
        return true;
    }();
    (void)registered;
    auto clip = std::make_shared<engine::AnimationClip>("Swim", 0.5f, engine::WrapMode::Loop);
    // The height starts and ends at 0, so it loops without a jump; the rotation and scale below
    // end away from where they start and snap back on each loop.
    clip->Curve("", engine::AnimatedProperty::PositionY).Key(0, 0).Key(0.25f, 1).Key(0.5f, 0);
    clip->Curve("", engine::AnimatedProperty::RotationZ).Key(0, -10).Key(0.5f, 10);
    clip->Curve("", engine::AnimatedProperty::ScaleX).Key(0, 1).Key(0.5f, 1.2f);
    clip->AddEvent(0.1f, "OnBeat");
    clip->AddEvent(0.4f, "OnTagged", "tail");
    for (int i = 0; i < 200; ++i)
    {
        auto* o = engine::SceneObject::Create("animated", root->transform());
        o->AddComponent<Beat>();
        auto* anim = o->AddComponent<engine::Animation>();
        anim->AddClip(clip);
        anim->Play("Swim");
        // Spreads the starting times from 0 to 0.4975 s, just inside the 0.5 s clip. A pass lasts
        // 25 steps of 0.02 s, so about 8 of the 200 objects reach a given event in one frame
        // instead of all of them together.
        anim->GetState("Swim")->time(0.0025f * float(i));
    }
    for (int i = 0; i < 20; ++i)
    {
        auto* o = engine::SceneObject::Create("particles", root->transform());
        auto* ps = o->AddComponent<engine::ParticleSystem>();
        ps->maxParticles(500);
        ps->rateOverTime = 2000;  // far more than dies: the system stays at its maximum
        // With 500 places and lives of at least a second, about 500 particles a second can die at
        // most, a quarter of what is emitted.
        ps->startLifetime = {1, 2};
        ps->startSpeed = {1, 3};
        ps->gravityModifier = 0.1f;
        ps->shapeRadius = 5;
        ps->Play();
    }
    auto sound = std::make_shared<engine::AudioClip>();
    sound->name = "loop";
    sound->length = 1.5f;
    for (int i = 0; i < 20; ++i)
    {
        auto* source = engine::SceneObject::Create("speaker", root->transform())->AddComponent<engine::AudioSource>();
        source->clip = sound;
        // Without looping, the 1.5 s sound would end within the 2 s warm-up and the timed frames
        // would have no playing sources.
        source->loop = true;
        source->Play();
    }
}

// Warms the scene up, times it and sets the counters shared by the benchmarks here. The ads
// manager is borrowed and may be null; when given, it is updated after the services' answers are
// pumped and before the engine steps, so it sees an answer in the frame it arrives.
void TimeFrames(benchmark::State& state, engine::Engine& engine, bool inPumpStandIns = false,
                AdsManager* inAds = nullptr)
{
    const auto frame = [&engine, inPumpStandIns, inAds]
    {
        if (inPumpStandIns)
            platform::Services::PumpAnswers();
        if (inAds)
            inAds->FrameUpdate(true);
        engine.Step(0.02);
    };
    // 100 steps of 0.02 s make 2 s, four passes of the half-second clip. Allocations made on first
    // use fall here, before the counted frames.
    for (int i = 0; i < 100; ++i)
        frame();  // reach the steady state (full particle systems, every clip past its events)
    const auto start = std::chrono::steady_clock::now();
    bench::TimeFramesWithoutAllocation(state, frame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = double(state.iterations());
    // The time is taken around the whole timing call and shared among its iterations, so 835
    // microseconds a frame gives 0.05. The test avoids dividing by zero when no iteration ran.
    state.counters["budget_share"] = frames > 0 ? seconds / frames / 0.0167 : 0.0;
    // Pulse has no end, so its 500 routines should still be counted here; a lower number means
    // some have stopped.
    state.counters["live_routines"] = double(engine.liveRoutineCount());
}

void EngineFrame(benchmark::State& state)
{
    engine::Engine engine;
    AddMoversAndRoutines(engine::SceneObject::Create("root"));
    TimeFrames(state, engine);
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the vendor services' stand-ins made, answered and idle: their pump costs nothing.
void EngineFrameWithStandIns(benchmark::State& state)
{
    platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
    platform::Services::Social().IsLoggedIn();
    // The callbacks are empty because only the traffic matters: the answers are taken up by the
    // pump during the warm-up, leaving the timed frames with an idle one.
    platform::Services::Games().SignIn(true, [](platform::GamesService::SignInStatus) {});
    platform::Services::Consent().UpdateConsentInfo([](const std::string&) {});
    platform::Services::Ads().Initialize({});
    platform::Services::AnalyticsService().CheckAndFixDependencies([](platform::Analytics::DependencyStatus) {});
    platform::Services::Notifications().Permission();
    platform::Services::Share();
    engine::Engine engine;
    AddMoversAndRoutines(engine::SceneObject::Create("root"));
    TimeFrames(state, engine, true);
    platform::Services::Reset();
}
BENCHMARK(EngineFrameWithStandIns)->Unit(benchmark::kMicrosecond);

// The same frame with the ads facade idle, its rewarded video loaded: its frame update costs nothing.
void EngineFrameWithIdleAds(benchmark::State& state)
{
    platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
    engine::Engine engine;
    AddMoversAndRoutines(engine::SceneObject::Create("root"));
    {
        // The inner scope destroys the manager before the static Dispose and the services' Reset
        // below, while the engine is still alive.
        AdsManager ads;
        ads.Initialize("bench|freePearls",
                       {{"AdMobAppId", std::string("app")}, {"AdMobRewardVideoUnitIdAndroid", std::string("video")}},
                       {});
        TimeFrames(state, engine, true, &ads);
        // Checked after the frames, since the video loads through the answers pumped in them. A
        // failure marks the run as an error instead of reporting a facade that was still loading
        // as an idle one.
        if (!ads.RewardVideoAvailable())
            state.SkipWithError("the rewarded video never loaded");
    }
    AdsManager::Dispose();
    platform::Services::Reset();
}
BENCHMARK(EngineFrameWithIdleAds)->Unit(benchmark::kMicrosecond);

// The same frame with the thanks for a watched video on screen, its glow turning.
void EngineFrameWithVideoRewardPopup(benchmark::State& state)
{
    platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
    engine::Engine engine;
    AddMoversAndRoutines(engine::SceneObject::Create("root"));
    engine::SceneObject* holder = engine::SceneObject::CreateUI("Popups");
    scenes::BuildVideoAdWatchedPopup(holder->transform());
    auto* popup = holder->GetComponentInChildren<PopupVideoAdWatchedClass>(true);
    {
        AdsManager ads;
        ads.Initialize("bench|freePearls",
                       {{"AdMobAppId", std::string("app")}, {"AdMobRewardVideoUnitIdAndroid", std::string("video")}},
                       {});
        popup->Show(PopupVideoAdWatchedClass::DEFAULT_FADE_IN_TIME);
        TimeFrames(state, engine, true, &ads);
        // The fade-in has the 2 s warm-up to finish. The check rejects a run whose popup was
        // hidden or still partly transparent at the end, as its time would not be that of a popup
        // on screen.
        if (!popup->gameObject()->activeSelf() || popup->Alpha() < 1.0f)
            state.SkipWithError("the popup is not on screen");
    }
    AdsManager::Dispose();
    platform::Services::Reset();
}
BENCHMARK(EngineFrameWithVideoRewardPopup)->Unit(benchmark::kMicrosecond);

// Uses the same movers and routines as EngineFrame, so the difference between the two times is the
// cost of the animations, particles and audio.
void EngineFrameWithAnimationParticlesAndAudio(benchmark::State& state)
{
    engine::Engine engine;
    auto* root = engine::SceneObject::Create("root");
    AddMoversAndRoutines(root);
    AddAnimatedParticlesAndAudio(root);
    TimeFrames(state, engine);
}
BENCHMARK(EngineFrameWithAnimationParticlesAndAudio)->Unit(benchmark::kMicrosecond);

}  // namespace

KELPO_BENCHMARK_MAIN()
