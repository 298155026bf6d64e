/*
 * Moves the orbs frame by frame, choosing each one's motion by the parent it hangs under: it
 * circles under the player's fish and flies under its destination. AccelerateToDestination only
 * records a request; Circle retries it each frame until the orb may leave, then
 * AccelerateToDestination_internal changes the parent and sets up the two accelerators that Fly
 * reads. The picture and the trail dots are children of the orb's object, so their positions are
 * local to it and must be converted when the parent changes. Initialise has to come before all of
 * this, since an orb without a picture is skipped.
 */
#include "pond/OrbClass.h"

#include "engine/Camera.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/TempObjectsPool.h"
#include "pond/FlowerTreasureClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/device/DeviceDetailsClass.h"
#include "state/GemDataClass.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

using AssetBundles::AssetBundleManager;

namespace
{
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

EasyBehaviour* MakePictureObject(const std::string& inName, engine::Transform* inParent,
                                 std::shared_ptr<engine::Sprite> inSprite)
{
    engine::SceneObject* object = engine::SceneObject::Create(inName, inParent);
    object->AddComponent<engine::SpriteRenderer>()->sprite = std::move(inSprite);
    auto* element = object->AddComponent<EasyBehaviour>();
    object->transform()->localPosition({0, 0, 0});
    return element;
}

bool InReleaseMode()
{
    return DeviceDetailsClass::Obj && DeviceDetailsClass::Obj->InReleaseMode();
}
}  // namespace

void OrbClass::Initialise(const std::string& inOrbType, int32_t inOrbId, engine::SceneObject* inOrbSource,
                          float inAppearenceDelay, std::shared_ptr<OrbList> inOrbsList)
{
    transform()->localPosition({0, 0, 0});
    _start = inOrbSource;
    _lastPosition = {0, 0};
    _currentPosition = {0, 0};
    // Negative time is the wait before appearing: a delay of 0.5 starts at -0.5. With a delay of 0
    // there is no wait, and both angles keep their values.
    _startupAccumulatedTime = -inAppearenceDelay;
    _type = inOrbType;
    _orbsGroup = std::move(inOrbsList);

    std::shared_ptr<engine::Sprite> picture;
    if (inOrbType == "pearl")
    {
        gameObject()->name("pearl");
        picture = AssetBundleManager::LoadSprite("qxassets", "Large_Pearl", true);
    }
    else if (inOrbType == "gem")
    {
        gameObject()->name("gem");
        picture = AssetBundleManager::LoadSprite("qxpond", GemDataClass::GemColourTextureNameFromID(inOrbId), true);
    }

    if (_orbsGroup)
        _orbsGroup->push_back(this);
    // A waiting orb shows its picture at once and has no trail. An orb in a group stays hidden
    // until Circle has placed it.
    _isBeforePickup = !_orbsGroup;

    if (!_orb)
    {
        EasyBehaviour* orb = MakePictureObject("Orb", transform(), std::move(picture));
        const bool fromFlower = inOrbSource && inOrbSource->GetComponent<FlowerTreasureClass>();
        orb->scaleXY(fromFlower ? 0.7f : 0.4f);
        orb->gameObject()->SetActive(_isBeforePickup);
        _orb = orb;
    }

    if (!_isBeforePickup)
        AddTrail();

    // A second entry in the list would advance the orb twice a frame.
    if (std::find(_allOrbsList.begin(), _allOrbsList.end(), this) != _allOrbsList.end())
    {
        GameClass::HandleError("Reinitialization of a " + inOrbType + " OrbClass is unexpected.", true);
        return;
    }
    _allOrbsList.push_back(this);
}

void OrbClass::AddTrail()
{
    _trail.clear();
    if (!_trailDot)
        _trailDot = AssetBundleManager::LoadSprite("qxassets", "TrailDotWhite", true);
    for (int i = 0; i < TRAIL_LENGTH; ++i)
    {
        EasyBehaviour* dot = MakePictureObject("Trail-" + std::to_string(i), transform(), _trailDot);
        // The dots fade and shrink towards the tail: alpha 0.6, 0.8, 0.6, 0.4, 0.2 and scale 1,
        // 0.8, 0.6, 0.4, 0.2. The first is fainter because it lies on the picture.
        dot->alpha(i == 0 ? 0.6f : 1.0f - 0.2f * static_cast<float>(i));
        dot->scaleXY(1.0f - 0.2f * static_cast<float>(i));
        dot->gameObject()->SetActive(false);
        _trail.emplace_back(dot);
    }
}

void OrbClass::RemoveTrail()
{
    for (const auto& dot : _trail)
        if (dot)
            engine::Destroy(dot->gameObject());
    _trail.clear();
}

void OrbClass::PutTrailOnPicture()
{
    const float px = _orb->x();
    const float py = _orb->y();
    for (const auto& dot : _trail)
        if (EasyBehaviour* d = dot.get())
        {
            d->SetXY(px, py);
            if (!d->gameObject()->activeSelf())
                d->gameObject()->SetActive(true);
        }
}

void OrbClass::FrameUpdate()
{
    // Orbs made during the walk wait for the next frame; destroyed ones leave the list at the end of it.
    for (std::size_t i = _allOrbsList.size(); i-- > 0;)
    {
        // The list may be shorter than when the walk began if an orb has left it since, so the
        // index is checked again.
        if (i >= _allOrbsList.size())
            continue;
        OrbClass* orb = _allOrbsList[i];
        // Outside release mode an exception reaches the caller. In release mode it is reported and
        // the failing orb is destroyed, so the others still move and the error does not return
        // every frame.
        if (!InReleaseMode())
        {
            orb->AdvanceTime();
            continue;
        }
        try
        {
            orb->AdvanceTime();
        }
        catch (const std::exception& e)
        {
            GameClass::HandleError(std::string("[catch OrbClass::advanceTime] Error ") + e.what() + ", ", false);
            orb->dispose();
        }
    }
}

void OrbClass::AdvanceTime()
{
    const float dt = std::min(engine::Time::deltaTime(), engine::Time::maximumDeltaTime());
    engine::Transform* parent = transform()->parent();
    if (!parent || _isBeforePickup || PondClass::Paused() || !_orb)
        return;

    if (_startupAccumulatedTime < 0.0f)
    {
        _startupAccumulatedTime += dt;
        // On the frame the wait ends, a later orb takes the angles of the group's first orb plus a
        // quarter turn, which keeps the two apart. With a delay of 0.05 and frames of 0.02 the
        // time runs -0.03, -0.01, 0.01: the third frame sets the angles and the next one starts
        // circling.
        if (_startupAccumulatedTime >= 0.0f && _orbsGroup && !_orbsGroup->empty() && _orbsGroup->front() != this)
        {
            _theta1 = _orbsGroup->front()->_theta1 + kHalfPi;
            _theta2 = _orbsGroup->front()->_theta2 + kHalfPi;
        }
        _lastFrameSeconds = dt;
        return;
    }

    if (parent->gameObject()->GetComponent<PlayerFishClass>())
        Circle(dt);
    else if (_end && parent == _end->transform())
        Fly();
    _lastFrameSeconds = dt;
}

// Needs a live _start, which Circle checks first. The result is local to the orb, whose parent
// moves, so it is worked out again on each frame of the glide.
engine::Vector3 OrbClass::SourcePosition() const
{
    engine::SceneObject* source = _start.get();
    engine::Vector3 world = source->transform()->position();
    if (auto* element = source->GetComponent<EasyBehaviour>())
    {
        // A display element of the interface: its place over the camera.
        const engine::Camera* camera = engine::Camera::main();
        const engine::Vector3 c = camera ? camera->transform()->position() : engine::Vector3{0, 0, 0};
        world = {element->x() + c.x, element->y() + c.y, c.z};
    }
    return transform()->InverseTransformPoint(world);
}

// _theta2 runs round an ellipse of half-axes 75 and 55 in 2 seconds, while _theta1 turns the
// ellipse itself once in 10. Each dot is the same point at an earlier _theta2, so the trail bends
// along the path. With both angles 0 the orb is at (75, 0) and the second dot, lagging 0.24, at
// about (72.9, -13.1).
void OrbClass::Circle(float inElapsedSeconds)
{
    _lastPosition = {_orb->x(), _orb->y()};
    _theta1 += speed1 * inElapsedSeconds;
    _theta2 += speed2 * inElapsedSeconds;
    const float c1 = std::cos(_theta1);
    const float s1 = std::sin(_theta1);
    for (int i = 0; i < TRAIL_LENGTH; ++i)
    {
        const float phi = _theta2 - TRAIL_LAGS[static_cast<std::size_t>(i)];
        const float ex = r1 * std::cos(phi);
        const float ey = r2 * std::sin(phi);
        const float x = ex * c1 - ey * s1;
        const float y = ex * s1 + ey * c1;
        if (i < static_cast<int>(_trail.size()))
            if (EasyBehaviour* dot = _trail[static_cast<std::size_t>(i)].get())
            {
                dot->SetXY(x, y);
                if (!dot->gameObject()->activeSelf())
                    dot->gameObject()->SetActive(true);
            }
        if (i == 0)
            _orb->SetXY(x, y);
    }
    if (!_orb->gameObject()->activeSelf())
        _orb->gameObject()->SetActive(true);

    if (_start)
    {
        _startupAccumulatedTime += inElapsedSeconds;
        // The orb glides from its source onto the orbit, whose angles keep running meanwhile. At
        // 0.25 seconds t is 0.5, halfway between the two; at 0.5 seconds the source is dropped. If
        // the source is gone earlier, the orb goes straight to its orbit.
        if (_startupAccumulatedTime < STARTUP_SECONDS)
        {
            const engine::Vector3 source = SourcePosition();
            const float t = 2.0f * _startupAccumulatedTime;
            _orb->SetXY((1.0f - t) * source.x + t * _orb->x(), (1.0f - t) * source.y + t * _orb->y());
            PutTrailOnPicture();
        }
        else
        {
            _start.reset();
            _startupAccumulatedTime = 0.0f;
        }
    }

    // Taken after the glide, so the launch test sees the movement actually drawn.
    _currentPosition = {_orb->x(), _orb->y()};
    if (_keepTryingToAccelerateToDestination)
        AccelerateToDestination_internal(inElapsedSeconds, false);
}

void OrbClass::Fly()
{
    if (!_orb->gameObject()->activeSelf())
        _orb->gameObject()->SetActive(true);
    _lastPosition = {_orb->x(), _orb->y()};
    _orb->SetXY(_acceleratorX->FrameUpdate(), _acceleratorY->FrameUpdate());
    _currentPosition = {_orb->x(), _orb->y()};
    PutTrailOnPicture();
    // Both axes must equal their destinations exactly in the same frame; one alone does not end
    // the flight.
    if (_orb->x() == _acceleratorX->Destination() && _orb->y() == _acceleratorY->Destination())
    {
        // Once: the orb is gone at the end of the frame, and only a flying orb calls.
        BasicCallback callback = std::move(_accelerateToDestinationCallback);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly.
        // Dropping _end then keeps AdvanceTime from calling Fly again, and the local callback runs
        // last, when the orb is already finished.
        _accelerateToDestinationCallback = nullptr;
        _end.reset();
        dispose();
        if (callback)
            callback();
    }
}

// A second request before launch replaces the first, whose callback is then not called. An orb
// still waiting for pickup does not circle, so it must use AccelerateToDestinationFromFlower.
void OrbClass::AccelerateToDestination(engine::SceneObject* inEnd, float inX, float inY, float inDelay,
                                       BasicCallback inCallback)
{
    _accelerateToDestinationEnd = inEnd;
    _accelerateToDestinationX = inX;
    _accelerateToDestinationY = inY;
    _accelerateToDestinationDelay = inDelay;
    _accelerateToDestinationCallback = std::move(inCallback);
    _tempV1.Set(0, 0);
    _tempV2.Set(0, 0);
    _keepTryingToAccelerateToDestination = true;
    // Circle overwrites both positions before it tests for launch. The flower path launches
    // straight away, so equal zeros make it start from the orb's own origin with no speed.
    _lastPosition = {0, 0};
    _currentPosition = {0, 0};
    _lastFrameSeconds = 0.01f;
}

void OrbClass::AccelerateToDestinationFromFlower(engine::SceneObject* inEnd, float inX, float inY, float inDelay,
                                                 BasicCallback inCallback)
{
    _isBeforePickup = false;
    AccelerateToDestination(inEnd, inX, inY, inDelay, std::move(inCallback));
    AccelerateToDestination_internal(0.0f, true);
}

void OrbClass::AccelerateToDestination_internal(float inFrameSeconds, bool inNow)
{
    engine::SceneObject* end = _accelerateToDestinationEnd.get();
    if (!end)
    {
        // The destination went away: the orb keeps circling.
        _keepTryingToAccelerateToDestination = false;
        return;
    }
    // The three points are compared in world space, because the orb and the destination have
    // different parents.
    const engine::Vector3 last = transform()->TransformPoint({_lastPosition.x, _lastPosition.y, 0});
    const engine::Vector3 current = transform()->TransformPoint({_currentPosition.x, _currentPosition.y, 0});
    const engine::Vector3 destination =
        end->transform()->TransformPoint({_accelerateToDestinationX, _accelerateToDestinationY, 0});

    _tempV1.Set(destination.x - last.x, destination.y - last.y);
    _tempV2.Set(current.x - last.x, current.y - last.y);
    // The angle between the way to the destination and the last movement, from their cross and dot
    // products. For (100, 0) and (3, 1) it is atan2(100, 300), about 0.32, which is within
    // LAUNCH_ANGLE; for (1, 1) it is about 0.79, so the orb circles on while any delay is left.
    const float angle = std::fabs(
        std::atan2(_tempV1.x * _tempV2.y - _tempV1.y * _tempV2.x, _tempV1.x * _tempV2.x + _tempV1.y * _tempV2.y));
    if (angle > LAUNCH_ANGLE && !inNow && _accelerateToDestinationDelay > 0.0f)
    {
        _accelerateToDestinationDelay -= inFrameSeconds;
        return;
    }

    _end = end;
    _keepTryingToAccelerateToDestination = false;
    // Both points are converted before the parent changes. With the orb's object then put at (0,
    // 0) under the destination, the picture's coordinates match those the target was given in,
    // which the accelerators and the arrival test in Fly rely on.
    const engine::Vector3 lastInEnd = end->transform()->InverseTransformPoint(last);
    const engine::Vector3 currentInEnd = end->transform()->InverseTransformPoint(current);
    if (PondClass::Obj && end->transform() == PondClass::Obj->GetHolder(PondClass::eHolder::Symbol))
        AudioClass::Play("Ondu_SFX_GemPortal");
    transform()->SetParent(end->transform(), false);
    // An orb that waited for pickup has no trail yet.
    if (_trail.empty())
        AddTrail();
    gameObject()->SetActive(true);
    _orb->gameObject()->SetActive(true);
    _orb->SetXY(currentInEnd.x, currentInEnd.y);
    SetXY(0.0f, 0.0f);
    _acceleratorX.emplace(1.0f);
    _acceleratorY.emplace(1.0f);

    lib::utils::Vec2& v = lib::utils::TempObjectsPool::_vector2;
    // The fallback avoids dividing by zero. The speed is then capped along its direction, so a
    // velocity of (300, 400), length 500, becomes (150, 200).
    const float seconds = _lastFrameSeconds > 0.0f ? _lastFrameSeconds : 0.01f;
    v.Set((currentInEnd.x - lastInEnd.x) / seconds, (currentInEnd.y - lastInEnd.y) / seconds);
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > MAX_ORB_SPEED)
        v.Set(v.x * MAX_ORB_SPEED / length, v.y * MAX_ORB_SPEED / length);
    _acceleratorX->Setup(_accelerateToDestinationX, _orb->x(), v.x, LAUNCH_ACCELERATION, 0);
    _acceleratorY->Setup(_accelerateToDestinationY, _orb->y(), v.y, LAUNCH_ACCELERATION, 0);
}

void OrbClass::dispose()
{
    engine::Destroy(gameObject());
}

OrbClass::~OrbClass()
{
    // Erasing an orb that OnDestroy already took out changes nothing.
    if (_orbsGroup)
        std::erase(*_orbsGroup, this);
    std::erase(_allOrbsList, this);
}

void OrbClass::OnDestroy()
{
    // The lists never keep a destroyed orb, whatever became of its children first.
    if (_orbsGroup)
        std::erase(*_orbsGroup, this);
    std::erase(_allOrbsList, this);
    // This runs however a gem orb ends, on arrival or otherwise. The name set in Initialise marks
    // the gem, and the pond and its button may be absent.
    if (_orb.get() && gameObject()->name() == "gem" && PondClass::Obj)
        if (GemCraftingButtonControllerClass* button = PondClass::Obj->GemCraftingButtonController())
            button->GemsNeedToBeCrafted(true);
    RemoveTrail();
    if (EasyBehaviour* orb = _orb.get())
        engine::Destroy(orb->gameObject());
    _orb.reset();
}
