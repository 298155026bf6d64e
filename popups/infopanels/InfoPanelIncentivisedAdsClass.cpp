/*
 * Offers a reward video as an info panel: a tap runs the base handling first and then asks the ads
 * manager for the video, or does nothing more without a manager.
 */
#include "popups/infopanels/InfoPanelIncentivisedAdsClass.h"

#include "services/AdsManager.h"
#include "shell/locale/Loc.h"
#include "state/content/AssetBundleManager.h"

using lib::locale::Loc;

void InfoPanelIncentivisedAdsClass::TriggerInfoPanel()
{
    InfoPanelClass::TriggerInfoPanel();
    if (AdsManager* ads = AdsManager::Obj())
        ads->TryShowRewardVideo();
}

std::shared_ptr<engine::Sprite> InfoPanelIncentivisedAdsClass::PanelIconTexture()
{
    return AssetBundles::AssetBundleManager::LoadSprite("qxassets", ICON_NAME, true);
}

std::string InfoPanelIncentivisedAdsClass::PanelTitleText()
{
    return Loc::T("Watch Ad", "IDS_INFO_PANEL_EARN_PEARLS");
}

std::string InfoPanelIncentivisedAdsClass::PanelDescriptionText()
{
    // The amount is part of the text, while PopupVideoAdWatchedClass credits the item data's
    // quantity, so the two must be changed together.
    return Loc::T("Reward: 1 Pearl", "IDS_INFO_PANEL_EARN_PEARLS_DESCRIPTION");
}
