#pragma once
// The info panel that tells of a new gift in the inbox.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelNewGiftClass : public InfoPanelClass
{
public:
    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;
};
