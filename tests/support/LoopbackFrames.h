#pragma once
// Frames against a real server on loopback: the transport is pumped, the server client and the engine
// step, with short real waits between frames, until a condition holds or the time runs out.
#include "engine/Engine.h"
#include "platform/HttpTransport.h"
#include "state/server/ServerInterfaceClass.h"

#include <chrono>
#include <thread>

namespace test_support
{

template <class F>
bool RunLoopbackFrames(platform::HttpTransport& inHttp, ServerInterfaceClass* inClient, engine::Engine& inEngine,
                       F inCondition, double inMaxSeconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(inMaxSeconds);
    while (!inCondition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        inHttp.Pump();
        if (inClient)
            inClient->FrameUpdate();
        inEngine.Step(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace test_support
