/*
 * Turns queued device reports into an input state for each frame. The report calls only append to
 * _pending; BeginFrame clears the one-frame flags, applies reports in order until one has to wait,
 * then rebuilds the touch list and may derive the mouse from the first touch. A press and its
 * release therefore show in different frames, however quickly they came. The Input facade reads
 * the state of the current engine and throws when there is none.
 */
#include "engine/Input.h"

#include "engine/Engine.h"
#include "engine/Systems.h"

#include <string>

namespace engine
{

namespace
{
bool IsOver(TouchPhase p)
{
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}
}  // namespace

InputState::InputState()
{
    // Room for every finger a device reports and a busy frame of reports, so frames do not allocate.
    _pending.reserve(64);
    _fingers.reserve(10);
    _touches.reserve(10);
}

void InputState::Push(Kind kind, int fingerId, Vector2 position)
{
    _pending.push_back({kind, fingerId, position});
}

void InputState::FingerDown(int fingerId, Vector2 position)
{
    Push(Kind::FingerDown, fingerId, position);
}
void InputState::FingerMove(int fingerId, Vector2 position)
{
    Push(Kind::FingerMove, fingerId, position);
}
void InputState::FingerUp(int fingerId)
{
    Push(Kind::FingerUp, fingerId, {});
}
void InputState::FingerCancel(int fingerId)
{
    Push(Kind::FingerCancel, fingerId, {});
}
void InputState::MouseDown(Vector2 position)
{
    Push(Kind::MouseDown, 0, position);
}
void InputState::MouseMove(Vector2 position)
{
    Push(Kind::MouseMove, 0, position);
}
void InputState::MouseUp()
{
    Push(Kind::MouseUp, 0, {});
}
void InputState::BackPressed()
{
    Push(Kind::Back, 0, {});
}

const Touch& InputState::GetTouch(int index) const
{
    if (index < 0 || index >= touchCount())
        throw EngineError("GetTouch(" + std::to_string(index) + ") with " + std::to_string(touchCount()) + " touches");
    return _touches[static_cast<std::size_t>(index)];
}

// The pointer leads into _fingers, so it holds only until a finger is added or removed.
InputState::Finger* InputState::FindFinger(int id)
{
    for (auto& f : _fingers)
        if (f.id == id)
            return &f;
    return nullptr;
}

// False means that the report must wait: BeginFrame stops there and keeps it with all those behind
// it, which preserves their order. Reports that fit nothing, such as a move of an unknown finger,
// answer true and are dropped.
bool InputState::Apply(const Report& r)
{
    switch (r.kind)
    {
    case Kind::FingerDown:
        if (Finger* f = FindFinger(r.fingerId))
        {
            if (IsOver(f->phase))
                return false;  // lifted this frame: the new touch begins next frame
            // A press of a finger that is already down only moves it.
            f->position = r.position;
            return true;
        }
        // With multi-touch off, a further finger is ignored; its later moves and release find no
        // entry and are dropped too.
        if (!multiTouchEnabled && !_fingers.empty())
            return true;
        _fingers.push_back({r.fingerId, r.position, r.position, TouchPhase::Began});
        return true;
    case Kind::FingerMove:
        if (Finger* f = FindFinger(r.fingerId); f && !IsOver(f->phase))
            f->position = r.position;
        return true;
    case Kind::FingerUp:
    case Kind::FingerCancel:
        if (Finger* f = FindFinger(r.fingerId); f && !IsOver(f->phase))
        {
            // For a press and release queued together, the first frame shows Began and keeps the
            // release; the next frame shows Ended.
            if (f->phase == TouchPhase::Began)
                return false;  // began this frame: it ends next frame
            f->phase = r.kind == Kind::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        return true;
    case Kind::MouseDown:
        // A real mouse report takes the mouse back from the touches; BeginFrame can hand it over
        // again while the button is not held.
        _mouseIsFromTouch = false;
        // A press after a release in the same frame waits, so that the release is seen with the
        // button up.
        if (_mouseUp)
            return false;
        _mousePosition = r.position;
        if (!_mouseHeld)
            _mouseHeld = _mouseDown = true;
        return true;
    case Kind::MouseMove:
        _mouseIsFromTouch = false;
        _mousePosition = r.position;
        return true;
    case Kind::MouseUp:
        _mouseIsFromTouch = false;
        if (!_mouseHeld)
            return true;
        if (_mouseDown)
            return false;
        _mouseHeld = false;
        _mouseUp = true;
        return true;
    case Kind::Back:
        if (_backPressed)
            return false;  // each press gets its own frame
        _backPressed = true;
        return true;
    }
    return true;
}

void InputState::BeginFrame()
{
    _mouseDown = _mouseUp = false;
    _backPressed = false;

    // Touches that ended last frame are gone; the others start the frame without movement.
    std::erase_if(_fingers, [](const Finger& f) { return IsOver(f.phase); });
    // Done before the reports are applied, so the delta spans the whole frame: from x = 10, moves
    // to 12 and then 15 give 5.
    for (auto& f : _fingers)
    {
        f.lastPosition = f.position;
        f.phase = TouchPhase::Stationary;
    }

    // With down, move and up of one finger queued, applied ends at 2 and the up stays for the next
    // frame.
    std::size_t applied = 0;
    while (applied < _pending.size() && Apply(_pending[applied]))
        ++applied;
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(applied));

    _touches.clear();
    for (const auto& f : _fingers)
    {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // A new touch has no delta, even if it also moved in its first frame.
        t.deltaPosition = f.phase == TouchPhase::Began ? Vector2{} : f.position - f.lastPosition;
        t.phase = f.phase;
        // Moved is judged by the net change, so a finger that went away and came back stays
        // Stationary. An ended touch keeps its phase along with its delta.
        if (t.phase == TouchPhase::Stationary && !(t.deltaPosition == Vector2{}))
            t.phase = TouchPhase::Moved;
        _touches.push_back(t);
    }

    // Touches drive the mouse if they already do, or if no real button is held, so they do not
    // interrupt a mouse drag.
    if (simulateMouseWithTouches && (_mouseIsFromTouch || (!_touches.empty() && !_mouseHeld)))
    {
        // The frame after the last touch ended: the button is let go and the position stays where
        // the touch left it.
        if (_touches.empty())
        {
            _mouseHeld = false;
            _mouseIsFromTouch = false;
        }
        else
        {
            const Touch& first = _touches.front();
            _mouseIsFromTouch = true;
            _mousePosition = first.position;
            _mouseHeld = !IsOver(first.phase);
            _mouseDown = first.phase == TouchPhase::Began;
            _mouseUp = IsOver(first.phase);
        }
    }
}

// Leaves the mouse position and the two public settings as they are.
void InputState::Reset()
{
    _pending.clear();
    _fingers.clear();
    _touches.clear();
    _mouseHeld = _mouseDown = _mouseUp = false;
    _mouseIsFromTouch = false;
    _backPressed = false;
}

// ---- facade -----------------------------------------------------------------------------------

InputState& Input::state()
{
    return Engine::Required().systems().input;
}
int Input::touchCount()
{
    return state().touchCount();
}
// Returns a copy, which stays usable after BeginFrame rebuilds the list.
Touch Input::GetTouch(int index)
{
    return state().GetTouch(index);
}
// Button 0 is the only one tracked; other numbers read as not pressed.
bool Input::GetMouseButton(int button)
{
    return button == 0 && state().mouseButton();
}
bool Input::GetMouseButtonDown(int button)
{
    return button == 0 && state().mouseButtonDown();
}
bool Input::GetMouseButtonUp(int button)
{
    return button == 0 && state().mouseButtonUp();
}
Vector3 Input::mousePosition()
{
    return Vector3(state().mousePosition());
}
// The back key is read as Escape; other keys answer false.
bool Input::GetKeyDown(KeyCode key)
{
    return key == KeyCode::Escape && state().backPressed();
}
bool Input::multiTouchEnabled()
{
    return state().multiTouchEnabled;
}
void Input::multiTouchEnabled(bool value)
{
    state().multiTouchEnabled = value;
}

}  // namespace engine
