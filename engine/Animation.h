#pragma once
// Clip animation: clips are data (keyed curves on an object tree and timed events), made by template
// builders; an Animation component plays them by name on its object.
//
//   auto clip = std::make_shared<AnimationClip>("Open", 1.0f);
//   clip->Curve("petal", AnimatedProperty::ScaleY).Key(0, 0.1f).Key(1, 1);
//   clip->AddEvent(0.6f, "ShowTreasure");
//   Template{"Flower", build, {clip}};                 // refused at registration when the clip is broken
//   anim->AddClip(clip); anim->Play("Open");
//
// Events call a method registered by name (RegisterAnimationEvent) on the behaviours of the animated
// object; each event fires once per pass through the clip, in time order, also when a long frame jumps
// over it, and an event at the very end of a clip fires when the clip reaches its end.
#include "engine/Assets.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

struct Template;

enum class WrapMode
{
    Default,  // the clip's own wrap mode (on a clip: once)
    Once,     // stops at the end and rewinds
    Loop,
    ClampForever  // holds the last pose and keeps playing
};

enum class AnimatedProperty
{
    PositionX,
    PositionY,
    PositionZ,
    RotationX,  // Euler angles in degrees
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    SpriteFrame,  // index into the curve's sprites, on a sprite renderer or an image
    ColorR,       // of a sprite renderer, else of a graphic
    ColorG,
    ColorB,
    ColorA,
    Alpha,          // of a canvas group, else the colour's alpha
    Active,         // the object's active flag: on above 0.5
    MaterialFloat,  // the named float of the renderer's own material
};

struct Keyframe
{
    float time = 0;
    float value = 0;
};

struct AnimationCurve
{
    std::vector<Keyframe> keys;
    bool stepped = false;  // hold each key's value until the next key instead of interpolating linearly

    AnimationCurve& Key(float time, float value)
    {
        keys.push_back({time, value});
        return *this;
    }
    // The first key's value before it, the last one's after it; 0 without keys.
    float Evaluate(float time) const;
};

struct AnimationBinding
{
    std::string path;  // child path under the animated object ("a/b"); empty for the object itself
    AnimatedProperty property = AnimatedProperty::PositionX;
    std::string propertyName;  // the material float's name
    AnimationCurve curve;
    std::vector<std::shared_ptr<Sprite>> sprites;  // for SpriteFrame

    AnimationBinding& Key(float time, float value)
    {
        curve.Key(time, value);
        return *this;
    }
};

struct AnimationEvent
{
    float time = 0;
    std::string functionName;
    std::string stringParameter;
};

class AnimationClip
{
public:
    AnimationClip() = default;
    AnimationClip(std::string inName, float inLength, WrapMode inWrap = WrapMode::Once)
        : name(std::move(inName))
        , length(inLength)
        , wrapMode(inWrap)
    {
    }

    std::string name;
    float length = 0;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationBinding> curves;
    std::vector<AnimationEvent> events;  // kept in time order by AddEvent

    AnimationBinding& Curve(std::string path, AnimatedProperty property, std::string propertyName = {});
    void AddEvent(float time, std::string functionName, std::string stringParameter = {});

    // Throws EngineError, naming the owner, for a negative or non-finite length, unsorted or non-finite
    // keys, or a sprite-frame curve without sprites.
    void Validate(std::string_view owner) const;
    // Poses the object's tree as the clip has it at that time (clamped to the clip).
    void SampleAnimation(SceneObject* root, float time) const;
};

class Animation;

// One clip on one Animation: its playback state.
class AnimationState
{
public:
    const std::string& name() const { return _name; }
    const AnimationClip& clip() const { return *_clip; }
    float time() const { return _time; }
    void time(float value);
    float normalizedTime() const { return _clip->length > 0 ? _time / _clip->length : 0; }
    void normalizedTime(float value) { time(value * _clip->length); }
    float speed = 1;
    float length() const { return _clip->length; }
    WrapMode wrapMode = WrapMode::Default;
    bool playing() const { return _playing; }

private:
    friend class Animation;
    struct Target
    {
        Ref<SceneObject> object;
        const AnimationBinding* binding = nullptr;
    };
    std::string _name;
    std::shared_ptr<const AnimationClip> _clip;
    float _time = 0;
    bool _playing = false;
    bool _fromInclusive = true;     // events at the current time have not fired yet
    bool _finishing = false;        // firing the events at the end of a clip that stops there
    std::uint32_t _generation = 0;  // bumped by every Play, Stop and time change
    std::vector<Target> _targets;
    bool _resolved = false;
};

// Plays clips on its object: one at a time (Play stops the others). The engine advances playing
// clips once a frame after Update and the routines, by the scaled frame time.
class Animation : public Behaviour
{
public:
    // The default clip; played when the component is enabled if playAutomatically is set.
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;
    // Overrides the clips' own wrap mode unless Default.
    WrapMode wrapMode = WrapMode::Default;

    // Adds a clip under its own name (or the given one); a broken clip throws EngineError. A second
    // clip under one name replaces the first.
    void AddClip(std::shared_ptr<AnimationClip> newClip, std::string name = {});
    int GetClipCount() const { return static_cast<int>(_states.size()); }
    // The clip state by name or index, in the order the clips were added; none when absent.
    AnimationState* GetState(std::string_view name);
    AnimationState* GetStateAt(int index);
    AnimationState* operator[](std::string_view name) { return GetState(name); }

    // Starts the default clip / the named clip and stops the others; a clip that is already playing
    // goes on where it is. False when the clip is unknown (a warning, once per name) or the component
    // is not active and enabled.
    bool Play();
    bool Play(std::string_view name);
    // Stops every clip / the named one and rewinds it; the pose stays.
    void Stop();
    void Stop(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Poses the object as the playing clips have it at their current time.
    void Sample();

    // Advances the playing clips by dt seconds, firing their events (called by the engine).
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AdvanceState(AnimationState& s, float dt);
    void StopState(AnimationState& s);
    void Resolve(AnimationState& s);
    void Apply(AnimationState& s, float time);
    // Fires the events of s in [from, to] (from excluded unless includeFrom); false when an event
    // stopped, restarted or disabled the animation.
    bool FireEvents(AnimationState& s, float from, float to, bool includeFrom);
    void FireEvent(const AnimationEvent& e);
    void WarnOnce(const std::string& what);
    WrapMode EffectiveWrap(const AnimationState& s) const;

    std::vector<std::unique_ptr<AnimationState>> _states;
    std::set<std::string, std::less<>> _warned;
    std::vector<Behaviour*> _receivers;  // scratch of event calls
};

// Makes a method callable by clip events under a name. The method takes nothing or the event's text.
void RegisterAnimationEvent(std::string name, std::function<bool(Behaviour*, const std::string&)> call);
template <class T>
void RegisterAnimationEvent(std::string name, void (T::*method)())
{
    RegisterAnimationEvent(std::move(name),
                           [method](Behaviour* b, const std::string&)
                           {
                               auto* t = dynamic_cast<T*>(b);
                               if (t)
                                   (t->*method)();
                               return t != nullptr;
                           });
}
template <class T>
void RegisterAnimationEvent(std::string name, void (T::*method)(const std::string&))
{
    RegisterAnimationEvent(std::move(name),
                           [method](Behaviour* b, const std::string& arg)
                           {
                               auto* t = dynamic_cast<T*>(b);
                               if (t)
                                   (t->*method)(arg);
                               return t != nullptr;
                           });
}

namespace detail
{
// Validates the clips a template carries; throws EngineError naming the template.
void ValidateTemplateClips(const Template& entry);
}  // namespace detail

}  // namespace engine
