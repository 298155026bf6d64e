/*
 * Ties three scene names to the functions that fill those scenes with canvases, event systems and
 * controllers. Each builder first makes its canvases, then the widgets on them, and last the
 * component that steers the scene, whose fields receive pointers to the parts. Canvas sorting
 * orders are shared knowledge between the scenes: 0 for the device variant, 10 to 30 for the main
 * scene, 100 and 200 for the loading scene, so the loading canvases stay on top while scenes are
 * open together. The back key handler is the one object here that is marked to outlive scene
 * loads.
 */
#include "scenes/StartUpScenes.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ui/UI.h"
#include "foundation/EasyBehaviour.h"
#include "pond/ClickTapClass.h"
#include "pond/DamageFrameClass.h"
#include "pond/PondClass.h"
#include "scenes/AccountPopupsScene.h"
#include "scenes/AdScenes.h"
#include "scenes/AddFriendsPopupScene.h"
#include "scenes/AwardsScene.h"
#include "scenes/CollectionScreens.h"
#include "scenes/DailyRewardsPopupScene.h"
#include "scenes/EggScreens.h"
#include "scenes/FishScreens.h"
#include "scenes/HelpAndAboutScenes.h"
#include "scenes/InterstitialScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/NewEggPopupScene.h"
#include "scenes/NewsScenes.h"
#include "scenes/OverlayPopupsScene.h"
#include "scenes/PearlShopScene.h"
#include "scenes/PondScene.h"
#include "scenes/PondScreenScene.h"
#include "scenes/RewardsPopupScene.h"
#include "scenes/SceneLayout.h"
#include "scenes/SettingsScenes.h"
#include "scenes/ShareScenes.h"
#include "scenes/ShopScenes.h"
#include "scenes/SocialScreens.h"
#include "scenes/SupportScenes.h"
#include "scenes/VideoAdWatchedScene.h"
#include "shell/GameController.h"
#include "shell/MainSceneAdditiveLoadHelper.h"
#include "shell/QXGameInitialiser.h"
#include "shell/ScreenLoadingClass.h"
#include "shell/device/DeviceCanvasScaler.h"
#include "shell/device/SafeArea.h"
#include "shell/ui/BackKeyRouter.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "shell/ui/SnapScrollViewClass.h"
#include "shell/ui/TemplateInstantiator.h"

namespace scenes
{
namespace
{
using engine::Vector2;

// A rectangle that fills its parent.
engine::SceneObject* Stretched(const char* inName, engine::Transform* inParent)
{
    return AnchoredBox(inName, inParent, Vector2{0, 0}, Vector2{1, 1});
}

// Makes a canvas without a parent, scaled from the game's internal size. Matching is set fully to
// height, so the scale follows the screen's height alone: a screen twice as high as the internal
// height draws at factor 2, and its width only decides how much room there is at the sides.
engine::SceneObject* RootCanvas(const char* inName, int inSortingOrder)
{
    engine::SceneObject* object = engine::SceneObject::CreateUI(inName);
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->sortingOrder = inSortingOrder;
    auto* scaler = object->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vector2{static_cast<float>(QXGameInitialiser::INTERNAL_WIDTH),
                                          static_cast<float>(QXGameInitialiser::INTERNAL_HEIGHT)};
    scaler->matchWidthOrHeight = 1.0f;
    return object;
}

void BuildLoadingScreen(engine::Scene&)
{
    // An order of 100 puts this canvas above the main scene's 10, 20 and 30, so the main scene can
    // be built behind it unseen.
    engine::SceneObject* canvas = RootCanvas("LoadingScreenCanvas", 100);
    // The background is the first child, so the bar, the text and the rest are drawn over it.
    engine::SceneObject* background = Stretched("Background", canvas->transform());
    auto* bg = background->AddComponent<engine::Image>();
    bg->color = engine::Color{0.05f, 0.22f, 0.30f, 1};

    // The bar: a dark track with a light fill, low on the screen.
    engine::SceneObject* bar =
        AnchoredBox("ProgressBar", canvas->transform(), Vector2{0.15f, 0.18f}, Vector2{0.85f, 0.21f});
    // Sliced, so that a rounded bar picture keeps its ends (a 2x device's loading screen has one).
    auto* track = bar->AddComponent<engine::Image>();
    track->color = engine::Color{0.02f, 0.10f, 0.14f, 1};
    track->type = engine::Image::Type::Sliced;
    engine::SceneObject* fillArea = Stretched("Fill Area", bar->transform());
    // Both the area and the fill start at full size. The slider takes over the inner rectangle and
    // sets how far it reaches.
    engine::SceneObject* fill = Stretched("Fill", fillArea->transform());
    auto* fillImage = fill->AddComponent<engine::Image>();
    fillImage->color = engine::Color{0.95f, 0.62f, 0.22f, 1};
    fillImage->type = engine::Image::Type::Sliced;
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->fillRect = RectOf(fill);
    // The bar only reports progress, so the player must not be able to drag it.
    slider->interactable(false);

    engine::SceneObject* label =
        AnchoredBox("DisplayText", canvas->transform(), Vector2{0.05f, 0.22f}, Vector2{0.95f, 0.30f});
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize(28);
    text->alignment(engine::TextAnchor::MiddleCenter);
    text->color = engine::Color{1, 1, 1, 1};
    BuildInterstitial(canvas->transform());

    // The back key works from the loading screen on and keeps working in the main scene.
    if (!engine::SceneObject::Find("AndroidBackButtonHandler"))
    {
        // Reached only when no handler exists yet. The object survives scene loads, so opening the
        // loading scene again without this test would add a second one beside it.
        engine::SceneObject* backKey = engine::SceneObject::Create("AndroidBackButtonHandler");
        backKey->AddComponent<AndroidBackButtonHandler>();
        engine::SceneManager::KeepAcrossSceneLoads(backKey);
    }

    // Alerts need their own canvas above the loading screen at 100. It starts with no children and
    // is passed on as the place for them.
    engine::SceneObject* alerts = RootCanvas("LoadingAlertCanvas", 200);
    // The loading scene has its own event system under its own name, and the main scene makes
    // another. The pointer goes to the loading component below, which gives it a hold on this one.
    engine::SceneObject* input = engine::SceneObject::Create("LoadingEventSystem");
    auto* events = input->AddComponent<engine::EventSystem>();

    engine::SceneObject* host = engine::SceneObject::Create("ScreenLoading");
    // The fields are filled after the component has been added, so its constructor cannot use any
    // of them. A widget added to the screen for this component also needs its assignment here.
    auto* loading = host->AddComponent<ScreenLoadingClass>();
    loading->_loadingScreenSceneCanvas = canvas;
    loading->_alertCanvas = RectOf(alerts);
    loading->_loadingScreenBg = bg;
    loading->_progressBar = slider;
    loading->_displayText = text;
    loading->_fillImage = fillImage;
    loading->_bgImage = track;
    loading->_eventSystem = events;
}

// Makes only the canvas, its safe area panel and the helper that knows the canvas. At order 0 the
// canvas lies below the main scene's canvases.
void BuildVariantScene(engine::Scene&)
{
    // The interface laid out for this device shape; the main scene takes it over.
    engine::SceneObject* canvas = RootCanvas("ScreenCanvasVariant", 0);
    // Interface on this panel keeps clear of notches and rounded corners.
    Stretched("SafeAreaPanel", canvas->transform())->AddComponent<SafeArea>();
    // The helper sits on an object of its own, not on the canvas it points to.
    engine::SceneObject* host = engine::SceneObject::Create("MainSceneAdditiveLoadHelper");
    auto* helper = host->AddComponent<MainSceneAdditiveLoadHelper>();
    helper->_screenCanvas = canvas;
}

// Builds the main scene from the back to the front: camera, screens, popups, alerts, input, and
// finally the game controller. The controller comes last because it takes pointers to nearly
// everything made before it.
void BuildMainScene(engine::Scene&)
{
    engine::SceneObject* cameraObject = engine::SceneObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // The orthographic size is half of the visible height, hence the division. With an internal
    // height of 1000 the size is 500, and the camera shows 1000 world units from bottom to top,
    // one for each unit of the internal height.
    camera->orthographicSize = static_cast<float>(QXGameInitialiser::INTERNAL_HEIGHT) / 2.0f;
    camera->backgroundColor = engine::Color{0.08f, 0.30f, 0.36f, 1};
    cameraObject->transform()->localPosition(engine::Vector3{0, 0, -10});

    // The orders 10, 20 and 30 put popups above screens and alerts above popups. They must all
    // stay below the loading canvas at 100.
    engine::SceneObject* screens = RootCanvas("ScreenCanvas", 10);
    // The navigator goes on the canvas before any screen is built beneath it. The pointer is kept
    // for the controller at the end.
    auto* navigator = screens->AddComponent<ScreenNavigator>();
    // The main menu and the fish details also receive the camera's transform. The other screens
    // need only their parent.
    BuildMainMenu(screens->transform(), cameraObject->transform());
    BuildPondScreen(screens->transform());
    BuildFishListScreen(screens->transform());
    BuildFishDetailsScreen(screens->transform(), cameraObject->transform());
    BuildEggScreens(screens->transform());
    BuildCollectionScreens(screens->transform());
    BuildAwardsScreen(screens->transform());
    BuildShopScreens(screens->transform());
    BuildNewsScreen(screens->transform());
    BuildHelpScreen(screens->transform());
    BuildPebblerunScreen(screens->transform());
    BuildCreditsScreen(screens->transform());
    BuildSettingsScreen(screens->transform());
    BuildSocialScreens(screens->transform());
    engine::SceneObject* popups = RootCanvas("PopupCanvas", 20);
    auto* popupManager = popups->AddComponent<PopupManagerClass>();
    // The holders have to exist first, because each popup is built directly under one of them. The
    // new egg popup goes to the fish holder, and the other popups built here go to the second.
    popupManager->_fishPopupsHolder = Stretched("FishPopups", popups->transform());
    popupManager->_nonFishPopupsHolder = Stretched("NonFishPopups", popups->transform());
    BuildNewEggPopup(popupManager->_fishPopupsHolder->transform());
    BuildOverlayPopups(popupManager->_nonFishPopupsHolder->transform());
    BuildGetPearlsPopup(popupManager->_nonFishPopupsHolder->transform());
    BuildSharePopup(popupManager->_nonFishPopupsHolder->transform());
    BuildSupportPopup(popupManager->_nonFishPopupsHolder->transform());
    BuildVideoAdWatchedPopup(popupManager->_nonFishPopupsHolder->transform());
    BuildRewardsPopups(popupManager->_nonFishPopupsHolder->transform());
    BuildDailyRewardsPopups(popupManager->_nonFishPopupsHolder->transform());
    BuildAccountPopups(popupManager->_nonFishPopupsHolder->transform());
    BuildAddFriendsPopup(popupManager->_nonFishPopupsHolder->transform());
    // Runs after both holders have been filled, so the manager starts with its popups in place. A
    // new popup builder belongs above this call.
    popupManager->Initialise();
    BuildNativeShare();
    BuildAdPlaceholders();
    // Nothing is placed on this canvas here. It is handed to the controller empty.
    engine::SceneObject* alerts = RootCanvas("AlertCanvas", 30);
    engine::SceneObject* input = engine::SceneObject::Create("EventSystem");
    auto* events = input->AddComponent<engine::EventSystem>();
    // A drag needs the same finger travel on a dense screen as on a plain one.
    input->AddComponent<DragThresholdAdjusterClass>();
    // A screen taller than 16:9 shows more of the interface instead of scaling it up.
    auto* canvasScaler = engine::SceneObject::Create("DeviceCanvasScaler")->AddComponent<DeviceCanvasScaler>();
    // The three canvases come from the same helper, which adds a scaler to each, so the lookup
    // finds one every time. A further canvas that should follow the device's shape must be added
    // to this list.
    for (engine::SceneObject* canvas : {screens, popups, alerts})
        canvasScaler->canvasScalers.emplace_back(canvas->GetComponent<engine::CanvasScaler>());
    // Every copy of a template (prey, decorations, treasure, eggs, panels) is made through this factory.
    engine::SceneObject::Create("TemplateInstantiator")->AddComponent<TemplateInstantiator>();

    engine::SceneObject* root = engine::SceneObject::Create("GameController");
    auto* controller = root->AddComponent<GameController>();
    controller->ScreenCanvas = RectOf(screens);
    controller->PopupCanvas = RectOf(popups);
    controller->AlertCanvas = RectOf(alerts);
    controller->_inputSystem = events;
    // The pond is built without a parent, apart from the canvases, and it receives the camera
    // component itself and not just its transform.
    controller->_pondObj = BuildPondScene(nullptr, camera);
    controller->screenNavigator(navigator);
}
}  // namespace

// Stores the builders under their names and builds nothing yet. The names must be the same ones
// used to open the scenes, which is why they come from shared constants.
void RegisterStartUpScenes()
{
    engine::SceneManager::RegisterScene(LOADING_SCREEN_SCENE, &BuildLoadingScreen);
    engine::SceneManager::RegisterScene(QXGameInitialiser::MAIN_SCENE_ADDITIVE_VARIANT_NAME, &BuildVariantScene);
    engine::SceneManager::RegisterScene(QXGameInitialiser::MAIN_SCENE_NAME, &BuildMainScene);
}

}  // namespace scenes
