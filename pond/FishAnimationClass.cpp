#include "pond/FishAnimationClass.h"

#include "foundation/Common.h"
#include "state/content/AssetBundleManager.h"

std::string FishAnimationClass::SkinAssetName(int32_t inPatternIndex)
{
    return "skin" + lib::utils::Common::ZeroPad(inPatternIndex, 2);
}

bool FishAnimationClass::DoesAssetBundleContainPattern(int32_t inPatternIndex)
{
    return AssetBundles::AssetBundleManager::DoesAssetBundleVariantContainAsset(SERVER_QX_SKINS_AB_NAME,
                                                                                SkinAssetName(inPatternIndex));
}
