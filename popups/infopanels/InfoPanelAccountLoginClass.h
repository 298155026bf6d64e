#pragma once
// The info panel that invites a player without a linked account to sign in and keep the game safe.

#include "shell/ui/InfoPanelClass.h"

class InfoPanelAccountLoginClass : public InfoPanelClass
{
};
