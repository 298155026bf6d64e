/*
 * Opens the pearl list with the popup and hides the popup when the list raises ExitStore, which is
 * listened to from a fresh Show until StartHide.
 */
#include "popups/PopupGetPearlsClass.h"

#include "popups/lists/ListControlGetPearlsClass.h"

PopupGetPearlsClass::~PopupGetPearlsClass() = default;

void PopupGetPearlsClass::Initialise()
{
    PopupBaseClass::Initialise();
    // The base has initialised the pearl counter.
    if (_listControl)
        _listControl->Initialise();
}

void PopupGetPearlsClass::Show(float inFadeTime)
{
    // Read before the base Show can change it. A popup that is already up keeps its subscription
    // and its list as they are.
    const bool wasShowing = isActiveAndEnabled();
    PopupBaseClass::Show(inFadeTime);
    if (wasShowing || !_listControl)
        return;
    Unsubscribe();
    _exitStoreId = _listControl->ExitStore.Add([this](ListControlGetPearlsClass*, const lib::utils::EmptyEventArgs&)
                                               { StartHide(BACKGROUND_FADE_OUT_TIME); });
    _listControl->ShowList(0.1f);
    _listControl->CheckAllProducts();
}

void PopupGetPearlsClass::StartHide(float inFadeTime)
{
    Unsubscribe();
    PopupBaseClass::StartHide(inFadeTime);
}

// An id of 0 stands for no subscription, so repeated calls do nothing.
void PopupGetPearlsClass::Unsubscribe()
{
    if (_listControl && _exitStoreId != 0)
        _listControl->ExitStore.Remove(_exitStoreId);
    _exitStoreId = 0;
}
