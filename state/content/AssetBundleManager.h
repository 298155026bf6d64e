#pragma once
// The registry of loaded asset archives: packaged archives from the package's asset folder, server
// archives from the content cache, typed look-ups by archive and asset name in the device's variant.

#include "engine/Routine.h"
#include "engine/archive/AssetBundle.h"
#include "foundation/Delegates.h"
#include "foundation/Event.h"
#include "state/content/WWWCacheLoader.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine
{
class Image;
class SpriteRenderer;
}  // namespace engine

namespace AssetBundles
{

using AssetBundle = engine::archive::AssetBundle;

// (archive or none, error text or none)
using OnAssetBundleLoadedHandler =
    std::function<void(std::shared_ptr<AssetBundle> inAssetBundle, const std::optional<std::string>& inError)>;
// (progress)
using ABBuildSpriteDictionaryEventHandler = std::function<void(float inProgress)>;

// A multicast event of progress handlers, removable by token.
class ABBuildSpriteDictionaryEvent
{
public:
    using Id = lib::utils::Event<void, float>::Id;

    Id Add(ABBuildSpriteDictionaryEventHandler inHandler)
    {
        return _event.Add(
            [handler = std::move(inHandler)](void*, const float& inProgress)
            {
                if (handler)
                    handler(inProgress);
            });
    }
    void Remove(Id inToken) { _event.Remove(inToken); }
    void Invoke(float inProgress) { _event.Invoke(nullptr, inProgress); }
    bool HasListeners() const { return _event.HasListeners(); }
    void Clear() { _event.Clear(); }

private:
    lib::utils::Event<void, float> _event;
};

class AssetBundleManager
{
public:
    using OnServerAssetBundleLoadedHandler =
        std::function<void(const std::string& inFileName, std::shared_ptr<AssetBundle> inAssetBundle,
                           WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inError)>;

    static constexpr const char* ASSET_BUNDLE_PATH = "AssetBundles";

    // Timed routines: the caller runs them on a host of its own and may wait for them.
    static engine::Routine Initialise(std::string inVariant, lib::utils::HandleErrorDelegate inHandleError);
    static engine::Routine LoadManifest();
    static engine::Routine LoadMultipleAssetBundles(std::vector<std::string> inAssetBundleNames);
    static engine::Routine LoadAssetBundle(std::string inAssetBundleName, OnAssetBundleLoadedHandler OnComplete = {});

    // Asks the content cache for a server archive; a second request while the first is pending is dropped.
    static void LoadServerAssetBundle(const std::string& inAssetBundleName, int32_t inMaxAttempts,
                                      OnServerAssetBundleLoadedHandler inOnServerABLoaded);
    // The content cache's answer; starts the delivery routine at once.
    static void OnServerAssetBundleLoaded(const std::string& inFileName,
                                          const std::optional<std::vector<std::uint8_t>>& inBytes,
                                          WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inMessage);

    static void UnloadAssetBundle(const std::string& inAssetBundleName, bool inUnloadAllLoadedObjects);

    static std::shared_ptr<AssetBundle> GetLoadedAssetBundle(const std::string& name);
    static bool IsAssetBundleLoaded(const std::string& name);
    static bool IsAssetBundleVariantLoaded(const std::string& inBaseName);
    static bool DoesAssetBundleContainAsset(const std::string& name, const std::string& inAssetName);
    static bool DoesAssetBundleVariantContainAsset(const std::string& inBaseName, const std::string& inAssetName);

    template <class T>
    static std::shared_ptr<T> LoadAsset(const std::string& inAssetBundleName, const std::string& inAssetName,
                                        bool inAllowNull = false)
    {
        (void)inAllowNull;  // has no effect: a missing asset is none either way
        auto bundle = GetLoadedAssetBundle(inAssetBundleName);
        return bundle ? bundle->LoadAsset<T>(inAssetName) : nullptr;
    }
    template <class T>
    static std::shared_ptr<T> LoadAssetVariant(const std::string& inBaseName, const std::string& inAssetName,
                                               bool inAllowNull = false)
    {
        return LoadAsset<T>(VariantName(inBaseName), inAssetName, inAllowNull);
    }

    static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& inBaseName, const std::string& inSpriteName,
                                                      bool inAllowNull = false);
    static std::shared_ptr<engine::Sprite> LoadSprite(const std::shared_ptr<AssetBundle>& inAssetBundle,
                                                      const std::string& inSpriteName);
    static void LoadSpriteVariantIntoImage(const std::string& inBaseName, const std::string& inSpriteName,
                                           engine::Image* inImage);
    static void LoadSpriteIntoImage(const std::shared_ptr<AssetBundle>& inAssetBundle, const std::string& inSpriteName,
                                    engine::Image* inImage);
    static void LoadSpriteIntoSpriteRenderer(const std::shared_ptr<AssetBundle>& inAssetBundle,
                                             const std::string& inSpriteName, engine::SpriteRenderer* inRenderer);

    // Steps an operation that works over frames as often as a share of one frame allows (at least once): a
    // start-up that waits for it then waits only for its work, not for a frame per step. True when it is done.
    template <class Operation>
    static bool StepWithinFrameBudget(Operation& ioOperation)
    {
        const auto end = std::chrono::steady_clock::now() + FRAME_BUDGET;
        while (!ioOperation.Step())
            if (std::chrono::steady_clock::now() >= end)
                return false;
        return true;
    }
    static constexpr std::chrono::milliseconds FRAME_BUDGET{8};

    template <class T>
    static engine::Routine LoadAllAssetAsync(std::string inAssetBundleName, bool inAllowNull,
                                             std::function<void(std::vector<std::shared_ptr<T>>)> inOnComplete)
    {
        (void)inAllowNull;
        auto bundle = GetLoadedAssetBundle(inAssetBundleName);
        if (!bundle)
        {
            if (inOnComplete)
                inOnComplete({});
            co_return;
        }
        auto request = bundle->LoadAllAssetsAsync<T>();
        while (!StepWithinFrameBudget(*request))
            co_await engine::NextFrame{};
        if (inOnComplete)
            inOnComplete(request->allAssets());
    }

    static engine::Routine BuildSpriteDictionaryFromBundle(std::string inBundleWithSprites);
    static bool FinishedBuildingSpriteDictionary() { return _finishedBuildingSpriteDictionary; }
    static std::shared_ptr<engine::Sprite> LoadSpriteFromSpritesheet(const std::string& inAssetBundleName,
                                                                     const std::string& inSpriteSheetName,
                                                                     const std::string& inSpriteName,
                                                                     bool inAllowNull = false);

    static bool Using1x() { return _activeVariant && *_activeVariant == "1x"; }
    static const std::optional<std::string>& ActiveVariant() { return _activeVariant; }

    // Where a packaged archive is read from: the runtime root, the platform folder, "/", the name.
    static std::string GetVariantLoadPath(const std::string& inName);
    // The package's asset folder with a trailing "/", then "AssetBundles/".
    static std::string GetRuntimeStreamingAssetsPath();
    // The platform's archive folder name ("Android" here).
    static std::string GetPlatformFolderForAssetBundles();

    static ABBuildSpriteDictionaryEvent BuildSpriteDictionaryEvent;

    // Forgets every archive and all state (a new run, or a test).
    static void Reset();

    // A picture of the application package's own resources (what the loading screen shows before any
    // archive is loaded), read from the packaged archive "resources" on first use; none when it is
    // missing or unreadable, which is logged once.
    static std::shared_ptr<engine::Sprite> LoadResourceSprite(const std::string& inName);
    static constexpr const char* RESOURCES_ARCHIVE_NAME = "resources";

private:
    static inline std::shared_ptr<AssetBundle> _resources;
    static inline bool _resourcesTried = false;
    // base + ".1x" for the 1x variant, else base + ".2x".
    static std::string VariantName(const std::string& inBaseName);
    static void ReportError(const std::string& inMessage, bool inSilent);
    // Registers a loaded archive under its own name; false when that name is taken already.
    static bool Register(const std::shared_ptr<AssetBundle>& inAssetBundle);
    // Reads and loads one packaged archive; none and the error text when it fails.
    static std::shared_ptr<AssetBundle> ReadPackaged(const std::string& inName, std::string& outError);
    static engine::Routine DeliverServerAssetBundle(std::string inFileName,
                                                    std::optional<std::vector<std::uint8_t>> inBytes,
                                                    WWWCacheLoader::FileLoadOutcome inOutcome, std::string inMessage);

    static inline lib::utils::HandleErrorDelegate _handleErrorFunction;
    static inline std::optional<std::string> _activeVariant;
    static inline std::map<std::string, std::shared_ptr<AssetBundle>> _loadedAssetBundles;
    static inline std::map<std::string, OnServerAssetBundleLoadedHandler> _serverAssetBundleCallbacks;
    static inline std::optional<std::string> _bundleWithSprites;
    static inline std::optional<std::map<std::string, std::shared_ptr<engine::Sprite>>> _spriteDictionary;
    static inline bool _finishedBuildingSpriteDictionary = false;
};

}  // namespace AssetBundles
