// Routines: starting, waiting, resuming and ending them.
#include "engine/EngineInternal.h"

#include <cmath>
#include <exception>
#include <string>

namespace engine
{

Routine Behaviour::StartRoutine(Routine routine)
{
    return gameObject()->engine().StartRoutineOn(this, std::move(routine));
}

// Ignores an empty handle and a routine that has not started, has ended or runs on another
// behaviour.
void Behaviour::StopRoutine(const Routine& routine)
{
    auto* s = routine.state().get();
    if (!s || !s->started || s->finished || s->host != this)
        return;
    gameObject()->engine().KillRoutine(s);
}

void Behaviour::StopAllRoutines()
{
    gameObject()->engine().KillRoutinesOf(this);
}

namespace detail
{

RoutineState::~RoutineState()
{
    // Covers a routine that was created but never started. The paths that end a routine set the
    // handle to null, so its frame is not destroyed twice.
    if (handle)
        handle.destroy();
}

void SuspendEndOfFrame(RoutineState* s)
{
    s->wait = WaitKind::EndOfFrame;
    // Without this flag ResumeEndOfFrameRoutines returns before looking at any routine.
    s->engine->_endOfFrameWaits = true;
}

void SuspendSeconds(RoutineState* s, float seconds, bool realTime)
{
    // Negated so that NaN, which fails every comparison, also becomes a wait of one frame.
    if (!(seconds > 0))
    {
        s->wait = WaitKind::NextFrame;
        return;
    }
    const Clock& c = s->engine->clock();
    s->wait = realTime ? WaitKind::RealTime : WaitKind::GameTime;
    // Saturates: an endless or huge wait never wraps round into one that is already over.
    s->wakeAt = AddMicros(realTime ? c.realtimeMicros() : c.timeMicros(), SecondsToMicros(seconds));
}

void SuspendOnRoutine(RoutineState* s, const std::shared_ptr<RoutineState>& target)
{
    s->wait = WaitKind::NextFrame;
    if (!target)
        return;
    // Starting the target runs its first step right here, inside the waiting routine's suspension.
    // If it ends in that step, or is refused because the host is inactive, it is already marked
    // finished and RoutineDue reports the waiter as due at its next check.
    if (!target->started)
    {
        Routine r(target);
        s->engine->StartRoutineOn(s->host, r);
    }
    s->wait = WaitKind::Routine;
    s->awaitedRoutine = target;
}

void RoutineFailed(RoutineState* s)
{
    std::string where = s && s->host ? " on " + Describe(s->host) : std::string();
    try
    {
        // Rethrows the exception being handled, so this may only be called from within a handler,
        // as unhandled_exception does. The coroutine then reaches its final suspend point and
        // ResumeRoutine ends it as usual.
        throw;
    }
    catch (const std::exception& e)
    {
        Log::Error("exception in routine" + where + ": " + e.what());
    }
    catch (...)
    {
        Log::Error("exception in routine" + where);
    }
}

}  // namespace detail

Routine Engine::StartRoutineOn(Behaviour* host, Routine routine)
{
    auto s = routine.state();
    if (!s)
        return routine;
    if (s->started)
    {
        Log::Error("routine started twice on " + Describe(host));
        return routine;
    }
    // Set before the host is checked, so a routine refused below counts as ended and cannot be
    // started again.
    s->started = true;
    if (!host->gameObject()->activeInHierarchy() || host->gameObject()->_dying)
    {
        Log::Warning("routine not started: object " + Describe(host) + " is inactive");
        s->finished = true;
        if (s->handle)
        {
            s->handle.destroy();
            s->handle = nullptr;
        }
        return routine;
    }
    s->host = host;
    s->engine = this;
    // Listed before its first step, so that a StopAllRoutines called within that step finds it.
    _routines.push_back(s);
    ResumeRoutine(s.get());
    return routine;
}

void Engine::ResumeRoutine(detail::RoutineState* s)
{
    s->running = true;
    s->lastStepFrame = _clock.frameCount();
    // The old wait is cleared before resuming because the step stores its next one in the same
    // fields; clearing afterwards would erase it. The predicate's context points into the
    // coroutine frame and is not valid once the step moves on.
    const detail::WaitKind was = s->wait;
    s->wait = detail::WaitKind::None;
    if (was == detail::WaitKind::Predicate)
        s->pred = nullptr;
    else if (was == detail::WaitKind::Routine || was == detail::WaitKind::Operation)
    {
        s->awaitedRoutine.reset();
        s->awaitedOperation.reset();
        s->awaitedOperationRaw = nullptr;
    }
    s->handle.resume();
    s->running = false;
    // A routine stopped during its own step runs on to its next suspension and is destroyed here,
    // whatever wait it has just set.
    if (s->handle.done() || s->stopRequested)
    {
        s->finished = true;
        _routinesEnded = true;
        s->handle.destroy();
        s->handle = nullptr;
    }
}

void Engine::KillRoutine(detail::RoutineState* s)
{
    if (s->finished)
        return;
    // A frame must not be destroyed while its code is executing, so the request is left for
    // ResumeRoutine.
    if (s->running)
    {
        s->stopRequested = true;
        return;
    }
    s->finished = true;
    _routinesEnded = true;
    s->awaitedRoutine.reset();
    s->awaitedOperation.reset();
    if (s->handle)
    {
        // Destroying the frame runs the destructors of its locals, which may call back into the
        // engine; by then the routine is marked finished and holds no handle, so a second kill
        // does nothing.
        auto h = s->handle;
        s->handle = nullptr;
        h.destroy();
    }
}

void Engine::KillRoutinesOf(Behaviour* b)
{
    // Goes by index because those destructors may start routines and so grow the list during the
    // loop.
    for (std::size_t i = 0; i < _routines.size(); ++i)
        if (_routines[i]->host == b)
            KillRoutine(_routines[i].get());
}

void Engine::KillRoutinesOfInactiveHosts()
{
    for (std::size_t i = 0; i < _routines.size(); ++i)
    {
        auto* s = _routines[i].get();
        if (!s->finished && !s->host->gameObject()->activeInHierarchy())
            KillRoutine(s);
    }
}

bool Engine::RoutineDue(detail::RoutineState* s)
{
    using detail::WaitKind;
    switch (s->wait)
    {
    case WaitKind::EndOfFrame:
        return false;  // resumed after the draw
    case WaitKind::GameTime:
        // wakeAt is a point on the clock, not a countdown: a wait due at 2,500,000 ends on the
        // first check that reads that much or more.
        return _clock.timeMicros() >= s->wakeAt;
    case WaitKind::RealTime:
        return _clock.realtimeMicros() >= s->wakeAt;
    case WaitKind::Predicate:
        // predWanted is true for WaitUntil and false for WaitWhile, so one comparison serves both.
        return s->pred(s->predContext) == s->predWanted;
    case WaitKind::Routine:
        return !s->awaitedRoutine || s->awaitedRoutine->finished;
    case WaitKind::Operation:
        return !s->awaitedOperationRaw || s->awaitedOperationRaw->isDone();
    default:
        return true;
    }
}

std::size_t Engine::liveRoutineCount() const
{
    std::size_t n = 0;
    for (const auto& s : _routines)
        n += !s->finished;
    return n;
}

void Engine::ResumeEndOfFrameRoutines()
{
    // Routines that wait again for the end of the frame, or start during this pass, wait for the next one.
    if (!_endOfFrameWaits)
        return;
    // Cleared before the loop, so that a routine waiting again during the pass sets it for the
    // next frame. The count is taken once, which leaves out routines appended meanwhile.
    _endOfFrameWaits = false;
    for (std::size_t i = 0, n = _routines.size(); i < n; ++i)
    {
        detail::RoutineState* s = _routines[i].get();
        if (!s->finished && !s->running && s->wait == detail::WaitKind::EndOfFrame)
            ResumeRoutine(s);
    }
}

}  // namespace engine
