#pragma once
// The get-pearls popup: pearl packs and rewarded videos.

#include "shell/ui/PopupBaseClass.h"

class PopupGetPearlsClass : public PopupBaseClass
{
};
