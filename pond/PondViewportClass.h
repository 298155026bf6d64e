#pragma once
// The pond camera: follows its target, knows the rectangle of water in view and sets the zoom.

#include "foundation/Vec2.h"

#include <cstdint>

class PondClass;

class PondViewportClass
{
public:
    static constexpr float MAX_ZOOM = 1.5f;
    // A zoom of 0 or below would make the camera's size infinite or negative.
    static constexpr float MIN_ZOOM = 0.01f;

    // The main camera's orthographic size, taken once per run by the first viewport made.
    static inline float _baseCameraSize = 0.0f;

    PondViewportClass(PondClass* inPond, int32_t inSizeX, int32_t inSizeY);

    void ScreenResized(int32_t inSizeX, int32_t inSizeY);
    void FrameUpdate(const lib::utils::Vec2& inTarget, float inElapsedSeconds);
    bool IsInsideWater(const lib::utils::Vec2& inPos, float inWidth, float inHeight) const;
    bool IsInsideWaterWithOffset(float inX, float inY, float inWidth, float inHeight) const;
    const lib::utils::Vec2& Center() const { return _p; }
    float Zoom() const { return _zoom; }
    void Zoom(float value);
    void RunTimeReset() { _p.Set(0.0f, 0.0f); }
    // A jump onto the point without following (after the mating wheel).
    void SnapTo(const lib::utils::Vec2& inPoint) { _p.Copy(inPoint); }

    float MinX() const { return _minX; }
    float MaxX() const { return _maxX; }
    float MinY() const { return _minY; }
    float MaxY() const { return _maxY; }
    int32_t HalfPondWidth() const { return _halfPondWidth; }
    int32_t HalfPondHeight() const { return _halfPondHeight; }

private:
    PondClass* _pond;
    lib::utils::Vec2 _p;
    int32_t _sizeX = 0;
    int32_t _sizeY = 0;
    int32_t _halfPondWidth = 0;
    int32_t _halfPondHeight = 0;
    float _minX = 0.0f;
    float _maxX = 0.0f;
    float _minY = 0.0f;
    float _maxY = 0.0f;
    float _zoom = 1.0f;
};
