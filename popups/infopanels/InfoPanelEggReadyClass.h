#pragma once
// The info panel that tells of an egg ready to hatch.

#include "shell/ui/InfoPanelClass.h"

#include <cstdint>

class InfoPanelEggReadyClass : public InfoPanelClass
{
public:
    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;
    int32_t ReadyEggId() const { return _readyEggId; }
    void ReadyEggId(int32_t inEggId) { _readyEggId = inEggId; }

private:
    int32_t _readyEggId = -1;
};
