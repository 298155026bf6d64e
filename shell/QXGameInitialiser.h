#pragma once
// The start-up sequencer: from the loading scene's first frame to a loaded main scene. It sets up the
// formats, the built-in texts, the device details and identity, loads the packaged archives of the
// device's content scale, the alert, audio and main-scene archives, hands the sounds to the audio
// manager and makes the game root; once the language is there the server archives load, and when both
// kinds are loaded the device-variant scene and the main scene open beside the loading scene.

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "shell/LoadingPhase.h"
#include "state/content/AssetBundleManager.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QXGameInitialiser : public engine::Behaviour
{
public:
    static constexpr int INTERNAL_WIDTH = 570;
    static constexpr int INTERNAL_HEIGHT = 760;
    static inline const std::vector<std::string> LOAD_ON_START_AB_NAMES = {"qxalertprefabs"};
    static inline const std::vector<std::string> LOAD_ON_START_AB_NAMES_1X = {"qxascension.1x", "qxassets.1x",
                                                                              "qxcaustics.1x", "qxpond.1x"};
    static inline const std::vector<std::string> LOAD_ON_START_AB_NAMES_2X = {"qxascension.2x", "qxassets.2x",
                                                                              "qxcaustics.2x", "qxpond.2x"};
    static constexpr const char* MAIN_SCENE_AB_NAME = "mainscene";
    static constexpr const char* MAIN_SCENE_NAME = "main";
    static constexpr const char* MAIN_SCENE_ADDITIVE_VARIANT_NAME = "main_additiveVariant_QX1";
    // Server archives in load order, with whether start-up needs them.
    static inline const std::vector<std::pair<std::string, bool>> LOAD_ON_START_SERVER_AB_INFO = {
        {"server_qxshop", true}, {"server_qxskins", true}};

    static inline LoadingScreenEventHandler ScreenLoadingEvent;
    // Set (not added to) by the loading screen; raised just before the main scene starts loading.
    static inline std::function<void()> BeginLoadingMainSceneEvent;
    static inline lib::utils::Event<QXGameInitialiser> OnMainSceneLoadedWithClientAndServerABs;

    // The sequencer's object, made on first use and kept across scene loads.
    static QXGameInitialiser* Obj();
    static bool Exists() { return _obj != nullptr; }

    // Called once by the loading screen when its scene starts.
    static void InitialiseGame();
    engine::Routine LoadLocalClientAssets();
    // Called by the game root when the language is loaded.
    static void LoadServerAssetBundles();
    static void OnServerAssetBundleLoadedHandler(const std::string& inFileName,
                                                 std::shared_ptr<AssetBundles::AssetBundle> inAssetBundle,
                                                 WWWCacheLoader::FileLoadOutcome inOutcome,
                                                 const std::string& inMessage);
    engine::Routine LoadMainScene();
    static void BuildSpriteDictionaryHandler(float inProgress);

    static bool FinishedLoadingLocalClientAssets() { return _finishedLoadingLocalClientAssets; }
    static bool FinishedLoadingServerAssets() { return _finishedLoadingServerAssets; }
    // Back to the state of a new process (the next run in the same process, or a test).
    static void ResetForNewRun();

    void OnDestroy() override;

private:
    static void LoadServerAssetBundle(const std::string& inName, bool inRequired);
    static void RaiseProgress(LoadingPhase inPhase, float inProgress);

    static inline QXGameInitialiser* _obj = nullptr;
    static inline int _numCompletedServerAssetBundles = 0;
    static inline bool _finishedLoadingLocalClientAssets = false;
    static inline bool _finishedLoadingServerAssets = false;
    static inline bool _mainSceneLoadStarted = false;
};
