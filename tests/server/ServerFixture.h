#pragma once
// A headless engine with hand-driven game and real clocks and a scripted HTTP transport.

#include "engine/Engine.h"
#include "platform/FakeHttpTransport.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "support/ScriptedHttp.h"

#include <gtest/gtest.h>
#include <memory>

class ServerFixture : public ::testing::Test
{
protected:
    ServerFixture()
    {
        // Real time starts at 0 with the game time, so both clocks read the same in every frame.
        engine.clock().SetRealTime(0);
        http = test_support::UseScriptedHttp();
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
    }
    ~ServerFixture() override { platform::Services::Reset(); }

    // One frame: real time moves, the transport is pumped, then the engine steps the same game time.
    void Step(double inSeconds = 0.1)
    {
        engine.clock().AdvanceRealTime(inSeconds);
        http->Pump();
        engine.Step(inSeconds);
    }
    void StepFor(double inSeconds, double inFrame = 0.1)
    {
        const double end = engine::Time::realtimeSinceStartupAsDouble() + inSeconds - inFrame / 2;
        while (engine::Time::realtimeSinceStartupAsDouble() < end)
            Step(inFrame);
    }
    // Steps until the condition holds, at most inMaxSeconds; true when it held.
    template <class F>
    bool StepUntil(F inCondition, double inMaxSeconds, double inFrame = 0.1)
    {
        for (double t = 0; t < inMaxSeconds; t += inFrame)
        {
            if (inCondition())
                return true;
            Step(inFrame);
        }
        return inCondition();
    }
    double Now() const { return engine::Time::realtimeSinceStartupAsDouble(); }

    engine::Engine engine;
    std::shared_ptr<platform::FakeHttpTransport> http;
};
