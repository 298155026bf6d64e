#pragma once
// The pond as the main scene builds it, driven by the game root's frame on the manual clock: the game
// root with its real server client on the scripted transport, the player's state from a game start
// reply, the pond and its screen on the screen stack, the floor and the prey pools filled.

#include "engine/Harness.h"
#include "engine/Time.h"
#include "foundation/CoroutineUtility.h"
#include "platform/Device.h"
#include "platform/FakeHttpTransport.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "pond/ClickTapClass.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PreyManagerClass.h"
#include "scenes/PondFloorTemplates.h"
#include "scenes/PondScene.h"
#include "scenes/PreyTemplates.h"
#include "screens/ScreenPondClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/TemplateInstantiator.h"
#include "shell/ui/TextRiser.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/server/ServerInterfaceClass.h"
#include "state/server/URLVariables.h"
#include "support/FakeAnalytics.h"
#include "support/InfoButton.h"
#include "support/ReportedErrors.h"
#include "support/ScriptedHttp.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace pond_controller
{

class MainMenuScreen : public ScreenPanelBaseClass
{
};

// A koi of the game start data: level 1, one experience point short of level 2, no attribute
// points spent.
inline JSONNode KoiJson(int inFid, int inXp = 38)
{
    JSONNode koi;
    koi["fid"] = inFid;
    koi["colour"] = 1;
    koi["spot"] = 2;
    koi["skin"] = 3;
    koi["maxVelocity"] = "2^8^2";
    koi["agilityBonus"] = "0^10^0";
    koi["boosts"] = "0^0^0";
    koi["intelligence"] = "1^9^1";
    koi["xp"] = inXp;
    koi["alt_name"] = "";
    koi["ascended"] = 0;
    koi["giftCount"] = 0;
    koi["lastUpdate"] = 1;
    koi["gems"] = "1-0^0-0^0-0^0-0^0-0^0-0";
    return koi;
}

}  // namespace pond_controller

class PondControllerTest : public ::testing::Test
{
protected:
    static constexpr const char* TICK_URL = "http://127.0.0.1:8471/Kelpo/CommunicationsTick.php";

    PondControllerTest()
    {
        AlertManager::DestroyAll();
        TextRiser::ClearDisplayed();
        AudioClass::ClearPlayed();
        test_support::FakeAnalyticsInPlace().events.clear();
        FirebaseAnalyticsClass::Initialized(true);
        PondClass::AllowRewardVideoInfoPanel = true;
        harness.SetRealTime(100.0);
        http = test_support::UseScriptedHttp();
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
        platform::Services::UseDevice(std::make_shared<platform::FakeDevice>());
        ServerInterfaceClass::SetServerRoot(std::string("http://127.0.0.1:8471/"));
        // On a device the game root is made well after the clock started.
        harness.Step(0.6);
        game = std::make_unique<GameClass>();
        game->ServerPhp()->SetPlayerInfo(std::string("ndev1"), std::string("dev1"), "Android");
        game->ServerPhp()->ServerIsOffline(false);
        game->SetPondData(JSONNode::parse(R"({"prey": [
            {"id": 3, "name": "Dart", "xp": 4, "energy": 1, "distance_detect": 120, "distance_fatal": 50,
             "speed_normal": 20, "speed_fast": 40, "speed_fastest": 60, "acceleration": 0,
             "turn_cooldown": 1, "turn_rate": 2, "edible": 1}]})"));
        game->SetGemsData(JSONNode::parse(R"({"1": [
            {"first": {"type": "prey", "id": [3], "count": 2}, "result": {"type": "gem", "id": 4}},
            {"first": {"type": "gem", "id": [4], "count": 1}, "result": {"type": "portal", "id": 100}}]})"));
        scenes::RegisterPondFloorTemplates();
        scenes::RegisterPreyTemplates();
        engine::SceneObject::Create("Templates")->AddComponent<TemplateInstantiator>();
        navigator = std::make_unique<GameController>();
        navigator->screenNavigator(&screens);

        pond = scenes::BuildPondScene();
        PondClass::Initialise(pond);
        bool pools = false;
        pond->InitialisePools([&pools] { pools = true; });
        EXPECT_TRUE(harness.StepUntil([&pools] { return pools; }, 40));
    }

    ~PondControllerTest() override
    {
        game->ScreenPond(nullptr);
        // The pond returns its prey to the pools as they go.
        engine::Destroy(pond->PondObject()->gameObject());
        PreyManagerClass::DestroyPools();
        harness.Step();
        AlertManager::DestroyAll();
        FirebaseAnalyticsClass::Initialized(false);
        test_support::FakeAnalyticsInPlace().events.clear();
    }

    // The player's state from a game start reply with these koi, then the game starts on the pond.
    void StartWith(const std::vector<JSONNode>& inKoi, int inDragonPoints = 0,
                   const std::vector<std::pair<std::string, std::string>>& inMoreKeys = {})
    {
        URLVariables reply;
        for (const auto& [key, value] : inMoreKeys)
            reply.AddField(key, value);
        reply.AddField("result", "ok");
        reply.AddField("t", "1000000");
        reply.AddField("dp", std::to_string(inDragonPoints));
        reply.AddField("pc", "100");
        reply.AddField("fishSlots", "3");
        JSONNode list = JSONNode::array();
        for (const JSONNode& koi : inKoi)
            list.push_back(koi);
        reply.AddField("fishList", list.dump());
        game->ProcessGameStartData(reply);
        game->GameData()->LoadPendingData();
        game->ScreenPond(pond);
        // The pond screen, shown at once by the start, starts the pond.
        pond->StartGame();
    }

    // One frame of the game root.
    void Frame(double inSeconds = 0.02)
    {
        harness.AdvanceRealTime(inSeconds);
        http->Pump();
        harness.Step(inSeconds);
        game->FrameUpdate();
    }
    void Frames(int inCount, double inSeconds = 0.02)
    {
        for (int i = 0; i < inCount; ++i)
            Frame(inSeconds);
    }

    // Sends the queued sessions and answers the tick with "result=ok", its sequence number and inKeys.
    void TickAndReply(const std::string& inKeys)
    {
        game->CommunicationsTickHandler();
        const uint32_t seq = game->ServerPhp()->OutgoingMessageQueue().SequenceId();
        test_support::AnswerPost(*http, TICK_URL, "result=ok&seq=" + std::to_string(seq) + "&" + inKeys, 0.2);
        for (int i = 0; i < 100 && http->PendingScripts() > 0; ++i)
            Frame(0.05);
        ASSERT_EQ(http->PendingScripts(), 0u);
        // The answer arrives a little after the request.
        Frames(10, 0.05);
    }

    std::vector<std::string> Errors(bool inSilent) const { return test_support::ReportedMessages(*game, inSilent); }

    engine::Harness harness;
    std::shared_ptr<platform::FakeHttpTransport> http;
    // A screen on its own object under the screen canvas, registered as the name after "Screen_".
    template <class T>
    T& Screen(const char* inObjectName)
    {
        return *engine::SceneObject::CreateUI(inObjectName, screenCanvas->transform())->AddComponent<T>();
    }
    engine::SceneObject* screenCanvas = engine::SceneObject::CreateUI("ScreenCanvas");
    ScreenNavigator& screens = *screenCanvas->AddComponent<ScreenNavigator>();
    pond_controller::MainMenuScreen& mainMenu = Screen<pond_controller::MainMenuScreen>("Screen_MainMenu");
    ScreenPondClass& pondScreen = Screen<ScreenPondClass>("Screen_Pond");
    InfoPanelControllerClass* infoPanels = test_support::AddInfoButton(pondScreen.transform());
    ScreenPanelBaseClass& fishDetails = Screen<ScreenPanelBaseClass>("Screen_FishDetails");
    std::unique_ptr<GameController> navigator;
    std::unique_ptr<GameClass> game;
    PondClass* pond = nullptr;
};
