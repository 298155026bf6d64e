/*
 * Implements the interactive widgets: pointer and selection events change a control's flags or
 * value, which then drive its tint, sprite, anchors or label and its listeners. Button, Toggle,
 * Slider, Scrollbar and InputField build on Selectable, which reduces its flags to one visual
 * state and reapplies it when that state changes. Scrollbars and scroll views drive one another: a
 * bar's event moves the content, and the late update writes the content's position back to the
 * bars without notifying. Text entry goes through a single focused field shared with the on-screen
 * keyboard, so focus must pass through the activate and deactivate calls.
 */
#include "engine/ui/Widgets.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine
{

namespace
{

// The one field being edited, or null. ActivateInputField sets it and DeactivateInputField clears
// it; OnDisable goes through the latter, so a disabled field does not stay here.
InputField* gFocused = nullptr;
float gKeyboardHeight = -1;  // below 0: the default share of the screen

// Axis 0 is x and any other value is y, which lets horizontal and vertical widgets share one code
// path.
float Axis(Vector2 v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

void SetAxis(Vector2& v, int axis, float value)
{
    (axis == 0 ? v.x : v.y) = value;
}

// Clamps each channel after scaling, so a multiplier above 1 brightens up to the limit: 0.6 times
// 2 gives 1, not 1.2.
Color Scaled(Color c, float m)
{
    return {std::clamp(c.r * m, 0.0f, 1.0f), std::clamp(c.g * m, 0.0f, 1.0f), std::clamp(c.b * m, 0.0f, 1.0f),
            std::clamp(c.a * m, 0.0f, 1.0f)};
}

// One step of a critically damped spring towards target, with velocity carried between calls by
// the caller. From 0 to 10 at rest, with smoothTime 0.1 and dt 0.02: omega is 20, x is 0.4, e is
// about 0.67, so the result is about 0.62 and velocity about 53.6.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A rational approximation of exp(-x). Its denominator only grows with x, so a long frame
    // damps harder instead of blowing up.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step reached or crossed the target from the side it started on. The value then
    // snaps to the target and velocity drops to 0, so the spring does not swing back.
    if ((originalTo - current > 0.0f) == (output > originalTo))
    {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0.0f;
    }
    return output;
}

// Turns an overshoot into a damped one that keeps its sign and stays below viewSize however far
// the pointer goes. With a view of 100, pulling 100 too far gives (1 - 1/1.55) * 100, about 35.5.
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0)
        return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Reads the sequence length from the high bits of a UTF-8 lead byte. Stray continuation bytes and
// other unknown leads give 1, so a loop stepping by this length moves forward whatever the input.
std::size_t CodePointLength(unsigned char lead)
{
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 1;
}

// The next code point of s from i (bytes), and its length; a broken sequence counts as one byte.
char32_t Decode(std::string_view s, std::size_t i, std::size_t& length)
{
    // The caller must pass i below s.size(), since this byte is read without a check.
    auto lead = static_cast<unsigned char>(s[i]);
    // A sequence cut off by the end of the string gets only the bytes that are left, which keeps
    // the loop below inside s.
    length = std::min(CodePointLength(lead), s.size() - i);
    if (length == 1)
        return lead;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9 the lead gives 3, and 3 << 6 | 0x29 is 0xE9.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return c;
}

// Steps with Decode, so character limits and password masks count in the same units as the typing
// loops, not in bytes.
std::size_t CodePoints(std::string_view s)
{
    std::size_t n = 0, len = 0;
    for (std::size_t i = 0; i < s.size(); i += len)
    {
        Decode(s, i, len);
        ++n;
    }
    return n;
}

bool IsAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// ---- Selectable ------------------------------------------------------------------------------

void Selectable::interactable(bool value)
{
    if (_interactable == value)
        return;
    _interactable = value;
    // A press in progress is dropped, or the control would look pressed when it is made
    // interactable again.
    if (!value)
        _pointerDown = false;
    if (!value && EventSystem::current() && EventSystem::current()->currentSelectedGameObject() == gameObject())
        EventSystem::current()->SetSelectedGameObject(nullptr);
    EvaluateAndTransition();
}

void Selectable::targetGraphic(Graphic* g)
{
    _targetGraphic = g;
    // Forgetting the applied state makes the call below tint the new graphic even though the
    // selection state itself has not changed.
    _appliedOnce = false;
    EvaluateAndTransition(true);
}

// Walks from this object up to the root, and one enabled group that is not interactable blocks the
// control. A group with ignoreParentGroups ends the walk, but only after the other groups on the
// same object have been looked at.
bool Selectable::IsInteractable() const
{
    if (!_interactable)
        return false;
    for (Transform* t = transform(); t; t = t->parent())
    {
        bool stop = false;
        for (const auto& c : t->gameObject()->components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled())
            {
                if (!group->interactable)
                    return false;
                stop = stop || group->ignoreParentGroups;
            }
        if (stop)
            break;
    }
    return true;
}

bool Selectable::IsPressed() const
{
    return IsActive() && _pointerDown;
}

bool Selectable::IsHighlighted() const
{
    return IsActive() && _pointerInside && !_pointerDown && !_hasSelection;
}

// The order of the tests is the priority: disabled beats pressed, pressed beats selected, selected
// beats highlighted. A selected control under the pointer therefore shows as selected.
Selectable::SelectionState Selectable::currentSelectionState() const
{
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (_pointerDown)
        return SelectionState::Pressed;
    if (_hasSelection)
        return SelectionState::Selected;
    if (_pointerInside)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select()
{
    // Skipped while the event system is already changing the selection, so a selection callback
    // cannot start a nested change.
    if (auto* es = EventSystem::current(); es && !es->alreadySelecting())
        es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& data)
{
    if (data.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable())
        return;
    Select();
    _pointerDown = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& data)
{
    // Unlike the press, the release does not ask whether the control is interactable, so a control
    // blocked in mid-press still lets go.
    if (data.button != PointerEventData::InputButton::Left)
        return;
    _pointerDown = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    _pointerInside = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&)
{
    _pointerInside = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect()
{
    _hasSelection = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect()
{
    _hasSelection = false;
    EvaluateAndTransition();
}

void Selectable::Awake()
{
    // A graphic assigned beforehand wins; otherwise the one on the same object is used.
    if (!_targetGraphic)
        _targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    _appliedOnce = false;
    EvaluateAndTransition(true);
}

void Selectable::OnDisable()
{
    // EvaluateAndTransition does nothing on an inactive control, so the flags and the visible
    // effects are reset by hand here. Otherwise the control could come back highlighted or pressed
    // with no pointer on it.
    _pointerDown = _pointerInside = _hasSelection = false;
    if (Graphic* g = targetGraphic())
        g->tint(Color::white());
    if (Image* img = image())
        if (transition == Transition::SpriteSwap)
            img->overrideSprite.reset();
    _appliedOnce = false;
}

void Selectable::LateUpdate()
{
    // A canvas group above may have switched interaction without telling the control.
    EvaluateAndTransition();
}

// The single gate for visual changes. It compares the current state with the last one applied,
// which keeps the call from LateUpdate cheap, and clearing _appliedOnce forces the next call
// through.
void Selectable::EvaluateAndTransition(bool instant)
{
    // Setters may run before the component has an object, so that is tested before IsActive. An
    // inactive control is skipped and gets its look from OnEnable.
    if (!gameObject() || !IsActive())
        return;
    SelectionState state = currentSelectionState();
    if (_appliedOnce && state == _applied)
        return;
    _applied = state;
    _appliedOnce = true;
    DoStateTransition(state, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool)
{
    switch (transition)
    {
    case Transition::ColorTint:
        if (Graphic* g = targetGraphic())
        {
            Color c = state == SelectionState::Highlighted ? colors.highlightedColor
                      : state == SelectionState::Pressed   ? colors.pressedColor
                      : state == SelectionState::Selected  ? colors.selectedColor
                      : state == SelectionState::Disabled  ? colors.disabledColor
                                                           : colors.normalColor;
            g->tint(Scaled(c, colors.colorMultiplier));
        }
        break;
    // The normal state has no sprite of its own: null removes the override.
    case Transition::SpriteSwap:
        if (Image* img = image())
            img->overrideSprite = state == SelectionState::Highlighted ? spriteState.highlightedSprite
                                  : state == SelectionState::Pressed   ? spriteState.pressedSprite
                                  : state == SelectionState::Selected  ? spriteState.selectedSprite
                                  : state == SelectionState::Disabled  ? spriteState.disabledSprite
                                                                       : nullptr;
        break;
    case Transition::Animation:
        _lastTrigger = state == SelectionState::Highlighted ? animationTriggers.highlightedTrigger
                       : state == SelectionState::Pressed   ? animationTriggers.pressedTrigger
                       : state == SelectionState::Selected  ? animationTriggers.selectedTrigger
                       : state == SelectionState::Disabled  ? animationTriggers.disabledTrigger
                                                            : animationTriggers.normalTrigger;
        break;
    case Transition::None:
        break;
    }
}

// ---- Button ----------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData& data)
{
    if (data.button == PointerEventData::InputButton::Left)
        Press();
}

// Checks again at the moment of the click, because the button may have been disabled or blocked
// since the pointer went down. Calls from code pass through the same check.
void Button::Press()
{
    if (IsActive() && IsInteractable())
        onClick.Invoke();
}

// ---- Toggle and ToggleGroup ------------------------------------------------------------------

void Toggle::group(ToggleGroup* g)
{
    // Leaves the old group before joining the new one, so no two groups hold this toggle. An
    // inactive toggle only stores the group, and OnEnable registers it later. A toggle that is on
    // when it joins switches the others off.
    if (ToggleGroup* old = _group.get())
        old->UnregisterToggle(this);
    _group = g;
    if (g && isActiveAndEnabled())
    {
        g->RegisterToggle(this);
        if (_isOn)
            g->NotifyToggleOn(this);
    }
}

// Changes the value and lets an active group enforce its rule. If the only toggle that is on is
// switched off while allowSwitchOff is false, the group finds none on and the value goes back to
// true.
void Toggle::Set(bool value, bool notify)
{
    if (_isOn == value)
        return;
    // Must be stored before the group is asked: AnyTogglesOn reads it, and members being switched
    // off need to see that this one is already on, or they would turn themselves on again.
    _isOn = value;
    ToggleGroup* g = _group.get();
    if (g && g->isActiveAndEnabled() && IsActive())
        if (_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff))
        {
            _isOn = true;
            g->NotifyToggleOn(this, notify);
        }
    ShowMark();
    // Passes the final value, which may differ from the requested one after the group had its say.
    if (notify)
        onValueChanged.Invoke(_isOn);
}

void Toggle::ShowMark()
{
    if (Graphic* mark = graphic.get())
    {
        // Only the alpha changes, so the mark keeps whatever colour its tint already had.
        Color t = mark->tint();
        t.a = _isOn ? 1.0f : 0.0f;
        mark->tint(t);
    }
}

void Toggle::OnPointerClick(PointerEventData& data)
{
    if (data.button == PointerEventData::InputButton::Left && IsActive() && IsInteractable())
        isOn(!_isOn);
}

void Toggle::OnEnable()
{
    // The toggle joins the group after the base has restored its look. Members are switched off
    // without events here, since enabling an object is not a user's choice.
    Selectable::OnEnable();
    if (ToggleGroup* g = _group.get())
    {
        g->RegisterToggle(this);
        if (_isOn)
            g->NotifyToggleOn(this, false);
    }
    ShowMark();
}

void Toggle::OnDisable()
{
    // Leaving the group first keeps a disabled toggle from counting as the one that is on.
    if (ToggleGroup* g = _group.get())
        g->UnregisterToggle(this);
    Selectable::OnDisable();
}

// Registering twice is harmless, which matters because both the group setter and OnEnable
// register.
void ToggleGroup::RegisterToggle(Toggle* t)
{
    for (const auto& r : _toggles)
        if (r.get() == t)
            return;
    _toggles.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t)
{
    // Also sweeps out references whose toggle no longer exists.
    std::erase_if(_toggles, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify)
{
    // Goes by index and reads the size again on each pass, because listeners called below may add
    // or remove toggles, which would invalidate iterators.
    for (std::size_t i = 0; i < _toggles.size(); ++i)
    {
        Toggle* t = _toggles[i].get();
        if (!t || t == on)
            continue;
        if (notify)
            t->isOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const
{
    return GetFirstActiveToggle() != nullptr;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const
{
    for (const auto& r : _toggles)
        if (Toggle* t = r.get(); t && t->isOn())
            return t;
    return nullptr;
}

void ToggleGroup::ActiveToggles(std::vector<Toggle*>& out) const
{
    out.clear();
    for (const auto& r : _toggles)
        if (Toggle* t = r.get(); t && t->isOn())
            out.push_back(t);
}

void ToggleGroup::SetAllTogglesOff(bool notify)
{
    bool old = allowSwitchOff;
    // Raised for the length of the loop, since otherwise the last toggle switched off would find
    // no other on and turn itself back on. The group's own setting is restored afterwards.
    allowSwitchOff = true;
    for (std::size_t i = 0; i < _toggles.size(); ++i)
        if (Toggle* t = _toggles[i].get())
        {
            if (notify)
                t->isOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = old;
}

// When a toggle must be on and none is, turns on the first one that still exists. It returns
// straight after that, so the loop does not go on over a list that listeners may have changed.
void ToggleGroup::EnsureValidState()
{
    if (allowSwitchOff || AnyTogglesOn())
        return;
    for (const auto& r : _toggles)
        if (Toggle* t = r.get())
        {
            t->isOn(true);
            NotifyToggleOn(t);
            return;
        }
}

// ---- Slider ----------------------------------------------------------------------------------

void Slider::minValue(float v)
{
    _min = v;
    Set(_value, true);
    // Set returns early when the value survives the new bound, yet its place in the range has
    // moved, so the visuals are refreshed regardless. A value of 5 sits at 0.5 in 0..10 but at
    // 0.25 in 0..20.
    UpdateVisuals();
}

void Slider::maxValue(float v)
{
    _max = v;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::wholeNumbers(bool v)
{
    _whole = v;
    Set(_value, true);
    UpdateVisuals();
}

float Slider::Clamp(float v) const
{
    // The bounds may be given in either order; std::clamp requires the lower one first.
    float lo = std::min(_min, _max), hi = std::max(_min, _max);
    float c = std::clamp(v, lo, hi);
    return _whole ? std::round(c) : c;
}

// An empty range gives 0 instead of dividing by zero. A descending range works too: value 2
// between 10 and 0 is (2 - 10) / (0 - 10), or 0.8.
float Slider::normalizedValue() const
{
    if (_max == _min)
        return 0;
    return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify)
{
    float n = Clamp(v);
    // Compared after clamping, so dragging on beyond an end raises no further events.
    if (n == _value)
        return;
    _value = n;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(n);
}

void Slider::UpdateVisuals()
{
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get())
    {
        Vector2 lo{0, 0}, hi{1, 1};
        if (reversed())
            SetAxis(lo, a, 1 - n);
        else
            SetAxis(hi, a, n);
        fill->anchorMin(lo);
        fill->anchorMax(hi);
    }
    if (RectTransform* handle = handleRect.get())
    {
        Vector2 lo{0, 0}, hi{1, 1};
        SetAxis(lo, a, reversed() ? 1 - n : n);
        SetAxis(hi, a, reversed() ? 1 - n : n);
        handle->anchorMin(lo);
        handle->anchorMax(hi);
    }
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::OnInitializePotentialDrag(PointerEventData& data)
{
    data.useDragThreshold = false;
}

void Slider::OnPointerDown(PointerEventData& data)
{
    if (!IsActive() || !IsInteractable() || data.button != PointerEventData::InputButton::Left)
        return;
    Selectable::OnPointerDown(data);
    // A press on the handle remembers where it was grabbed, so the handle does not jump under the
    // pointer. A press elsewhere moves the value there at once, with no offset.
    _offset = {};
    if (RectTransform* handle = handleRect.get(); handle && RectangleContainsScreenPoint(handle, data.position))
        _offset = ScreenPointToLocalPoint(handle, data.position);
    else
        UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data)
{
    if (IsActive() && IsInteractable() && data.button == PointerEventData::InputButton::Left)
        UpdateDrag(data);
}

// Measures the pointer along the parent of the handle, else the parent of the fill, else the
// slider's own rectangle.
void Slider::UpdateDrag(const PointerEventData& data)
{
    RectTransform* area = nullptr;
    if (RectTransform* handle = handleRect.get())
        area = dynamic_cast<RectTransform*>(handle->parent());
    if (!area)
        if (RectTransform* fill = fillRect.get())
            area = dynamic_cast<RectTransform*>(fill->parent());
    if (!area)
        area = dynamic_cast<RectTransform*>(transform());
    Rect r = area->rect();
    const int a = axis();
    float extent = Axis(r.size(), a);
    // Written as a negation so that a NaN extent is rejected along with zero and negative ones.
    if (!(extent > 0))
        return;
    // Subtracting the rectangle's position turns the point into a distance from its lower corner.
    // On a 200 wide area, a pointer 150 from the left with no offset gives 0.75, or 0.25 when
    // reversed.
    Vector2 local = ScreenPointToLocalPoint(area, data.position) - r.position() - _offset;
    float t = std::clamp(Axis(local, a) / extent, 0.0f, 1.0f);
    normalizedValue(reversed() ? 1 - t : t);
}

// ---- Scrollbar -------------------------------------------------------------------------------

float Scrollbar::value() const
{
    // Steps are applied on reading, while _value keeps the unsnapped number. With 5 steps, 0.3
    // becomes round(1.2) / 4 = 0.25; with 0 or 1 step the value is continuous.
    float v = std::clamp(_value, 0.0f, 1.0f);
    if (_steps > 1)
        v = std::round(v * static_cast<float>(_steps - 1)) / static_cast<float>(_steps - 1);
    return v;
}

void Scrollbar::size(float v)
{
    _size = std::clamp(v, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::numberOfSteps(int v)
{
    _steps = std::max(0, v);
    Set(_value, true);
}

void Scrollbar::Set(float v, bool notify)
{
    // Compares the stepped values, so a drag within one step stays silent: with 5 steps, 0.30 and
    // 0.35 both read as 0.25.
    float before = value();
    _value = std::clamp(v, 0.0f, 1.0f);
    float now = value();
    UpdateVisuals();
    if (notify && now != before)
        onValueChanged.Invoke(now);
}

void Scrollbar::UpdateVisuals()
{
    RectTransform* handle = handleRect.get();
    if (!handle)
        return;
    const int a = axis();
    Vector2 lo{0, 0}, hi{1, 1};
    // The handle covers _size of the track, so its start can travel only the rest. Value 0.25 with
    // size 0.2 puts it at 0.2 to 0.4, or at 0.6 to 0.8 when reversed.
    float movement = value() * (1 - _size);
    if (reversed())
    {
        SetAxis(lo, a, 1 - movement - _size);
        SetAxis(hi, a, 1 - movement);
    }
    else
    {
        SetAxis(lo, a, movement);
        SetAxis(hi, a, movement + _size);
    }
    handle->anchorMin(lo);
    handle->anchorMax(hi);
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& data)
{
    data.useDragThreshold = false;
}

void Scrollbar::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    RectTransform* handle = handleRect.get();
    // A press on the handle itself changes nothing yet; a drag may follow.
    if (!IsActive() || !IsInteractable() || !handle || RectangleContainsScreenPoint(handle, data.position))
        return;
    // A press beside the handle moves it one handle's size towards the pointer.
    Vector2 local = ScreenPointToLocalPoint(handle, data.position);
    float towards = Axis(local, axis()) < Axis(handle->rect().center(), axis()) ? -1.0f : 1.0f;
    // Reversal flips the direction because the value then falls as the position grows. A handle of
    // size 0 would give no step at all, so 0.1 is used.
    value(value() + (reversed() ? -towards : towards) * (_size > 0 ? _size : 0.1f));
}

void Scrollbar::OnBeginDrag(PointerEventData& data)
{
    _offset = {};
    RectTransform* handle = handleRect.get();
    // The grab point is kept relative to the handle's centre, and OnDrag takes it off again so the
    // handle keeps its place under the pointer.
    if (handle && RectangleContainsScreenPoint(handle, data.position))
        _offset = ScreenPointToLocalPoint(handle, data.position) - handle->rect().center();
}

void Scrollbar::OnDrag(PointerEventData& data)
{
    RectTransform* handle = handleRect.get();
    if (!IsActive() || !IsInteractable() || !handle)
        return;
    auto* container = dynamic_cast<RectTransform*>(handle->parent());
    if (!container)
        return;
    const int a = axis();
    Rect r = container->rect();
    Vector2 local = ScreenPointToLocalPoint(container, data.position);
    // Goes from the handle's centre back to its lower corner. Size less sizeDelta is the part that
    // comes from the anchors, which is the part _size controls. On a 200 track with _size 0.2 and
    // no sizeDelta, a centre at 100 gives a corner at 80.
    Vector2 handleCorner = local - _offset - r.position() - (handle->rect().size() - handle->sizeDelta()) * 0.5f;
    // The distance the corner can travel, 160 in that example, so 80 becomes 0.5. A handle filling
    // the track leaves nothing to divide by, and the drag is ignored.
    float remaining = Axis(r.size(), a) * (1 - _size);
    if (remaining <= 0)
        return;
    float t = std::clamp(Axis(handleCorner, a) / remaining, 0.0f, 1.0f);
    value(reversed() ? 1 - t : t);
}

// ---- ScrollRect ------------------------------------------------------------------------------

RectTransform* ScrollRect::viewRect() const
{
    if (RectTransform* v = viewport.get())
        return v;
    // Without a viewport the scroll view's own rectangle is the window onto the content.
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::horizontalScrollbar(Scrollbar* bar)
{
    // The listener is keyed by this object, so assigning the same bar again replaces the listener
    // instead of doubling it. It is attached only while the component is active.
    if (Scrollbar* old = _hBar.get())
        old->onValueChanged.RemoveListenerByKey(this);
    _hBar = bar;
    _hasPrev = false;  // the bar takes the current position at the next update
    if (bar && isActiveAndEnabled())
        bar->onValueChanged.AddListener([this](float v) { SetNormalizedPosition(v, 0); }, this);
}

void ScrollRect::verticalScrollbar(Scrollbar* bar)
{
    if (Scrollbar* old = _vBar.get())
        old->onValueChanged.RemoveListenerByKey(this);
    _vBar = bar;
    _hasPrev = false;
    if (bar && isActiveAndEnabled())
        bar->onValueChanged.AddListener([this](float v) { SetNormalizedPosition(v, 1); }, this);
}

void ScrollRect::OnEnable()
{
    // Assigning the bars to themselves runs the setters again, which attach the listeners that
    // were left out or removed while the component was disabled.
    horizontalScrollbar(_hBar.get());
    verticalScrollbar(_vBar.get());
    _hasPrev = false;
}

void ScrollRect::OnDisable()
{
    // The listeners capture this object, so they must not stay on the bars once it is disabled.
    if (Scrollbar* bar = _hBar.get())
        bar->onValueChanged.RemoveListenerByKey(this);
    if (Scrollbar* bar = _vBar.get())
        bar->onValueChanged.RemoveListenerByKey(this);
    _dragging = false;
    _scrolling = false;
    _velocity = {};
}

// Refreshes the cached view and content boxes, both in the view's local space so their edges can
// be compared. Callers run it after anything that may move or resize the content.
void ScrollRect::UpdateBounds() const
{
    RectTransform* view = viewRect();
    Rect vr = view->rect();
    _view = {vr.min(), vr.max()};
    RectTransform* c = content.get();
    if (!c)
    {
        _content = {};
        return;
    }
    Rect world = WorldRect(c);
    Vector2 a = ScreenPointToLocalPoint(view, world.min()), b = ScreenPointToLocalPoint(view, world.max());
    Vector2 size{std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    Vector2 centre = (a + b) * 0.5f;
    // Content smaller than the view counts as the view's size, kept at its pivot.
    Vector2 excess = _view.size() - size;
    Vector2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis)
        if (Axis(excess, axis) > 0)
        {
            // Grows the box to the view's size around the pivot. In a view from 0 to 100, content
            // from 40 to 100 with pivot 1 has its centre moved from 70 to 50, giving 0 to 100, so
            // it counts as being in place.
            SetAxis(centre, axis, Axis(centre, axis) - Axis(excess, axis) * (Axis(pivot, axis) - 0.5f));
            SetAxis(size, axis, Axis(_view.size(), axis));
        }
    _content = {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns the correction that would bring the content back to the view's edges after moving by
// delta, or zero if it still covers the view. For a view 0..100 and content 0..300, a delta of 20
// leaves a gap at the low edge and gives -20.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const
{
    Vector2 offset;
    if (movementType == MovementType::Unrestricted)
        return offset;
    Vector2 min = _content.min, max = _content.max;
    if (horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        float maxOffset = _view.max.x - max.x, minOffset = _view.min.x - min.x;
        // The small tolerance keeps rounding errors from counting as a gap.
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical)
    {
        min.y += delta.y;
        max.y += delta.y;
        float maxOffset = _view.max.y - max.y, minOffset = _view.min.y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Moves the content, leaving an axis that may not scroll as it was. The bounds are refreshed after
// a real move because the callers go on to read them.
void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    RectTransform* c = content.get();
    if (!c)
        return;
    Vector2 now = c->anchoredPosition();
    if (!horizontal)
        position.x = now.x;
    if (!vertical)
        position.y = now.y;
    if (position != now)
    {
        c->anchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data)
{
    // Pressing on coasting content stops it.
    if (data.button == PointerEventData::InputButton::Left)
        _velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data)
{
    if (data.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content)
        return;
    UpdateBounds();
    // OnDrag works from these two starting points instead of summing up steps, so no error builds
    // up and the content returns exactly when the pointer does.
    _pointerStart = ScreenPointToLocalPoint(viewRect(), data.position);
    _contentStart = content->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data)
{
    if (!_dragging || data.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content)
        return;
    Vector2 local = ScreenPointToLocalPoint(viewRect(), data.position);
    UpdateBounds();
    Vector2 position = _contentStart + (local - _pointerStart);
    // The cached bounds belong to the current position, so the offset is asked for the difference
    // between the wanted position and that one.
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // This puts the content back at the edge. Elastic movement then allows a damped part of the
    // overshoot again: 100 too far in a view of 100 ends about 35.5 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic)
    {
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, _view.size().x);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, _view.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data)
{
    if (data.button == PointerEventData::InputButton::Left)
        _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data)
{
    if (!isActiveAndEnabled() || !content)
        return;
    UpdateBounds();
    Vector2 delta = data.scrollDelta;
    if (vertical && !horizontal)
    {
        // With one scrolling axis, the stronger wheel direction drives it, so a sideways wheel
        // still scrolls a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    // A wheel turned away from the player scrolls the content down the list.
    delta.y = -delta.y;
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    _scrolling = true;
}

// Per frame: settle the layout, move the content by spring or inertia, follow the drag speed, then
// update the bars and listeners if anything changed.
void ScrollRect::LateUpdate()
{
    RectTransform* c = content.get();
    if (!c)
        return;
    // Pending layout work must be done first, or the bounds would be measured from outdated sizes.
    LayoutRebuilder::RebuildDirty();
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!_dragging && dt > 0 && (offset != Vector2{} || _velocity != Vector2{}))
    {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis)
        {
            float v = Axis(_velocity, axis);
            if (movementType == MovementType::Elastic && Axis(offset, axis) != 0)
            {
                // A turn of the wheel in this frame makes the spring three times slower, so it
                // resists the wheel less.
                float smoothTime = _scrolling ? elasticity * 3 : elasticity;
                float p = Axis(position, axis);
                SetAxis(position, axis, SmoothDamp(p, p + Axis(offset, axis), v, smoothTime, dt));
                // Below one unit per second the axis counts as stopped, so the motion ends instead
                // of creeping on.
                if (std::fabs(v) < 1)
                    v = 0;
            }
            else if (inertia)
            {
                // Raising the rate to dt makes the slowing independent of the frame rate: a rate
                // of 0.25 over half a second halves the velocity, in one frame or in many.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1)
                    v = 0;
                SetAxis(position, axis, Axis(position, axis) + v * dt);
            }
            else
            {
                v = 0;
            }
            SetAxis(_velocity, axis, v);
        }
        if (movementType == MovementType::Clamped)
        {
            UpdateBounds();
            position += CalculateOffset(position - c->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (_dragging && inertia && dt > 0)
    {
        // Tracks the drag speed so the content can coast after release. Blending by dt * 10
        // smooths out jerky frames: at 0.02 s a fifth of the new speed is taken, from 0.1 s on all
        // of it.
        Vector2 newVelocity = (c->anchoredPosition() - _prevPosition) / dt;
        float t = std::min(dt * 10, 1.0f);
        _velocity = _velocity + (newVelocity - _velocity) * t;
    }
    if (!_hasPrev || _view != _prevView || _content != _prevContent || c->anchoredPosition() != _prevPosition)
    {
        // Bars are written without notifying, since their events would move the content again. A
        // cleared _hasPrev forces this block, which is how a newly assigned bar gets its position.
        UpdateScrollbars(offset);
        onValueChanged.Invoke(normalizedPosition());
        UpdatePrevData();
    }
    _scrolling = false;
}

void ScrollRect::UpdatePrevData()
{
    if (RectTransform* c = content.get())
        _prevPosition = c->anchoredPosition();
    _prevView = _view;
    _prevContent = _content;
    _hasPrev = true;
}

void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    if (Scrollbar* bar = _hBar.get())
    {
        float cs = _content.size().x;
        // The handle shows the visible share of the content, reduced by any overshoot: a view of
        // 100 over 400 gives 0.25, and 20 past the edge gives 0.2. Empty content gives a full
        // handle.
        bar->size(cs > 0 ? std::clamp((_view.size().x - std::fabs(offset.x)) / cs, 0.0f, 1.0f) : 1.0f);
        bar->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
    if (Scrollbar* bar = _vBar.get())
    {
        float cs = _content.size().y;
        bar->size(cs > 0 ? std::clamp((_view.size().y - std::fabs(offset.y)) / cs, 0.0f, 1.0f) : 1.0f);
        bar->SetValueWithoutNotify(verticalNormalizedPosition());
    }
}

// 0 means the low edges meet and 1 the high edges; an overshoot can fall outside that range. With
// a view of 100, content of 300 and 50 hidden on the left, it is 50 / 200 = 0.25.
float ScrollRect::horizontalNormalizedPosition() const
{
    UpdateBounds();
    float hidden = _content.size().x - _view.size().x;
    // With nothing hidden there is no range to divide by, so the answer is one end or the other.
    if (hidden <= 0.0001f)
        return _view.min.x > _content.min.x ? 1.0f : 0.0f;
    return (_view.min.x - _content.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const
{
    UpdateBounds();
    float hidden = _content.size().y - _view.size().y;
    if (hidden <= 0.0001f)
        return _view.min.y > _content.min.y ? 1.0f : 0.0f;
    return (_view.min.y - _content.min.y) / hidden;
}

void ScrollRect::normalizedPosition(Vector2 v)
{
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis)
{
    RectTransform* c = content.get();
    if (!c)
        return;
    LayoutRebuilder::RebuildDirty();
    UpdateBounds();
    float hidden = Axis(_content.size(), axis) - Axis(_view.size(), axis);
    // The inverse of the normalized position: 0.25 with 200 hidden puts the content's low edge 50
    // below the view's. The anchored position then shifts by the difference from the present edge.
    float contentMin = Axis(_view.min, axis) - value * hidden;
    Vector2 anchored = c->anchoredPosition();
    float target = Axis(anchored, axis) + contentMin - Axis(_content.min, axis);
    // Tiny differences are ignored, so rounding between bar and content causes no moves. A real
    // move clears the velocity on this axis, or coasting would carry the content away from the
    // requested place.
    if (std::fabs(Axis(anchored, axis) - target) > 0.01f)
    {
        SetAxis(anchored, axis, target);
        c->anchoredPosition(anchored);
        SetAxis(_velocity, axis, 0);
        UpdateBounds();
    }
}

// ---- InputField ------------------------------------------------------------------------------

InputField* InputField::focused()
{
    return gFocused;
}

void InputField::characterLimit(int v)
{
    // 0 means no limit, and negative values become 0. Applying the text again cuts off what the
    // new limit no longer allows.
    _limit = std::max(0, v);
    Apply(_text, true);
}

// Decides on one character, given the number of characters before it. The tests for a single
// minus, point or @ search _text, so callers must keep it holding what has been accepted so far.
bool InputField::Accepts(char32_t c, std::size_t position) const
{
    if (c == '\n')
        return lineType == LineType::MultiLineNewline;
    if (c < 0x20 || c == 0x7F)
        return false;
    switch (contentType)
    {
    case ContentType::IntegerNumber:
        return IsDigit(c) || (c == '-' && position == 0 && _text.find('-') == std::string::npos);
    case ContentType::DecimalNumber:
        return IsDigit(c) || (c == '-' && position == 0 && _text.find('-') == std::string::npos) ||
               (c == '.' && _text.find('.') == std::string::npos);
    case ContentType::Pin:
        return IsDigit(c);
    case ContentType::Alphanumeric:
        return IsDigit(c) || IsAsciiLetter(c);
    case ContentType::Name:
        return c >= 0x80 || IsAsciiLetter(c) || c == ' ' || c == '\'' || c == '-';
    case ContentType::EmailAddress:
        return IsDigit(c) || IsAsciiLetter(c) || (c == '@' && _text.find('@') == std::string::npos) ||
               std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.").find(c) != std::u32string_view::npos;
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
        return true;
    }
    return true;
}

void InputField::Apply(std::string value, bool notify)
{
    // Keep what the limit and the content type let through, as if it had been typed.
    std::string kept;
    // Empties _text while saving the old value, because Accepts searches the text being built. As
    // a decimal number, "1-2.5.3" becomes "12.53": the minus is not first and the second point is
    // a repeat.
    std::swap(kept, _text);
    std::size_t count = 0, len = 0;
    for (std::size_t i = 0; i < value.size(); i += len)
    {
        char32_t c = Decode(value, i, len);
        if (_limit > 0 && count >= static_cast<std::size_t>(_limit))
            break;
        if (!Accepts(c, count))
            continue;
        _text.append(value, i, len);
        ++count;
    }
    bool changed = _text != kept;
    UpdateLabel();
    if (changed && notify)
        onValueChanged.Invoke(_text);
}

void InputField::text(std::string value)
{
    Apply(std::move(value), true);
}

void InputField::SetTextWithoutNotify(std::string value)
{
    Apply(std::move(value), false);
}

void InputField::UpdateLabel()
{
    if (Graphic* p = placeholder.get())
        p->enabled(_text.empty());
    // A password shows one star per code point, so an accented letter stored in two bytes still
    // gives one star.
    if (Text* t = textComponent.get())
        t->text(contentType == ContentType::Password ? std::string(CodePoints(_text), '*') : _text);
}

void InputField::ActivateInputField()
{
    if (_focused || !IsActive() || !IsInteractable())
        return;
    // The previous field ends its editing, including its onEndEdit, before this one takes the
    // focus.
    if (gFocused && gFocused != this)
        gFocused->DeactivateInputField();
    _focused = true;
    gFocused = this;
}

void InputField::DeactivateInputField()
{
    if (!_focused)
        return;
    // The focus is cleared before the listeners run, so a listener that deactivates the field
    // again returns at once and onEndEdit fires once per focus.
    _focused = false;
    if (gFocused == this)
        gFocused = nullptr;
    onEndEdit.Invoke(_text);
}

// Appends accepted characters at the end of the text and raises one change event per call, however
// many characters arrive.
void InputField::Type(std::string_view utf8)
{
    if (!_focused || readOnly)
        return;
    std::string before = _text;
    std::size_t count = CodePoints(_text), len = 0;
    for (std::size_t i = 0; i < utf8.size(); i += len)
    {
        char32_t c = Decode(utf8, i, len);
        if ((c == '\n' || c == '\r') && lineType != LineType::MultiLineNewline)
        {
            // Characters typed before the line break are reported first, so listeners see the
            // change before the end of editing. Whatever follows the break is dropped.
            if (_text != before)
            {
                UpdateLabel();
                onValueChanged.Invoke(_text);
            }
            Submit();
            return;
        }
        if (_limit > 0 && count >= static_cast<std::size_t>(_limit))
            break;
        if (!Accepts(c, count))
            continue;
        _text.append(utf8.substr(i, len));
        ++count;
    }
    if (_text != before)
    {
        UpdateLabel();
        onValueChanged.Invoke(_text);
    }
}

void InputField::Backspace()
{
    if (!_focused || readOnly || _text.empty())
        return;
    std::size_t i = _text.size() - 1;
    // Steps back over UTF-8 continuation bytes, whose top bits are 10, so a whole code point is
    // erased and no broken sequence remains.
    while (i > 0 && (static_cast<unsigned char>(_text[i]) & 0xC0) == 0x80)
        --i;
    _text.erase(i);
    UpdateLabel();
    onValueChanged.Invoke(_text);
}

void InputField::Submit()
{
    // Submitting just ends the editing, and onEndEdit delivers the text.
    DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData& data)
{
    if (data.button == PointerEventData::InputButton::Left)
        ActivateInputField();
}

void InputField::OnSelect()
{
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect()
{
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable()
{
    // Ends editing while the field is being disabled, so the shared focus pointer does not keep
    // naming it.
    DeactivateInputField();
    Selectable::OnDisable();
}

// ---- OnScreenKeyboard ------------------------------------------------------------------------

bool OnScreenKeyboard::visible()
{
    return gFocused != nullptr;
}

float OnScreenKeyboard::height()
{
    if (!visible())
        return 0;
    // A height set by SetShownHeight wins, even 0; otherwise 40 percent of the screen is assumed,
    // 400 pixels on a screen 1000 high.
    return gKeyboardHeight >= 0 ? gKeyboardHeight : UIScreenSize().y * 0.4f;
}

Rect OnScreenKeyboard::area()
{
    return {0, 0, visible() ? UIScreenSize().x : 0.0f, height()};
}

void OnScreenKeyboard::SetShownHeight(float pixels)
{
    // Held at 0 or above, because a negative value is the mark for the default height.
    gKeyboardHeight = std::max(0.0f, pixels);
}

void OnScreenKeyboard::ResetShownHeight()
{
    gKeyboardHeight = -1;
}

void OnScreenKeyboard::Type(std::string_view utf8)
{
    if (InputField* f = gFocused)
        f->Type(utf8);
}

void OnScreenKeyboard::Backspace()
{
    if (InputField* f = gFocused)
        f->Backspace();
}

void OnScreenKeyboard::Enter()
{
    if (InputField* f = gFocused)
    {
        // Follows the same rule as Type: a line break goes into a multi-line field and ends the
        // editing of the others.
        if (f->lineType == InputField::LineType::MultiLineNewline)
            f->Type("\n");
        else
            f->Submit();
    }
}

}  // namespace engine
