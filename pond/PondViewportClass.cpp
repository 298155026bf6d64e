/*
 * Eases the camera's centre towards a target each frame and keeps the bounds of the view around
 * it, which the water tests compare against. ScreenResized changes only the half sizes, so the
 * bounds follow at the next FrameUpdate.
 */
#include "pond/PondViewportClass.h"

#include "pond/PondClass.h"

#include <algorithm>

PondViewportClass::PondViewportClass(PondClass* inPond, int32_t inSizeX, int32_t inSizeY) : _pond(inPond)
{
    // A later viewport might read a size that Zoom has already divided, and the zoom would then be
    // applied twice.
    if (_baseCameraSize == 0.0f && _pond)
        _baseCameraSize = _pond->MainCameraSize();
    ScreenResized(inSizeX, inSizeY);
}

void PondViewportClass::ScreenResized(int32_t inSizeX, int32_t inSizeY)
{
    _sizeX = inSizeX;
    _sizeY = inSizeY;
    _halfPondWidth = _sizeX / 2;
    _halfPondHeight = _sizeY / 2;
}

void PondViewportClass::FrameUpdate(const lib::utils::Vec2& inTarget, float inElapsedSeconds)
{
    _p.InterpTo(inTarget, inElapsedSeconds, 1.9f);
    _minX = _p.x - static_cast<float>(_halfPondWidth);
    _maxX = _p.x + static_cast<float>(_halfPondWidth);
    _minY = _p.y - static_cast<float>(_halfPondHeight);
    _maxY = _p.y + static_cast<float>(_halfPondHeight);
}

bool PondViewportClass::IsInsideWater(const lib::utils::Vec2& inPos, float inWidth, float inHeight) const
{
    return IsInsideWaterWithOffset(inPos.x, inPos.y, inWidth, inHeight);
}

bool PondViewportClass::IsInsideWaterWithOffset(float inX, float inY, float inWidth, float inHeight) const
{
    const float halfW = inWidth / 2.0f;
    const float halfH = inHeight / 2.0f;
    // The comparisons are strict: a box that just touches an edge is outside.
    return _minX < inX + halfW && _maxX > inX - halfW && _minY < inY + halfH && inY - halfH < _maxY;
}

void PondViewportClass::Zoom(float value)
{
    _zoom = std::clamp(value, MIN_ZOOM, MAX_ZOOM);
    // A base size of 300 at zoom 1.5 gives 200.
    if (_pond)
        _pond->MainCameraSize(_baseCameraSize / _zoom);
}
