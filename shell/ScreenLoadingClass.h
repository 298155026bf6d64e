#pragma once
// The loading screen while its scene lives.

#include "engine/Object.h"
#include "engine/Transform.h"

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

    // Set by the scene: the canvas the alerts go on while loading.
    engine::Ref<engine::RectTransform> _alertCanvas;
    engine::RectTransform* LoadingScreenCanvas() const { return _alertCanvas.get(); }

private:
    int32_t _loadedUnits = 0;
};
