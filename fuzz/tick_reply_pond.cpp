// A communications tick reply reaching the running pond: partners swim in, eggs are laid and hatch,
// treasure appears, the pond's frames run on what the reply made. Each input starts from the same
// start data, as a refresh does.
#include "FuzzInput.h"
#include "GameRoot.h"
#include "engine/Camera.h"
#include "platform/Device.h"
#include "platform/FakeHttpTransport.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "pond/PondClass.h"
#include "scenes/KoiTemplate.h"
#include "scenes/MatingTemplates.h"
#include "scenes/PondFloorTemplates.h"
#include "scenes/PondScene.h"
#include "scenes/PreyTemplates.h"
#include "scenes/TreasureTemplates.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameController.h"
#include "shell/ui/ScreenNavigator.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"
#include "state/server/ServerInterfaceClass.h"
#include "state/server/URLVariables.h"

#include <memory>

namespace
{
// currentFishID and the single fid in fishList are both 2, so the current koi is one the list
// holds; change them together.
const char* kStartData =
    "result=ok&t=1000000&flags=1&dp=10&pc=100&fishSlots=3&currentFishID=2&created=900000"
    "&fishList=[{\"fid\":2,\"colour\":0,\"spot\":1,\"skin\":1,\"maxVelocity\":\"2^8^5\",\"agilityBonus\":\"0^10^3\","
    "\"boosts\":\"0^0^0\",\"intelligence\":\"1^9^4\",\"xp\":38,\"alt_name\":\"\",\"ascended\":0,\"giftCount\":0,"
    "\"lastUpdate\":500,\"gems\":\"1-0^0-0^0-0^0-0\"}]";

// The scene that the inputs share. It is built once, on the first input, because only the player's
// state has to start afresh each time.
struct Pond
{
    // Bound before the constructor body runs, so the harness and the game already exist when the
    // first scene object is created.
    fuzz::GameRoot& root = fuzz::Root();
    std::unique_ptr<GameController> controller;
    PondClass* pond = nullptr;

    Pond()
    {
        // Every request is answered with an empty 404, so a run needs no server and its outcome
        // does not depend on one.
        auto http = std::make_shared<platform::FakeHttpTransport>();
        http->SetDefaultReply(platform::FakeHttpTransport::Reply::Status(404, ""));
        platform::Services::UseHttp(http);
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
        platform::Services::UseDevice(std::make_shared<platform::FakeDevice>());
        scenes::RegisterKoiTemplate();
        scenes::RegisterPondFloorTemplates();
        scenes::RegisterPreyTemplates();
        scenes::RegisterMatingTemplates();
        scenes::RegisterTreasureTemplates();
        engine::SceneObject::Create("Templates")->AddComponent<TemplateInstantiator>();
        engine::SceneObject* canvas = engine::SceneObject::CreateUI("ScreenCanvas");
        auto* screens = canvas->AddComponent<ScreenNavigator>();
        engine::SceneObject::CreateUI("Screen_Pond", canvas->transform())->AddComponent<ScreenPondClass>();
        controller = std::make_unique<GameController>();
        controller->screenNavigator(screens);
        engine::SceneObject* cameraObject = engine::SceneObject::Create("Main Camera");
        pond = scenes::BuildPondScene(nullptr, cameraObject->AddComponent<engine::Camera>());
        PondClass::Initialise(pond);
        // The pools report completion through the callback, so the harness is stepped until the
        // flag turns true; the flag is a local that the callback holds by reference.
        bool pools = false;
        pond->InitialisePools([&pools] { pools = true; });
        root.harness.StepUntil([&pools] { return pools; }, 200);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    static Pond* world = new Pond();  // never destroyed: the run ends by exit
    fuzz::GameRoot& root = world->root;
    root.NextInput();
    // Taken only after NextInput, which may destroy the game and make a new one once enough errors
    // were reported. A reference taken earlier would then dangle.
    GameClass& game = *root.game;
    try
    {
        GameClass::PrepareForGameReset();
        game.ProcessGameStartData(URLVariables(std::string(kStartData)));
        game.GameData()->LoadPendingData();
        // Repeated for every input, since a remade game has not been given the pond, which
        // outlives it.
        game.ScreenPond(world->pond);
        world->pond->StartGame();
        world->pond->SetPondActive(true);
        // As the start after a refresh does: the reset paused the pond.
        PondClass::Paused(false);
        // Parsed after the start data is loaded and the pond is running, so the reply acts on koi
        // 2 in a live pond.
        const URLVariables reply(fuzz::Text(inData, inSize));
        game.CommunicationsTick_CompleteHandler(nullptr, {"ServerResponseCommunicationsTick", reply});
        // 30 steps of 0.05 advance the harness by 1.5 in all, giving what the reply started some
        // frames to run in. Each step moves the scene first, then the game's own frame.
        for (int i = 0; i < 30; ++i)
        {
            root.harness.Step(0.05);
            game.FrameUpdate();
        }
    }
    catch (const std::runtime_error&)
    {
    }
    // A runtime_error skips whatever steps were left, so no clean-up is done here; the next input
    // begins with the reset instead.
    return 0;
}
