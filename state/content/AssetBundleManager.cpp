/*
 * Keeps a static registry of loaded archives by name and finds assets in it. Packaged archives
 * come in through ReadPackaged or, several at once, through worker threads; server archives come
 * from the content cache, whose answer is unpacked over several frames before the waiting handler
 * is called. Initialise sets the variant and the error handler, and so comes before look-ups that
 * depend on them. The registry and the other static state have no lock: the workers touch only
 * their own path and bytes, and registration happens on the main thread. Reset returns the state
 * to its beginning.
 */
#include "state/content/AssetBundleManager.h"

#include "engine/Drawing.h"
#include "engine/Log.h"
#include "platform/Folders.h"
#include "platform/Services.h"

#include <algorithm>
#include <chrono>
#include <future>

namespace AssetBundles
{

ABBuildSpriteDictionaryEvent AssetBundleManager::BuildSpriteDictionaryEvent;

void AssetBundleManager::ReportError(const std::string& inMessage, bool inSilent)
{
    if (_handleErrorFunction)
        _handleErrorFunction(inMessage, inSilent);
}

std::string AssetBundleManager::VariantName(const std::string& inBaseName)
{
    // With no variant set, as before Initialise or after Reset, names end in ".2x".
    return inBaseName + (Using1x() ? ".1x" : ".2x");
}

std::string AssetBundleManager::GetPlatformFolderForAssetBundles()
{
    return platform::Services::DeviceInfo().ArchiveFolderName();
}

std::string AssetBundleManager::GetRuntimeStreamingAssetsPath()
{
    // The platform presents itself as a phone, whose asset folder needs no "file://" prefix.
    std::string root = platform::Folders::PackagePath().string();
    if (root.empty() || root.back() != '/')
        root += '/';
    return root + ASSET_BUNDLE_PATH + "/";
}

std::string AssetBundleManager::GetVariantLoadPath(const std::string& inName)
{
    // Adds no variant suffix itself, so the caller passes the full archive name: with the package
    // at "/pkg", "ui.2x" becomes "/pkg/AssetBundles/Android/ui.2x".
    return GetRuntimeStreamingAssetsPath() + GetPlatformFolderForAssetBundles() + "/" + inName;
}

bool AssetBundleManager::Register(const std::shared_ptr<AssetBundle>& inAssetBundle)
{
    // emplace keeps the archive that is already there, so on a clash the first one stays and the
    // new one is not stored.
    return _loadedAssetBundles.emplace(inAssetBundle->name(), inAssetBundle).second;
}

std::shared_ptr<AssetBundle> AssetBundleManager::ReadPackaged(const std::string& inName, std::string& outError)
{
    const std::string path = GetVariantLoadPath(inName);
    auto bytes = platform::Files::ReadBytes(path);
    if (!bytes)
    {
        outError = "Cannot read asset bundle " + path;
        return nullptr;
    }
    auto bundle = AssetBundle::LoadFromMemory(std::move(*bytes), &outError);
    if (!bundle)
    {
        outError = "Cannot load asset bundle " + path + ": " + outError;
        return nullptr;
    }
    // Two archives of one name cannot be loaded at the same time.
    if (IsAssetBundleLoaded(bundle->name()))
    {
        outError =
            "Cannot load asset bundle " + path + ": an asset bundle named " + bundle->name() + " is already loaded";
        return nullptr;
    }
    // LoadAssetBundle takes an empty text as success, so anything left from the caller or the
    // loader must be cleared.
    outError.clear();
    return bundle;
}

engine::Routine AssetBundleManager::Initialise(std::string inVariant, lib::utils::HandleErrorDelegate inHandleError)
{
    _activeVariant = std::move(inVariant);
    _handleErrorFunction = std::move(inHandleError);
    co_await LoadManifest();
}

engine::Routine AssetBundleManager::LoadManifest()
{
    const std::string platformFolder = GetPlatformFolderForAssetBundles();
    std::string error;
    auto manifest = ReadPackaged(platformFolder, error);
    if (!manifest)
        co_return;
    // Filed under the folder name, not under the archive's own name as Register would do; look-ups
    // and unloading have to use the folder name.
    _loadedAssetBundles.emplace(platformFolder, manifest);
    manifest->LoadAsset<engine::TextAsset>("AssetBundleManifest");
}

engine::Routine AssetBundleManager::LoadMultipleAssetBundles(std::vector<std::string> inAssetBundleNames)
{
    // Every archive is read and unpacked on a worker thread of its own, so that no frame waits for
    // the disk; each archive reaches the registry here, on the main thread, in the first frame in which it
    // is read, those read together from the end of the list.
    std::vector<std::future<std::shared_ptr<AssetBundle>>> loads;
    loads.reserve(inAssetBundleNames.size());
    // The path is worked out here, before the worker starts, so the thread calls neither the
    // device nor the folder service. Futures from std::async wait for their thread when destroyed,
    // so dropping this routine halfway blocks until the running reads end.
    for (const auto& name : inAssetBundleNames)
        loads.push_back(std::async(std::launch::async,
                                   [path = GetVariantLoadPath(name)]() -> std::shared_ptr<AssetBundle>
                                   {
                                       auto bytes = platform::Files::ReadBytes(path);
                                       return bytes ? AssetBundle::LoadFromMemory(std::move(*bytes)) : nullptr;
                                   }));
    std::vector<bool> registered(loads.size(), false);
    for (std::size_t left = loads.size(); left > 0;)
    {
        // Counts down with an unsigned index: three loads are visited as 2, 1, 0. If two archives
        // ready in the same pass share a name, the later one in the list is registered and the
        // earlier is dropped.
        for (std::size_t i = loads.size(); i-- > 0;)
        {
            // The registered test must come first: get() may be called once per future and leaves
            // it invalid, and an invalid future must not be waited on. A wait of zero seconds just
            // polls.
            if (registered[i] || loads[i].wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                continue;
            registered[i] = true;
            --left;
            // A failed archive is skipped silently.
            if (auto bundle = loads[i].get())
                Register(bundle);
        }
        // No frame is spent after the last archive, and an empty list finishes without waiting at
        // all.
        if (left > 0)
            co_await engine::NextFrame{};
    }
}

engine::Routine AssetBundleManager::LoadAssetBundle(std::string inAssetBundleName,
                                                    OnAssetBundleLoadedHandler OnComplete)
{
    std::string error;
    auto bundle = ReadPackaged(inAssetBundleName, error);
    // The result can be ignored: ReadPackaged has just found the name free, and the routine does
    // not suspend in between.
    if (bundle)
        Register(bundle);
    if (OnComplete)
        OnComplete(bundle, error.empty() ? std::nullopt : std::optional<std::string>(error));
    co_return;  // read at once: the packaged archives are small and on the device
}

void AssetBundleManager::LoadServerAssetBundle(const std::string& inAssetBundleName, int32_t inMaxAttempts,
                                               OnServerAssetBundleLoadedHandler inOnServerABLoaded)
{
    // The table entry marks a request as pending until DeliverServerAssetBundle removes it. The
    // handler of a dropped second request is not called.
    if (_serverAssetBundleCallbacks.count(inAssetBundleName))
        return;
    // Stored before the request goes out, so that even an immediate answer finds its handler.
    _serverAssetBundleCallbacks.emplace(inAssetBundleName, std::move(inOnServerABLoaded));
    WWWCacheLoader::LoadFromCacheOrDownload(inAssetBundleName, &AssetBundleManager::OnServerAssetBundleLoaded,
                                            inMaxAttempts);
}

void AssetBundleManager::OnServerAssetBundleLoaded(const std::string& inFileName,
                                                   const std::optional<std::vector<std::uint8_t>>& inBytes,
                                                   WWWCacheLoader::FileLoadOutcome inOutcome,
                                                   const std::string& inMessage)
{
    // The content cache's host outlives scene changes, as the delivery must.
    WWWCacheLoader::Obj()->StartRoutine(DeliverServerAssetBundle(inFileName, inBytes, inOutcome, inMessage));
}

// Parameters are taken by value because the routine may suspend, and the references given to
// OnServerAssetBundleLoaded need not outlive that call.
engine::Routine AssetBundleManager::DeliverServerAssetBundle(std::string inFileName,
                                                             std::optional<std::vector<std::uint8_t>> inBytes,
                                                             WWWCacheLoader::FileLoadOutcome inOutcome,
                                                             std::string inMessage)
{
    std::shared_ptr<AssetBundle> bundle;
    if (inOutcome != WWWCacheLoader::FileLoadOutcome::ERROR && inBytes)
    {
        auto request = AssetBundle::LoadFromMemoryAsync(std::move(*inBytes));
        inBytes.reset();
        while (!StepWithinFrameBudget(*request))
            co_await engine::NextFrame{};
        bundle = request->assetBundle();
        // On a name clash the handler gets no archive while inOutcome stays as the cache reported
        // it, so handlers must test the archive as well as the outcome.
        if (bundle && !Register(bundle))
            bundle.reset();  // its name is taken: it does not load
    }
    // Looked up after the waiting, since the table can change between frames; after a Reset there
    // is nobody left to tell.
    auto it = _serverAssetBundleCallbacks.find(inFileName);
    if (it == _serverAssetBundleCallbacks.end())
        co_return;
    auto callback = std::move(it->second);
    // Erased before the call, so the handler can request the same archive again without being
    // taken for a duplicate.
    _serverAssetBundleCallbacks.erase(it);
    if (callback)
        callback(inFileName, bundle, inOutcome, inMessage);
}

void AssetBundleManager::UnloadAssetBundle(const std::string& inAssetBundleName, bool inUnloadAllLoadedObjects)
{
    auto it = _loadedAssetBundles.find(inAssetBundleName);
    if (it == _loadedAssetBundles.end())
        return;
    it->second->Unload(inUnloadAllLoadedObjects);
    // Frees the name for a new archive. Others who hold the shared pointer keep the object, now
    // unloaded.
    _loadedAssetBundles.erase(it);
}

std::shared_ptr<AssetBundle> AssetBundleManager::GetLoadedAssetBundle(const std::string& name)
{
    auto it = _loadedAssetBundles.find(name);
    if (it != _loadedAssetBundles.end())
        return it->second;
    // LoadAsset and its variants come through here, so their misses are reported;
    // IsAssetBundleLoaded and DoesAssetBundleContainAsset ask without a report.
    ReportError("Could not find asset bundle " + name, true);
    return nullptr;
}

bool AssetBundleManager::IsAssetBundleLoaded(const std::string& name)
{
    return _loadedAssetBundles.count(name) != 0;
}

bool AssetBundleManager::IsAssetBundleVariantLoaded(const std::string& inBaseName)
{
    return IsAssetBundleLoaded(VariantName(inBaseName));
}

bool AssetBundleManager::DoesAssetBundleContainAsset(const std::string& name, const std::string& inAssetName)
{
    auto it = _loadedAssetBundles.find(name);
    return it != _loadedAssetBundles.end() && it->second->Contains(inAssetName);
}

bool AssetBundleManager::DoesAssetBundleVariantContainAsset(const std::string& inBaseName,
                                                            const std::string& inAssetName)
{
    return DoesAssetBundleContainAsset(VariantName(inBaseName), inAssetName);
}

std::shared_ptr<engine::Sprite> AssetBundleManager::LoadSprite(const std::string& inBaseName,
                                                               const std::string& inSpriteName, bool inAllowNull)
{
    return LoadAssetVariant<engine::Sprite>(inBaseName, inSpriteName, inAllowNull);
}

std::shared_ptr<engine::Sprite> AssetBundleManager::LoadSprite(const std::shared_ptr<AssetBundle>& inAssetBundle,
                                                               const std::string& inSpriteName)
{
    return inAssetBundle ? inAssetBundle->LoadAsset<engine::Sprite>(inSpriteName) : nullptr;
}

void AssetBundleManager::LoadSpriteVariantIntoImage(const std::string& inBaseName, const std::string& inSpriteName,
                                                    engine::Image* inImage)
{
    auto it = _loadedAssetBundles.find(VariantName(inBaseName));
    if (it == _loadedAssetBundles.end())
        return;
    LoadSpriteIntoImage(it->second, inSpriteName, inImage);
}

void AssetBundleManager::LoadSpriteIntoImage(const std::shared_ptr<AssetBundle>& inAssetBundle,
                                             const std::string& inSpriteName, engine::Image* inImage)
{
    auto sprite = LoadSprite(inAssetBundle, inSpriteName);
    // A missing sprite leaves the image's present picture in place.
    if (sprite && inImage)
        inImage->sprite = sprite;
}

void AssetBundleManager::LoadSpriteIntoSpriteRenderer(const std::shared_ptr<AssetBundle>& inAssetBundle,
                                                      const std::string& inSpriteName,
                                                      engine::SpriteRenderer* inRenderer)
{
    auto sprite = LoadSprite(inAssetBundle, inSpriteName);
    if (sprite && inRenderer)
        inRenderer->sprite = sprite;
}

engine::Routine AssetBundleManager::BuildSpriteDictionaryFromBundle(std::string inBundleWithSprites)
{
    _bundleWithSprites = inBundleWithSprites;
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    if (auto bundle = GetLoadedAssetBundle(VariantName(inBundleWithSprites)))
    {
        // Every step reports its progress; a frame is waited for only once a share of one is spent.
        auto request = bundle->LoadAllAssetsAsync<engine::Sprite>();
        auto frameEnd = std::chrono::steady_clock::now() + FRAME_BUDGET;
        while (!request->Step())
        {
            // Scaled to stay below 1 while work remains: half done is sent as 0.495.
            BuildSpriteDictionaryEvent.Invoke(request->progress() * 0.99f);
            if (std::chrono::steady_clock::now() < frameEnd)
                continue;
            co_await engine::NextFrame{};
            frameEnd = std::chrono::steady_clock::now() + FRAME_BUDGET;
        }
        sprites = request->allAssets();
    }
    // Sent before the dictionary is filled, so a handler that sees 1 cannot count on the new
    // sprites yet; FinishedBuildingSpriteDictionary tells when a first build is done. A missing
    // archive also gets here and ends with an empty dictionary.
    BuildSpriteDictionaryEvent.Invoke(1.0f);
    _spriteDictionary.emplace();
    // emplace keeps the first entry for a name, so walking backwards lets the last sprite of that
    // name win, the same choice as the backward search in LoadSpriteFromSpritesheet.
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it)
        _spriteDictionary->emplace((*it)->name, *it);
    _finishedBuildingSpriteDictionary = true;
}

std::shared_ptr<engine::Sprite> AssetBundleManager::LoadSpriteFromSpritesheet(const std::string& inAssetBundleName,
                                                                              const std::string& inSpriteSheetName,
                                                                              const std::string& inSpriteName,
                                                                              bool inAllowNull)
{
    // The name is compared without its variant suffix, as BuildSpriteDictionaryFromBundle stored
    // it. The dictionary is keyed by sprite name alone, so inSpriteSheetName plays no part in this
    // branch.
    if (_bundleWithSprites && inAssetBundleName == *_bundleWithSprites && _spriteDictionary)
    {
        auto it = _spriteDictionary->find(inSpriteName);
        if (it != _spriteDictionary->end())
            return it->second;
        // The flag counts only here: it ends the search without a report. Otherwise a miss goes on
        // to the archive's sheet, and a miss there is reported whatever the flag says.
        if (inAllowNull)
            return nullptr;
    }
    auto found = _loadedAssetBundles.find(VariantName(inAssetBundleName));
    if (found != _loadedAssetBundles.end())
    {
        auto sheet = found->second->SpritesOfSheet(inSpriteSheetName);
        for (auto it = sheet.rbegin(); it != sheet.rend(); ++it)
            if ((*it)->name == inSpriteName)
                return *it;
    }
    ReportError("Cannot find sprite " + inSpriteName + " from spritesheet " + inSpriteSheetName, true);
    return nullptr;
}

std::shared_ptr<engine::Sprite> AssetBundleManager::LoadResourceSprite(const std::string& inName)
{
    if (!_resourcesTried)
    {
        // Set before the read, so a failed archive is not read again on later calls. The archive
        // stays out of the registry, and UnloadAssetBundle cannot reach it.
        _resourcesTried = true;
        std::string error;
        _resources = ReadPackaged(RESOURCES_ARCHIVE_NAME, error);
        if (!_resources)
            engine::Log::Warning("The package's resources cannot be used: " + error);
    }
    return _resources ? _resources->LoadAsset<engine::Sprite>(inName) : nullptr;
}

void AssetBundleManager::Reset()
{
    _resources.reset();
    // Cleared together with the archive; otherwise LoadResourceSprite would find neither and
    // return none from then on.
    _resourcesTried = false;
    // Unloaded explicitly, because clearing the map merely drops the registry's own share of each
    // archive.
    for (auto& [name, bundle] : _loadedAssetBundles)
        bundle->Unload(false);
    _loadedAssetBundles.clear();
    _serverAssetBundleCallbacks.clear();
    _handleErrorFunction = nullptr;
    _activeVariant.reset();
    _bundleWithSprites.reset();
    _spriteDictionary.reset();
    _finishedBuildingSpriteDictionary = false;
    // Listeners are dropped too, so whoever wants progress of a later build must add its handler
    // again.
    BuildSpriteDictionaryEvent.Clear();
}

}  // namespace AssetBundles
