/*
 * Turns each frame's touches or mouse button state into press, click, drag, enter, exit, scroll
 * and selection calls on UI objects. Only the current system works: its Update lays out the
 * canvases, samples the input, and hands the samples to Process, which keeps one PointerEventData
 * per pointer from press to release. For each sample Process finds the topmost object under the
 * point, then runs the press, move and drag steps, or the release. Handlers may disable the system
 * while this goes on, so ReleaseAll is put off until Process has returned.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Engine.h"
#include "engine/Input.h"

#include <algorithm>

namespace engine
{

namespace
{

// Systems enabled later wait behind the first, and the next in line takes over when it is
// disabled.
std::vector<EventSystem*> gSystems;  // enabled systems; the first is current

bool ShouldStartDrag(Vector2 press, Vector2 now, float threshold, bool useThreshold)
{
    if (!useThreshold)
        return true;
    // Compares squares to avoid a root. Reaching the threshold is enough: at 10, a move of (6, 8)
    // gives 36 + 64 = 100 and starts the drag.
    Vector2 d = press - now;
    return d.x * d.x + d.y * d.y >= threshold * threshold;
}

SceneObject* ParentObject(const SceneObject* o)
{
    Transform* p = o->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

// Finds the nearest object that is an ancestor of both, where an object counts as its own
// ancestor; null when they are in separate trees.
SceneObject* CommonRoot(SceneObject* a, SceneObject* b)
{
    for (SceneObject* x = a; x; x = ParentObject(x))
        for (SceneObject* y = b; y; y = ParentObject(y))
            if (x == y)
                return x;
    return nullptr;
}

}  // namespace

// A behaviour must be enabled as well as active; other components have only their object's state
// to go by.
bool ExecuteEvents::Usable(const Component* c)
{
    auto* b = dynamic_cast<const Behaviour*>(c);
    return b ? b->isActiveAndEnabled() : c->gameObject()->activeInHierarchy();
}

SceneObject* ExecuteEvents::Parent(const SceneObject* o)
{
    return ParentObject(o);
}

// ---- EventSystem -----------------------------------------------------------------------------

EventSystem* EventSystem::current()
{
    return gSystems.empty() ? nullptr : gSystems.front();
}

void EventSystem::current(EventSystem* system)
{
    auto it = std::find(gSystems.begin(), gSystems.end(), system);
    // Moves the system to the front and keeps the order of the rest: choosing C in A, B, C gives
    // C, A, B. A system that is not enabled is ignored.
    if (it != gSystems.end())
        std::rotate(gSystems.begin(), it, it + 1);
}

void EventSystem::OnEnable()
{
    if (std::find(gSystems.begin(), gSystems.end(), this) == gSystems.end())
        gSystems.push_back(this);
    // Room set aside up front, so a usual number of pointers and hits does not allocate during
    // play.
    _pointers.reserve(8);
    _seen.reserve(8);
    _frame.reserve(8);
    _query.reserve(8);
    _hits.reserve(16);
}

void EventSystem::OnDisable()
{
    ReleaseAll();
    std::erase(gSystems, this);
}

// Ends every interaction without a click: pointer up, end of drag, then exit for each pointer, and
// last the deselection.
void EventSystem::ReleaseAll()
{
    // Process holds references into _pointers while handlers run, so clearing the list here would
    // leave them dangling. Update calls this again once Process is done.
    if (_processing)
    {
        _releasePending = true;
        return;
    }
    for (PointerEventData& data : _pointers)
    {
        if (SceneObject* press = data.pointerPress.get())
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        if (data.dragging)
            if (SceneObject* drag = data.pointerDrag.get())
                ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        data.dragging = false;
        data.eligibleForClick = false;
        HandleEnterExit(data, nullptr);
    }
    _pointers.clear();
    _scrolls.clear();
    SetSelectedGameObject(nullptr);
}

void EventSystem::SetSelectedGameObject(SceneObject* object)
{
    // The flag makes a selection change requested from inside OnDeselect or OnSelect do nothing,
    // which prevents endless recursion.
    if (_selecting || _selected.get() == object)
        return;
    _selecting = true;
    if (SceneObject* old = _selected.get())
        ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    // Changed between the two calls: OnDeselect still sees the old object as selected, OnSelect
    // already sees the new one.
    _selected = object;
    if (object)
        ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    _selecting = false;
}

bool EventSystem::IsPointerOverGameObject() const
{
    // Uses its own list because a handler may ask this while Process is still walking _frame. A
    // mouse with no button held gives no sample, so plain hovering returns false.
    FramePointers(_query);
    for (const PointerSample& s : _query)
        if (s.phase != PointerSample::Phase::Ended && s.phase != PointerSample::Phase::Cancelled &&
            RaycastTop(s.position))
            return true;
    return false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const
{
    FramePointers(_query);
    for (const PointerSample& s : _query)
        if (s.id == pointerId && s.phase != PointerSample::Phase::Ended && s.phase != PointerSample::Phase::Cancelled &&
            RaycastTop(s.position))
            return true;
    return false;
}

void EventSystem::FramePointers(std::vector<PointerSample>& out)
{
    out.clear();
    if (!Engine::Current())
        return;
    const InputState& input = Input::state();
    using Phase = PointerSample::Phase;
    // Any touch shuts out the mouse for the frame, so the two never report pointers together.
    if (input.touchCount() > 0)
    {
        for (const Touch& t : input.touches())
        {
            Phase phase = t.phase == TouchPhase::Began        ? Phase::Began
                          : t.phase == TouchPhase::Moved      ? Phase::Moved
                          : t.phase == TouchPhase::Stationary ? Phase::Stationary
                          : t.phase == TouchPhase::Ended      ? Phase::Ended
                                                              : Phase::Cancelled;
            out.push_back({t.fingerId, phase, t.position});
        }
        return;
    }
    // Down is tested before held, so a frame in which both are true counts as the start of a
    // press. The mouse has the pointer id -1. A held button reports Moved even when it is still;
    // Process treats Moved and Stationary alike.
    if (input.mouseButtonDown())
        out.push_back({-1, Phase::Began, input.mousePosition()});
    else if (input.mouseButton())
        out.push_back({-1, Phase::Moved, input.mousePosition()});
    else if (input.mouseButtonUp())
        out.push_back({-1, Phase::Ended, input.mousePosition()});
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<UIRaycastHit>& out) const
{
    RaycastUI(screenPoint, out);
}

SceneObject* EventSystem::RaycastTop(Vector2 screenPoint) const
{
    RaycastUI(screenPoint, _hits);
    return _hits.empty() ? nullptr : _hits.front().gameObject;
}

void EventSystem::InjectScroll(Vector2 screenPoint, Vector2 delta)
{
    _scrolls.push_back({screenPoint, delta});
}

const PointerEventData* EventSystem::pointerData(int pointerId) const
{
    for (const PointerEventData& d : _pointers)
        if (d.pointerId == pointerId)
            return &d;
    return nullptr;
}

// The result points into _pointers, so it is valid only until a pointer is added or erased.
PointerEventData* EventSystem::Data(int id, bool create)
{
    for (PointerEventData& d : _pointers)
        if (d.pointerId == id)
            return &d;
    if (!create)
        return nullptr;
    _pointers.emplace_back();
    _pointers.back().pointerId = id;
    return &_pointers.back();
}

void EventSystem::Update()
{
    if (current() != this)
    {
        // Dropped, not kept, so that old scrolls are not delivered if this system becomes current
        // later.
        _scrolls.clear();
        return;
    }
    // Comes first so that the racasts below test rectangles that match the current screen and
    // layout.
    Canvas::ForceUpdateCanvases();
    FramePointers(_frame);
    {
        // Clears the flag on leaving the block, even by an exception. The block must end before
        // the pending release is handled, or ReleaseAll would put itself off again.
        struct Delivering
        {
            bool& flag;
            explicit Delivering(bool& inFlag) : flag(inFlag) { flag = true; }
            ~Delivering() { flag = false; }
        } delivering(_processing);
        Process(_frame);
    }
    if (_releasePending)
    {
        _releasePending = false;
        ReleaseAll();
        return;
    }
    for (const Scroll& s : _scrolls)
    {
        // Scrolls use a temporary record, so they do not disturb the pointers being tracked.
        PointerEventData data;
        data.position = s.position;
        data.scrollDelta = s.delta;
        SceneObject* over = RaycastTop(s.position);
        data.pointerCurrentRaycast = over;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(data); });
    }
    _scrolls.clear();
}

void EventSystem::Process(const std::vector<PointerSample>& samples)
{
    // Runs parallel to _pointers: the same index means the same pointer, so both must grow and
    // shrink together in the loop below.
    _seen.assign(_pointers.size(), false);
    for (const PointerSample& s : samples)
    {
        using Phase = PointerSample::Phase;
        bool down = s.phase != Phase::Ended && s.phase != Phase::Cancelled;
        // An ended or cancelled sample does not create a record, so the release of an unknown
        // pointer is ignored.
        PointerEventData* data = Data(s.id, down);
        if (!data)
            continue;
        std::size_t index = static_cast<std::size_t>(data - _pointers.data());
        if (index >= _seen.size())
            _seen.resize(index + 1, false);
        _seen[index] = true;
        Vector2 previous = data->position;
        data->position = s.position;
        // A new record has no earlier position to measure from, so a press starts with zero.
        // Later, going from (100, 50) to (103, 54) gives (3, 4).
        data->delta = s.phase == Phase::Began ? Vector2{} : s.position - previous;
        data->pointerCurrentRaycast = RaycastTop(s.position);
        if (s.phase == Phase::Began)
        {
            // A press begun while the last one is still open closes that one first, as cancelled,
            // so its handlers still get their up and end-drag calls.
            if (data->pointerPress || data->pointerDrag)
                ProcessRelease(*data, true);
            ProcessPress(*data);
        }
        if (down)
        {
            ProcessMove(*data);
            ProcessDrag(*data);
        }
        else
        {
            ProcessRelease(*data, s.phase == Phase::Cancelled);
            HandleEnterExit(*data, nullptr);
            // The record goes as soon as the release is handled, so a later press with this id
            // starts afresh.
            _seen[index] = false;
            _pointers.erase(_pointers.begin() + static_cast<std::ptrdiff_t>(index));
            _seen.erase(_seen.begin() + static_cast<std::ptrdiff_t>(index));
        }
        // The remaining pointers are left to ReleaseAll, which Update runs next.
        if (_releasePending)
            return;
    }
    // A pointer that was down and is not reported any more has gone: released without a click.
    for (std::size_t i = _pointers.size(); i-- > 0;)
    {
        // Walks backwards so that an erase moves only entries already dealt with and the lower
        // indices still match _seen.
        if (i < _seen.size() && _seen[i])
            continue;
        ProcessRelease(_pointers[i], true);
        HandleEnterExit(_pointers[i], nullptr);
        _pointers.erase(_pointers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void EventSystem::DeselectIfSelectionChanged(SceneObject* pressed)
{
    // Compares selection handlers, not the objects hit, so pressing a part that resolves to the
    // selected object keeps the selection. Pressing empty space clears it. Nothing new is selected
    // here.
    SceneObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(pressed);
    if (selectHandler != _selected.get())
        SetSelectedGameObject(nullptr);
}

void EventSystem::ProcessPress(PointerEventData& data)
{
    SceneObject* over = data.pointerCurrentRaycast.get();
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = over;
    // Has to precede the pointer-down call: a handler that selects its object there would
    // otherwise lose the selection at once.
    DeselectIfSelectionChanged(over);
    HandleEnterExit(data, over);

    SceneObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h)
                                                                                { h.OnPointerDown(data); });
    // Without a pointer-down handler the click handler counts as pressed, so an object that
    // handles only clicks can still match in ProcessRelease.
    if (!pressed)
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    float now = Time::unscaledTime();
    if (pressed && pressed == data.pointerPress.get() && now - data.clickTime < 0.3f)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    // Looked up apart from the pressed object, so the two can differ, as with a button inside a
    // draggable list.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    // Runs after useDragThreshold was reset, so a value set by this handler lasts until
    // ProcessDrag reads it.
    if (SceneObject* drag = data.pointerDrag.get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h)
                                                                { h.OnInitializePotentialDrag(data); });
}

void EventSystem::ProcessRelease(PointerEventData& data, bool cancelled)
{
    if (SceneObject* press = data.pointerPress.get())
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(data.pointerCurrentRaycast.get());
    // A click needs the release to land on the same click handler that was pressed; sliding off
    // first gives only the up call. Where one object is both pressed and dragged, a drag that ends
    // over it can still click.
    if (!cancelled && data.eligibleForClick && data.pointerPress.get() && data.pointerPress.get() == clickHandler)
        ExecuteEvents::Execute<IPointerClickHandler>(clickHandler,
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
    // The press fields are already empty when OnEndDrag runs, but dragging is still true.
    if (data.dragging)
        if (SceneObject* drag = data.pointerDrag.get())
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag.reset();
}

void EventSystem::ProcessMove(PointerEventData& data)
{
    HandleEnterExit(data, data.pointerCurrentRaycast.get());
}

void EventSystem::ProcessDrag(PointerEventData& data)
{
    SceneObject* drag = data.pointerDrag.get();
    if (!drag || !data.IsPointerMoving())
        return;
    // The begin call goes out once per drag, and the first OnDrag follows in the same frame. The
    // flag is set only after OnBeginDrag has returned.
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, static_cast<float>(pixelDragThreshold),
                                          data.useDragThreshold))
    {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    if (!data.dragging)
        return;
    // A drag taken over by another object ends the press: the pressed one gets its up call now and
    // loses the click, so a button inside a dragged list does not fire on release.
    if (data.pointerPress.get() != drag)
    {
        if (SceneObject* press = data.pointerPress.get())
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress.reset();
        data.rawPointerPress.reset();
    }
    // Read again because the handlers above may have changed it.
    if ((drag = data.pointerDrag.get()))
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::HandleEnterExit(PointerEventData& data, SceneObject* newEnter)
{
    SceneObject* old = data.pointerEnter.get();
    if (old == newEnter)
        return;
    // Shared ancestors hear nothing. From A/B/C to A/D the common object is A, so C and B get exit
    // and D gets enter. Going from A to its child B sends only an enter to B, and a null target
    // sends exits all the way up.
    SceneObject* common = old && newEnter ? CommonRoot(old, newEnter) : nullptr;
    for (SceneObject* t = old; t && t != common; t = ParentObject(t))
        ExecuteEvents::Execute<IPointerExitHandler>(t, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    // Set between the two passes, so exit handlers still see the old object here and enter
    // handlers the new one.
    data.pointerEnter = newEnter;
    for (SceneObject* t = newEnter; t && t != common; t = ParentObject(t))
        ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

}  // namespace engine
