#pragma once
// Timed routines: C++20 coroutines resumed by the engine once a frame, or when what they wait for is done.
//
//   engine::Routine Blink(Image* image) {
//       for (;;) { image->enabled(!image->enabled()); co_await engine::WaitForSeconds(0.5f); }
//   }
//   Routine r = behaviour->StartRoutine(Blink(image));   // runs the first step at once
//   behaviour->StopRoutine(r);
#include "engine/AsyncOperation.h"
#include "engine/RoutinePool.h"

#include <coroutine>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine
{

class Behaviour;
class Engine;

namespace detail
{
enum class WaitKind : unsigned char
{
    None,
    NextFrame,
    GameTime,
    RealTime,
    Predicate,
    Routine,
    Operation,
    EndOfFrame
};

struct RoutineState
{
    // What the frame's walk reads of every routine comes first, within the block's first cache line (after
    // the shared count in front of it).
    std::coroutine_handle<> handle;
    std::int64_t wakeAt = 0;
    Engine* engine = nullptr;  // the host's, kept so that a wait needs no walk to it
    Behaviour* host = nullptr;
    int lastStepFrame = -1;
    WaitKind wait = WaitKind::None;
    bool predWanted = true;
    bool started = false;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    // Read only by the waits that need them.
    bool (*pred)(void*) = nullptr;
    void* predContext = nullptr;
    std::shared_ptr<RoutineState> awaitedRoutine;
    std::shared_ptr<AsyncOperation> awaitedOperation;
    const AsyncOperation* awaitedOperationRaw = nullptr;

    RoutineState() = default;
    RoutineState(const RoutineState&) = delete;
    RoutineState& operator=(const RoutineState&) = delete;
    ~RoutineState();
};

// The most common wait, kept inline.
inline void SuspendNextFrame(RoutineState* s)
{
    s->wait = WaitKind::NextFrame;
}
void SuspendEndOfFrame(RoutineState* s);
void SuspendSeconds(RoutineState* s, float seconds, bool realTime);
void SuspendOnRoutine(RoutineState* s, const std::shared_ptr<RoutineState>& target);
void RoutineFailed(RoutineState* s);

// Checks the condition once a frame from the next frame on, resuming when it reads inWanted.
template <class F>
void SuspendOnCondition(RoutineState* s, F* inCondition, bool inWanted)
{
    SuspendNextFrame(s);
    s->wait = WaitKind::Predicate;
    s->pred = [](void* c) { return static_cast<bool>((*static_cast<F*>(c))()); };
    s->predContext = inCondition;
    s->predWanted = inWanted;
}
}  // namespace detail

class Routine
{
public:
    struct promise_type
    {
        detail::RoutineState* state = nullptr;
        static void* operator new(std::size_t inSize) { return detail::AllocateRoutineBlock(inSize); }
        static void operator delete(void* inFrame, std::size_t inSize) noexcept
        {
            detail::FreeRoutineBlock(inFrame, inSize);
        }
        Routine get_return_object()
        {
            auto s = std::allocate_shared<detail::RoutineState>(detail::RoutineBlockAllocator<detail::RoutineState>{});
            s->handle = std::coroutine_handle<promise_type>::from_promise(*this);
            state = s.get();
            return Routine(std::move(s));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { detail::RoutineFailed(state); }
    };

    Routine() = default;

    bool valid() const { return _state != nullptr; }
    bool started() const { return _state && _state->started; }
    // Started and not yet ended (by finishing, being stopped, failing or losing its host).
    bool isRunning() const { return _state && _state->started && !_state->finished; }
    bool done() const { return _state && _state->finished; }

    friend bool operator==(const Routine& a, const Routine& b) { return a._state == b._state; }

    // Waits until this routine has ended; a routine not started yet is first started on the awaiting
    // routine's host.
    auto operator co_await() const
    {
        struct Awaiter
        {
            std::shared_ptr<detail::RoutineState> target;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h)
            {
                detail::SuspendOnRoutine(h.promise().state, target);
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{_state};
    }

    const std::shared_ptr<detail::RoutineState>& state() const { return _state; }

private:
    friend void detail::SuspendOnRoutine(detail::RoutineState*, const std::shared_ptr<detail::RoutineState>&);
    explicit Routine(std::shared_ptr<detail::RoutineState> s) : _state(std::move(s)) {}
    std::shared_ptr<detail::RoutineState> _state;
};

using RoutineHandle = std::coroutine_handle<Routine::promise_type>;

// Every wait suspends for at least one frame.
struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const { detail::SuspendNextFrame(h.promise().state); }
    void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after it has been drawn (the one wait that ends in its own frame):
// a picture of the screen taken then shows the whole frame.
struct WaitForEndOfFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const { detail::SuspendEndOfFrame(h.promise().state); }
    void await_resume() const noexcept {}
};

// Scaled game time; stands still while the time scale is 0. A wait of 0 or less lasts one frame.
struct WaitForSeconds
{
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const { detail::SuspendSeconds(h.promise().state, seconds, false); }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime
{
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const { detail::SuspendSeconds(h.promise().state, seconds, true); }
    void await_resume() const noexcept {}
};

// Resumes on the first later frame on which the condition holds (checked once a frame).
template <class F>
struct WaitUntil
{
    F condition;
    explicit WaitUntil(F f) : condition(std::move(f)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) { detail::SuspendOnCondition(h.promise().state, &condition, true); }
    void await_resume() const noexcept {}
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

template <class F>
struct WaitWhile
{
    F condition;
    explicit WaitWhile(F f) : condition(std::move(f)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) { detail::SuspendOnCondition(h.promise().state, &condition, false); }
    void await_resume() const noexcept {}
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

// Waits until an asynchronous operation is done.
struct WaitForOperation
{
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const
    {
        auto* s = h.promise().state;
        detail::SuspendNextFrame(s);
        s->wait = detail::WaitKind::Operation;
        s->awaitedOperation = operation;
        s->awaitedOperationRaw = operation.get();
    }
    void await_resume() const noexcept {}
};

inline WaitForOperation operator co_await(std::shared_ptr<AsyncOperation> op)
{
    return {std::move(op)};
}
template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
WaitForOperation operator co_await(std::shared_ptr<Op> op)
{
    return {std::move(op)};
}

}  // namespace engine
