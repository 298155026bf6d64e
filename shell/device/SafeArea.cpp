/*
 * Turns the screen's safe area into the panel's anchors, asking for the area on every update but
 * moving the anchors only when it differs from the last one.
 */
#include "shell/device/SafeArea.h"

#include "engine/Camera.h"

engine::Rect SafeArea::GetSafeArea()
{
    return engine::Screen::safeArea();
}

void SafeArea::Awake()
{
    Panel = dynamic_cast<engine::RectTransform*>(transform());
    if (!Panel)
    {
        // Only a layout rectangle can be fitted.
        engine::Destroy(gameObject());
        return;
    }
    Refresh();
}

void SafeArea::Update()
{
    if (Panel)
        Refresh();
}

void SafeArea::Refresh()
{
    const engine::Rect area = GetSafeArea();
    if (!(area == LastSafeArea))
        ApplySafeArea(area);
}

void SafeArea::ApplySafeArea(const engine::Rect& inArea)
{
    LastSafeArea = inArea;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    if (width <= 0.0f || height <= 0.0f)
        return;
    // Anchors are fractions of the screen: on a height of 2000, an area from y 100 with height
    // 1800 gives 0.05 and 0.95.
    Panel->anchorMin({inArea.x / width, inArea.y / height});
    Panel->anchorMax({(inArea.x + inArea.width) / width, (inArea.y + inArea.height) / height});
}
