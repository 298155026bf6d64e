/*
 * Steers a young koi by choosing a swim target and leaving the movement itself to
 * FishControlClass. RemoteFrameUpdate drives it: it counts down a pending collection announcement,
 * now and then lets CheckObstacles adjust _internalTarget, then passes a target to the base class.
 * _state says whether the koi wanders or approaches another fish, and ChangeState sets it together
 * with the target. Initialise has to come first, since announcing and eating read _genetics.
 */
#include "pond/BabyFishClass.h"

#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "pond/PondClass.h"
#include "pond/PreyBaseClass.h"
#include "popups/PopupRewardsClass.h"
#include "shell/GameClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"

#include <string>

using lib::utils::Vec2;

void BabyFishClass::Initialise(std::shared_ptr<GeneticsClass> inGenetics, float inX, float inY, float inAngle)
{
    // Without a pond or its holder, the koi simply keeps the parent it has.
    if (PondClass* pond = PondClass::Obj)
        if (engine::Transform* holder = pond->GetHolder(PondClass::eHolder::OtherFish))
            transform()->SetParent(holder, false);
    FishControlClass::Initialise(std::move(inGenetics), inX, inY, inAngle);
    gameObject()->name("BabyFish_" + std::to_string(engine::Random::value()));
    Refresh();
    x(inX);
    y(inY);
}

void BabyFishClass::SetShowCollectionEvent(int32_t inEventType)
{
    // A second call replaces an event still waiting and restarts the countdown; type 0 means
    // nothing is pending.
    _showCollectionEvent = inEventType;
    _showCollectionEventCountdown = SHOW_COLLECTION_EVENT_TIME;
}

void BabyFishClass::ChangeState(uint32_t inNewState)
{
    if (inNewState == eWANDER)
        _internalTarget.FarPointInRandomDirection();
    else
        _internalTarget.Clear();
    _state = inNewState;
}

void BabyFishClass::ChangeState(uint32_t inNewState, FishControlClass* inTarget)
{
    // With no fish to follow, the plain overload clears the old target, or picks a random far
    // point when wandering.
    if (!inTarget)
    {
        ChangeState(inNewState);
        return;
    }
    _internalTarget.Follow(inTarget);
    _state = inNewState;
}

void BabyFishClass::AnnounceCollectionEvent(float inElapsedSeconds)
{
    if (_showCollectionEvent == 0)
        return;
    _showCollectionEventCountdown -= inElapsedSeconds;
    if (_showCollectionEventCountdown >= 0.0f)
        return;
    const int32_t type = _showCollectionEvent;
    // Cleared before the calls below, so each event is announced once.
    _showCollectionEvent = 0;
    const GeneticsClass& koi = *_genetics;
    if (GameClass* game = GameClass::Obj)
        game->DisplayFishCollectionEvent(type, koi.SkinPatternIndex(), koi.ColourSpotIndex(), koi.ColourBaseIndex());
    if (type == GameDataClass::COLLECTION_PATTERN_COMMON_COMPLETE ||
        type == GameDataClass::COLLECTION_PATTERN_RARE_COMPLETE)
        PopupRewardsClass::ShowPopupRewardsForCollectionCompletion(false, koi.SkinPatternIndex(),
                                                                   GeneticsClass::IsRareColour(koi.ColourSpotIndex()));
}

void BabyFishClass::CheckObstacles(int32_t inTick)
{
    _lastObstacleCheck = inTick;
    const float h = SwimTargetClass::AvoidStingingPlants(*this);
    if (h != SwimTargetClass::KEEP_HEADING)
    {
        // Past the plant first, even when that means leaving the player's koi for a while.
        _internalTarget.FarAlong(*this, h);
        // _state is left alone, so a koi that was approaching looks for the pond's fish again at a
        // later check if its target no longer holds one.
        return;
    }
    if (_state == eAPPROACH)
    {
        if (!_internalTarget.Fish())
            ChangeState(eAPPROACH, PondClass::Obj ? PondClass::Obj->Fish() : nullptr);
    }
    else if (_state == eWANDER)
        _internalTarget.MaybeWanderAhead(*this);
}

void BabyFishClass::RemoteFrameUpdate(float inElapsedSeconds, int32_t inTick, const lib::utils::Vec2* inControlTarget,
                                      bool, float)
{
    AnnounceCollectionEvent(inElapsedSeconds);
    // After a check at tick 1000 the next comes at 1501 or later. The initial -1 lets the first
    // one run from tick 500.
    if (_lastObstacleCheck + OBSTACLE_CHECK_INTERVAL < inTick)
        CheckObstacles(inTick);
    // Read after the check, so a detour takes effect in this same frame. A control target from the
    // caller overrides it.
    const Vec2* target = inControlTarget ? inControlTarget : _internalTarget.Position();
    FishControlClass::RemoteFrameUpdate(inElapsedSeconds, inTick, target, false, -1.0f);
}

bool BabyFishClass::CanEat(PreyBaseClass* inPrey)
{
    if (!inPrey || inPrey->IsDead())
        return false;
    _tempVec.Set(inPrey->x() - _p.x, inPrey->y() - _p.y);
    // The distance must be strictly smaller: prey 3 across and 4 down is 5 away, and a mouth size
    // of 5 does not reach it.
    return _tempVec.length() < _genetics->MouthSize();
}

void BabyFishClass::Eat(PreyBaseClass* inPrey)
{
    // Neither range nor death is tested here; CanEat answers both.
    if (inPrey)
        inPrey->Eaten();
}
