#include "screens/ScreenPondClass.h"

#include "pond/PondClass.h"

void ScreenPondClass::SetActive(bool inActive)
{
    if (!Obj)
        Obj = this;
    ScreenPanelBaseClass::SetActive(inActive);
    if (PondClass::Obj)
        PondClass::Obj->SetPondActive(inActive);
}
