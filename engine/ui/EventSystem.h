#pragma once
// The UI event system: one current across the loaded scenes. Each frame it hit-tests every pointer (a
// touch, or the mouse when no finger is down) against the canvases, topmost raycast target first, and
// delivers pointer enter, exit, down, up, click, begin-drag, drag, end-drag and scroll to the nearest
// object up the tree that handles them (every handler part on that object gets the call). A press that
// moves further than the drag threshold becomes a drag and no longer clicks. Switching the component off
// stops all of it (the game's input lock): a press in progress is released without a click.
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <vector>

namespace engine
{

class EventSystem;

struct PointerEventData
{
    enum class InputButton
    {
        Left,
        Right,
        Middle
    };

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    // The topmost hit under the pointer now, and at the press.
    Ref<SceneObject> pointerCurrentRaycast;
    Ref<SceneObject> pointerPressRaycast;
    // The object that took pointer enter.
    Ref<SceneObject> pointerEnter;
    // The object that took the press (pointer down, else the click handler), and the one hit by it.
    Ref<SceneObject> pointerPress;
    Ref<SceneObject> rawPointerPress;
    // The object that handles the drag of this press.
    Ref<SceneObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// The handler interfaces; a component that derives from one gets those calls.
class IPointerEnterHandler
{
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler
{
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler
{
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler
{
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler
{
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler
{
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler
{
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler
{
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler
{
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler
{
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};
class ISelectHandler
{
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler
{
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

class ExecuteEvents
{
public:
    // Calls f on every enabled handler part of T on the object; true when there was one.
    template <class T, class F>
    static bool Execute(SceneObject* target, F&& f)
    {
        if (!target)
            return false;
        bool handled = false;
        const auto& components = target->components();
        for (std::size_t i = 0; i < components.size(); ++i)
        {
            Component* c = components[i].get();
            auto* h = dynamic_cast<T*>(c);
            if (!h || !Usable(c))
                continue;
            handled = true;
            f(*h);
        }
        return handled;
    }
    // The first object from this one up the tree with an enabled handler part of T.
    template <class T>
    static SceneObject* GetEventHandler(SceneObject* from)
    {
        for (SceneObject* o = from; o; o = Parent(o))
            if (CanHandle<T>(o))
                return o;
        return nullptr;
    }
    // Execute on the first object up the tree that handles T; that object, or none.
    template <class T, class F>
    static SceneObject* ExecuteHierarchy(SceneObject* from, F&& f)
    {
        SceneObject* target = GetEventHandler<T>(from);
        if (target)
            Execute<T>(target, f);
        return target;
    }
    template <class T>
    static bool CanHandle(const SceneObject* o)
    {
        for (const auto& c : o->components())
            if (dynamic_cast<T*>(c.get()) && Usable(c.get()))
                return true;
        return false;
    }

private:
    static bool Usable(const Component* c);
    static SceneObject* Parent(const SceneObject* o);
};

// One pointer's state for a frame.
struct PointerSample
{
    enum class Phase
    {
        Began,
        Moved,
        Stationary,
        Ended,
        Cancelled
    };
    int id = 0;
    Phase phase = Phase::Began;
    Vector2 position;
};

class EventSystem : public Behaviour
{
public:
    // The current event system: the first enabled one, or the one made current since; none while all are
    // switched off.
    static EventSystem* current();
    static void current(EventSystem* system);

    // Pixels a press must travel before it becomes a drag.
    int pixelDragThreshold = 10;

    SceneObject* currentSelectedGameObject() const { return _selected.get(); }
    // Deselects the old object and selects the new one (their select handlers are told).
    void SetSelectedGameObject(SceneObject* object);
    bool alreadySelecting() const { return _selecting; }

    // A pointer that is down over a UI object (one that takes hits), any or the given one (a finger id;
    // -1 is the mouse). Asked of this frame's input, so the answer does not depend on whether the event
    // system has run its update yet.
    bool IsPointerOverGameObject() const;
    bool IsPointerOverGameObject(int pointerId) const;
    // Every hit under a screen point, topmost first.
    void RaycastAll(Vector2 screenPoint, std::vector<UIRaycastHit>& out) const;
    // The topmost object hit at a screen point, or none.
    SceneObject* RaycastTop(Vector2 screenPoint) const;

    // A mouse wheel turn over a point, delivered in the next update (the engine's input has no wheel).
    void InjectScroll(Vector2 screenPoint, Vector2 delta);

    // The pointer data of a pointer that is down or hovering, or none.
    const PointerEventData* pointerData(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // This frame's pointers from the engine's input: the touches, else the primary mouse button.
    static void FramePointers(std::vector<PointerSample>& out);
    void Process(const std::vector<PointerSample>& samples);
    PointerEventData* Data(int id, bool create);
    void ProcessPress(PointerEventData& data);
    void ProcessRelease(PointerEventData& data, bool cancelled);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, SceneObject* newEnter);
    void ReleaseAll();
    void DeselectIfSelectionChanged(SceneObject* pressed);

    std::vector<PointerEventData> _pointers;  // pointers that are down or hovering
    std::vector<bool> _seen;
    std::vector<PointerSample> _frame;
    mutable std::vector<PointerSample> _query;
    struct Scroll
    {
        Vector2 position, delta;
    };
    std::vector<Scroll> _scrolls;
    mutable std::vector<UIRaycastHit> _hits;
    Ref<SceneObject> _selected;
    bool _selecting = false;
    // A handler may switch the system off while it delivers (an input lock on a click): the release of
    // every pointer then waits until the delivery is over, so no pointer goes while it is being used.
    bool _processing = false;
    bool _releasePending = false;
};

}  // namespace engine
