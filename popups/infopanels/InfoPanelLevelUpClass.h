#pragma once
// The info panel that tells that the koi has gained a level and has points to spend.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelLevelUpClass : public InfoPanelClass
{
};
