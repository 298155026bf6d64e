/*
 * Plays keyed curves onto a tree of scene objects and calls behaviours at timed points of a clip.
 * Advance moves the time of the playing states; AdvanceState settles loops, ends and backward
 * play, Apply writes the curve values through ApplyBinding, and FireEvents calls out through one
 * registry shared by all components. A callback may play, stop or retime the very state being
 * advanced, so _generation is compared after callbacks to notice it. Evaluation and event firing
 * rely on sorted times, which AddClip has Validate check.
 */
#include "engine/Animation.h"

#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "engine/Systems.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine
{

namespace
{
using EventCall = std::function<bool(Behaviour*, const std::string&)>;

std::map<std::string, std::vector<EventCall>, std::less<>>& EventRegistry()
{
    // Built on first use, so a registration made during static initialisation finds it ready. One
    // name can hold several calls, such as one for each class with a method of that name.
    static std::map<std::string, std::vector<EventCall>, std::less<>> registry;
    return registry;
}

// A loop that a long frame runs through more often than this only fires the events of this many passes.
constexpr int kMaxPassesPerFrame = 1000;

// A sprite renderer wins over a graphic, and an object with neither is left alone. Every property
// but the red, green and blue channels writes alpha.
void SetColorChannel(SceneObject* o, AnimatedProperty p, float v)
{
    Color* c = nullptr;
    if (auto* sr = o->GetComponent<SpriteRenderer>())
        c = &sr->color;
    else if (auto* g = o->GetComponent<Graphic>())
        c = &g->color;
    if (!c)
        return;
    switch (p)
    {
    case AnimatedProperty::ColorR:
        c->r = v;
        break;
    case AnimatedProperty::ColorG:
        c->g = v;
        break;
    case AnimatedProperty::ColorB:
        c->b = v;
        break;
    default:
        c->a = v;
        break;
    }
}

// The component of v that an x, y or z property names, given the property of its x.
float& Axis(Vector3& v, AnimatedProperty p, AnimatedProperty x)
{
    // Relies on the x, y and z properties standing side by side in the enum: RotationZ minus
    // RotationX is 2, which picks z.
    const int i = int(p) - int(x);
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// Expects t to be clamped to the clip already, as both callers do.
void ApplyBinding(SceneObject* o, const AnimationBinding& b, float t)
{
    const float v = b.curve.Evaluate(t);
    Transform* tr = o->transform();
    switch (b.property)
    {
    case AnimatedProperty::PositionX:
    case AnimatedProperty::PositionY:
    case AnimatedProperty::PositionZ:
    {
        // The whole vector is read and written back, so a curve on one axis keeps the position on
        // the other two.
        Vector3 p = tr->localPosition();
        Axis(p, b.property, AnimatedProperty::PositionX) = v;
        tr->localPosition(p);
        break;
    }
    case AnimatedProperty::RotationX:
    case AnimatedProperty::RotationY:
    case AnimatedProperty::RotationZ:
    {
        Vector3 e = tr->localEulerAngles();
        Axis(e, b.property, AnimatedProperty::RotationX) = v;
        tr->localEulerAngles(e);
        break;
    }
    case AnimatedProperty::ScaleX:
    case AnimatedProperty::ScaleY:
    case AnimatedProperty::ScaleZ:
    {
        Vector3 s = tr->localScale();
        Axis(s, b.property, AnimatedProperty::ScaleX) = v;
        tr->localScale(s);
        break;
    }
    case AnimatedProperty::SpriteFrame:
    {
        // Without sprites, size() - 1 would wrap to a huge unsigned number. Validate refuses such
        // a clip, but SampleAnimation can also be called on one that was not validated.
        if (b.sprites.empty())
            break;
        const float last = float(b.sprites.size() - 1);
        // With 4 sprites, 2.9 shows index 2, 7 shows index 3 and -1 shows index 0. The clamp comes
        // before the cast because casting a negative float such as -1 to an unsigned type is
        // undefined.
        const auto index = static_cast<std::size_t>(std::clamp(std::floor(v), 0.0f, last));
        if (auto* sr = o->GetComponent<SpriteRenderer>())
            sr->sprite = b.sprites[index];
        else if (auto* image = o->GetComponent<Image>())
            image->sprite = b.sprites[index];
        break;
    }
    case AnimatedProperty::ColorR:
    case AnimatedProperty::ColorG:
    case AnimatedProperty::ColorB:
    case AnimatedProperty::ColorA:
        SetColorChannel(o, b.property, v);
        break;
    case AnimatedProperty::Alpha:
        if (auto* group = o->GetComponent<CanvasGroup>())
            group->alpha = v;
        else
            SetColorChannel(o, AnimatedProperty::ColorA, v);
        break;
    case AnimatedProperty::Active:
        // Calls SetActive only on a change, not on every frame that the curve holds its value.
        if (o->activeSelf() != (v > 0.5f))
            o->SetActive(v > 0.5f);
        break;
    case AnimatedProperty::MaterialFloat:
        if (auto* r = o->GetComponent<Renderer>())
            if (Material* m = r->material())
                m->SetFloat(b.propertyName, v);
        break;
    }
}

// An empty path means the root itself. A path that leads nowhere gives null, which SampleAnimation
// skips silently and Resolve reports.
SceneObject* FindPath(SceneObject* root, const std::string& path)
{
    if (path.empty())
        return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

// ---- curves and clips -------------------------------------------------------------------------

float AnimationCurve::Evaluate(float time) const
{
    if (keys.empty())
        return 0;
    // With sorted keys and a finite time, these two early returns also ensure that the search
    // below finds one key after time and one at or before it, so next and next - 1 stay inside the
    // vector.
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // Takes the first key later than time. Of two inner keys at the same time the second becomes
    // a, so such a pair makes the curve jump.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    // A stepped curve holds a's value until b's time; the second test keeps the divisor below
    // positive.
    if (stepped || b.time <= a.time)
        return a.value;
    // Keys (0, 0.1) and (1, 1) at time 0.5 give 0.1 + 0.9 * 0.5 = 0.55.
    return a.value + (b.value - a.value) * ((time - a.time) / (b.time - a.time));
}

// Appends a binding at each call, even for a path and property that already have one; the later
// one is then applied last and wins. The returned reference points into the vector, so use it
// before adding another curve.
AnimationBinding& AnimationClip::Curve(std::string path, AnimatedProperty property, std::string propertyName)
{
    AnimationBinding b;
    b.path = std::move(path);
    b.property = property;
    b.propertyName = std::move(propertyName);
    // A frame index or an on/off flag has no useful value between two keys, so these curves hold
    // instead of interpolating.
    b.curve.stepped = property == AnimatedProperty::SpriteFrame || property == AnimatedProperty::Active;
    curves.push_back(std::move(b));
    return curves.back();
}

void AnimationClip::AddEvent(float time, std::string functionName, std::string stringParameter)
{
    AnimationEvent e{time, std::move(functionName), std::move(stringParameter)};
    // Inserting after events of equal time keeps those in the order they were added.
    auto at = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events.insert(at, std::move(e));
}

// Throws at the first problem. Equal key times pass, so that a curve can jump, and so does a curve
// without keys, except that a sprite-frame curve still needs sprites.
void AnimationClip::Validate(std::string_view owner) const
{
    auto fail = [&](const std::string& why) { throw EngineError(std::string(owner) + ": clip '" + name + "' " + why); };
    if (!std::isfinite(length) || length < 0)
        fail("has a negative or undefined length");
    for (const AnimationBinding& b : curves)
    {
        const std::string where = "'" + b.path + "'";
        for (std::size_t i = 0; i < b.curve.keys.size(); ++i)
        {
            const Keyframe& k = b.curve.keys[i];
            if (!std::isfinite(k.time) || !std::isfinite(k.value))
                fail("has an undefined key on " + where);
            if (i > 0 && k.time < b.curve.keys[i - 1].time)
                fail("has unsorted keys on " + where);
        }
        if (b.property == AnimatedProperty::SpriteFrame && b.sprites.empty())
            fail("has a sprite-frame curve without sprites on " + where);
        if (b.property == AnimatedProperty::MaterialFloat && b.propertyName.empty())
            fail("has a material curve without a property name on " + where);
    }
    // The events vector is public and can be filled without AddEvent, so its order is checked here
    // too.
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        if (!std::isfinite(events[i].time))
            fail("has an event at an undefined time");
        if (i > 0 && events[i].time < events[i - 1].time)
            fail("has unsorted events");
    }
}

// Looks up every path anew and keeps nothing, so one clip can pose any number of trees. It fires
// no events and skips missing objects.
void AnimationClip::SampleAnimation(SceneObject* root, float time) const
{
    if (!root)
        return;
    const float t = std::clamp(time, 0.0f, length);
    for (const AnimationBinding& b : curves)
        if (SceneObject* o = FindPath(root, b.path))
            ApplyBinding(o, b, t);
}

void detail::ValidateTemplateClips(const Template& entry)
{
    for (const auto& c : entry.clips)
        if (c)
            c->Validate("template '" + entry.name + "'");
}

// Adds to the calls already under that name instead of replacing them. A call returns false to say
// that the behaviour is not one it handles.
void RegisterAnimationEvent(std::string name, std::function<bool(Behaviour*, const std::string&)> call)
{
    EventRegistry()[std::move(name)].push_back(std::move(call));
}

// ---- playback ---------------------------------------------------------------------------------

void AnimationState::time(float value)
{
    // A value that is not finite would spread into every later frame, so it becomes 0. Events
    // exactly at the new time count as not yet fired, and the raised generation makes an advance
    // in progress leave the new time alone.
    _time = std::isfinite(value) ? value : 0;
    _fromInclusive = true;
    ++_generation;
}

// Checks the clip before changing anything, so a refused clip leaves the component as it was. A
// replacement under an existing name keeps that state's time, speed and playing flag; its targets
// are looked up again when next needed.
void Animation::AddClip(std::shared_ptr<AnimationClip> newClip, std::string name)
{
    if (!newClip)
        throw EngineError("AddClip without a clip on '" + gameObject()->name() + "'");
    newClip->Validate("object '" + gameObject()->name() + "'");
    if (name.empty())
        name = newClip->name;
    AnimationState* s = GetState(name);
    if (!s)
    {
        _states.push_back(std::make_unique<AnimationState>());
        s = _states.back().get();
        s->_name = std::move(name);
    }
    s->_clip = std::move(newClip);
    s->_resolved = false;
    // Room for every target now, so that the first play of a pooled object does not allocate in its frame.
    s->_targets.reserve(s->_clip->curves.size());
}

AnimationState* Animation::GetState(std::string_view name)
{
    for (auto& s : _states)
        if (s->_name == name)
            return s.get();
    return nullptr;
}

AnimationState* Animation::GetStateAt(int index)
{
    if (index < 0 || index >= GetClipCount())
        return nullptr;
    return _states[static_cast<std::size_t>(index)].get();
}

void Animation::WarnOnce(const std::string& what)
{
    // The set keeps each text for the life of the component, so a problem met in every frame is
    // logged once.
    if (_warned.insert(what).second)
        Log::Warning("animation on '" + gameObject()->name() + "': " + what);
}

bool Animation::Play()
{
    if (!clip)
    {
        WarnOnce("no default clip to play");
        return false;
    }
    // The default clip may have been assigned after Awake, or another clip may hold its name.
    // Either way it is added now, so that the call by name below plays this very clip.
    const AnimationState* s = GetState(clip->name);
    if (!s || &s->clip() != clip.get())
        AddClip(clip);
    return Play(clip->name);
}

bool Animation::Play(std::string_view name)
{
    AnimationState* s = GetState(name);
    if (!s)
    {
        WarnOnce("no clip named '" + std::string(name) + "'");
        return false;
    }
    if (!isActiveAndEnabled())
        return false;
    // Stopping raises the other state's generation, so if one of its events made this call, its
    // advance ends there.
    for (auto& other : _states)
        if (other.get() != s && other->_playing)
            StopState(*other);
    // Leaving time and generation alone lets callers ask for the same clip every frame without
    // restarting it. A clip that is firing its end events is about to stop, so it goes on below
    // and starts over.
    if (s->_playing && !s->_finishing)
        return true;
    if (s->_finishing)
        s->_time = 0;  // played again from its own end event: starts over
    s->_playing = true;
    s->_fromInclusive = true;
    ++s->_generation;
    Resolve(*s);
    return true;
}

void Animation::Stop()
{
    for (auto& s : _states)
        StopState(*s);
}

void Animation::Stop(std::string_view name)
{
    if (AnimationState* s = GetState(name))
        StopState(*s);
    else
        WarnOnce("no clip named '" + std::string(name) + "'");
}

bool Animation::isPlaying() const
{
    for (const auto& s : _states)
        if (s->_playing)
            return true;
    return false;
}

bool Animation::IsPlaying(std::string_view name) const
{
    for (const auto& s : _states)
        if (s->_name == name)
            return s->_playing;
    return false;
}

// Finds the objects once per start instead of once per frame. The targets point into the clip's
// curves, so they must be rebuilt when the clip is replaced, and its curves must not be added to
// or removed while it plays.
void Animation::Resolve(AnimationState& s)
{
    s._targets.clear();
    for (const AnimationBinding& b : s._clip->curves)
    {
        SceneObject* o = FindPath(gameObject(), b.path);
        if (!o)
        {
            WarnOnce("clip '" + s._name + "' animates a missing object '" + b.path + "'");
            continue;
        }
        s._targets.push_back({Ref<SceneObject>(o), &b});
    }
    s._resolved = true;
}

void Animation::Apply(AnimationState& s, float time)
{
    if (!s._resolved)
        Resolve(s);
    // A ClampForever state's time runs on past the end, so it has to be clamped here to hold the
    // last pose.
    const float t = std::clamp(time, 0.0f, s._clip->length);
    for (const auto& target : s._targets)
        if (SceneObject* o = target.object.get())
            ApplyBinding(o, *target.binding, t);
}

void Animation::Sample()
{
    for (auto& s : _states)
        if (s->_playing)
            Apply(*s, s->_time);
}

// The first mode that is not Default wins: the state's, then the component's, then the clip's, and
// Once when all three are Default.
WrapMode Animation::EffectiveWrap(const AnimationState& s) const
{
    if (s.wrapMode != WrapMode::Default)
        return s.wrapMode;
    if (wrapMode != WrapMode::Default)
        return wrapMode;
    return s._clip->wrapMode == WrapMode::Default ? WrapMode::Once : s._clip->wrapMode;
}

// Offers the event to each behaviour on the object. The first call that accepts a behaviour ends
// the search for that one, so it gets the event once, while the others can still receive it.
void Animation::FireEvent(const AnimationEvent& e)
{
    auto& registry = EventRegistry();
    auto it = registry.find(e.functionName);
    bool handled = false;
    if (it != registry.end())
    {
        _receivers.clear();
        gameObject()->GetComponents<Behaviour>(_receivers);
        for (Behaviour* b : _receivers)
            for (const EventCall& call : it->second)
            {
                try
                {
                    if (call(b, e.stringParameter))
                    {
                        handled = true;
                        break;
                    }
                }
                catch (const std::exception& ex)
                {
                    // A receiver that throws did exist, so no missing-method warning follows. The
                    // exception ends here and the remaining receivers still get the event.
                    handled = true;
                    Log::Error("exception in animation event '" + e.functionName + "' on '" + gameObject()->name() +
                               "': " + ex.what());
                    break;
                }
            }
    }
    if (!handled)
        WarnOnce("no method '" + e.functionName + "' for an event");
}

bool Animation::FireEvents(AnimationState& s, float from, float to, bool includeFrom)
{
    const std::uint32_t generation = s._generation;
    for (const AnimationEvent& e : s._clip->events)
    {
        if (e.time > to)
            break;
        // Steps from 0 to 0.5 and from 0.5 to 1 share the time 0.5; leaving out from in the second
        // keeps an event there from firing twice.
        if (e.time < from || (!includeFrom && e.time == from))
            continue;
        FireEvent(e);
        // After such a change the rest of the range belongs to a playback that no longer exists,
        // so the remaining events are dropped.
        if (s._generation != generation || !s._playing || !isActiveAndEnabled())
            return false;
    }
    return true;
}

void Animation::Advance(float dt)
{
    // Goes by index because an event may call AddClip and grow the vector. The states are held by
    // unique_ptr and do not move, so the reference passed on stays valid.
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i]->_playing)
            AdvanceState(*_states[i], dt);
}

void Animation::AdvanceState(AnimationState& s, float dt)
{
    const float length = s._clip->length;
    const WrapMode wrap = EffectiveWrap(s);
    float from = s._time;
    float to = from + dt * s.speed;
    bool inclusive = s._fromInclusive;
    // Cleared before any event fires, so that a callback which sets the time can switch it on
    // again for the next frame.
    s._fromInclusive = false;

    if (to < from)  // playing backwards: no events; a clip that stops, stops at its start
    {
        // With a length of 1, going back from 0.2 to -0.3 wraps to fmod(-0.3, 1) + 1 = 0.7.
        if (to <= 0 && wrap == WrapMode::Loop && length > 0)
            to = std::fmod(to, length) + length;
        else if (to <= 0 && wrap != WrapMode::ClampForever)
        {
            Apply(s, 0);
            StopState(s);
            return;
        }
        // Below 0 only ClampForever gets here; it holds the first pose and keeps playing.
        s._time = std::max(to, 0.0f);
        Apply(s, s._time);
        return;
    }

    if (wrap == WrapMode::Loop && length > 0)
    {
        // Each turn ends one pass. With a length of 1, going from 0.8 to 2.3 fires the events
        // after 0.8 up to 1, then those from 0 to 1, and leaves 0.3 for the code below.
        for (int passes = 0; to >= length && passes < kMaxPassesPerFrame; ++passes)
        {
            // Set before firing, so that a callback reads the end of the clip as the current time.
            s._time = length;
            if (!FireEvents(s, from, length, inclusive))
                return;
            to -= length;
            from = 0;
            inclusive = true;
        }
        // Reached only past the pass limit: the whole passes left over are dropped without events,
        // but the place within the clip is kept.
        if (to >= length)
            to = std::fmod(to, length);
        s._time = to;
        // Posing first lets receivers see the object as it is at the new time. Nothing is written
        // after the events, so their result needs no check.
        Apply(s, to);
        FireEvents(s, from, to, inclusive);
        return;
    }

    if (to < length)
    {
        s._time = to;
        Apply(s, to);
        FireEvents(s, from, to, inclusive);
        return;
    }

    // The end of the clip: its last pose, the events up to the end included, then a stop unless held.
    const bool holds = wrap == WrapMode::ClampForever || (length <= 0 && wrap == WrapMode::Loop);
    // A held clip's time moves on past length, which keeps the end events from firing again in
    // later frames.
    s._time = holds ? to : length;
    Apply(s, length);
    const std::uint32_t generation = s._generation;
    s._finishing = !holds;
    const bool ran = FireEvents(s, from, length, inclusive);
    s._finishing = false;
    // A callback that replayed, stopped or retimed the clip has already settled what comes next,
    // so the stop planned here must not undo it.
    if (ran && s._generation == generation && !holds)
        StopState(s);
}

void Animation::StopState(AnimationState& s)
{
    s._playing = false;
    s._time = 0;
    ++s._generation;
}

void Animation::Awake()
{
    if (clip && !GetState(clip->name))
        AddClip(clip);
    // Room for every receiver of an event, so that the first event of a pooled object does not allocate in
    // its frame (the object is built by now).
    _receivers.reserve(gameObject()->components().size());
}

void Animation::OnEnable()
{
    gameObject()->engine().systems().animations.Add(this);
    if (playAutomatically && clip)
        Play();
}

void Animation::OnDisable()
{
    gameObject()->engine().systems().animations.Remove(this);
    // Stopping also rewinds, so a component that is enabled again plays its default clip from the
    // start.
    Stop();
}

}  // namespace engine
