#pragma once
// The info panel that offers one more speed boost from the player's stock, after a boost ran out.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelBoostSpeedAgainClass : public InfoPanelNonPersistentClass
{
public:
    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;
    bool IsFishSpecific() override { return true; }
};
