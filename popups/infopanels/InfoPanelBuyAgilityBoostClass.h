#pragma once
// The info panel that offers agility boosts when the player has none left, after a boost ran out.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelBuyAgilityBoostClass : public InfoPanelClass
{
};
