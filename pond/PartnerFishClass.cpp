/*
 * Steers a partner koi and runs the courtship that ends in mating. On a remote frame the koi first
 * looks for obstacles, then the base class moves it towards the caller's target or its own, and
 * last the wooing step reads the new position. Wooing has three courses: a forced stop drains the
 * meter and sends the koi away, a player's koi nearby fills or drains it, and with no player's koi
 * the first parents wait to come near the centre. _matingTriggered is set just before the pond is
 * asked to mate, so the request goes out once.
 */
#include "pond/PartnerFishClass.h"

#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "foundation/Common.h"
#include "pond/PondClass.h"
#include "pond/PreyBaseClass.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/Gauge.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"

#include <algorithm>
#include <cmath>
#include <string>

using lib::utils::Common;
using lib::utils::Vec2;

void PartnerFishClass::Initialise(std::shared_ptr<GeneticsClass> inGenetics, float inAngle, int32_t inTriggerFid)
{
    PondClass* pond = PondClass::Obj;
    if (pond)
        if (engine::Transform* holder = pond->GetHolder(PondClass::eHolder::OtherFish))
            transform()->SetParent(holder, false);
    gameObject()->name("PartnerFish_" + std::to_string(engine::Random::value()));
    _triggerFid = inTriggerFid;
    Common::OutputAppendText("_triggerFid=" + std::to_string(inTriggerFid) + " this.name=" + gameObject()->name(),
                             Common::LOG_GAME_DEBUG);

    const float w = pond ? pond->Width() : 0.0f;
    const float h = pond ? pond->Height() : 0.0f;
    const PlayerFishClass* player = pond ? pond->Fish() : nullptr;
    float x = 0.0f;
    float y = 0.0f;
    // Without a player's koi the two parents start on opposite sides at y 0: in a pond 1000 wide,
    // FIRST_PARENT_1 at x 600 and FIRST_PARENT_2 at x -600.
    if (!player)
        x = 0.6f * w * (inTriggerFid == FIRST_PARENT_1 ? 1.0f : -1.0f);
    else
    {
        const float signX = engine::Random::value() < 0.5f ? -1.0f : 1.0f;
        const float signY = engine::Random::value() < 0.5f ? -1.0f : 1.0f;
        // Each axis picks its side on its own, so there are four possible corners. With the player
        // at (0, 0) and a pond of 1000 by 600, the koi starts at (1500, 900) or one of its mirror
        // images.
        x = player->x() + 1.5f * w * signX;
        y = player->y() + 1.5f * h * signY;
    }

    if (!inGenetics)
        inGenetics = GeneticsClass::MakeFake();
    // A partner is at least level 10, so it swims at full size.
    inGenetics->GainXp(GeneticsClass::MinXpFromLevel(10) + 1);
    // The genetics pointer is moved away here, so the experience has to be added before this call.
    FishControlClass::Initialise(std::move(inGenetics), x, y, inAngle);
    // The second parent gets a depth of its own, so the two parents do not share one z when they
    // cross.
    z(inTriggerFid == FIRST_PARENT_2 ? -22.0f : -20.0f);
}

void PartnerFishClass::ChangeState(uint32_t inNewState)
{
    // An approach set through this overload has no target at first; the next obstacle check that
    // finds a free heading gives it the player's koi.
    if (inNewState == eFLEE || inNewState == eFLEE_STRAIGHT)
        _internalTarget.FarPointInRandomDirection();
    else
        _internalTarget.Clear();
    _state = inNewState;
}

void PartnerFishClass::ChangeState(uint32_t inNewState, FishControlClass* inTarget)
{
    // A missing target falls back to the overload without one, so the call is valid before the
    // player's koi exists.
    if (!inTarget)
    {
        ChangeState(inNewState);
        return;
    }
    _internalTarget.Follow(inTarget);
    _state = inNewState;
}

void PartnerFishClass::CheckObstacles(int32_t inTick)
{
    // The tick is stored before the early return below, so a check that dodges a plant also starts
    // a new interval.
    _lastObstacleCheck = inTick;
    // Plants come first: when a new heading is returned, the approach and wander steps below wait
    // for a later check.
    const float h = SwimTargetClass::AvoidStingingPlants(*this);
    if (h != SwimTargetClass::KEEP_HEADING)
    {
        // A koi it swims at stays its target.
        if (_internalTarget.Point())
            _internalTarget.FarAlong(*this, h);
        return;
    }
    if (_state == eAPPROACH)
    {
        if (!_internalTarget.Fish())
            ChangeState(eAPPROACH, PondClass::Obj ? PondClass::Obj->Fish() : nullptr);
    }
    else if (_state == eFLEE)
        _internalTarget.MaybeWanderAhead(*this);
}

void PartnerFishClass::RemoteFrameUpdate(float inElapsedSeconds, int32_t inTick,
                                         const lib::utils::Vec2* inControlTarget, bool inForceFlow, float inTargetSpeed)
{
    // A spurned koi is switched off before it moves or woos, so its meter stays as it was.
    if (_spurned)
    {
        gameObject()->SetActive(false);
        return;
    }
    // With the last check at tick 1000 the next one runs at 1501 or later. A koi in eFLEE_STRAIGHT
    // is left out, so nothing here bends its course.
    if (_state != eFLEE_STRAIGHT && _lastObstacleCheck + OBSTACLE_CHECK_INTERVAL < inTick)
        CheckObstacles(inTick);

    const Vec2* target = inControlTarget ? inControlTarget : _internalTarget.Position();
    FishControlClass::RemoteFrameUpdate(inElapsedSeconds, inTick, target, inForceFlow, inTargetSpeed);
    Woo(inElapsedSeconds);
}

void PartnerFishClass::Woo(float inElapsedSeconds)
{
    PondClass* pond = PondClass::Obj;
    FullScreenCircularGaugeClass* gauge = pond ? pond->RingGauge() : nullptr;
    // The forced stop is tested ahead of _matingTriggered, so it also sends away a koi whose
    // mating has already been asked for.
    if (_forceStopWooingOrMating)
    {
        // The rate is one whole meter per second: with a target of 15, a frame of 0.1 seconds
        // takes off 1.5.
        _wooingMeterValue -= _wooingMeterTarget * inElapsedSeconds;
        if (gauge)
        {
            gauge->Value(_wooingMeterValue / _wooingMeterTarget);
            if (!gauge->Hiding())
                gauge->Hide(FullScreenCircularGaugeClass::GaugeType::WOOING);
        }
        // Changing state picks a new random point, so doing it on every frame would make the koi
        // keep turning.
        if (_state != eFLEE_STRAIGHT)
            ChangeState(eFLEE_STRAIGHT);
        return;
    }
    if (_matingTriggered || !pond)
        return;
    if (PlayerFishClass* player = pond->Fish())
    {
        WooThePlayerFish(inElapsedSeconds, *player);
        return;
    }
    // The first game: the parents mate once the second one has swum near the pond's centre.
    if (pond->IsMating() || pond->Egg() || pond->FishPartner() != this)
        return;
    // The parents start at 0.6 of the width, outside this middle zone: in a pond 1000 wide they
    // must come within about 333 of the centre on x.
    if (std::fabs(_p.x) < pond->Width() / 3.0f && std::fabs(_p.y) < pond->Height() / 3.0f)
    {
        _matingTriggered = true;
        pond->MateWithMe(this);
    }
}

void PartnerFishClass::WooThePlayerFish(float inElapsedSeconds, FishControlClass& inPlayerFish)
{
    // The pond is used without a test because Woo has already returned when there is none.
    PondClass* pond = PondClass::Obj;
    FullScreenCircularGaugeClass* gauge = pond->RingGauge();
    const float dx = inPlayerFish.x() - _p.x;
    const float dy = inPlayerFish.y() - _p.y;
    const float d2 = dx * dx + dy * dy;
    // k is 1 when the two koi touch, 0 at the edge of the range and negative beyond it. At 75
    // units it is 1 - 5625 / 22500 = 0.75, so 15 seconds' worth of meter takes 20 seconds to fill.
    const float k = 1.0f - d2 / WOOING_RANGE_SQUARED;
    const float T = _wooingMeterTarget;
    if (d2 > WOOING_RANGE_SQUARED)
    {
        // An empty meter has nothing to drain, so the closing music below plays once per drained
        // meter. For the drain, take a meter at 7.5 of 15 and 300 units of distance: k is -3, held
        // at -1, times 0.5 gives a loss of 0.5 per second. The 0.1 floor lets the meter reach zero
        // instead of shrinking ever more slowly.
        if (_wooingMeterValue <= 0.0f)
            return;
        // Drains faster the fuller the meter and the farther the koi.
        _wooingMeterValue += std::max(k, -1.0f) * std::max(_wooingMeterValue / T, 0.1f) * inElapsedSeconds;
        if (gauge)
            gauge->Value(_wooingMeterValue / T);
        // The gauge reads an empty meter as 0 once it has drained.
        if (_wooingMeterValue <= 0.0f)
        {
            if (gauge)
                gauge->Hide(FullScreenCircularGaugeClass::GaugeType::WOOING);
            PondClass::RemoveEggsListFullPanel();
            AudioClass::MusicPlay(AudioClass::WOOING_END);
        }
        return;
    }

    _wooingMeterValue += k * inElapsedSeconds;
    // The test for an active gauge keeps the opening music from starting again on every frame in
    // range.
    if (_wooingMeterValue > 0.0f && gauge && !gauge->isActiveAndEnabled())
    {
        gauge->Show(FullScreenCircularGaugeClass::GaugeType::WOOING);
        gauge->FollowCamera(true);
        AudioClass::MusicPlay(AudioClass::WOOING_START);
    }
    if (gauge)
        gauge->Value(_wooingMeterValue / T);
    if (_wooingMeterValue < T)
        return;

    if (gauge)
        gauge->Hide(FullScreenCircularGaugeClass::GaugeType::WOOING);
    PondClass::RemoveEggsListFullPanel();
    GameClass* game = GameClass::Obj;
    GeneticsClass* koi = inPlayerFish.Genetics();
    // This reads the pond's flag before it is cleared below, so the event is tracked at the first
    // mating at most, and then just for the koi with Fid 0.
    if (koi && koi->Fid() == 0 && pond->Fid0NeverSpurnedOrMated() && game && game->GameData())
        game->AnalyticsTrackFTUE("fid0_SpurnOrMate",
                                 static_cast<float>(game->ServerTimeNow() - game->GameData()->UserCreatedTime()));
    pond->Fid0NeverSpurnedOrMated(false);
    _matingTriggered = true;
    // The action and its delivery type are set before the communications handler runs, so both are
    // in place by then.
    if (koi && koi->Session())
    {
        koi->Session()->AddAction("MATE|" + std::to_string(koi->Fid()));
        koi->Session()->deliveryType(PondSessionClass::DeliveryType::Guaranteed);
    }
    if (game)
        game->CommunicationsTickHandler();
    pond->MateWithMe(this);
}

void PartnerFishClass::FrameUpdate(float inElapsedSeconds, int32_t inTick, bool inMouseButtonState,
                                   lib::utils::Vec2* inTap, PreyBaseClass* inTouchedPrey)
{
    // A koi that is switched off or has no parent transform skips the whole base update.
    if (isActiveAndEnabled() && transform()->parent())
        FishControlClass::FrameUpdate(inElapsedSeconds, inTick, inMouseButtonState, inTap, inTouchedPrey);
}

bool PartnerFishClass::CanEat(PreyBaseClass* inPrey) const
{
    if (!inPrey || inPrey->IsDead())
        return false;
    const float dx = inPrey->x() - _p.x;
    const float dy = inPrey->y() - _p.y;
    // The mouth size serves as a radius and is compared squared, which spares a square root. With
    // the fallback of 25, prey 24 units away is in reach (576 < 625) and prey at exactly 25 is
    // not.
    const float mouth = _genetics ? _genetics->MouthSize() : 25.0f;
    return dx * dx + dy * dy < mouth * mouth;
}

void PartnerFishClass::Eat(PreyBaseClass* inPrey)
{
    // Neither the base class's Eat nor an experience gain is called here: the prey is simply told
    // it was eaten.
    if (inPrey)
        inPrey->Eaten();
}
