// The engine instance and its frame.
#include "engine/EngineInternal.h"
#include "engine/Systems.h"

#include <algorithm>

namespace engine
{

Engine::Engine() : _systems(std::make_unique<Systems>())
{
    auto main = std::unique_ptr<Scene>(new Scene("Main"));
    main->_loaded = true;
    // _active is a plain pointer to a scene that _scenes owns. It is taken before the move, which
    // empties main but leaves the scene at the same address.
    _active = main.get();
    _scenes.push_back(std::move(main));
    SetCurrent(this);
}

Engine::~Engine()
{
    // Tear down like an unload of every scene, so that OnDisable and OnDestroy run (components clear
    // their static instances there); the facades point at this engine meanwhile.
    Engine* previous = sCurrent;
    SetCurrent(this);
    // Scene operations still queued are dropped, not run.
    _sceneOps.clear();
    for (auto& s : _scenes)
        UnloadRoots(s.get());
    if (_persistent)
        UnloadRoots(_persistent.get());
    // Routines are killed while _objects still owns the scene objects, since a routine state
    // points to its host.
    for (auto& s : _routines)
        KillRoutine(s.get());
    _routines.clear();
    // Everything is marked dead before the first object is freed, so a destructor that checks
    // another object's life record finds alive false, whatever order the vector frees them in.
    for (auto& o : _objects)
    {
        o->life()->alive = false;
        for (auto& c : o->_components)
            c->life()->alive = false;
    }
    _objects.clear();
    // An engine that was not current hands the place back to the one that was. After the current
    // one goes there is none, and Time no longer points at the clock that dies with it.
    SetCurrent(previous == this ? nullptr : previous);
}

void Engine::ThrowNoCurrentEngine()
{
    throw EngineError("no current engine");
}

// Through SetCurrent this also points Time at this engine's clock.
void Engine::MakeCurrent()
{
    SetCurrent(this);
}

// Erases the entries that were only nulled while a walk by index might be under way, so Step calls
// it after its walks over these lists. Erasing this way keeps the remaining entries in creation
// order.
void Engine::CompactLists()
{
    if (_behavioursHaveHoles)
    {
        _behaviours.erase(std::remove(_behaviours.begin(), _behaviours.end(), nullptr), _behaviours.end());
        _behavioursHaveHoles = false;
    }
    if (_updatersHaveHoles)
    {
        _updaters.erase(std::remove(_updaters.begin(), _updaters.end(), nullptr), _updaters.end());
        _lateUpdaters.erase(std::remove(_lateUpdaters.begin(), _lateUpdaters.end(), nullptr), _lateUpdaters.end());
        _updatersHaveHoles = false;
    }
    // No flag tells of changes to the start queue, so it is filtered on each call.
    _startQueue.erase(std::remove_if(_startQueue.begin(), _startQueue.end(),
                                     [](Behaviour* b) { return b == nullptr || b->_started; }),
                      _startQueue.end());
    if (_routinesEnded)
    {
        // The list only shares ownership: a state that something else still holds outlives its
        // removal here.
        _routines.erase(std::remove_if(_routines.begin(), _routines.end(), [](const auto& s) { return s->finished; }),
                        _routines.end());
        _routinesEnded = false;
    }
}

namespace
{
// The walks below chase a pointer per entry to memory scattered over the heap; asking for the lines a few
// entries ahead lets those misses overlap with the calls. Entries already walked past may be null.
constexpr std::size_t kFarAhead = 16, kNearAhead = 8;

// A behaviour must be loaded before its transform's address can be read, hence two distances. At i
// = 0 with n = 20, entry 16 itself is requested and so is the transform of entry 8; from i = 4 on,
// the far request stops because i + 16 reaches n.
void PrefetchAhead(const std::vector<Behaviour*>& list, std::size_t i, std::size_t n)
{
    if (i + kFarAhead < n)
        __builtin_prefetch(list[i + kFarAhead]);
    if (i + kNearAhead < n)
        if (const Behaviour* b = list[i + kNearAhead])
            __builtin_prefetch(b->transform());
}

// The same two stages for routines: first the state, then the coroutine frame its handle points
// to, if it has one.
void PrefetchAhead(const std::vector<std::shared_ptr<detail::RoutineState>>& list, std::size_t i, std::size_t n)
{
    if (i + kFarAhead < n)
        __builtin_prefetch(list[i + kFarAhead].get());
    if (i + kNearAhead < n)
        if (void* frame = list[i + kNearAhead]->handle.address())
            __builtin_prefetch(frame);
}
}  // namespace

void Engine::Step(double dtSeconds)
{
    // A nested Step would compact lists that the outer frame is still walking by index.
    if (_inStep)
        throw EngineError("Step called from inside a frame");
    // Clears the flag on every way out, so an exception from a hook does not block the next Step.
    struct StepFlag
    {
        bool& flag;
        explicit StepFlag(bool& f) : flag(f) { flag = true; }
        ~StepFlag() { flag = false; }
    } stepFlag(_inStep);
    _clock.Advance(dtSeconds);
    const int frame = _clock.frameCount();
    if (_inputHook)
        _inputHook(*this);
    _systems->BeginFrame(*this);

    // Start, before the first Update each behaviour gets; behaviours enabled by a Start are started too.
    for (std::size_t i = 0; i < _startQueue.size(); ++i)
    {
        // Copied out of the vector, because Start may add to the queue and move its storage.
        Behaviour* b = _startQueue[i];
        if (!b || b->_started || !b->_enableCalled)
            continue;
        // Set before the call, so a Start that throws is logged once and not repeated; the
        // behaviour still goes on to get Update.
        b->_started = true;
        b->_startQueued = false;
        Call(b, "Start", [&] { b->Start(); });
    }
    // Entries skipped because _enableCalled is false stay queued for a later frame.
    _startQueue.erase(std::remove_if(_startQueue.begin(), _startQueue.end(),
                                     [](Behaviour* b) { return b == nullptr || b->_started; }),
                      _startQueue.end());

    // The length is fixed before the walk, so a behaviour appended during an Update waits for a
    // later frame.
    for (std::size_t i = 0, n = _updaters.size(); i < n; ++i)
    {
        PrefetchAhead(_updaters, i, n);
        Behaviour* b = _updaters[i];
        if (b && b->_started && b->_enableCalled)
        {
            Call(b, "Update", [&] { b->Update(); });
            if (!b->_hasUpdate)
            {
                b->_listedForUpdate = false;
                // Nulled, not erased, so that the remaining indices of this walk still fit.
                _updaters[i] = nullptr;
                _updatersHaveHoles = true;
            }
        }
    }

    for (std::size_t i = 0, n = _routines.size(); i < n; ++i)
    {
        PrefetchAhead(_routines, i, n);
        detail::RoutineState* s = _routines[i].get();
        // Comparing lastStepFrame with this frame's number rules out a second resume within one
        // frame.
        if (s->finished || s->running || s->lastStepFrame == frame)
            continue;
        // A next-frame wait is due at once; other waits are put to RoutineDue, which may throw.
        bool due = s->wait == detail::WaitKind::NextFrame;
        if (!due)
            try
            {
                due = RoutineDue(s);
            }
            catch (const std::exception& e)
            {
                Log::Error("exception in routine condition on " + Describe(s->host) + ": " + e.what());
                // Ending the routine keeps a broken condition from throwing and logging again
                // every frame.
                KillRoutine(s);
                continue;
            }
        if (due)
            ResumeRoutine(s);
    }
    _systems->Animate(*this);

    for (std::size_t i = 0, n = _lateUpdaters.size(); i < n; ++i)
    {
        PrefetchAhead(_lateUpdaters, i, n);
        Behaviour* b = _lateUpdaters[i];
        if (b && b->_started && b->_enableCalled)
        {
            Call(b, "LateUpdate", [&] { b->LateUpdate(); });
            if (!b->_hasLateUpdate)
            {
                b->_listedForLateUpdate = false;
                _lateUpdaters[i] = nullptr;
                _updatersHaveHoles = true;
            }
        }
    }
    _systems->Simulate(*this);

    // End of frame: destroys, then scene operations.
    for (std::size_t i = 0; i < _destroyComponents.size(); ++i)
        if (Component* c = _destroyComponents[i].get())
            DestroyComponentNow(c);
    // The loop above re-reads the size, so components queued by a destroy are handled before this
    // clear.
    _destroyComponents.clear();
    for (std::size_t i = 0; i < _destroyObjects.size(); ++i)
        if (SceneObject* o = _destroyObjects[i].get())
            DestroyObjectNow(o);
    _destroyObjects.clear();
    RunScenePhase();
    CompactLists();

    if (_drawHook)
        _drawHook(*this);
    ResumeEndOfFrameRoutines();
}

void Engine::SetApplicationPaused(bool paused)
{
    if (paused == _paused)
        return;
    // Set before the calls, so a callback that asks isPaused gets the new state.
    _paused = paused;
    for (std::size_t i = 0, n = _behaviours.size(); i < n; ++i)
    {
        Behaviour* b = _behaviours[i];
        if (b && b->_awoken && b->gameObject()->activeInHierarchy())
            Call(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
    }
}

void Engine::Quit()
{
    _running = false;
    if (_quitDelivered)
        return;
    // Set before the calls, so a Quit from inside OnApplicationQuit returns early instead of
    // starting a second round.
    _quitDelivered = true;
    for (std::size_t i = 0, n = _behaviours.size(); i < n; ++i)
    {
        Behaviour* b = _behaviours[i];
        // Unlike the pause message, this one also reaches behaviours on inactive objects.
        if (b && b->_awoken)
            Call(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
    }
}

}  // namespace engine
