/*
 * Drives the game's start-up from outside and reports on it, keeping no state of its own: each
 * answer is worked out on the spot from the game's global objects. Launch comes first; the
 * questions can then be asked in each frame, because the objects that may not exist yet are tested
 * for null. ResetForNewRun clears those globals before another Launch in the same process.
 */
#include "app/GameStartUp.h"

#include "engine/Engine.h"
#include "platform/Services.h"
#include "pond/PreyManagerClass.h"
#include "pond/SnowParticleEmitter.h"
#include "popups/PopupRestoreGameClass.h"
#include "scenes/AwardsScene.h"
#include "scenes/CollectionScreens.h"
#include "scenes/CutsceneTemplates.h"
#include "scenes/FishScreens.h"
#include "scenes/KoiTemplate.h"
#include "scenes/MatingTemplates.h"
#include "scenes/NewsScenes.h"
#include "scenes/OverlayTemplates.h"
#include "scenes/PondFloorTemplates.h"
#include "scenes/PreyTemplates.h"
#include "scenes/ShopScenes.h"
#include "scenes/SnowTemplates.h"
#include "scenes/SocialScreens.h"
#include "scenes/StartUpScenes.h"
#include "scenes/WidgetTemplates.h"
#include "services/FacebookClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "services/GameFriendsClass.h"
#include "services/GameServicesClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/ScreenLoadingClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/device/DeviceCanvasScaler.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/device/PlatformInterfaceClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "state/content/AssetBundleManager.h"
#include "state/content/WWWCacheLoader.h"

// The loading scene is opened last, so that whatever it builds finds its templates and scenes
// registered.
void GameStartUp::Launch()
{
    scenes::RegisterKoiTemplate();
    scenes::RegisterPreyTemplates();
    scenes::RegisterPondFloorTemplates();
    scenes::RegisterSnowTemplates();
    // The egg view, the partner's wheel, the ascension's cutscene and the widgets are made from these.
    scenes::RegisterMatingTemplates();
    scenes::RegisterCutsceneTemplates();
    scenes::RegisterWidgetTemplates();
    scenes::RegisterOverlayTemplates();
    scenes::RegisterFishListTemplates();
    scenes::RegisterCollectionTemplates();
    scenes::RegisterAwardsTemplates();
    scenes::RegisterShopTemplates();
    scenes::RegisterNewsTemplates();
    scenes::RegisterSocialTemplates();
    scenes::RegisterStartUpScenes();
    engine::SceneManager::LoadSceneAsync(scenes::LOADING_SCREEN_SCENE);
}

// All three must hold: a game that has started under a loading screen not yet cleared still counts
// as starting.
bool GameStartUp::Started()
{
    return GameController::Obj && GameController::Obj->GameStarted() && GameController::Obj->LoadingScreenCleared();
}

bool GameStartUp::Stopped()
{
    for (AlertClass* alert : AlertManager::OpenAlerts())
        if (alert->AlertType() == AlertClass::Type::ALERT_STOP)
            return true;
    return false;
}

// Each open alert and each reported error adds an indented line of its own, so the text is a
// single line only when there are none. The loading count is left out once the loading screen is
// gone.
std::string GameStartUp::Describe()
{
    std::string text = "start-up step " + std::to_string(GameClass::CurrentCStep());
    if (ScreenLoadingClass::Obj)
        text += ", loading " + std::to_string(ScreenLoadingClass::Obj->GetNumLoadedUnits()) + "/" +
                std::to_string(ScreenLoadingClass::TOTAL_LOAD_TIME_UNITS);
    for (AlertClass* alert : AlertManager::OpenAlerts())
        text += "\n  alert: " + alert->Message();
    if (GameClass::Obj)
        for (const auto& e : GameClass::Obj->ReportedErrors())
            text += std::string("\n  ") + (e.silent ? "silent: " : "loud: ") + e.message;
    return text;
}

std::string GameStartUp::WaitingFor()
{
    if (Started())
        return {};
    std::string text = "step " + std::to_string(GameClass::CurrentCStep());
    // While the loading screen exists, the phases below 1.0 are named, or its end when all are
    // full. Without it, a missing controller means that the loading scene has not come up yet, and
    // a present one that the scene is still going away. At step 4 with two requests running and no
    // controller the text is "step 4, the loading scene, 2 request(s) in flight".
    if (const ScreenLoadingClass* loading = ScreenLoadingClass::Obj)
    {
        std::string phases;
        for (int32_t i = 0; i < NUM_LOADING_PHASES; ++i)
            if (loading->Progress(static_cast<LoadingPhase>(i)) < 1.0f)
                phases += std::string(phases.empty() ? "" : " ") + LoadingPhaseNames[static_cast<std::size_t>(i)];
        text += phases.empty() ? ", the loading screen's end" : ", phases " + phases;
    }
    else if (!GameController::Obj)
        text += ", the loading scene";
    else
        text += ", the loading scene's retirement";
    if (const std::size_t requests = platform::Services::Http().ActiveCount())
        text += ", " + std::to_string(requests) + " request(s) in flight";
    return text;
}

void GameStartUp::BeginQuit()
{
    if (GameController::Obj)
        GameController::Obj->HandleApplicationQuit();
}

// False without a controller, so a quit before the game came up has nothing to wait for.
bool GameStartUp::QuitFlushPending()
{
    return GameController::Obj && GameController::Obj->QuitFlushPending();
}

// Alerts without buttons stay open and are not counted: with three open, one of them without
// buttons, the result is 2.
int GameStartUp::PressOpenAlerts()
{
    int pressed = 0;
    for (AlertClass* alert : AlertManager::OpenAlerts())
        if (!alert->Buttons().empty())
        {
            alert->ButtonClicked(0);
            ++pressed;
        }
    return pressed;
}

// These objects are static and outlive a run, so one left out would hand its old state to the next
// Launch. The game root goes first, then the alerts, caches and services.
void GameStartUp::ResetForNewRun()
{
    GameClass::DisposeStartUp();
    AlertManager::DestroyAll();
    AssetBundles::AssetBundleManager::Reset();
    WWWCacheLoader::ClearCacheTable();
    DeviceDetailsClass::Obj.reset();
    DeviceCanvasScaler::Reset();
    PlatformInterfaceClass::ResetForTests();
    lib::locale::Loc::ResetForTests();
    AudioClass::ResetForTests();
    PreyManagerClass::DestroyPools();
    SnowParticleEmitter::Reset();
    FirebaseAnalyticsClass::ResetForNewRun();
    FacebookClass::Reset();
    GameServicesClass::Reset();
    GameFriendsClass::Reset();
    PopupRestoreGameClass::Reset();
}
