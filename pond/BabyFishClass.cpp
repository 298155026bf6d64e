#include "pond/BabyFishClass.h"

#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "pond/PartnerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PreyBaseClass.h"
#include "popups/PopupRewardsClass.h"
#include "shell/GameClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"

#include <cmath>
#include <limits>
#include <string>

using lib::utils::Vec2;

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kFarAway = 999999.0f;
constexpr float kKeepHeading = std::numeric_limits<float>::max();
}  // namespace

void BabyFishClass::Initialise(std::shared_ptr<GeneticsClass> inGenetics, float inX, float inY, float inAngle)
{
    if (PondClass* pond = PondClass::Obj)
        if (engine::Transform* holder = pond->GetHolder(PondClass::eHolder::OtherFish))
            transform()->SetParent(holder, false);
    FishControlClass::Initialise(std::move(inGenetics), inX, inY, inAngle);
    gameObject()->name("BabyFish_" + std::to_string(engine::Random::value()));
    Refresh();
    _internalTargetVector.Set(0.0f, 0.0f);
    x(inX);
    y(inY);
}

void BabyFishClass::SetShowCollectionEvent(int32_t inEventType)
{
    _showCollectionEvent = inEventType;
    _showCollectionEventCountdown = SHOW_COLLECTION_EVENT_TIME;
}

void BabyFishClass::ChangeState(uint32_t inNewState)
{
    if (inNewState == eWANDER)
    {
        _targetPoint.Set(0.0f, 10000.0f).rotate(engine::Random::Range(0.0f, kTwoPi));
        _targetKind = TargetKind::Point;
    }
    else
        _targetKind = TargetKind::None;
    _state = inNewState;
}

void BabyFishClass::ChangeState(uint32_t inNewState, FishControlClass* inTarget)
{
    if (!inTarget)
    {
        ChangeState(inNewState);
        return;
    }
    _targetFish = inTarget;
    _targetKind = TargetKind::Fish;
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
    const PondClass* pond = PondClass::Obj;
    const float limit = static_cast<float>((pond ? pond->WorldMoveLimit() : PondClass::WORLD_RADII[0]) - 200);
    _lastObstacleCheck = inTick;
    const float h = AvoidObstacles(_p.x, _p.y, _steerAngle, StingingPlantCentres(), limit);
    if (h != kKeepHeading)
    {
        // Past the plant first, even when that means leaving the player's koi for a while.
        const float px = _p.x + kFarAway * std::cos(h);
        const float py = _p.y + kFarAway * std::sin(h);
        if (_targetKind == TargetKind::Point)
            _targetPoint.Set(px, py);
        else
        {
            _internalTargetVector.Set(px, py);
            _targetPoint.Copy(_internalTargetVector);
            _targetKind = TargetKind::Point;
        }
        return;
    }
    if (_state == eAPPROACH)
    {
        if (_targetKind != TargetKind::Fish)
            ChangeState(eAPPROACH, pond ? pond->Fish() : nullptr);
    }
    else if (_state == eWANDER && engine::Random::value() < 0.25f)
    {
        const float phi = _steerAngle + (engine::Random::value() - 0.5f) * kPi;
        _internalTargetVector.Set(_p.x + kFarAway * std::cos(phi), _p.y + kFarAway * std::sin(phi));
        _targetPoint.Copy(_internalTargetVector);
        _targetKind = TargetKind::Point;
    }
}

void BabyFishClass::RemoteFrameUpdate(float inElapsedSeconds, int32_t inTick, const lib::utils::Vec2* inControlTarget,
                                      bool, float)
{
    AnnounceCollectionEvent(inElapsedSeconds);
    if (_lastObstacleCheck + OBSTACLE_CHECK_INTERVAL < inTick)
        CheckObstacles(inTick);
    const Vec2* target = inControlTarget;
    if (!target)
    {
        if (const FishControlClass* fish = TargetFish())
            target = &fish->Position();
        else
            target = TargetPoint();
    }
    FishControlClass::RemoteFrameUpdate(inElapsedSeconds, inTick, target, false, -1.0f);
}

bool BabyFishClass::CanEat(PreyBaseClass* inPrey)
{
    if (!inPrey || inPrey->IsDead())
        return false;
    _tempVec.Set(inPrey->x() - _p.x, inPrey->y() - _p.y);
    return _tempVec.length() < _genetics->MouthSize();
}

void BabyFishClass::Eat(PreyBaseClass* inPrey)
{
    if (inPrey)
        inPrey->Eaten();
}
