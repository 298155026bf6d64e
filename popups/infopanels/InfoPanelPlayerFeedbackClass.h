#pragma once
// The info panel that offers the feedback alert: support, rating or nothing.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelPlayerFeedbackClass : public InfoPanelClass
{
public:
    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;
};
