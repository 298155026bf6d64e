#pragma once
// The info panel that leads to the agility boosts in the shop, after a boost ran out with none in stock.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelBuyAgilityBoostClass : public InfoPanelNonPersistentClass
{
public:
    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;
    bool IsFishSpecific() override { return true; }
};
