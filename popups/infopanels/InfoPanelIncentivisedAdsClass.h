#pragma once
// The pond's offer of a rewarded video: shown when a video has loaded and the player still wants one;
// a tap plays it.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelIncentivisedAdsClass : public InfoPanelClass
{
public:
    static constexpr const char* ICON_NAME = "pearls-PlayVideoicon";

    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;
    bool ShowGotoSymbol() override { return false; }
};
