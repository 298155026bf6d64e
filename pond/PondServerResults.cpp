// The pond's side of the communications tick's reply: new gem data.

#include "pond/FishAnimationClass.h"
#include "pond/PondClass.h"
#include "popups/infopanels/InfoPanelEggsListFullClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/TextRiser.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"

void PondClass::GemDataReinitialised()
{
    if (_fish1 && _fish1->Genetics())
        _fish1->Genetics()->StartNewSession();
}
