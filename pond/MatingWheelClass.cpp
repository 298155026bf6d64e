/*
 * Leads two koi round a centre by giving them opposite points on a turning circle to chase, and
 * runs the egg sequence on a clock counted from the first frame. The camera zooms in, the yield
 * animation plays, and an egg that has arrived is launched, which also sets when the zoom-out and
 * the circling end. Egg arrival is signalled from outside the frame loop, by SpawnEggs or the
 * animation's midpoint. Afterwards the koi part, and the pond is told to stop either at once or
 * after a delay.
 */
#include "pond/MatingWheelClass.h"

#include "engine/Random.h"
#include "engine/Transform.h"
#include "foundation/EasyBehaviour.h"
#include "pond/ClickTapClass.h"
#include "pond/EggClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PondViewportClass.h"
#include "pond/YieldEggAnimationClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "state/EggDataClass.h"
#include "state/GeneticsClass.h"

#include <string>

using lib::utils::Vec2;

namespace
{
constexpr float kTwoPi = 6.2831855f;
}  // namespace

MatingWheelClass::MatingWheelClass(PondClass* inPond, float inCenterX, float inCenterY, FishControlClass* inFish1,
                                   PartnerFishClass* inPartnerFish)
    : _fish1(inFish1)
    , _partnerFish(inPartnerFish)
    , _pond(inPond)
{
    // Sticking to the first koi stays off while circling; EndCircling turns it on again.
    if (inFish1)
        inFish1->AllowToStickOn = false;
    _center.Set(inCenterX, inCenterY);
    _p1.Copy(_center);
    _p2.Copy(_center);
    if (ClickTapClass* marker = _pond ? _pond->ClickTap() : nullptr)
        marker->Hide();
    InitYieldEggAnimation();
    _current = this;
}

MatingWheelClass::~MatingWheelClass()
{
    // A newer wheel may already have taken over as the current one and must not be cleared by the
    // older wheel's end.
    if (_current == this)
        _current = nullptr;
}

void MatingWheelClass::InitYieldEggAnimation()
{
    if (_yieldEggAnimation)
        return;
    _yieldEggAnimation = YieldEggAnimationClass::Make(
        [](YieldEggAnimationClass*)
        {
            // The callback captures no wheel and looks up the current one, so it does nothing once
            // that wheel has been destroyed.
            if (_current)
                _current->YieldEggMidPoint();
        },
        [](YieldEggAnimationClass* inAnimation) { inAnimation->transform()->SetParent(nullptr, false); });
}

// The destructor does not destroy the animation object, so this has to be called for that.
void MatingWheelClass::Dispose()
{
    if (YieldEggAnimationClass* animation = _yieldEggAnimation.get())
        engine::Destroy(animation->gameObject());
    _yieldEggAnimation = nullptr;
}

bool MatingWheelClass::YieldEggAnimationIsPlaying()
{
    const YieldEggAnimationClass* animation = _yieldEggAnimation.get();
    return animation && animation->IsPlaying();
}

bool MatingWheelClass::FirstGame() const
{
    return !_pond || !_pond->Fish();
}

void MatingWheelClass::YieldEggMidPoint()
{
    // In the first game the midpoint itself counts as the arrival, since LaunchEgg makes the egg
    // locally. Otherwise the arrival comes from SpawnEggs.
    if (FirstGame())
        _eggArrivedFlag = true;
}

bool MatingWheelClass::SpawnEggs(const std::shared_ptr<EggDataClass>& inEggData)
{
    // Once circling has ended an egg is refused, and the caller learns it from the false result.
    if (_postMating)
        return false;
    if (EggClass* egg = EggClass::MakeForScene())
    {
        egg->scaleXY(EggClass::IN_POND_EGG_SCALE);
        egg->Initialise(inEggData, EggClass::EggMode::INCUBATING);
        _egg = egg;
    }
    _eggData = inEggData;
    // The arrival counts even if no scene object could be made; LaunchEgg then skips the launch
    // but still sets the end times.
    _eggArrivedFlag = true;
    return true;
}

void MatingWheelClass::StartYieldEggAnimation()
{
    YieldEggAnimationClass* animation = _yieldEggAnimation.get();
    bool playing = false;
    if (animation)
    {
        if (EasyBehaviour* environment = _pond ? _pond->Environment() : nullptr)
            animation->transform()->SetParent(environment->transform(), false);
        if (const PondViewportClass* camera = _pond ? _pond->PondCamera() : nullptr)
            animation->Easy()->SetXY(camera->Center().x, camera->Center().y);
        playing = animation->Play();
    }
    if (!playing)
        GameClass::HandleError("StartYieldEggAnimation wouldn't play()", !FirstGame());
}

void MatingWheelClass::LaunchEgg(float inDuration)
{
    if (FirstGame())
    {
        const GeneticsClass* parent1 = _fish1 ? _fish1->Genetics() : nullptr;
        const GeneticsClass* parent2 = _partnerFish ? _partnerFish->Genetics() : nullptr;
        const int32_t now = GameClass::Obj ? GameClass::Obj->ServerTimeNow() : 0;
        _eggData = std::make_shared<EggDataClass>(-1, parent1 ? std::optional(parent1->ToFullString()) : std::nullopt,
                                                  parent2 ? std::optional(parent2->ToFullString()) : std::nullopt, now);
        if (EggClass* egg = EggClass::MakeForScene())
        {
            egg->scaleXY(EggClass::IN_POND_EGG_SCALE);
            egg->Initialise(_eggData, EggClass::EggMode::GAME_INTRO_SEQUENCE);
            _egg = egg;
        }
    }
    if (EggClass* egg = _egg.get())
        egg->LaunchNewEgg(_pond, _fish1.get(), _partnerFish.get());
    // A non-zero count stops FrameUpdate from launching again. The end is set relative to the
    // launch: at 12 seconds the zoom-out runs from 12 to 17, and circling ends at 17.
    _numberOfEggsSpawned = 1;
    _zoomOutStart = inDuration;
    _zoomOutStop = inDuration + 5.0f;
    _stopMatingTime = _zoomOutStop;
}

void MatingWheelClass::ZoomTo(float inZoom)
{
    if (PondViewportClass* camera = _pond ? _pond->PondCamera() : nullptr)
        camera->Zoom(inZoom);
}

void MatingWheelClass::EndCircling(float inElapsedSeconds, int32_t inTick)
{
    _postMating = true;
    FishControlClass* fish1 = _fish1.get();
    PartnerFishClass* partner = _partnerFish.get();
    if (fish1)
        fish1->AllowToStickOn = true;
    // The partner is turned towards a point 1000 units from the origin in a random direction, so
    // that it leaves the circle.
    _p2.Set(0.0f, 1000.0f).rotate(engine::Random::Range(0.0f, kTwoPi));
    if (partner)
        partner->RemoteFrameUpdate(inElapsedSeconds, inTick, &_p2, true, -1.0f);
    if (fish1)
        fish1->ResetTarget();
    // In a normal game the wheel stays active after this, and FrameUpdate calls StopMatingSequence
    // once the delay has passed. In the first game everything ends here and the koi flee.
    if (!FirstGame())
        return;
    if (auto* parent = dynamic_cast<PartnerFishClass*>(fish1))
        parent->ChangeState(PartnerFishClass::eFLEE_STRAIGHT);
    if (partner)
        partner->ChangeState(PartnerFishClass::eFLEE_STRAIGHT);
    ZoomTo(1.0f);
    _matingStopped = true;
    if (_pond)
        _pond->StopMating();
}

void MatingWheelClass::StopMatingSequence()
{
    // Set before anything else so that FrameUpdate does not come back here and show the alert
    // again on the next frame.
    _matingStopped = true;
    if (_eggArrivedFlag)
    {
        ZoomTo(1.0f);
        if (_pond)
            _pond->StopMating();
        return;
    }
    using lib::locale::Loc;
    AlertManager::ShowAlertOk(
        Loc::T("To get a new egg, you must have an active internet connection. Your egg will be "
               "available when your connection is restored.",
               "IDS_EGG_NEVER_CAME_BODY"),
        Loc::T("Connection Lost", "IDS_EGG_NEVER_CAME_TITLE"), AlertClass::Type::ALERT_WARNING,
        []()
        {
            // The pond is looked up when the callback runs, so the callback does not rely on this
            // wheel still existing.
            if (PondClass* pond = PondClass::Obj)
            {
                if (PondViewportClass* camera = pond->PondCamera())
                    camera->Zoom(1.0f);
                pond->StopMating();
            }
        },
        nullptr, true);
}

void MatingWheelClass::FrameUpdate(float inElapsedSeconds, int32_t inTick)
{
    // Zero means not started yet. Ticks are milliseconds, so a start at 10000 and a tick of 12500
    // give 2.5 seconds.
    if (_startTick == 0)
        _startTick = inTick;
    const float t = static_cast<float>(inTick - _startTick) / 1000.0f;
    if (_eggArrivedFlag && _eggArrivedTick == 0)
        _eggArrivedTick = inTick;
    const float a = _eggArrivedFlag ? static_cast<float>(inTick - _eggArrivedTick) / 1000.0f : 0.0f;
    FishControlClass* fish1 = _fish1.get();
    PartnerFishClass* partner = _partnerFish.get();

    _currentRotation += _speed * inElapsedSeconds;
    // The two targets are the centre plus and minus the same offset, which keeps the koi on
    // opposite sides of the circle.
    _v.Set(0.0f, _radius).rotate(_currentRotation);
    _p1.Copy(_center).Sum(_v);
    _p2.Copy(_center).Subtract(_v);

    if (!_postMating)
    {
        // Both koi get the first one's speed, so neither gains on the other; without its genetics
        // they stand still.
        const float speed = fish1 && fish1->Genetics() ? 0.8f * fish1->Genetics()->SpeedStat() : 0.0f;
        if (fish1)
            fish1->RemoteFrameUpdate(inElapsedSeconds, inTick, &_p1, true, speed);
        if (partner)
            partner->RemoteFrameUpdate(inElapsedSeconds, inTick, &_p2, true, speed);
    }
    else
    {
        // After circling the first koi coasts as if under player control with no tap, and the
        // partner carries on without a target.
        if (fish1)
            fish1->FrameUpdate(inElapsedSeconds, inTick, false, nullptr, nullptr);
        if (partner)
            partner->RemoteFrameUpdate(inElapsedSeconds, inTick, nullptr, false, -1.0f);
    }

    if (t < _stopMatingTime)
    {
        // The zoom rises evenly from 1.0 to 1.5 and is at 1.25 halfway through.
        if (t > _zoomInStart && t < _zoomInStop)
            ZoomTo(1.0f + 0.5f * (t - _zoomInStart) / (_zoomInStop - _zoomInStart));
        // Comparing with the last frame's time makes this fire only in the frame that crosses the
        // start. With a start of 3, the step from 2.98 to 3.01 fires and the next one does not.
        if (t > _startYieldEggAnimation && _lastDuration <= _startYieldEggAnimation)
            StartYieldEggAnimation();
        // The egg waits until the zoom-in is over and more than 0.1 seconds have passed since its
        // arrival, whichever comes later.
        if (t > _zoomInStop && a > 0.1f && _eggArrivedFlag && _numberOfEggsSpawned == 0)
            LaunchEgg(t);
    }

    // Checked after the launch, because LaunchEgg moves the stop time five seconds ahead.
    if (!_postMating && t >= _stopMatingTime)
    {
        EndCircling(inElapsedSeconds, inTick);
        if (_matingStopped)
            return;
    }
    else if (_postMating && !_matingStopped && t > _stopMatingTime + _postMatingDelay)
        StopMatingSequence();

    if (PondViewportClass* camera = _pond ? _pond->PondCamera() : nullptr)
    {
        // Mirrors the zoom-in over the five seconds after the launch: 2.5 seconds in, the zoom is
        // 1.25. From the stop time on it is held at exactly 1.
        if (camera->Zoom() != 1.0f && t > _zoomOutStart && t < _zoomOutStop)
            camera->Zoom(1.5f - 0.5f * (t - _zoomOutStart) / (_zoomOutStop - _zoomOutStart));
        else if (t >= _zoomOutStop)
            camera->Zoom(1.0f);
    }
    _lastDuration = t;
}
