#pragma once
// The info panel that asks an older player without a linked account to save the game.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelAccountLoginClass : public InfoPanelClass
{
public:
    // Fades out and opens the account popup in save mode.
    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;
};
