/*
 * Makes the canvases' reference height taller on narrow screens, judged by the safe area's shape,
 * while their reference width stays fixed.
 */
#include "shell/device/DeviceCanvasScaler.h"

#include "shell/device/SafeArea.h"

#include <algorithm>

float DeviceCanvasScaler::_scale = 1.0f;
float DeviceCanvasScaler::_height = DeviceCanvasScaler::STANDARD_HEIGHT;

void DeviceCanvasScaler::Reset()
{
    _scale = 1.0f;
    _height = STANDARD_HEIGHT;
}

void DeviceCanvasScaler::Start()
{
    const engine::Rect area = SafeArea::GetSafeArea();
    // A safe area without a width says nothing about the shape: the standard height stays.
    if (area.width > 0 && area.height > 0)
    {
        const float aspect = area.height / area.width;
        if (aspect > STANDARD_ASPECT)
        {
            // The height grows in a straight line, by 100 at NARROW_ASPECT: an aspect halfway
            // between STANDARD_ASPECT and NARROW_ASPECT adds 50, before the clamp.
            const float height =
                STANDARD_HEIGHT + (aspect - STANDARD_ASPECT) / (NARROW_ASPECT - STANDARD_ASPECT) * 100.0f;
            _height = std::clamp(height, STANDARD_HEIGHT, MAX_HEIGHT);
            _scale = _height / STANDARD_HEIGHT;
        }
    }
    for (const auto& scaler : canvasScalers)
        if (scaler)
            scaler->referenceResolution = {STANDARD_WIDTH, _height};
}
