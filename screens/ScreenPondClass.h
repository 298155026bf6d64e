#pragma once
// The screen "Pond": the controls over the pond, with its header, its info panels and the ring gauge of
// hatching and wooing. Showing the screen starts the pond, hiding it stops the pond.

#include "screens/ScreenPondHeaderClass.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/ScreenPanelBaseClass.h"

class FullScreenCircularGaugeClass;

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

    void SetActive(bool inActive) override;

    // The controller on the info button among the screen's children; the set-up initialises it.
    InfoPanelControllerClass* InfoPanelController() const;
    // The pond screen's info panels; none while there is no pond screen or it has not been shown.
    static InfoPanelControllerClass* Panels() { return Obj ? Obj->InfoPanelController() : nullptr; }
    // Found among the screen's children when it is first shown; none before.
    ScreenPondHeaderClass* header() const { return _header.get(); }
    FullScreenCircularGaugeClass* FullScreenCircularGauge() const { return _fullScreenCircularGauge.get(); }

protected:
    void Initialise() override;

private:
    // Looked up again until found: panels may come before the screen is first shown.
    mutable engine::Ref<InfoPanelControllerClass> _infoPanelController;
    engine::Ref<FullScreenCircularGaugeClass> _fullScreenCircularGauge;
    engine::Ref<ScreenPondHeaderClass> _header;
};
