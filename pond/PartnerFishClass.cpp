#include "pond/PartnerFishClass.h"

#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "foundation/Common.h"
#include "pond/PondClass.h"
#include "pond/PondContext.h"
#include "pond/PreyBaseClass.h"
#include "popups/infopanels/InfoPanelEggsListFullClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using lib::utils::Common;
using lib::utils::Vec2;

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kFarAway = 999999.0f;
constexpr float kKeepHeading = std::numeric_limits<float>::max();

void RemoveEggsListFullPanel()
{
    if (ScreenPondClass::Obj)
        ScreenPondClass::Obj->InfoPanelController().RemoveUniqueInfoPanel<InfoPanelEggsListFullClass>();
}
}  // namespace

const std::vector<engine::Vector2>& StingingPlantCentres()
{
    static std::vector<engine::Vector2> centres;
    centres.clear();
    if (const PondContext* context = PondContext::Obj)
        for (int32_t i = 0; i < context->StingingPlantCount(); ++i)
        {
            const PondContext::Plant plant = context->StingingPlant(i);
            centres.push_back({plant.x, plant.y});
        }
    return centres;
}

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
    if (!player)
        x = 0.6f * w * (inTriggerFid == FIRST_PARENT_1 ? 1.0f : -1.0f);
    else
    {
        const float signX = engine::Random::value() < 0.5f ? -1.0f : 1.0f;
        const float signY = engine::Random::value() < 0.5f ? -1.0f : 1.0f;
        x = player->x() + 1.5f * w * signX;
        y = player->y() + 1.5f * h * signY;
    }

    _internalTargetVector.Set(0.0f, 0.0f);
    if (!inGenetics)
        inGenetics = GeneticsClass::MakeFake();
    // A partner is at least level 10, so it swims at full size.
    inGenetics->GainXp(GeneticsClass::MinXpFromLevel(10) + 1);
    FishControlClass::Initialise(std::move(inGenetics), x, y, inAngle);
    z(inTriggerFid == FIRST_PARENT_2 ? -22.0f : -20.0f);
}

void PartnerFishClass::SetFarTarget()
{
    _targetPoint.Set(0.0f, 10000.0f).rotate(engine::Random::Range(0.0f, kTwoPi));
    _targetKind = TargetKind::Point;
}

void PartnerFishClass::ChangeState(uint32_t inNewState)
{
    if (inNewState == eFLEE || inNewState == eFLEE_STRAIGHT)
        SetFarTarget();
    else
        _targetKind = TargetKind::None;
    _state = inNewState;
}

void PartnerFishClass::ChangeState(uint32_t inNewState, FishControlClass* inTarget)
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

void PartnerFishClass::CheckObstacles(int32_t inTick)
{
    const PondClass* pond = PondClass::Obj;
    const float limit = static_cast<float>((pond ? pond->WorldMoveLimit() : PondClass::WORLD_RADII[0]) - 200);
    _lastObstacleCheck = inTick;
    const float h = AvoidObstacles(_p.x, _p.y, _steerAngle, StingingPlantCentres(), limit);
    if (h != kKeepHeading)
    {
        if (_targetKind == TargetKind::Point)
            _targetPoint.Set(_p.x + kFarAway * std::cos(h), _p.y + kFarAway * std::sin(h));
        return;
    }
    if (_state == eAPPROACH)
    {
        if (_targetKind != TargetKind::Fish)
            ChangeState(eAPPROACH, pond ? pond->Fish() : nullptr);
    }
    else if (_state == eFLEE && engine::Random::value() < 0.25f)
    {
        const float phi = _steerAngle + (engine::Random::value() - 0.5f) * kPi;
        _internalTargetVector.Set(_p.x + kFarAway * std::cos(phi), _p.y + kFarAway * std::sin(phi));
        _targetPoint.Copy(_internalTargetVector);
        _targetKind = TargetKind::Point;
    }
}

void PartnerFishClass::RemoteFrameUpdate(float inElapsedSeconds, int32_t inTick,
                                         const lib::utils::Vec2* inControlTarget, bool inForceFlow, float inTargetSpeed)
{
    if (_spurned)
    {
        gameObject()->SetActive(false);
        return;
    }
    if (_state != eFLEE_STRAIGHT && _lastObstacleCheck + OBSTACLE_CHECK_INTERVAL < inTick)
        CheckObstacles(inTick);

    const Vec2* target = inControlTarget;
    if (!target)
    {
        if (const FishControlClass* fish = TargetFish())
            target = &fish->Position();
        else
            target = TargetPoint();
    }
    FishControlClass::RemoteFrameUpdate(inElapsedSeconds, inTick, target, inForceFlow, inTargetSpeed);
    Woo(inElapsedSeconds);
}

void PartnerFishClass::Woo(float inElapsedSeconds)
{
    PondClass* pond = PondClass::Obj;
    if (_forceStopWooingOrMating)
    {
        _wooingMeterValue -= _wooingMeterTarget * inElapsedSeconds;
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
    if (std::fabs(_p.x) < pond->Width() / 3.0f && std::fabs(_p.y) < pond->Height() / 3.0f)
    {
        _matingTriggered = true;
        pond->MateWithMe(this);
    }
}

void PartnerFishClass::WooThePlayerFish(float inElapsedSeconds, FishControlClass& inPlayerFish)
{
    PondClass* pond = PondClass::Obj;
    const float dx = inPlayerFish.x() - _p.x;
    const float dy = inPlayerFish.y() - _p.y;
    const float d2 = dx * dx + dy * dy;
    const float k = 1.0f - d2 / WOOING_RANGE_SQUARED;
    const float T = _wooingMeterTarget;
    if (d2 > WOOING_RANGE_SQUARED)
    {
        if (_wooingMeterValue <= 0.0f)
            return;
        // Drains faster the fuller the meter and the farther the koi.
        _wooingMeterValue += std::max(k, -1.0f) * std::max(_wooingMeterValue / T, 0.1f) * inElapsedSeconds;
        if (_wooingMeterValue <= 0.0f)
        {
            RemoveEggsListFullPanel();
            AudioClass::MusicPlay(AudioClass::WOOING_END);
        }
        return;
    }

    _wooingMeterValue += k * inElapsedSeconds;
    if (_wooingMeterValue < T)
        return;

    RemoveEggsListFullPanel();
    GameClass* game = GameClass::Obj;
    GeneticsClass* koi = inPlayerFish.Genetics();
    if (koi && koi->Fid() == 0 && pond->Fid0NeverSpurnedOrMated() && game && game->GameData())
        game->AnalyticsTrackFTUE("fid0_SpurnOrMate",
                                 static_cast<float>(game->ServerTimeNow() - game->GameData()->UserCreatedTime()));
    pond->Fid0NeverSpurnedOrMated(false);
    _matingTriggered = true;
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
    if (isActiveAndEnabled() && transform()->parent())
        FishControlClass::FrameUpdate(inElapsedSeconds, inTick, inMouseButtonState, inTap, inTouchedPrey);
}

bool PartnerFishClass::CanEat(PreyBaseClass* inPrey) const
{
    if (!inPrey || inPrey->IsDead())
        return false;
    const float dx = inPrey->x() - _p.x;
    const float dy = inPrey->y() - _p.y;
    const float mouth = _genetics ? _genetics->MouthSize() : 25.0f;
    return dx * dx + dy * dy < mouth * mouth;
}

void PartnerFishClass::Eat(PreyBaseClass* inPrey)
{
    if (inPrey)
        inPrey->Eaten();
}
