#pragma once
// The info panel that tells that the koi has gained a level and has points to spend.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelLevelUpClass : public InfoPanelClass
{
public:
    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;
    bool IsFishSpecific() override { return true; }
};
