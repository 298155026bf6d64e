#pragma once
// The info panel that offers speed boosts when the player has none left, after a boost ran out.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelBuySpeedBoostClass : public InfoPanelClass
{
};
