#pragma once
// The main menu: the screen under the pond at the bottom of the stack.

#include "shell/ui/ScreenPanelBaseClass.h"

class ScreenMainMenuClass : public ScreenPanelBaseClass
{
};
