#pragma once
// The engine: one current instance (the last one constructed) that the static facades act on.
//
// Frame order of Step(dt): advance the clocks; input hook, then this frame's input; Start for new
// components; Update on every active and enabled behaviour in creation order; resume due routines in
// start order; state machines and clip animations; LateUpdate; particle systems and audio sources; end
// of frame (destroys, scene operations); draw (hook); routines waiting for the end of the frame.
#include "engine/AsyncOperation.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class Systems;

class Engine
{
public:
    using FrameHook = std::function<void(Engine&)>;

    Engine();  // becomes the current engine, with one empty loaded scene named "Main" as active scene
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return sCurrent; }
    // The current engine; throws EngineError when there is none.
    static Engine& Required()
    {
        if (!sCurrent) [[unlikely]]
            ThrowNoCurrentEngine();
        return *sCurrent;
    }
    void MakeCurrent();

    void Step(double dtSeconds);

    Clock& clock() { return _clock; }
    const Clock& clock() const { return _clock; }
    RandomSource& random() { return _random; }
    // Input, screen, animation, particles and audio of this engine.
    Systems& systems() { return *_systems; }

    // Application.
    bool isRunning() const { return _running; }
    bool isPaused() const { return _paused; }
    // Delivers OnApplicationPause to the awake behaviours of active objects when the state changes.
    void SetApplicationPaused(bool paused);
    // Delivers OnApplicationQuit once and clears the running flag.
    void Quit();
    // The game itself asked to end (Application::Quit), as against the window being closed.
    bool quitByApplication() const { return _quitByApplication; }
    void QuitByApplication()
    {
        if (_running)
            _quitByApplication = true;
        Quit();
    }
    // The platform text the game and its server use; the same as the device's.
    std::string platform = "Android";
    int targetFrameRate = -1;
    int sleepTimeout = -1;

    void SetInputHook(FrameHook hook) { _inputHook = std::move(hook); }
    void SetDrawHook(FrameHook hook) { _drawHook = std::move(hook); }

    // Inspection (tests and benchmarks).
    std::size_t liveRoutineCount() const;
    std::size_t objectCount() const { return _objects.size(); }

    // Loaded scenes in load order, then the persistent scene if it exists.
    template <class F>
    void ForEachLoadedScene(F&& f) const
    {
        for (const auto& s : _scenes)
            f(*s);
        if (_persistent)
            f(*_persistent);
    }

private:
    [[noreturn]] static void ThrowNoCurrentEngine();
    // Read on every facade call (Time, Screen, ...), so kept where the compiler can inline it.
    static void SetCurrent(Engine* engine)
    {
        sCurrent = engine;
        Time::sClock = engine ? &engine->_clock : nullptr;
    }
    inline static Engine* sCurrent = nullptr;

    friend class SceneObject;
    friend class Behaviour;
    friend class Transform;
    friend class SceneManager;
    friend class Templates;
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);
    friend SceneObject* Instantiate(const Template&, Transform*);
    friend void detail::SuspendEndOfFrame(detail::RoutineState*);
    friend void detail::SuspendSeconds(detail::RoutineState*, float, bool);
    friend void detail::SuspendOnRoutine(detail::RoutineState*, const std::shared_ptr<detail::RoutineState>&);

    struct SceneOp
    {
        bool load = true;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Additive;
        std::shared_ptr<AsyncOperation> op;
        int stage = 0;
    };

    SceneObject* NewObject(std::string name, Transform* parent, bool rect);
    void Attach(SceneObject* o, std::unique_ptr<Component> c);
    void RefreshTree(SceneObject* o, bool parentActive);
    void MarkTree(SceneObject* o, bool parentActive);
    void NotifyTree(SceneObject* o);
    void RefreshEnabled(Behaviour* b);
    void KillRoutinesOfInactiveHosts();
    void KillRoutinesOf(Behaviour* b);
    void KillRoutine(detail::RoutineState* s);
    Routine StartRoutineOn(Behaviour* host, Routine routine);
    void ResumeRoutine(detail::RoutineState* s);
    bool RoutineDue(detail::RoutineState* s);
    void ResumeEndOfFrameRoutines();
    void RequestDestroy(SceneObject* o);
    void RequestDestroy(Component* c);
    void DestroyObjectNow(SceneObject* o);
    void DestroyComponentNow(Component* c);
    void ForgetComponent(Component* c);
    void FreeTree(SceneObject* o);
    void DetachFromParentOrScene(SceneObject* o);
    void SetSceneRecursive(SceneObject* o, Scene* s);
    void BeginBuild(Scene* target);
    void EndBuild();
    void RunScenePhase();
    void ExecuteLoad(SceneOp& op);
    void ExecuteUnload(SceneOp& op);
    void UnloadNow(Scene* scene);
    void UnloadRoots(Scene* scene);
    Scene* PersistentScene();
    Scene* FindLoadedScene(std::string_view name) const;
    void CompactLists();
    template <class F>
    void Call(Behaviour* b, const char* what, F&& f);

    Clock _clock;
    RandomSource _random;
    std::unique_ptr<Systems> _systems;  // before the objects, whose teardown reaches it
    bool _running = true;
    bool _paused = false;
    bool _quitDelivered = false;
    bool _quitByApplication = false;
    bool _inStep = false;
    FrameHook _inputHook, _drawHook;

    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<Behaviour*> _behaviours;  // creation order; null once destroyed
    bool _behavioursHaveHoles = false;
    // The behaviours to call each frame, in creation order; one leaves its list (null until the lists are
    // compacted) once it shows that it has no Update or LateUpdate of its own.
    std::vector<Behaviour*> _updaters, _lateUpdaters;
    bool _updatersHaveHoles = false;
    std::vector<Behaviour*> _startQueue;
    std::vector<std::shared_ptr<detail::RoutineState>> _routines;  // start order
    // Set when a routine starts waiting for the end of the frame: without one the pass after the draw
    // need not look at every routine.
    bool _endOfFrameWaits = false;
    // Set when a listed routine ends, so that the end of the frame need not look at every routine.
    bool _routinesEnded = false;
    std::vector<Ref<SceneObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;

    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistent;
    Scene* _active = nullptr;
    std::vector<SceneOp> _sceneOps;
    std::map<std::string, SceneBuilder, std::less<>> _sceneBuilders;
    std::map<std::string, Template, std::less<>> _templates;

    int _buildDepth = 0;
    Scene* _buildScene = nullptr;
    std::vector<SceneObject*> _buildTouched;
};

// Application facade over the current engine.
class Application
{
public:
    static bool isPlaying() { return Engine::Required().isRunning(); }
    static const std::string& platform() { return Engine::Required().platform; }
    static int targetFrameRate() { return Engine::Required().targetFrameRate; }
    static void targetFrameRate(int value) { Engine::Required().targetFrameRate = value; }
    static int sleepTimeout() { return Engine::Required().sleepTimeout; }
    static void sleepTimeout(int value) { Engine::Required().sleepTimeout = value; }
    static void Quit() { Engine::Required().QuitByApplication(); }
};

template <class T>
T* FindObjectOfType(bool includeInactive)
{
    T* found = nullptr;
    Engine::Required().ForEachLoadedScene(
        [&](const Scene& s)
        {
            for (SceneObject* root : s.GetRootGameObjects())
            {
                if (found)
                    return;
                found = root->GetComponentInChildren<T>(includeInactive);
            }
        });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive)
{
    std::vector<T*> out;
    Engine::Required().ForEachLoadedScene(
        [&](const Scene& s)
        {
            for (SceneObject* root : s.GetRootGameObjects())
            {
                auto part = root->GetComponentsInChildren<T>(includeInactive);
                out.insert(out.end(), part.begin(), part.end());
            }
        });
    return out;
}

}  // namespace engine
