#pragma once
// The info panel that tells of a new gift in the inbox.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelNewGiftClass : public InfoPanelClass
{
};
