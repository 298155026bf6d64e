#pragma once
// What the engine's own source files share; not part of the public interface.
#include "engine/Engine.h"

#include <exception>
#include <string>

namespace engine
{

inline std::string Describe(const Component* c)
{
    return c && c->gameObject() ? "'" + c->gameObject()->name() + "'" : std::string("(none)");
}

// Runs one lifecycle call; an exception is logged and the frame goes on.
template <class F>
void Engine::Call(Behaviour* b, const char* what, F&& f)
{
    try
    {
        f();
    }
    catch (const std::exception& e)
    {
        Log::Error(std::string("exception in ") + what + " of " + Describe(b) + ": " + e.what());
    }
    catch (...)
    {
        Log::Error(std::string("exception in ") + what + " of " + Describe(b));
    }
}

}  // namespace engine
