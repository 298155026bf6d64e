#pragma once
// A horizontal scroll view as a pager: the content comes to rest on whole pages, carried there by an
// accelerate-and-brake motion, and springs back when pulled past either end.

#include "engine/ui/EventSystem.h"
#include "foundation/AcceleratorClass.h"
#include "foundation/EasyBehaviour.h"

#include <memory>

namespace engine
{
class ScrollRect;
}
class Tween;

class SnapScrollViewClass : public EasyBehaviour, public engine::IBeginDragHandler, public engine::IEndDragHandler
{
public:
    static constexpr float ACCELERATION = 1000.0f;
    static constexpr float JUMP_ACCELERATION = 4000.0f;
    // Below this horizontal speed a fling is left to the snap.
    static constexpr float SNAP_SPEED = 200.0f;

    SnapScrollViewClass();
    ~SnapScrollViewClass() override;

    void ScrollWidth(float inWidth) { _scrollWidth = inWidth; }
    void ScrollCount(int inCount) { _scrollCount = inCount; }

    // The page nearest to the content now; the screen calls it every frame once its pages exist.
    int FrameUpdate();
    void AccelerateToIndex(int inIndex);
    void RunTimeReset();
    void Snap(float inPositionRatio) { (void)inPositionRatio; }

    void Awake() override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    float elasticSpringBackTime = 0.5f;
    bool Dragging() const { return _dragging; }
    bool Accelerating() const { return _activeAccelerator != nullptr; }
    float ContentX() const;

private:
    float PagePosition(int inIndex) const;
    void DropSpringBack();
    bool SpringingBack() const;
    void SpringBackTo(float inX);
    void DriveTo(float inX, float inAcceleration);

    engine::ScrollRect* _scrollrect = nullptr;
    EasyBehaviour* _easyScrollRect = nullptr;
    float _scrollWidth = 0.0f;
    int _scrollCount = 0;
    bool _dragging = false;
    AcceleratorClass _cachedAccelerator{1.0f};
    AcceleratorClass* _activeAccelerator = nullptr;
    std::unique_ptr<Tween> _tween;
};

// Shows a scroll bar's handle while the user drags and fades it out afterwards.
class ScrollBarFadingClass : public engine::Behaviour,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler
{
public:
    static constexpr float DELAYTIME = 0.8f;
    static constexpr float FADETIME = 0.5f;

    ScrollBarFadingClass();
    ~ScrollBarFadingClass() override;

    // Set in the scene.
    EasyBehaviour* _handleImage = nullptr;

    void OnEnable() override;
    void OnPointerDown(engine::PointerEventData&) override {}
    void OnPointerUp(engine::PointerEventData&) override {}
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData& data) override;

private:
    engine::Routine FadeOutLater();

    std::unique_ptr<Tween> _alphaTween;
    engine::Routine _coroutine;
};

// Scales the distance a touch travels before it counts as a drag to the device.
class DragThresholdAdjusterClass : public engine::Behaviour
{
public:
    static inline DragThresholdAdjusterClass* obj = nullptr;

    ~DragThresholdAdjusterClass() override;
    void Start() override;
    // The threshold in pixels while a screen needs another one.
    static void Override(int inValue);
    static void Restore();

    int ScaledDragThreshold() const { return _scaledDragThreshold; }

private:
    engine::EventSystem* _eventSystem = nullptr;
    int _scaledDragThreshold = 0;
};
