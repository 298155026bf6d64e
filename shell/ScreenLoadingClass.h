#pragma once
// The loading screen while its scene lives.

#include "engine/Object.h"
#include "engine/ui/Canvas.h"

#include <cstdint>

class ScreenLoadingClass
{
public:
    static constexpr int32_t TOTAL_UNITS = 10000;
    static inline ScreenLoadingClass* Obj = nullptr;

    ScreenLoadingClass() { Obj = this; }
    ~ScreenLoadingClass()
    {
        if (Obj == this)
            Obj = nullptr;
    }
    ScreenLoadingClass(const ScreenLoadingClass&) = delete;
    ScreenLoadingClass& operator=(const ScreenLoadingClass&) = delete;

    void LoadedUnits(int32_t inUnits) { _loadedUnits = inUnits; }
    bool ReadyToCloseLoadingScene() const { return _loadedUnits == TOTAL_UNITS; }

    // The canvas the alerts go on while loading; set by the scene.
    engine::Canvas* LoadingScreenCanvas() const { return _alertCanvas.get(); }
    void LoadingScreenCanvas(engine::Canvas* inCanvas) { _alertCanvas = inCanvas; }

private:
    int32_t _loadedUnits = 0;
    engine::Ref<engine::Canvas> _alertCanvas;
};
