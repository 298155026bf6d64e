/*
 * Steers and moves a koi, heading first and speed second. Player frames and caller-steered frames
 * both go through ControlUpdate, which turns the steer angle at a smoothed rate. They then choose
 * a speed, derive the velocity, move the position and hand the result to the animation. The
 * velocity feeds back, since its length limits the next frame's turning and its direction is the
 * target when no point is given. Speed, turn and lunge limits are read from genetics and effects
 * on demand, so the genetics must be set by Initialise first. AvoidObstacles is separate and
 * static and only proposes a heading.
 */
#include "pond/FishControlClass.h"

#include "engine/Transform.h"
#include "foundation/Common.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/FishAnimationClass.h"
#include "pond/PondClass.h"
#include "pond/PreyBaseClass.h"
#include "shell/GameClass.h"
#include "state/GeneticsClass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using lib::utils::Common;
using lib::utils::Vec2;

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kLargest = std::numeric_limits<float>::max();
// Obstacles whose centre is this far away or further are left out of the avoidance.
constexpr float kAvoidanceRange = 380.0f;
// 54 degrees beyond the edge of a lone obstacle.
constexpr float kBeyondEdge = 0.9424779f;
}  // namespace

float FishControlClass::alpha()
{
    return _animation ? _animation->alpha() : 0.0f;
}

void FishControlClass::alpha(float value)
{
    if (_animation)
        _animation->alpha(value);
}

lib::utils::Vec2& FishControlClass::GetStickablePosition(int inIndex, lib::utils::Vec2& result)
{
    // An unusable index falls back to the koi's own position, so the caller gets a point in either
    // case.
    if (!_animation || inIndex < 0 || inIndex >= _animation->numBones())
        return result.Copy(_p);
    engine::Vector3 p = _animation->GetBones()[static_cast<std::size_t>(inIndex)]->position();
    const PondClass* pond = PondClass::Obj;
    // With a pond environment the bone's position is converted into that environment's local
    // space. Without one it is returned unconverted.
    if (const EasyBehaviour* environment = pond ? pond->Environment() : nullptr)
        p = environment->transform()->InverseTransformPoint(p);
    return result.Set(p.x, p.y);
}

void FishControlClass::Initialise(std::shared_ptr<GeneticsClass> inGenetics, float inX, float inY, float inAngle)
{
    // A koi that already has a parent keeps it; only an unparented one is put under the player's
    // holder.
    if (!transform()->parent() && PondClass::Obj)
        if (engine::Transform* holder = PondClass::Obj->GetHolder(PondClass::eHolder::PlayerFish))
            transform()->SetParent(holder, false);
    z(0.0f);
    // Genetics and animation must be in place before Refresh at the end, which reads the skin from
    // the one and passes it to the other.
    _genetics = inGenetics ? std::move(inGenetics) : GeneticsClass::MakeFake();
    _animation = GetComponent<FishAnimationClass>();
    MovingObject::Initialise();
    _controlVector.Set(1.0f, 0.0f).rotate(inAngle);
    _steerAngle = std::fmod(inAngle, kTwoPi);
    _steerVector.Set(std::cos(_steerAngle), std::sin(_steerAngle));
    _turnRate = 0.0f;
    _vectorToPrey.Set(0.0f, 0.0f);
    // Old samples would keep turning a koi that is initialised again, so the smoothing history
    // starts at zero.
    _turnRateAccumulator.fill(0.0f);
    _turnRateAccumulatorNextIndex = 0;
    SetXY(inX, inY);
    Refresh();
}

void FishControlClass::Refresh()
{
    const int32_t level = Level();
    // Growth stops at level 4: level 0 gives 0.44, level 2 gives 0.72 and level 4 or more gives
    // 1.0.
    _levelScale = static_cast<float>(std::min(level, 4)) * 0.14f + 0.44f;
    // The body length is divided evenly over the vertebrae, so at scale 1 the spacing is 100 / 12,
    // about 8.33.
    _vertebraeSpacing = _levelScale * MAX_FISH_LENGTH / static_cast<float>(NUMBER_OF_VERTEBRAE);
    if (!_animation)
        return;
    // The skeleton is found as the parent of the first bone, and scaling it resizes the whole
    // mesh. A missing link in that chain leaves the size as it was.
    if (engine::SkinnedMeshRenderer* skin = GetComponentInChildren<engine::SkinnedMeshRenderer>(true))
        if (!skin->bones.empty())
            if (engine::Transform* bone = skin->bones.front().get())
                if (engine::Transform* skeleton = bone->parent())
                {
                    const float s = _levelScale * SKELETON_SCALE;
                    skeleton->localScale({s, s, s});
                }
    _animation->Initialise(_genetics->SkinPatternIndex(), _genetics->ColourBaseIndex(), _genetics->ColourSpotIndex(),
                           _genetics->GetBoostSeconds(GeneticsClass::eAgility) > 0,
                           _genetics->GetBoostSeconds(GeneticsClass::eSpeed) > 0, false, _steerAngle);
    // An update with zero elapsed time and zero speed poses the koi at its current heading without
    // waiting for the next frame.
    _animation->UpdateAnimation(0.0f, PondClass::GetCurrentTime(), 0.0f, _steerAngle, false);
}

void FishControlClass::ControlUpdate(float inElapsedSeconds, bool, const lib::utils::Vec2* inTap,
                                     const lib::utils::Vec2* inTarget)
{
    // The smoothing history advances per call and not per second, so a frame without time must not
    // add a sample.
    if (inElapsedSeconds == 0.0f)
        return;
    if (inTarget)
        _controlVector.Copy(*inTarget).Subtract(_p);
    else if (inTap)
        _controlVector.Copy(*inTap).Subtract(_p);
    else
        _controlVector.Copy(_v);

    // The target is shifted by full turns until it lies within half a turn of the heading, which
    // makes the koi take the shorter way. With heading 3.0 and target -3.0 the target becomes
    // 3.283, a turn of 0.283 instead of -6. The steer angle itself is not wrapped here.
    _currentAngle = _steerAngle;
    _targetAngle = _controlVector.AngleInRadians();
    while (_targetAngle < _currentAngle - kPi)
        _targetAngle += kTwoPi;
    while (_targetAngle > _currentAngle + kPi)
        _targetAngle -= kTwoPi;
    const float sign = _targetAngle < _currentAngle ? -1.0f : 1.0f;

    // Turning power grows with the square of the drift speed, so a slow koi hardly turns. At 77.5
    // the factor is 0.25, and from 155 upwards it is 1.
    const float drift = std::min(_v.length() / 155.0f, 1.0f);
    const float sample = sign * EffectiveMaxTurnSpeed() * (drift * drift);
    const auto next = static_cast<std::size_t>(_turnRateAccumulatorNextIndex);
    _turnRateAccumulator[next] = sample;
    float sum = 0.0f;
    for (float slot : _turnRateAccumulator)
        sum += slot;
    _turnRate = sum / 6.0f;
    // The slot keeps the average instead of the raw sample, so earlier turning fades out
    // gradually. From an empty history a sample of 4.8 yields a rate of 0.8.
    _turnRateAccumulator[next] = _turnRate;
    if (_turnRate != 0.0f && std::fabs(_turnRate) < 1.1f)
    {
        // A braking curve that lands on the target heading.
        _turnRate = sign * std::sqrt(2.2f * std::fabs(_targetAngle - _currentAngle));
        // The whole history takes the new rate, otherwise the next average would jump back to the
        // older samples. The curve gives 1.1 rad/s with 0.55 rad left and about 0.66 with 0.2
        // left.
        _turnRateAccumulator.fill(_turnRate);
    }
    _turnRateAccumulatorNextIndex = (_turnRateAccumulatorNextIndex + 1) % 6;
    _steerAngle += _turnRate * inElapsedSeconds;
    _steerVector.Set(std::cos(_steerAngle), std::sin(_steerAngle));
}

// Steering comes first because it works from the last frame's velocity, which the speed branches
// below then replace or slow down.
void FishControlClass::FrameUpdate(float inElapsedSeconds, int32_t inTick, bool inMouseButtonState,
                                   lib::utils::Vec2* inTap, PreyBaseClass* inTouchedPrey)
{
    MovingFrameUpdate(inTick);
    _remoteControl = false;
    ControlUpdate(inElapsedSeconds, inMouseButtonState, inTap, nullptr);
    const float m = EffectiveMaxSpeed();
    const float dt = inElapsedSeconds;
    if (inTap)
    {
        if (_dragging)
        {
            _scalarAcceleration = 0.0f;
            // One frame of dragging removes at most half of the speed, and the result does not
            // fall below 0.4 of the normal maximum.
            const float f = std::max(1.0f - std::min(_drag * dt, 1.0f), 0.5f);
            _speed = std::max(f * _v.length(), 0.4f * m);
        }
        else if (IsLunging(*inTap, inTouchedPrey))
        {
            _scalarAcceleration = EffectiveLungeAcceleration();
            // A lunge may exceed the normal maximum up to the lunge limit. Once it ends with the
            // tap still held, the branch below cuts the speed to the normal maximum in a single
            // frame.
            _speed = std::clamp(_speed + _scalarAcceleration * dt, MIN_SPEED, GeneticsClass::MAX_LUNGE_SPEED);
        }
        else
        {
            _scalarAcceleration = _maxAcceleration;
            _speed = std::max(std::min(_speed + _maxAcceleration * dt, m), MIN_SPEED);
        }
        _v.CopyAndNormalize(_steerVector).Scale(_speed);
    }
    else if (_speed < MIN_SPEED)
    {
        _speed = MIN_SPEED;
        _v.Copy(_steerVector).Scale(MIN_SPEED);
    }
    else if (_speed > MIN_SPEED)
    {
        _scalarAcceleration = 0.0f;
        // Drag shrinks the velocity but keeps its direction, so the koi coasts along its old path
        // while the heading turns to follow. The cap of 1 stops a long frame from reversing the
        // motion.
        _v.Scale(1.0f - std::min(_drag * dt, 1.0f));
        _speed = _v.length();
    }
    SetXY(_p.x + _v.x * dt, _p.y + _v.y * dt);
    if (_animation)
        _animation->UpdateAnimation(dt, inTick, _speed, _steerAngle, _eyesForcedClosed);
}

void FishControlClass::RemoteFrameUpdate(float inElapsedSeconds, int32_t inTick,
                                         const lib::utils::Vec2* inControlTarget, bool, float inTargetSpeed)
{
    MovingFrameUpdate(inTick);
    _remoteControl = true;
    ControlUpdate(inElapsedSeconds, false, nullptr, inControlTarget);
    _speed = inTargetSpeed >= 0.0f ? inTargetSpeed : 0.8f * _genetics->SpeedStat();
    // There is no acceleration or drift here: the velocity takes the new heading and the full
    // speed at once. With no target, ControlUpdate steers by this same velocity, so the koi tends
    // to swim straight on.
    _v.Copy(_steerVector).Scale(_speed);
    SetXY(_p.x + _v.x * inElapsedSeconds, _p.y + _v.y * inElapsedSeconds);
    if (_animation)
        _animation->UpdateAnimation(inElapsedSeconds, inTick, _speed, _steerAngle, false);
}

// Ends a lunge: speed above the normal maximum is cut back to it, and a slower koi is unaffected.
// The prey itself plays no part.
void FishControlClass::Eat(PreyBaseClass*)
{
    const float m = EffectiveMaxSpeed();
    if (_speed <= m)
        return;
    _scalarAcceleration = 0.0f;
    _speed = m;
    _v.Copy(_steerVector).Scale(m);
}

// Makes the present heading the target, so a target left from earlier steering no longer counts.
void FishControlClass::ResetTarget()
{
    _targetAngle = _steerAngle;
    _controlVector.Set(std::cos(_steerAngle), std::sin(_steerAngle));
}

bool FishControlClass::IsLunging(const lib::utils::Vec2& inTap, PreyBaseClass* inTouchedPrey)
{
    // The vector to the tap is stored even when the answer is no. A lunge needs living, edible
    // prey under the tap, a distance below the lunge range and a bearing within 36 degrees either
    // side of the heading.
    _vectorToPrey.Copy(inTap).Subtract(_p);
    return inTouchedPrey && !inTouchedPrey->IsDead() && inTouchedPrey->Edible() &&
           _vectorToPrey.length() < EffectiveLungeRange() &&
           std::fabs(_steerVector.RangedAngleBetween(_vectorToPrey)) < kPi / 5.0f;
}

int32_t FishControlClass::Level() const
{
    return _genetics ? _genetics->Level() : 0;
}

std::string FishControlClass::DisplayName() const
{
    return _genetics ? _genetics->DisplayName() : std::string();
}

// Reads the genetics without a check, so callers must test for null first. Default attributes
// stand in when there are no effects.
float FishControlClass::AgilityFigure() const
{
    const PreyRawAttributesClass neutral;
    const PreyRawAttributesClass& e = _effects ? _effects->CombinedEffect : neutral;
    return e.turn_rate_add + e.turn_rate * static_cast<float>(_genetics->AgilityAttribute().Value());
}

float FishControlClass::EffectiveMaxSpeed() const
{
    if (!_genetics)
        return 0.0f;
    const PreyRawAttributesClass neutral;
    const PreyRawAttributesClass& e = _effects ? _effects->CombinedEffect : neutral;
    // A weighted speed figure of 5 gives 117.5 and one of 10 gives 155, the speed at which
    // ControlUpdate grants full turning.
    return (e.speed_normal_add + e.speed_normal * static_cast<float>(_genetics->SpeedAttribute().Value())) / 10.0f *
               75.0f +
           80.0f;
}

float FishControlClass::EffectiveMaxTurnSpeed() const
{
    if (!_genetics)
        return 0.0f;
    // The figure is capped at 10, so agility boosts cannot push turning past 4.8 rad/s; a figure
    // of 5 gives 2.75.
    return std::min(AgilityFigure(), 10.0f) / 10.0f * 4.1f + 0.7f;
}

float FishControlClass::EffectiveLungeAcceleration() const
{
    // Unlike the turn speed this is not capped: a figure of 5 gives 525, and 12 gives 910.
    return _genetics ? AgilityFigure() / 10.0f * 550.0f + 250.0f : 0.0f;
}

float FishControlClass::EffectiveLungeRange() const
{
    return _genetics ? AgilityFigure() / 10.0f * 50.0f + 50.0f : 0.0f;
}

float FishControlClass::AvoidObstacles(float inX, float inY, float inSteerAngle,
                                       std::span<const engine::Vector2> inObstacles, float inDomainRadius)
{
    // Outside the domain the obstacles are ignored and the heading points back to the origin. From
    // (0, y) with y positive that is 3/2 pi, straight down. A radius of 0 or less turns this check
    // off.
    if (inDomainRadius > 0.0f && inX * inX + inY * inY > inDomainRadius * inDomainRadius)
        return std::atan2(inY, inX) + kPi;

    // Reused between calls: the pond asks every frame. Reserved for the most obstacles there can be, so
    // that a frame with more of them in range than ever before does not allocate.
    static std::vector<float> centres;
    // Both vectors are indexed in parallel and must grow and shrink together. Being static, they
    // are shared by all callers, so calls must not overlap.
    static std::vector<float> halfWidths;
    const std::size_t most = std::max(DecoratorManagerClass::MOST_DECORATIONS, inObstacles.size());
    if (centres.capacity() < most)
    {
        centres.reserve(most);
        halfWidths.reserve(most);
    }
    centres.clear();
    halfWidths.clear();
    Vec2 toObstacle;
    for (const engine::Vector2& obstacle : inObstacles)
    {
        toObstacle.Set(obstacle.x - inX, obstacle.y - inY);
        const float distance = toObstacle.length();
        if (distance >= kAvoidanceRange)
            continue;
        centres.push_back(toObstacle.AngleInRadians());
        // Half the angle the obstacle blocks, growing as the koi gets near: pi/4 at a distance of
        // 140.5 and pi/2 at its centre.
        halfWidths.push_back(std::atan2(PLANT_RADIUS, distance));
    }
    if (centres.empty())
        return kLargest;

    // Overlapping intervals merge into the earlier one; angles are not wrapped.
    for (int i = static_cast<int>(centres.size()) - 1; i >= 1; --i)
    {
        const auto ui = static_cast<std::size_t>(i);
        for (int j = i - 1; j >= 0; --j)
        {
            const auto uj = static_cast<std::size_t>(j);
            if (std::fabs(centres[ui] - centres[uj]) < halfWidths[ui] + halfWidths[uj])
            {
                const float low = std::min(centres[ui] - halfWidths[ui], centres[uj] - halfWidths[uj]);
                const float high = std::max(centres[ui] + halfWidths[ui], centres[uj] + halfWidths[uj]);
                centres[uj] = (low + high) / 2.0f;
                halfWidths[uj] = (high - low) / 2.0f;
                centres.erase(centres.begin() + i);
                halfWidths.erase(halfWidths.begin() + i);
                break;
            }
        }
    }

    // The heading is brought into 0 to 2 pi, as fmod keeps the sign: -0.5 becomes about 5.783.
    float h = std::fmod(inSteerAngle, kTwoPi);
    if (h < 0.0f)
        h += kTwoPi;

    // Finds the interval edge nearest to the heading. The direction is -1 for a lower edge and 1
    // for an upper one, so it points out of the interval. On a tie the edge found first stays.
    float best = kTwoPi;
    float dir = 0.0f;
    float edge = h;
    float c = 0.0f;
    for (int i = static_cast<int>(centres.size()) - 1; i >= 0; --i)
    {
        const float theta = centres[static_cast<std::size_t>(i)];
        const float alpha = halfWidths[static_cast<std::size_t>(i)];
        if (std::fabs(h - (theta - alpha)) < best)
        {
            dir = -1.0f;
            edge = theta - alpha;
            c = theta;
            best = std::fabs(h - edge);
        }
        if (std::fabs(h - (theta + alpha)) < best)
        {
            dir = 1.0f;
            edge = theta + alpha;
            c = theta;
            best = std::fabs(h - edge);
        }
    }
    if (dir == 0.0f)
    {
        GameClass::HandleError("directionOfSaftey = 0, " + std::to_string(halfWidths.back()), true);
        return kLargest;
    }

    // A heading already outside the lone interval is returned as it is, within 0 to 2 pi. Inside,
    // it moves past the nearer edge: for 1.0 ± 0.5 and heading 1.2 the edge is 1.5 and the result
    // about 2.44.
    if (centres.size() == 1)
        return dir * (h - edge) > 0.0f ? h : edge + dir * kBeyondEdge;

    // Looks for the nearest centre beyond the given angle in the chosen direction and returns that
    // interval's near edge, or the largest float if there is none.
    auto findNext = [&](float inFrom)
    {
        float nearest = kTwoPi;
        float next = kLargest;
        for (std::size_t i = 0; i < centres.size(); ++i)
        {
            const float gap = std::fabs(centres[i] - inFrom);
            if (dir * (centres[i] - inFrom) > 0.0f && gap < nearest)
            {
                nearest = gap;
                next = centres[i] - dir * halfWidths[i];
            }
        }
        return next;
    };
    float next = findNext(c);
    // The next interval may lie across the end of the circle, so the start moves back one full
    // turn and the search runs again. With centres 1 and 5, going up from 5 finds nothing, but
    // from -1.283 it finds 1.
    if (next == kLargest)
    {
        const float shift = dir > 0.0f ? -kTwoPi : kTwoPi;
        edge += shift;
        c += shift;
        next = findNext(c);
    }
    if (next == kLargest)
    {
        if (!(centres.size() == 2 && centres[0] == centres[1]))
            GameClass::HandleError("nextObstacleAngle not found. problemAngles=" + nlohmann::json(centres).dump(),
                                   true);
        // Without a next interval the koi keeps its heading.
        return kLargest;
    }
    if (dir * (h - edge) > 0.0f && dir * (next - h) > 0.0f)
        return kLargest;
    // The middle of the gap between the two intervals. For 1.0 ± 0.4 and 3.0 ± 0.4 a heading of
    // 1.3 gives 2.0, while 1.6 already lies in the gap and is kept above. After a shift by a full
    // turn the result can be negative.
    return (edge + next) / 2.0f;
}
