/*
 * Moves scroll content so that it settles on whole pages, and also holds two smaller helpers, one
 * fading a scroll bar handle and one scaling the drag threshold. The pager's FrameUpdate picks one
 * source of motion per frame: the user's drag, then a running accelerator, then a spring back from
 * beyond an end, then a snap to the nearest page. The drag handlers only set a flag that the next
 * FrameUpdate reads. Width and page count must be set before the page positions mean anything.
 */
#include "shell/ui/SnapScrollViewClass.h"

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "foundation/Tween.h"
#include "shell/device/DeviceDetailsClass.h"

#include <algorithm>
#include <cmath>

using lib::utils::Common;

// Defined here because the header only forward-declares Tween, and destroying the unique_ptr needs
// the complete type.
SnapScrollViewClass::SnapScrollViewClass() = default;
SnapScrollViewClass::~SnapScrollViewClass() = default;

void SnapScrollViewClass::Awake()
{
    _scrollrect = GetComponent<engine::ScrollRect>();
    if (_scrollrect && _scrollrect->content)
    {
        engine::SceneObject* content = _scrollrect->content->gameObject();
        _easyScrollRect = content->GetComponent<EasyBehaviour>();
        if (!_easyScrollRect)
            _easyScrollRect = content->AddComponent<EasyBehaviour>();
    }
}

float SnapScrollViewClass::ContentX() const
{
    return _easyScrollRect ? _easyScrollRect->x() : 0.0f;
}

// _scrollWidth is the full travel from first to last page, not the width of one page. With 3 pages
// and 2000, the pages lie at 0, -1000 and -2000. Fewer than two pages would make the divisor zero
// or negative. The index is not clamped.
float SnapScrollViewClass::PagePosition(int inIndex) const
{
    if (_scrollCount < 2)
        return 0.0f;
    return -_scrollWidth * static_cast<float>(inIndex) / static_cast<float>(_scrollCount - 1);
}

bool SnapScrollViewClass::SpringingBack() const
{
    return _tween && _tween->isRunning();
}

void SnapScrollViewClass::DropSpringBack()
{
    if (_tween)
        _tween->StopCoroutine();
}

void SnapScrollViewClass::SpringBackTo(float inX)
{
    if (_scrollrect)
        _scrollrect->StopMovement();
    Tween& spring =
        Tween::MakeOrReset(_tween, _easyScrollRect, elasticSpringBackTime, Common::Transitions::EASE_OUT, false);
    spring.moveX(inX);
    spring.Activate();
}

void SnapScrollViewClass::DriveTo(float inX, float inAcceleration)
{
    // Read before StopMovement so that the accelerator takes over at the speed the content already
    // has.
    const float velocity = _scrollrect ? _scrollrect->velocity().x : 0.0f;
    _activeAccelerator = &_cachedAccelerator;
    _cachedAccelerator.Setup(inX, ContentX(), velocity, inAcceleration, 0);
    if (_scrollrect)
        _scrollrect->StopMovement();
}

int SnapScrollViewClass::FrameUpdate()
{
    if (_scrollWidth == 0.0f || !_easyScrollRect)
        return 0;
    const float x = ContentX();
    const float last = static_cast<float>(std::max(_scrollCount - 1, 0));
    // Inverts PagePosition: with 3 pages and a width of 2000, x = -1300 gives 1.3 and so page 1.
    // The clamp keeps the page valid while the content is pulled past an end.
    const float p = std::clamp(-x / _scrollWidth * last, 0.0f, last);
    const int page = static_cast<int>(std::nearbyint(p));  // halves to even
    // The order of the branches is the priority. The last one waits until the spring has ended and
    // the fling is slow, so a snap does not cut either short.
    if (_dragging)
    {
        DropSpringBack();
        _activeAccelerator = nullptr;
    }
    else if (_activeAccelerator)
    {
        DropSpringBack();
        // The accelerator keeps setting x on every frame until a drag or RunTimeReset clears it;
        // arriving at the page does not clear it here.
        _easyScrollRect->x(_activeAccelerator->FrameUpdate());
    }
    else if (x > 0.0f)
    {
        // Starting the spring on every frame would keep resetting its tween.
        if (!SpringingBack())
            SpringBackTo(0.0f);
    }
    else if (x < -_scrollWidth)
    {
        if (!SpringingBack())
            SpringBackTo(-_scrollWidth);
    }
    else if (!SpringingBack() && std::fabs(_scrollrect ? _scrollrect->velocity().x : 0.0f) < SNAP_SPEED)
    {
        // Only the nearest page is a destination, so the content always rests on a page.
        DriveTo(PagePosition(page), ACCELERATION);
    }
    return page;
}

// The motion begins with the next FrameUpdate. If a drag is in progress, that call discards it.
void SnapScrollViewClass::AccelerateToIndex(int inIndex)
{
    DriveTo(PagePosition(inIndex), JUMP_ACCELERATION);
}

void SnapScrollViewClass::RunTimeReset()
{
    // The fling, spring and accelerator are all stopped before x is written, as each could carry
    // the content away from the first page again.
    if (_scrollrect)
        _scrollrect->StopMovement();
    DropSpringBack();
    _activeAccelerator = nullptr;
    if (_easyScrollRect)
        _easyScrollRect->x(0.0f);
}

void SnapScrollViewClass::OnBeginDrag(engine::PointerEventData&)
{
    _dragging = true;
}

void SnapScrollViewClass::OnEndDrag(engine::PointerEventData&)
{
    _dragging = false;
}

ScrollBarFadingClass::ScrollBarFadingClass() = default;
ScrollBarFadingClass::~ScrollBarFadingClass() = default;

void ScrollBarFadingClass::OnEnable()
{
    if (_handleImage)
        _handleImage->alpha(0.0f);
}

void ScrollBarFadingClass::OnBeginDrag(engine::PointerEventData&)
{
    if (_handleImage)
        _handleImage->alpha(1.0f);
    // Both stages of an earlier fade are cancelled, the pending delay and the running tween;
    // otherwise the handle could vanish during this drag.
    if (_coroutine.isRunning())
        StopRoutine(_coroutine);
    _coroutine = {};
    if (_alphaTween)
        _alphaTween->StopCoroutine();
}

void ScrollBarFadingClass::OnEndDrag(engine::PointerEventData&)
{
    if (_handleImage && _handleImage->gameObject()->activeInHierarchy())
        _coroutine = StartRoutine(FadeOutLater());
}

engine::Routine ScrollBarFadingClass::FadeOutLater()
{
    co_await engine::WaitForSeconds(DELAYTIME);
    if (!_handleImage)
        co_return;
    Tween& fade = Tween::MakeOrReset(_alphaTween, _handleImage, FADETIME, Common::Transitions::LINEAR, true);
    fade.fadeTo(0.0f);
    fade.Activate();
}

DragThresholdAdjusterClass::~DragThresholdAdjusterClass()
{
    if (obj == this)
        obj = nullptr;
}

void DragThresholdAdjusterClass::Start()
{
    obj = this;
    _eventSystem = GetComponent<engine::EventSystem>();
    if (!_eventSystem)
        return;
    const float scale = DeviceDetailsClass::Obj ? DeviceDetailsClass::Obj->ScaleFactor() : 1.0f;
    // The fraction is cut off: 10 pixels at scale 1.25 become 12. The result is kept so that
    // Restore can return to it after any number of overrides.
    _scaledDragThreshold = static_cast<int>(static_cast<float>(_eventSystem->pixelDragThreshold) * scale);
    _eventSystem->pixelDragThreshold = _scaledDragThreshold;
}

void DragThresholdAdjusterClass::Override(int inValue)
{
    if (obj && obj->_eventSystem)
        obj->_eventSystem->pixelDragThreshold = inValue;
}

void DragThresholdAdjusterClass::Restore()
{
    if (obj && obj->_eventSystem)
        obj->_eventSystem->pixelDragThreshold = obj->_scaledDragThreshold;
}
