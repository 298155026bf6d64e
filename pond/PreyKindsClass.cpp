/*
 * Gives the prey kinds what sets them apart from their shared base: the sight sector at spawn, the
 * swimming speed at each alarm level, and ways of escaping. A spawn runs the base reset first,
 * because it redraws the figures, and InitialBehavior afterwards. Movement adds acceleration to
 * velocity and caps the result; rendering retimes the clip to the alarm level, takes the swimming
 * speed from the clip's time through a curve, or both. The angel's dash, the leaf's hiding and the
 * puffer's inflation run beside _status, and the last two also switch edibility, so these states
 * must stay in step.
 */
#include "pond/PreyKindsClass.h"

#include "engine/Animation.h"
#include "engine/Drawing.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Samples a repeating curve by linear interpolation; the positions must ascend. With positions 0,
// 0.5, 1 and values 1, 3, 1, time 2.25 wraps to 0.25, lies halfway through the first segment and
// gives 2. Surplus entries in the longer span are ignored, and an empty span gives 0.
float PreyCurveAt(std::span<const float> inPositions, std::span<const float> inValues, float inTime)
{
    const std::size_t n = std::min(inPositions.size(), inValues.size());
    if (n == 0)
        return 0.0f;
    const float t = inTime - std::floor(inTime);
    std::size_t i = 0;
    while (i < n && inPositions[i] < t)
        ++i;
    // Past the last position the curve holds its last value.
    if (i == n)
        return inValues[n - 1];
    // At or before the first position both indices are 0, so the span is 0 and the guard below
    // returns the first value instead of dividing by zero.
    const std::size_t j = i == 0 ? 0 : i - 1;
    const float span = inPositions[i] - inPositions[j];
    const float fraction = span > 0.0f ? (t - inPositions[j]) / span : 0.0f;
    return inValues[j] + fraction * (inValues[i] - inValues[j]);
}

namespace
{
// The normalised time of the named clip, or none without the clip.
std::optional<float> ClipTime(engine::Animation* inAnimation, const char* inClip)
{
    if (!inAnimation)
        return std::nullopt;
    const engine::AnimationState* state = inAnimation->GetState(inClip);
    if (!state)
        return std::nullopt;
    return state->normalizedTime();
}
}  // namespace

// ---- clip speed by alarm level

void PreyClipSpeedClass::RunTimeReset()
{
    PreyBaseClass::RunTimeReset();
    InitialBehavior(SECTOR_167);
}

void PreyClipSpeedClass::FrameRender()
{
    if (_animation)
        if (engine::AnimationState* clip = _animation->GetState(ClipName()))
        {
            // The clip keeps pace with the swimming: a normal speed of 2 and a fast speed of 3
            // play it at 1.5. A normal speed of 0 would divide by zero, so the rate then stays 1.
            // The rate is written on every call, which brings it back to 1 once the prey is calm.
            const float normal = _attributes.speed_normal();
            float speed = 1.0f;
            if (normal != 0.0f && _status == PREDATOR_DETECTED)
                speed = _attributes.speed_fast() / normal;
            else if (normal != 0.0f && _status == FATAL)
                speed = _attributes.speed_fastest() / normal;
            clip->speed = speed;
        }
    PreyBaseClass::FrameRender();
}

void PreyTadpoleClass::Initialise(int32_t inType, const JSONNode& inData)
{
    PreyClipSpeedClass::Initialise(inType, inData);
    scaleX(0.9f);
    scaleY(0.9f);
}

// ---- angel

void PreyAngelClass::Initialise(int32_t inType, const JSONNode& inData)
{
    PreyBaseClass::Initialise(inType, inData);
    AllowToStickOn = false;
}

void PreyAngelClass::RunTimeReset()
{
    PreyBaseClass::RunTimeReset();
    _isDashing = false;
    // Filled on the first spawn and kept by later ones, even though they redraw the figures. It
    // must follow the base reset, which supplies them. Normal 2 and fastest 6 give 2, 0.4, 6, 2: a
    // brief slowing, then the burst.
    if (!_speedCurveValues)
    {
        const float normal = _attributes.speed_normal();
        _speedCurveValues = std::array<float, 4>{normal, 0.2f * normal, _attributes.speed_fastest(), normal};
    }
    InitialBehavior(prey_sectors::FULL);
}

// Compares the koi's distance with the two alarm distances, but leaves NORMAL only on sight. A
// dash holds the alarm up: with fatal 2 and detect 5, a koi at 6 lowers FATAL to
// PREDATOR_DETECTED, and NORMAL has to wait for DashAnimationComplete. A new dash starts only from
// NORMAL, so one alarm brings one dash.
void PreyAngelClass::UpdateStatus(float)
{
    const float d = _vFromFishToPrey.length();
    switch (_status)
    {
    case NORMAL:
        if (CanSeePredator())
        {
            StatusChangedTo(d <= _attributes.distance_fatal() ? FATAL : PREDATOR_DETECTED);
            if (!_isDashing)
            {
                _isDashing = true;
                if (_animation)
                    _animation->Play("Angelfish_swim_faster");
            }
        }
        break;
    case PREDATOR_DETECTED:
        if (d <= _attributes.distance_fatal())
            StatusChangedTo(FATAL);
        else if (d > _attributes.distance_detect() && !_isDashing)
        {
            _status = NORMAL;
            _time_count_to_turn = 0.0f;
        }
        break;
    default:
        if (d > _attributes.distance_detect() && !_isDashing)
        {
            _status = NORMAL;
            _time_count_to_turn = 0.0f;
        }
        else if (d > _attributes.distance_fatal())
            StatusChangedTo(PREDATOR_DETECTED);
        break;
    }
}

// Clearing the flag is what lets UpdateStatus return to NORMAL, so a dash that never reports its
// end would keep the angel alarmed until its next spawn.
void PreyAngelClass::DashAnimationComplete()
{
    _isDashing = false;
    if (_animation)
        _animation->Play("Angelfish_swim");
}

float PreyAngelClass::CurrentSpeed()
{
    if (!_speedCurveValues)
        return _attributes.speed_normal();
    const std::array<float, 4>& values = *_speedCurveValues;
    if (!_animation || _animation->IsPlaying("AngelfishAnimation"))
        return values[0];
    // A missing dash clip counts as time 0, so the curve is sampled at its start.
    return PreyCurveAt(SpeedCurvePosition, values, ClipTime(_animation, "Angelfish_swim_faster").value_or(0.0f));
}

void PreyAngelClass::PerformMove(float inElapsedSeconds, int32_t)
{
    _v.Sum(_a.x * inElapsedSeconds, _a.y * inElapsedSeconds);
    _speed = _v.length();
    LimitSpeed(CurrentSpeed());
}

// ---- boatman and jelly

namespace
{
// The speed cap of an alarm level, 0 when unset.
float CapOf(const PreyAttributesClass& inAttributes, int32_t inStatus)
{
    // Returns the plain figure, unlike the MaxSpeed getters, which turn 0 into -1; the callers
    // test for 0. A status other than the first two gets the fastest cap.
    return inStatus == PreyBaseClass::NORMAL              ? inAttributes.speed_normal()
           : inStatus == PreyBaseClass::PREDATOR_DETECTED ? inAttributes.speed_fast()
                                                          : inAttributes.speed_fastest();
}
}  // namespace

void PreyBoatmanClass::Initialise(int32_t inType, const JSONNode& inData)
{
    PreyBaseClass::Initialise(inType, inData);
    _ableToChangeDirectionInDanger = true;
}

void PreyBoatmanClass::RunTimeReset()
{
    PreyBaseClass::RunTimeReset();
    InitialBehavior(prey_sectors::SECTOR_15);
}

void PreyBoatmanClass::FrameRender()
{
    if (_animation)
        if (engine::AnimationState* clip = _animation->GetState("BoatmanAnimation"))
        {
            clip->speed = _status == NORMAL ? 1.0f : _status == PREDATOR_DETECTED ? 1.6f : 2.2f;
            const float cap = CapOf(_attributes, _status);
            // The speed is set from the stroke, not merely limited: a cap of 4 at a curve factor
            // of 0.5 gives 2. An unset cap would stop the boatman, so the speed from its move is
            // kept instead.
            if (cap != 0.0f)
                SetSpeed(cap * PreyCurveAt(SpeedCurvePosition, SpeedCurveFactors, clip->normalizedTime()));
        }
    PreyBaseClass::FrameRender();
}

void PreyJellyClass::RunTimeReset()
{
    PreyBaseClass::RunTimeReset();
    InitialBehavior(prey_sectors::SECTOR_167);
}

void PreyJellyClass::FrameRender()
{
    // A jelly's template carries its clip; without one it keeps the speed of its move.
    if (const std::optional<float> t = ClipTime(_animation, "JellyfishAnimation"))
    {
        // The alarm level changes only the cap here; the clip's own rate is left alone.
        const float cap = CapOf(_attributes, _status);
        if (cap != 0.0f)
            SetSpeed(cap * PreyCurveAt(SpeedCurvePosition, SpeedCurveFactors, *t));
    }
    PreyBaseClass::FrameRender();
}

// ---- leaf

void PreyLeafClass::Initialise(int32_t inType, const JSONNode& inData)
{
    PreyClipSpeedClass::Initialise(inType, inData);
    engine::Transform* root = transform();
    // Expects the head as the root's first child and the tail as the head's first child. A part
    // that is absent is simply left out of the fading.
    if (root->childCount() > 0)
    {
        engine::Transform* head = root->GetChild(0);
        _spriteRendererHead = head->gameObject()->GetComponent<engine::SpriteRenderer>();
        if (head->childCount() > 0)
            _spriteRendererTail = head->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
    }
}

float PreyLeafClass::alpha()
{
    return _spriteRendererHead ? _spriteRendererHead->color.a : 1.0f;
}

void PreyLeafClass::alpha(float value)
{
    const float a = std::clamp(value, 0.0f, 1.0f);
    if (_spriteRendererHead)
        _spriteRendererHead->color.a = a;
    if (_spriteRendererTail)
        _spriteRendererTail->color.a = a;
}

// Near its plant an alarmed leaf stops and becomes inedible; otherwise it moves by its
// acceleration. Fading depends on distance alone, so a calm leaf also turns transparent there yet
// stays edible.
void PreyLeafClass::PerformMove(float inElapsedSeconds, int32_t)
{
    const PondContext::Plant* plant = HidingPlace();
    // Without a plant the distance stays at the maximum.
    float h = std::numeric_limits<float>::max();
    if (plant)
    {
        const float dx = plant->x - _p.x;
        const float dy = plant->y - _p.y;
        h = std::sqrt(dx * dx + dy * dy);
        // The radii come from the first plant the leaf ever hides in.
        if (_invisibleRadius < 0.0f)
        {
            _invisibleRadius = 0.05f * plant->size;
            _startFadeRadius = 0.15f * plant->size;
        }
    }
    if (_status != NORMAL && plant && h < _invisibleRadius)
    {
        // Scaled almost to nothing rather than zeroed, so the velocity keeps its direction. The
        // threshold stops repeated scaling from shrinking it to zero over many steps.
        if (_v.length() > 0.001f)
            _v.Scale(0.0000001f);
        // Edibility is switched only on entering or leaving the hiding state, not on each step.
        if (!_isHidingNow)
        {
            _isHidingNow = true;
            MakeMeEdible(false);
        }
    }
    else
    {
        _v.Sum(_a.x * inElapsedSeconds, _a.y * inElapsedSeconds);
        if (_isHidingNow)
        {
            _isHidingNow = false;
            MakeMeEdible(true);
        }
    }
    float a = 1.0f;
    if (plant)
    {
        const float band = _startFadeRadius - _invisibleRadius;
        // A plant of size 10 gives radii 0.5 and 1.5, so a leaf at distance 1 is half transparent.
        // With no band between the radii the fade becomes a hard step.
        a = band > 0.0f ? std::clamp((h - _invisibleRadius) / band, 0.0f, 1.0f) : (h < _invisibleRadius ? 0.0f : 1.0f);
    }
    if (a != alpha())
        alpha(a);
    _speed = _v.length();
    LimitSpeed(CapOfStatus());
}

// ---- puffer

void PreyPufferClass::Initialise(int32_t inType, const JSONNode& inData)
{
    PreyBaseClass::Initialise(inType, inData);
    _ableToChangeDirectionInDanger = true;
}

void PreyPufferClass::RunTimeReset()
{
    PreyBaseClass::RunTimeReset();
    InitialBehavior(prey_sectors::SECTOR_16);
}

void PreyPufferClass::Play(const char* inClip)
{
    if (_animation)
        _animation->Play(inClip);
}

// Each finished clip picks the next, so a change of alarm waits for the running clip to end. Only
// FATAL starts the inflation, but only NORMAL ends it; PREDATOR_DETECTED keeps a big puffer big.
// It is inedible from the start of the inflation until the shrinking clip has finished. Names
// arrive without the "Pufferfish_" prefix used for playing, and unknown ones are ignored.
void PreyPufferClass::AnimationCompleteCallback(const std::string& inAnimationName)
{
    if (inAnimationName == "Small_Swim")
    {
        if (_status == FATAL)
        {
            Play("Pufferfish_Small_To_Big");
            MakeMeEdible(false);
        }
        else
            Play("Pufferfish_Small_Swim");
    }
    else if (inAnimationName == "Small_To_Big")
        Play("Pufferfish_Big_Swim");
    else if (inAnimationName == "Big_Swim")
        Play(_status == NORMAL ? "Pufferfish_Big_To_Small" : "Pufferfish_Big_Swim");
    else if (inAnimationName == "Big_To_Small")
    {
        Play("Pufferfish_Small_Swim");
        MakeMeEdible(true);
    }
}

void PreyPufferClass::OnEnable()
{
    PreyBaseClass::OnEnable();
    // A puffer switched off while big never finishes its shrinking clip, so edibility is restored
    // here when it is enabled again.
    if (_initialised)
        MakeMeEdible(true);
}
