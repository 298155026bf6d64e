/*
 * Ties the pond's running state to the visibility of its screen and sets up the gauge, info panels
 * and header found among the screen's children. Obj gives other code access to the screen.
 */
#include "screens/ScreenPondClass.h"

#include "foundation/Common.h"
#include "pond/PondClass.h"
#include "shell/ui/Gauge.h"

using lib::utils::Common;

void ScreenPondClass::SetActive(bool inActive)
{
    const std::string flag = inActive ? "True" : "False";
    Common::OutputAppendText("ScreenPondClass.SetActive start " + flag, Common::LOG_GAME_START);
    // The constructor normally sets this; it is taken again here if another instance held it and
    // cleared it on destruction.
    if (Obj == nullptr)
        Obj = this;
    ScreenPanelBaseClass::SetActive(inActive);
    // Comes after the base call, so the screen's own change of state is done before the pond
    // starts or stops.
    if (PondClass::Obj)
        PondClass::Obj->SetPondActive(inActive);
    Common::OutputAppendText("ScreenPondClass.SetActive end " + flag, Common::LOG_GAME_START);
}

InfoPanelControllerClass* ScreenPondClass::InfoPanelController() const
{
    // Caches the lookup, and repeats it on each call while nothing has been found.
    if (!_infoPanelController)
        _infoPanelController = GetComponentInChildren<InfoPanelControllerClass>(true);
    return _infoPanelController.get();
}

void ScreenPondClass::Initialise()
{
    Common::OutputAppendText("ScreenPondClass.Initialise start", Common::LOG_GAME_START);
    ScreenPanelBaseClass::Initialise();
    _fullScreenCircularGauge = GetComponentInChildren<FullScreenCircularGaugeClass>(true);
    if (FullScreenCircularGaugeClass* gauge = _fullScreenCircularGauge.get())
    {
        gauge->Initialise();
        // Initialised first and then hidden, so the gauge is ready when something shows it.
        gauge->gameObject()->SetActive(false);
    }
    _infoPanelController = GetComponentInChildren<InfoPanelControllerClass>(true);
    if (InfoPanelControllerClass* panels = InfoPanelController())
        panels->Initialise();
    _header = GetComponentInChildren<ScreenPondHeaderClass>();
    if (ScreenPondHeaderClass* header = _header.get())
        header->Initialise();
    Common::OutputAppendText("ScreenPondClass.Initialise end", Common::LOG_GAME_START);
}
