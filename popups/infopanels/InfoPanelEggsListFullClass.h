#pragma once
// The info panel that tells that no mate comes while the egg list is full.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelEggsListFullClass : public InfoPanelClass
{
public:
    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;
};
