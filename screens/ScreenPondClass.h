#pragma once
// The screen "Pond": the controls over the pond, with its header and its info panels.

#include "screens/ScreenPondHeaderClass.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/ScreenPanelBaseClass.h"

class ScreenPondClass : public ScreenPanelBaseClass
{
public:
    static inline ScreenPondClass* Obj = nullptr;

    ScreenPondClass() { Obj = this; }
    ~ScreenPondClass() override
    {
        if (Obj == this)
            Obj = nullptr;
    }
    ScreenPondClass(const ScreenPondClass&) = delete;
    ScreenPondClass& operator=(const ScreenPondClass&) = delete;

    // Showing the screen starts the pond, hiding it stops it.
    void SetActive(bool inActive) override;

    InfoPanelControllerClass& InfoPanelController() { return _infoPanelController; }
    // The pond screen's info panels; none while there is no pond screen.
    static InfoPanelControllerClass* Panels() { return Obj ? &Obj->_infoPanelController : nullptr; }
    ScreenPondHeaderClass& Header() { return _header; }

private:
    InfoPanelControllerClass _infoPanelController;
    ScreenPondHeaderClass _header;
};
