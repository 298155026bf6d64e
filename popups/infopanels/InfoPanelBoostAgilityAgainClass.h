#pragma once
// The info panel that offers one more agility boost from the player's stock, after a boost ran out.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelBoostAgilityAgainClass : public InfoPanelClass
{
};
