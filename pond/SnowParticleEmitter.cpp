#include "pond/SnowParticleEmitter.h"

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "foundation/CoroutineUtility.h"
#include "platform/Services.h"
#include "state/content/AssetBundleManager.h"

#include <memory>
#include <optional>
#include <string>

using AssetBundles::AssetBundleManager;

namespace
{
// A template of the archive as a fresh object kept across scene loads; none when it is missing.
engine::SceneObject* MakeKept(const std::string& inName)
{
    auto asset =
        AssetBundleManager::LoadAsset<engine::archive::TemplateAsset>(SnowParticleEmitter::ARCHIVE, inName, true);
    if (!asset || !engine::Templates::Find(asset->factory))
        return nullptr;
    engine::SceneObject* object = asset->Instantiate();
    engine::SceneManager::KeepAcrossSceneLoads(object);
    return object;
}
}  // namespace

void SnowParticleEmitter::Init()
{
    if (_currentInitState != State::UNINITIALISED)
        return;
    _currentInitState = State::INITIALISING;
    CoroutineUtility::StartCoroutineImmediate(InitRoutine());
}

engine::Routine SnowParticleEmitter::InitRoutine()
{
    // The handler and the load are named locals of this frame: no temporary lives across the wait.
    std::optional<std::string> error;
    AssetBundles::OnAssetBundleLoadedHandler onLoaded =
        [&error](std::shared_ptr<AssetBundles::AssetBundle>, const std::optional<std::string>& inError)
    { error = inError; };
    engine::Routine load = AssetBundleManager::LoadAssetBundle(ARCHIVE, std::move(onLoaded));
    co_await load;
    // A failed load is not reported: the run simply has no snow.
    if (error && !error->empty())
        co_return;

    engine::SceneObject* snow = MakeKept("SnowParticleSystem");
    SnowParticleEmitter* emitter = snow ? snow->GetComponent<SnowParticleEmitter>() : nullptr;
    engine::SceneObject* winds = MakeKept("SnowWinds");
    if (!emitter || !winds)
    {
        // The archive lacks its objects: as a failed load, without half an effect left behind.
        if (snow)
            engine::Destroy(snow);
        if (winds)
            engine::Destroy(winds);
        AssetBundleManager::UnloadAssetBundle(ARCHIVE, false);
        co_return;
    }
    _obj = emitter;
    // The snow falls in front of the camera wherever it looks.
    if (engine::Camera* camera = engine::Camera::main())
        snow->transform()->SetParent(camera->transform(), true);
    snow->transform()->position({0.0f, 0.0f, 400.0f});
    emitter->_windsContainer = winds;
    winds->transform()->position({0.0f, 0.0f, 0.0f});
    AssetBundleManager::UnloadAssetBundle(ARCHIVE, false);

    platform::SettingsStore& settings = platform::Services::Settings();
    IsOn(!settings.HasKey(PLAYER_PREFS_IS_ON_KEY) || settings.GetInt(PLAYER_PREFS_IS_ON_KEY) == PLAYER_PREFS_TRUE);

    _currentInitState = State::INITIALISED;
    if (OnInitialised.HasListeners())
        OnInitialised.Invoke(emitter);
}

bool SnowParticleEmitter::IsOn()
{
    return platform::Services::Settings().GetInt(PLAYER_PREFS_IS_ON_KEY, 0) == PLAYER_PREFS_TRUE;
}

void SnowParticleEmitter::IsOn(bool inValue)
{
    platform::Services::Settings().SetInt(PLAYER_PREFS_IS_ON_KEY, inValue ? PLAYER_PREFS_TRUE : PLAYER_PREFS_FALSE);
    if (SnowParticleEmitter* emitter = _obj.get())
    {
        if (engine::SceneObject* winds = emitter->_windsContainer.get())
            winds->SetActive(inValue);
        emitter->gameObject()->SetActive(inValue);
    }
}

void SnowParticleEmitter::Reset()
{
    _currentInitState = State::UNINITIALISED;
    _obj.reset();
    AllowPondParticles = false;
}
