#pragma once
// The info panel that tells of an egg ready to hatch.

#include "shell/ui/InfoPanelClass.h"

#include <cstdint>

class InfoPanelEggReadyClass : public InfoPanelClass
{
public:
    int32_t EggId() const { return _eggId; }
    void EggId(int32_t inEggId) { _eggId = inEggId; }

private:
    int32_t _eggId = -1;
};
