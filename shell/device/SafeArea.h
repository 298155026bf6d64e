#pragma once
// Fits an interface panel into the screen's safe area, following it as it changes.
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class SafeArea : public engine::Behaviour
{
public:
    // The panel: the object's own layout rectangle.
    engine::RectTransform* Panel = nullptr;
    // The safe area last applied, all zero at start.
    engine::Rect LastSafeArea{0, 0, 0, 0};

    // The screen's safe area in pixels.
    static engine::Rect GetSafeArea();

    void Awake() override;
    void Update() override;

private:
    void Refresh();
    void ApplySafeArea(const engine::Rect& inArea);
};
