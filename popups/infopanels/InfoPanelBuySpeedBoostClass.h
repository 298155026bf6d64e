#pragma once
// The info panel that leads to the speed boosts in the shop, after a boost ran out with none in stock.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelBuySpeedBoostClass : public InfoPanelNonPersistentClass
{
public:
    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;
    bool IsFishSpecific() override { return true; }
};
