#pragma once
// Touches, the primary mouse button and the back key, sampled once a frame.
//
// The platform (or a test) reports what the fingers, the mouse and the keys did since the last frame;
// at the start of each frame the engine turns those reports into this frame's state: touches with
// their phases, the mouse button held / pressed / released this frame, the back key pressed this frame.
// A press and a release reported between two frames still show as two frames (began, then ended).
#include "engine/Math.h"

#include <cstddef>
#include <vector>

namespace engine
{

enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled
};

struct Touch
{
    int fingerId = 0;
    Vector2 position;       // pixels, origin at the bottom left of the screen
    Vector2 deltaPosition;  // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode
{
    Escape  // the device's back key
};

class InputState
{
public:
    InputState();

    // Reports from the platform or a test, applied at the start of the next frame.
    void FingerDown(int fingerId, Vector2 position);
    void FingerMove(int fingerId, Vector2 position);
    void FingerUp(int fingerId);
    void FingerCancel(int fingerId);
    void MouseDown(Vector2 position);
    void MouseMove(Vector2 position);
    void MouseUp();
    void BackPressed();

    // When false, only the first finger down is reported; others are ignored until they lift.
    bool multiTouchEnabled = true;
    // When true (as on a touch device), the primary mouse button follows the first touch.
    bool simulateMouseWithTouches = true;

    // This frame.
    int touchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const;  // throws EngineError when out of range
    const std::vector<Touch>& touches() const { return _touches; }
    bool mouseButton() const { return _mouseHeld; }
    bool mouseButtonDown() const { return _mouseDown; }
    bool mouseButtonUp() const { return _mouseUp; }
    Vector2 mousePosition() const { return _mousePosition; }
    bool backPressed() const { return _backPressed; }

    // Turns the reports since the last frame into this frame's state (called by the engine).
    void BeginFrame();
    // Forgets every finger, button and pending report.
    void Reset();

private:
    enum class Kind
    {
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        MouseDown,
        MouseMove,
        MouseUp,
        Back
    };
    struct Report
    {
        Kind kind;
        int fingerId;
        Vector2 position;
    };
    struct Finger
    {
        int id;
        Vector2 position;
        Vector2 lastPosition;
        TouchPhase phase;  // Began only in the frame the finger went down
    };

    void Push(Kind kind, int fingerId, Vector2 position);
    Finger* FindFinger(int id);
    // False when the report has to wait for the next frame to keep a phase visible.
    bool Apply(const Report& r);

    std::vector<Report> _pending, _later;
    std::vector<Finger> _fingers;  // down order
    std::vector<Touch> _touches;
    bool _mouseHeld = false, _mouseDown = false, _mouseUp = false;
    bool _mouseIsFromTouch = false;
    Vector2 _mousePosition;
    bool _backPressed = false;
};

// Static facade over the current engine's input.
class Input
{
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static bool touchSupported() { return true; }
    // Button 0 is the primary button; other buttons never read as pressed.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static bool GetKeyDown(KeyCode key);
    static bool multiTouchEnabled();
    static void multiTouchEnabled(bool value);
    static InputState& state();
};

}  // namespace engine
