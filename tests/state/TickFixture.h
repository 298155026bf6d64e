#pragma once
// The game root with its real server client on the scripted transport, a fake device and the
// manual clocks: each frame moves real and game time together, pumps the transport and runs the
// game root's frame update.

#include "StateFixture.h"
#include "engine/Time.h"
#include "platform/Device.h"
#include "platform/FakeHttpTransport.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/server/ServerInterfaceClass.h"
#include "support/ScriptedHttp.h"

#include <memory>
#include <string>

class TickTest : public StateTest
{
protected:
    static constexpr const char* TICK_URL = "http://127.0.0.1:8471/Kelpo/CommunicationsTick.php";

    TickTest()
    {
        http = test_support::UseScriptedHttp();
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
        device = std::make_shared<platform::FakeDevice>();
        platform::Services::UseDevice(device);
        ServerInterfaceClass::SetServerRoot(std::string("http://127.0.0.1:8471/"));
        game->ServerPhp()->SetPlayerInfo(std::string("ndev1"), std::string("dev1"), "Android");
        game->ServerPhp()->ServerIsOffline(false);
    }
    ~TickTest() override
    {
        game.reset();
        platform::Services::Reset();
    }

    // One frame of inSeconds.
    void Frame(double inSeconds = 0.1)
    {
        harness.AdvanceRealTime(inSeconds);
        http->Pump();
        harness.Step(inSeconds);
        game->FrameUpdate();
    }
    // One frame that ends at game time inSeconds.
    void FrameAt(double inSeconds) { Frame(inSeconds - engine::Time::timeAsDouble()); }
    // Frames of 0.1 s for inSeconds.
    void FramesFor(double inSeconds)
    {
        for (double t = 0; t < inSeconds - 0.05; t += 0.1)
            Frame(0.1);
    }

    // Every CommunicationsTick request made so far.
    std::vector<const platform::FakeHttpTransport::Recorded*> TickRequests() const
    {
        return test_support::RequestsTo(*http, TICK_URL);
    }
    static std::string Field(const platform::FakeHttpTransport::Recorded& inRequest, const std::string& inKey)
    {
        return test_support::Field(inRequest, inKey);
    }
    // The next CommunicationsTick request is answered with this body after 0.2 s.
    void AnswerTick(const std::string& inBody) { test_support::AnswerPost(*http, TICK_URL, inBody, 0.2); }

    std::shared_ptr<platform::FakeHttpTransport> http;
    std::shared_ptr<platform::FakeDevice> device;
};
