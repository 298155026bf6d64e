#pragma once
// The info panel that sends the koi to the portal once the portal is crafted; tapping it steers the
// koi there.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelExpandPondClass : public InfoPanelClass
{
public:
    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;
    bool IsFishSpecific() override { return true; }
    bool ShowGotoSymbol() override { return false; }
};
