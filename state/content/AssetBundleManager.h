#pragma once
// The one registry of loaded asset archives, most of them in a 1x and a 2x variant. Callers that
// name only an archive's base get the device's variant.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/archive/AssetArchive.h"
#include "foundation/Delegates.h"

namespace AssetBundles
{
class AssetBundleManager
{
public:
    // Keeps the device's variant ("1x" or "2x") and the error function.
    static void Initialise(const std::string& inVariant, lib::utils::HandleErrorDelegate inHandleError);
    static bool Using1x() { return _activeVariant && *_activeVariant == "1x"; }
    static const std::optional<std::string>& ActiveVariant() { return _activeVariant; }

    // Every loader ends here: the archive is kept under its own name.
    static void RegisterLoadedAssetBundle(std::shared_ptr<engine::archive::AssetArchive> inAssetBundle);
    static void UnloadAssetBundle(const std::string& inAssetBundleName, bool inUnloadAllLoadedObjects);

    static bool IsAssetBundleLoaded(const std::string& inAssetBundleName);
    static bool IsAssetBundleVariantLoaded(const std::string& inAssetBundleName);
    static bool DoesAssetBundleContainAsset(const std::string& inAssetBundleName, const std::string& inAssetName);
    static bool DoesAssetBundleVariantContainAsset(const std::string& inAssetBundleName,
                                                   const std::string& inAssetName);

private:
    static std::string VariantName(const std::string& inAssetBundleName);

    static inline lib::utils::HandleErrorDelegate _handleErrorFunction;
    static inline std::optional<std::string> _activeVariant;
    static inline std::map<std::string, std::shared_ptr<engine::archive::AssetArchive>> _loadedAssetBundles;
};
} // namespace AssetBundles
