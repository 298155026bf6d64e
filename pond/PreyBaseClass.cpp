/*
 * Runs a prey's life: set up from pond data, placed in a ring around the view, steered and moved
 * each frame, and ended by its death. Initialise comes first, since it stores the record that
 * AddToPond, through RunTimeReset, turns into attributes at each spawn; InitialBehavior then draws
 * the first velocity from those. Each FrameUpdate sets the status from the vector between koi and
 * prey, and the status decides how often the prey turns and how fast it may go. Turns aim along
 * the sum of the pulls of koi, plants and pond centre.
 */
#include "pond/PreyBaseClass.h"

#include "engine/Animation.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PondViewportClass.h"
#include "shell/GameClass.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
// Spawn placement gives up after this many draws rather than loop for ever.
constexpr int kMaxPlacementDraws = 32;
constexpr int kReservedEffects = 8;
// The spawn ring: across, 0.7 to 1.2 view widths from the view's centre; along, 0.6 to 1.1 view heights.
constexpr float kRingInnerX = 0.7f;
constexpr float kRingInnerY = 0.6f;
constexpr float kRingDepth = 0.5f;

// The nearest a point of the ring around inCentre, of the view size scaled by inScale, comes to the
// pond's centre.
float RingDistanceFromPondCentre(const lib::utils::Vec2& inCentre, float inWidth, float inHeight, float inScale)
{
    // The smallest |v| over [lo, hi].
    const auto nearest = [](float inLow, float inHigh) { return inLow > 0 ? inLow : inHigh < 0 ? -inHigh : 0.0f; };
    float best = std::numeric_limits<float>::max();
    // Across and along are both pushed outward, so the ring is really four boxes, one at each
    // corner of the view. Around the centre (0, 0) with a view of 1000 by 600, one box spans 700
    // to 1200 by 360 to 660, and its nearest point lies about 787 away.
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f})
        {
            const float x0 = inCentre.x + sx * kRingInnerX * inWidth * inScale;
            const float x1 = inCentre.x + sx * (kRingInnerX + kRingDepth) * inWidth * inScale;
            const float y0 = inCentre.y + sy * kRingInnerY * inHeight * inScale;
            const float y1 = inCentre.y + sy * (kRingInnerY + kRingDepth) * inHeight * inScale;
            // With a negative sign the outer edge is the smaller number, so the two ends are put
            // in order first.
            const float x = nearest(std::min(x0, x1), std::max(x0, x1));
            const float y = nearest(std::min(y0, y1), std::max(y0, y1));
            best = std::min(best, std::sqrt(x * x + y * y));
        }
    return best;
}

// 1 while the ring reaches into the swim circle (a portrait view); else the scale that brings it well
// inside, so that a wide view near the pond's centre still gets prey.
float RingScale(const lib::utils::Vec2& inCentre, float inWidth, float inHeight, float inLimit)
{
    float scale = 1.0f;
    if (RingDistanceFromPondCentre(inCentre, inWidth, inHeight, scale) < inLimit)
        return scale;
    // Stopping at 0.9 of the limit leaves part of the ring inside the circle for the draws to hit.
    // A ring 787 away with a limit of 640 must come within 576, which takes seven steps and a
    // scale of about 0.70. The 40 steps, down to about 0.13, end the loop where shrinking cannot
    // help, as with a centre far outside the circle.
    for (int i = 0; i < 40 && RingDistanceFromPondCentre(inCentre, inWidth, inHeight, scale) > 0.9f * inLimit; ++i)
        scale *= 0.95f;
    return scale;
}

// The raw record's fields by their pond-data key.
struct FieldOfKey
{
    const char* key;
    float PreyRawAttributesClass::*field;
};
// RunTimeReset copies only the keys listed here, so a new raw attribute needs a row to take
// effect. Other keys of the record, such as xp and id, are read by Initialise.
constexpr FieldOfKey kFields[] = {
    {"distance_detect", &PreyRawAttributesClass::distance_detect},
    {"distance_fatal", &PreyRawAttributesClass::distance_fatal},
    {"speed_normal", &PreyRawAttributesClass::speed_normal},
    {"speed_fast", &PreyRawAttributesClass::speed_fast},
    {"speed_fastest", &PreyRawAttributesClass::speed_fastest},
    {"acceleration", &PreyRawAttributesClass::acceleration},
    {"turn_cooldown", &PreyRawAttributesClass::turn_cooldown},
    {"turn_rate", &PreyRawAttributesClass::turn_rate},
    {"edible", &PreyRawAttributesClass::edible},
    {"distance_detect_add", &PreyRawAttributesClass::distance_detect_add},
    {"distance_fatal_add", &PreyRawAttributesClass::distance_fatal_add},
    {"speed_normal_add", &PreyRawAttributesClass::speed_normal_add},
    {"speed_fast_add", &PreyRawAttributesClass::speed_fast_add},
    {"speed_fastest_add", &PreyRawAttributesClass::speed_fastest_add},
    {"acceleration_add", &PreyRawAttributesClass::acceleration_add},
    {"turn_cooldown_add", &PreyRawAttributesClass::turn_cooldown_add},
    {"turn_rate_add", &PreyRawAttributesClass::turn_rate_add},
    {"edible_add", &PreyRawAttributesClass::edible_add},
};

// A missing key and a value that is not a number both give the default, so a faulty record does
// not throw here.
float NumberOr(const JSONNode& inData, const char* inKey, float inDefault)
{
    const auto it = inData.find(inKey);
    return it != inData.end() && it->is_number() ? it->get<float>() : inDefault;
}

float SignOfDraw()
{
    return engine::Random::value() < 0.5f ? -1.0f : 1.0f;
}
}  // namespace

// Keeps the drawn rotation and the field of view in line with the heading. Setting _steerAngle
// alone would leave the prey looking the old way.
void PreyBaseClass::SteerAngle(float value)
{
    _steerAngle = value;
    rotationRadians(value);
    if (_fOV)
        _fOV->SetRotateAngle(value);
}

void PreyBaseClass::EnsureEffects()
{
    if (!_effects)
        _effects = std::make_unique<EffectsClass>();
    _attributes.Effects(&_effects);
}

void PreyBaseClass::Initialise(int32_t inType, const JSONNode& inData)
{
    MovingObject::Initialise();
    _animation = gameObject()->GetComponent<engine::Animation>();
    EnsureEffects();
    // Its own inedible record and a few clinging stickies: a running prey allocates nothing. Nor does a
    // spawn from the pool: its field of view and the room for the manager's subscription are made here.
    _effects->Reserve(kReservedEffects);
    EnsureInedibleRecord();
    // The detect distance is read from the record because the attributes hold no values until
    // RunTimeReset.
    if (!_fOV && NumberOr(inData, "distance_detect", 0.0f) > 0.0f)
        _fOV = std::make_unique<FieldOfViewClass>();
    PreyDiedEvent.Remove(PreyDiedEvent.Add([](PreyBaseClass*) {}));
    _preyType = inType;
    _xpPoint = static_cast<int32_t>(NumberOr(inData, "xp", 0.0f));
    _targetingFish = NumberOr(inData, "targeting_fish", 0.0f);
    _targetingHidingPlant = NumberOr(inData, "targeting_hiding_plant", 0.0f);
    _targetingStingingPlant = NumberOr(inData, "targeting_stinging_plant", 0.0f);
    _id = static_cast<int32_t>(NumberOr(inData, "id", 0.0f));
    _vectorToFish.Set(0, 0);
    _vectorToHidingPlant.Set(0, 0);
    _vectorToStingingPlant.Set(0, 0);
    _vectorToPondCentre.Set(0, 0);
    _attributes.RawAttributes() = PreyRawAttributesClass{};
    _preyData = inData;
    if (_pond)
        if (engine::Transform* holder = _pond->GetHolder(Holder()))
            transform()->SetParent(holder, false);
}

// Without a koi the last known position stays, and the prey goes on reacting to that.
void PreyBaseClass::CopyFishPosition()
{
    if (PondClass::Obj && PondClass::Obj->Fish())
    {
        const PlayerFishClass* fish = PondClass::Obj->Fish();
        _cachedFishPosition.Set(fish->x(), fish->y());
    }
}

void PreyBaseClass::RunTimeReset()
{
    gameObject()->SetActive(false);
    _dead = false;
    _vFromFishToPrey.Set(0, 0);
    _unit.Set(0, 0);
    _a.Set(0, 0);
    _v.Set(0, 0);
    _p.Set(0, 0);
    _vectorToFish.Set(0, 0);
    _vectorToHidingPlant.Set(0, 0);
    _vectorToStingingPlant.Set(0, 0);
    CopyFishPosition();
    // Takes off an inedible effect left from the prey's last life, so that a reused prey can be
    // eaten again.
    MakeMeEdible(true);
    if (!_preyData.is_object())
        return;
    PreyRawAttributesClass& raw = _attributes.RawAttributes();
    for (const auto& [key, value] : _preyData.items())
        for (const FieldOfKey& field : kFields)
        {
            if (key != field.key || !value.is_number())
                continue;
            float number = value.get<float>();
            for (const char* randomised : _randomizableAttributes)
                if (key == randomised)
                {
                    // Varies the value by up to a tenth either way: 100 becomes 90 to 110. The
                    // draw starts from the record and not from the last spawn's value, so the
                    // numbers do not drift over many lives.
                    number = engine::Random::Range(0.9f * number, 1.1f * number);
                    break;
                }
            raw.*field.field = number;
        }
}

void PreyBaseClass::InitialBehavior(float inSightSector)
{
    if (_attributes.distance_detect() > 0.0f)
    {
        // A fresh field of view at each spawn, reusing the last one's storage.
        if (_fOV)
            *_fOV = FieldOfViewClass{};
        else
            _fOV = std::make_unique<FieldOfViewClass>();
        _fOV->Initialise(this, _attributes.distance_detect(), inSightSector);
        _fOV->SetRotateAngle(_steerAngle);
    }
    const float speed = _attributes.speed_normal();
    if (speed != 0.0f)
    {
        // A prey without acceleration must start at full speed, since nothing would bring it there
        // later. One with acceleration starts at 0.6 to 0.9 of its normal speed, 60 to 90 for 100,
        // and gains the rest by itself.
        if (_attributes.acceleration() == 0.0f)
        {
            SetVelocity(speed, nullptr);
            SetAcceleration(0.0f, nullptr);
        }
        else
        {
            const float r1 = engine::Random::value();
            const float r2 = engine::Random::value();
            SetVelocity((0.6f + 0.3f * r1) * speed, nullptr);
            SetAcceleration((0.9f + 0.1f * r2) * _attributes.acceleration(), nullptr);
        }
        SteerAngle(_v.AngleInRadians());
    }
    _status = NORMAL;
    _initialised = true;
}

// False means that no draw fell inside the swim circle; _p then holds the last rejected point, so
// the caller must not use the prey as placed. The object stays inactive either way until
// FrameUpdate finds it in view.
bool PreyBaseClass::AddToPond()
{
    RunTimeReset();
    PondClass* pond = PondClass::Obj;
    if (!pond)
        return true;
    const lib::utils::Vec2 centre = pond->PondCamera() ? pond->PondCamera()->Center() : lib::utils::Vec2{};
    const float limit = static_cast<float>(pond->WorldMoveLimit());
    const float scale = RingScale(centre, pond->Width(), pond->Height(), limit);
    const float w = pond->Width() * scale;
    const float h = pond->Height() * scale;
    for (int draw = 0; draw < kMaxPlacementDraws; ++draw)
    {
        float rx = engine::Random::Range(-kRingDepth, kRingDepth);
        float ry = engine::Random::Range(-kRingDepth, kRingDepth);
        // The draw is pushed outward by its own sign: 0.2 becomes 0.9 and -0.2 becomes -0.9. At
        // scale 1 that is beyond the view's edge at 0.5, so the prey does not appear before the
        // player's eyes.
        rx += rx >= 0.0f ? kRingInnerX : -kRingInnerX;
        ry += ry >= 0.0f ? kRingInnerY : -kRingInnerY;
        _p.Set(centre.x + rx * w, centre.y + ry * h);
        if (_p.length() <= limit)
            return true;
    }
    return false;
}

void PreyBaseClass::FrameUpdate(float inElapsedSeconds, int32_t inCurrentTick)
{
    CopyFishPosition();
    if (_dead)
        return;
    MovingFrameUpdate(inCurrentTick);
    // Status goes before velocity, because the speed cap and the turn cooldown depend on it, and
    // the position is then moved by the new velocity.
    UpdateStatus(inElapsedSeconds);
    UpdateVelocity(inElapsedSeconds, inCurrentTick);
    SetPosition(_p.x + _v.x * inElapsedSeconds, _p.y + _v.y * inElapsedSeconds);
    const PondClass* pond = PondClass::Obj;
    // Half the view's width serves as the prey's size, which gives a margin of a quarter width:
    // with 1000 the prey stays active until its centre is 250 beyond an edge. Outside that it
    // still moves and is only not drawn.
    const float half = pond ? pond->Width() / 2 : 0.0f;
    const bool visible = pond && pond->PondCamera() && pond->PondCamera()->IsInsideWater(_p, half, half);
    engine::SceneObject* object = gameObject();
    if (visible)
    {
        if (!object->activeSelf())
            object->SetActive(true);
        FrameRender();
    }
    else if (object->activeSelf())
        object->SetActive(false);
}

// The target flags are cleared before Die, so that listeners of PreyDiedEvent find the prey no
// longer targeted.
void PreyBaseClass::Eaten()
{
    _inTarget = false;
    _lastInTarget = false;
    Die();
}

// Call it once per life, as each call adds a death and raises the event. The event comes last,
// when the prey is already marked dead and inactive, so a listener sees the finished state.
void PreyBaseClass::Die()
{
    _dead = true;
    ++_deaths;
    gameObject()->SetActive(false);
    if (PreyDiedEvent.HasListeners())
        PreyDiedEvent.Invoke(this);
}

// The status and turn code reads the stored vector. Ask for a recalculation after the prey or the
// koi has moved, or those decisions rest on old distances.
const lib::utils::Vec2& PreyBaseClass::VectorFromFishToPrey(bool inNeedRecalculate)
{
    if (inNeedRecalculate)
        _vFromFishToPrey.Set(_p.x - _cachedFishPosition.x, _p.y - _cachedFishPosition.y);
    return _vFromFishToPrey;
}

void PreyBaseClass::SetPosition(float inX, float inY)
{
    SetXY(inX, inY);
}

// A given direction sets only the velocity, while a random one also turns the prey to face it. At
// speed 100 and a draw of 0.6 the parts are 60 and 80 with random signs, so the length is again
// 100.
void PreyBaseClass::SetVelocity(float inSpeed, const lib::utils::Vec2* inDirection)
{
    if (inDirection)
        _v.CopyAndNormalize(*inDirection).Scale(inSpeed);
    else
    {
        const float s1 = SignOfDraw();
        const float r = engine::Random::value();
        const float s2 = SignOfDraw();
        const float vx = s1 * r * inSpeed;
        // Rounding can make the difference slightly negative when the draw is near 1, and its root
        // would not be a number.
        _v.Set(vx, s2 * std::sqrt(std::max(0.0f, inSpeed * inSpeed - vx * vx)));
        SteerAngle(_v.AngleInRadians());
    }
    _speed = inSpeed;
}

// Without a direction it follows the current velocity, so the velocity has to be set first, as
// InitialBehavior does.
void PreyBaseClass::SetAcceleration(float inValue, const lib::utils::Vec2* inDirection)
{
    _a.CopyAndNormalize(inDirection ? *inDirection : _v).Scale(inValue);
}

// Leaves _speed as it was; PerformMove measures it again before the cap is applied.
void PreyBaseClass::SetSpeed(float inSpeed)
{
    _v.Normalize().Scale(inSpeed);
}

// Relies on _speed being the length of _v: a cap of 50 at speed 200 scales the velocity by 0.25. A
// speed under the cap is left alone, and a cap near zero stops the prey without dividing.
void PreyBaseClass::LimitSpeed(float inMaxValue)
{
    if (inMaxValue < 0.0001f)
    {
        _v.Set(0, 0);
        _speed = 0.0f;
    }
    else if (inMaxValue < _speed)
    {
        _v.Scale(inMaxValue / _speed);
        _speed = inMaxValue;
    }
}

void PreyBaseClass::EnsureInedibleRecord()
{
    if (!_effectOfInedible)
    {
        _effectOfInedible = std::make_unique<PreyRawAttributesClass>();
        _effectOfInedible->edible = 0.0f;
    }
}

// The effect is found again by the address of the prey's one inedible record, so that record must
// live as long as it may be listed. The check before adding keeps repeated calls from stacking it.
void PreyBaseClass::MakeMeEdible(bool inIsEdible)
{
    EnsureEffects();
    if (!inIsEdible)
    {
        EnsureInedibleRecord();
        if (!_effects->HasEffect(_effectOfInedible.get()))
            _effects->AddEffect(_effectOfInedible.get());
    }
    else if (_effectOfInedible)
        _effects->RemoveEffect(_effectOfInedible.get());
}

bool PreyBaseClass::CanSeePredator()
{
    // A prey whose detect distance was never above 0 has no field of view, so it does not notice
    // the koi and stays calm.
    return _fOV && _fOV->CheckInside(_p, _cachedFishPosition, _vFromFishToPrey);
}

// In danger the prey picks a new turn every 0.1 seconds whatever its record says. A calm prey with
// no cooldown gets -1, which fails the callers' test for a positive value, so it starts no turns.
float PreyBaseClass::TurnCooldown() const
{
    if (_status != NORMAL)
        return 0.1f;
    const float cooldown = _attributes.turn_cooldown();
    return cooldown == 0.0f ? -1.0f : cooldown;
}

void PreyBaseClass::StatusChangedTo(int32_t inStatus)
{
    _status = inStatus;
    if (inStatus == NORMAL)
    {
        _time_count_to_turn = 0.0f;
        return;
    }
    _lastDistanceFromPlayer = _vFromFishToPrey.length();
    if (TurnCooldown() > 0.0f)
    {
        // The timer starts full, so the turn begins on the next frame, the first on which
        // UpdateVelocity sees an unchanged status, and not a whole cooldown later.
        _time_count_to_turn = TurnCooldown();
        _targetAngle = AboutToTurnSoGetNewTargetAngle();
    }
    if (_attributes.acceleration() != 0.0f)
        SetAcceleration(_attributes.acceleration(), nullptr);
}

// Sight matters only for the first alarm; after that distance alone decides, so slipping out of
// the field of view does not calm the prey. With a detect distance of 300 and a fatal one of 100,
// a koi seen at 80 gives FATAL at once, 150 eases it to PREDATOR_DETECTED, and 350 returns it to
// NORMAL.
void PreyBaseClass::UpdateStatus(float)
{
    const float d = _vFromFishToPrey.length();
    switch (_status)
    {
    case NORMAL:
        if (CanSeePredator())
            StatusChangedTo(d <= _attributes.distance_fatal() ? FATAL : PREDATOR_DETECTED);
        break;
    case PREDATOR_DETECTED:
        if (d <= _attributes.distance_fatal())
            StatusChangedTo(FATAL);
        else if (d > _attributes.distance_detect())
        {
            _status = NORMAL;
            _time_count_to_turn = 0.0f;
        }
        break;
    default:
        if (d > _attributes.distance_detect())
        {
            _status = NORMAL;
            _time_count_to_turn = 0.0f;
        }
        else if (d > _attributes.distance_fatal())
            StatusChangedTo(PREDATOR_DETECTED);
        break;
    }
}

void PreyBaseClass::UpdateVelocity(float inElapsedSeconds, int32_t inCurrentTick)
{
    if (_lastStatus == _status)
    {
        if (_status == FATAL)
        {
            const float d = _vFromFishToPrey.length();
            // The divisor lies between 1 and 2, so the koi must have closed in by a random share:
            // with 100 stored and a draw of 0.25 it has to be nearer than 80. That distance then
            // becomes the next mark.
            if (d < _lastDistanceFromPlayer / (1.0f + engine::Random::value()))
            {
                _lastDistanceFromPlayer = d;
                if (_ableToChangeDirectionInDanger)
                    _needToChangeDirectionNow = true;
            }
        }
        const float cooldown = TurnCooldown();
        if (cooldown > 0.0f)
        {
            _time_count_to_turn += inElapsedSeconds;
            if (_time_count_to_turn >= cooldown)
            {
                _targetAngle = AboutToTurnSoGetNewTargetAngle();
                // The step is fixed when the turn starts, from that frame's time: a rate of 3 at
                // 0.02 seconds gives 0.06 per frame. The minimum keeps a small turn from
                // overshooting in its first step.
                const float rate = _attributes.turn_rate();
                if (rate == 0.0f)
                    _eachTurnAngle = 0.0f;
                else
                    _eachTurnAngle = (_targetAngle < 0.0f ? -1.0f : 1.0f) *
                                     std::min(rate * inElapsedSeconds, std::fabs(_targetAngle));
                _accumulateTurnAngle = 0.0f;
                _time_count_to_turn = 0.0f;
                _needToChangeDirectionNow = false;
                _isTurning = true;
            }
        }
    }
    // Turning comes before moving, so the acceleration added in PerformMove already points the new
    // way.
    PerformTurn();
    PerformMove(inElapsedSeconds, inCurrentTick);
    _lastStatus = _status;
}

void PreyBaseClass::PerformTurn()
{
    if (!_isTurning)
        return;
    // Both vectors turn by the same angle; otherwise the acceleration would pull the prey back
    // towards its old heading.
    _v.rotate(_eachTurnAngle);
    _a.rotate(_eachTurnAngle);
    _sin = std::sin(_eachTurnAngle);
    _cos = std::cos(_eachTurnAngle);
    _accumulateTurnAngle += _eachTurnAngle;
    // The turn ends once the sum of steps reaches the target on the target's own side. For -0.5 in
    // steps of -0.06 that is the ninth frame, at -0.54, so it may overshoot by less than one step.
    if ((_targetAngle < 0.0f && _targetAngle >= _accumulateTurnAngle) ||
        (_targetAngle > 0.0f && _targetAngle <= _accumulateTurnAngle) || _targetAngle == 0.0f)
    {
        _isTurning = false;
        _eachTurnAngle = 0.0f;
        _targetAngle = 0.0f;
    }
    SteerAngle(_v.AngleInRadians());
}

float PreyBaseClass::CapOfStatus()
{
    float cap = _status == NORMAL              ? _attributes.speed_normal()
                : _status == PREDATOR_DETECTED ? _attributes.speed_fast()
                                               : _attributes.speed_fastest();
    // A cap of zero would make LimitSpeed stop the prey, so a missing speed is reported and 50 is
    // used in its place.
    if (cap == 0.0f)
    {
        GameClass::HandleError("Unset speed attribute.", true);
        cap = 50.0f;
    }
    return cap;
}

void PreyBaseClass::PerformMove(float inElapsedSeconds, int32_t)
{
    _v.Sum(_a.x * inElapsedSeconds, _a.y * inElapsedSeconds);
    // The acceleration has just changed the length, and LimitSpeed divides by _speed, so it must
    // be measured again first.
    _speed = _v.length();
    LimitSpeed(CapOfStatus());
}

namespace
{
// The pull of weight inWeight towards the point, fading to nothing at the detect distance.
bool Pull(lib::utils::Vec2& outVector, const lib::utils::Vec2& inFrom, float inX, float inY, float inWeight,
          float inDetect)
{
    outVector.Set(inX - inFrom.x, inY - inFrom.y);
    const float c = outVector.length();
    if (c <= inDetect && c > 0.0f)
    {
        // A weight of 2 with a detect distance of 300 pulls with 1.5 at a distance of 75 and with
        // 0 at 300. A negative weight turns the pull into a push away.
        outVector.Normalize().Scale(inWeight * (1.0f - c / inDetect));
        return true;
    }
    outVector.Set(0, 0);
    // Standing exactly on the point gives no direction but still counts as within reach, so a prey
    // right on its hiding plant keeps it as its hiding place.
    return c <= inDetect;
}

// Gives -1 when there are no plants of that kind, and the first of several equally near. Squared
// distances order the plants the same way and save the root.
int NearestPlant(const PondContext& inContext, bool inHiding, const lib::utils::Vec2& inFrom)
{
    const int32_t count = inHiding ? inContext.HidingPlantCount() : inContext.StingingPlantCount();
    int best = -1;
    float bestSquared = std::numeric_limits<float>::max();
    for (int32_t i = 0; i < count; ++i)
    {
        const PondContext::Plant plant = inHiding ? inContext.HidingPlant(i) : inContext.StingingPlant(i);
        const float dx = plant.x - inFrom.x;
        const float dy = plant.y - inFrom.y;
        const float squared = dx * dx + dy * dy;
        if (squared < bestSquared)
        {
            bestSquared = squared;
            best = i;
        }
    }
    return best;
}
}  // namespace

// Returns how far to turn from the current heading, not the heading itself. It also renews the
// stored pull vectors and the hiding place.
float PreyBaseClass::AboutToTurnSoGetNewTargetAngle()
{
    const float detect = _attributes.distance_detect();
    _vectorToFish.Set(0, 0);
    if (PondClass::Obj && PondClass::Obj->Fish() && _targetingFish != 0.0f)
    {
        const PlayerFishClass* fish = PondClass::Obj->Fish();
        Pull(_vectorToFish, _p, fish->x(), fish->y(), _targetingFish, detect);
    }
    const PondContext* context = PondContext::Obj;
    _vectorToStingingPlant.Set(0, 0);
    _vectorToHidingPlant.Set(0, 0);
    _hasHidingPlace = false;
    if (context)
    {
        const int stinging = NearestPlant(*context, false, _p);
        if (stinging >= 0 && _targetingStingingPlant != 0.0f)
        {
            const PondContext::Plant plant = context->StingingPlant(stinging);
            Pull(_vectorToStingingPlant, _p, plant.x, plant.y, _targetingStingingPlant, detect);
        }
        // A hiding plant draws the prey only while the koi does too, so one that ignores the koi
        // or is out of its reach does not look for cover.
        if (_vectorToFish.length() > 0.000001f && _targetingHidingPlant != 0.0f)
        {
            const int hiding = NearestPlant(*context, true, _p);
            if (hiding >= 0)
            {
                const PondContext::Plant plant = context->HidingPlant(hiding);
                if (Pull(_vectorToHidingPlant, _p, plant.x, plant.y, _targetingHidingPlant, detect))
                {
                    _hidingPlace = plant;
                    _hasHidingPlace = true;
                }
            }
        }
    }
    _vectorToPondCentre.Set(-_p.x, -_p.y);
    const float b = _p.length();
    const float limit = PondClass::Obj ? static_cast<float>(PondClass::Obj->WorldMoveLimit()) : 0.0f;
    // The pull home starts 200 inside the limit and grows outward: with a limit of 640 it is 5 at
    // 540, 10 at 640 and 15 at 740, so it can outweigh the others near the edge. The exact centre
    // is left out because it has no direction to normalise.
    if (limit - b > 200.0f || b == 0.0f)
        _vectorToPondCentre.Set(0, 0);
    else
        _vectorToPondCentre.Normalize().Scale(10.0f * (1.0f - (limit - b) / 200.0f));
    _tmp.Set(0, 0);
    _tmp.Sum(_vectorToFish).Sum(_vectorToStingingPlant).Sum(_vectorToHidingPlant).Sum(_vectorToPondCentre);
    float goal;
    // When nothing pulls, or the pulls cancel out, the goal is a random heading from the whole
    // circle.
    if (_tmp.x != 0.0f || _tmp.y != 0.0f)
        goal = _tmp.AngleInRadians();
    else
    {
        const float s = SignOfDraw();
        goal = s * engine::Random::value() * kPi;
    }
    // Brings the difference into the half circle on either side, so the prey takes the shorter way
    // round: from -3.0 to a goal of 3.0 the difference of 6.0 becomes about -0.28.
    float turn = std::fmod(goal - _steerAngle, kTwoPi);
    while (turn > kPi)
        turn -= kTwoPi;
    while (turn < -kPi)
        turn += kTwoPi;
    return turn;
}
