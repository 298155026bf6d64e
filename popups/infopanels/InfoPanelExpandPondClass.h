#pragma once
// The info panel that sends the koi to the portal once the portal is crafted; tapping it steers the
// koi there.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelExpandPondClass : public InfoPanelClass
{
};
