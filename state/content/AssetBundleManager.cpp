#include "state/content/AssetBundleManager.h"

namespace AssetBundles
{
void AssetBundleManager::Initialise(const std::string& inVariant, lib::utils::HandleErrorDelegate inHandleError)
{
    _activeVariant = inVariant;
    _handleErrorFunction = std::move(inHandleError);
}

void AssetBundleManager::RegisterLoadedAssetBundle(std::shared_ptr<engine::archive::AssetArchive> inAssetBundle)
{
    if (inAssetBundle)
        _loadedAssetBundles[inAssetBundle->Name()] = std::move(inAssetBundle);
}

void AssetBundleManager::UnloadAssetBundle(const std::string& inAssetBundleName, bool inUnloadAllLoadedObjects)
{
    auto it = _loadedAssetBundles.find(inAssetBundleName);
    if (it == _loadedAssetBundles.end())
        return;
    it->second->Unload(inUnloadAllLoadedObjects);
    _loadedAssetBundles.erase(it);
}

std::string AssetBundleManager::VariantName(const std::string& inAssetBundleName)
{
    return inAssetBundleName + "." + _activeVariant.value_or("");
}

bool AssetBundleManager::IsAssetBundleLoaded(const std::string& inAssetBundleName)
{
    return _loadedAssetBundles.count(inAssetBundleName) != 0;
}

bool AssetBundleManager::IsAssetBundleVariantLoaded(const std::string& inAssetBundleName)
{
    return IsAssetBundleLoaded(VariantName(inAssetBundleName));
}

bool AssetBundleManager::DoesAssetBundleContainAsset(const std::string& inAssetBundleName,
                                                     const std::string& inAssetName)
{
    auto it = _loadedAssetBundles.find(inAssetBundleName);
    return it != _loadedAssetBundles.end() && it->second->Contains(inAssetName);
}

bool AssetBundleManager::DoesAssetBundleVariantContainAsset(const std::string& inAssetBundleName,
                                                            const std::string& inAssetName)
{
    return DoesAssetBundleContainAsset(VariantName(inAssetBundleName), inAssetName);
}
} // namespace AssetBundles
