/*
 * Drives an egg in the pond: its wobble, its centre picture, the hatching countdown and its fades.
 * An egg is obtained from MakeForScene, set up by Initialise and then placed by LaunchNewEgg,
 * which reads the mode that Initialise stored. After that FrameUpdate moves the blob and,
 * depending on the mode, either advances the hatch clock or shows the incubation progress. The
 * hatch clock ends in a call to the pond or in a retry alert that pauses the pond. Fades run as
 * routines beside the frame update.
 */
#include "pond/EggClass.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/Common.h"
#include "pond/PondClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/EggDataClass.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>
#include <vector>

using lib::utils::Common;

namespace
{
constexpr float kHalfPi = 1.5707964f;

float ClampedFrameSeconds()
{
    return std::min(engine::Time::deltaTime(), engine::Time::maximumDeltaTime());
}

// 2 to 4 seconds.
float BreathSeconds()
{
    return 2.0f * engine::Random::value() + 2.0f;
}
}  // namespace

// Returns null without an instantiator, a scene object or an EggClass component on it, so callers
// must test the result.
EggClass* EggClass::MakeForScene()
{
    engine::SceneObject* object = TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeEggForScene() : nullptr;
    return object ? object->GetComponent<EggClass>() : nullptr;
}

void EggClass::Initialise(std::shared_ptr<EggDataClass> inEggData, EggMode inEggMode)
{
    using AssetBundles::AssetBundleManager;
    // Each sprite is loaded only while its pointer is empty, so a repeated Initialise keeps the
    // pictures it has.
    if (!_eggCenterNormal)
        _eggCenterNormal = AssetBundleManager::LoadSprite("qxpond", "SymbolEggCenterNormal0000", true);
    if (!_eggCenterGlow)
        _eggCenterGlow = AssetBundleManager::LoadSprite("qxpond", "SymbolEggCenterGlow0000", true);
    if (!_eggCenterHatch)
        _eggCenterHatch = AssetBundleManager::LoadSprite("qxpond", "SymbolEggCenterHatch0000", true);

    _eggData = std::move(inEggData);
    _eggMode = inEggMode;
    _eggCenterStatus = 0;
    UpdateEggCenterStatus(0.0f);

    // With durations of zero, the first Breathe call takes its end-of-phase branch at once: it
    // settles the blob at scale 1 and offset 0, then draws real targets.
    _targetX = _targetY = _sourceX = _sourceY = 1.0f;
    _pTargetX = _pTargetY = _pSourceX = _pSourceY = 0.0f;
    _elapsed = _duration = _pElapsed = _pDuration = 0.0f;
    if (Blob)
    {
        _blob = Blob->GetComponent<EasyBehaviour>();
        if (!_blob)
            _blob = Blob->AddComponent<EasyBehaviour>();
        _blob->rotationRadians(engine::Random::Range(0.0f, kHalfPi));
    }
    // The egg starts invisible and stays so until the FadeIn started by LaunchNewEgg. This must
    // follow the _blob lookup, since alpha passes the value on to the blob.
    alpha(0.0f);
}

int32_t EggClass::Id() const
{
    // 0 stands for an egg without data.
    return _eggData ? _eggData->Egid() : 0;
}

float EggClass::alpha()
{
    return EasyBehaviour::alpha();
}

void EggClass::alpha(float value)
{
    EasyBehaviour::alpha(value);
    if (_blob)
        _blob->alpha(value);
}

// Picks the picture from a factor where 1 is complete: 0.5 gives normal, 0.8 glow, 0.95 and above
// hatch. The sprite is replaced only when the status changes, so calling this every frame is
// cheap.
void EggClass::UpdateEggCenterStatus(float inCompletionFactor)
{
    int32_t status = EGG_CENTER_STATUS_NORMAL;
    const std::shared_ptr<engine::Sprite>* picture = &_eggCenterNormal;
    if (inCompletionFactor >= 0.95f)
    {
        status = EGG_CENTER_STATUS_HATCH;
        picture = &_eggCenterHatch;
    }
    else if (inCompletionFactor >= 0.75f)
    {
        status = EGG_CENTER_STATUS_GLOW;
        picture = &_eggCenterGlow;
    }
    if (status == _eggCenterStatus)
        return;
    _eggCenterStatus = status;
    SourceSprite(*picture);
}

// The result is not capped and passes 1 once the time is up. The duration depends on whether the
// pond has a player fish at the moment of the call.
float EggClass::HatchingAnimationCompleteFactor() const
{
    const bool noPlayerFish = !PondClass::Obj || !PondClass::Obj->Fish();
    return _eggToFishAnimationTime / (noPlayerFish ? INTRO_HATCH_SECONDS : HATCH_SECONDS);
}

void EggClass::FrameUpdate()
{
    if (!isActiveAndEnabled())
        return;
    Breathe(ClampedFrameSeconds());
    switch (_eggMode)
    {
    case EggMode::GAME_INTRO_SEQUENCE:
    case EggMode::HATCH_TO_FISH:
        // The smaller delta lets slowed time slow the hatching, while sped-up time can't hasten
        // it: at double speed, 0.016 real and 0.032 scaled seconds add 0.016.
        EggToFishModeFrameUpdate(std::min(engine::Time::unscaledDeltaTime(), engine::Time::deltaTime()));
        break;
    case EggMode::INCUBATING:
        UpdateEggCenterStatus(_eggData ? _eggData->PercentageOfIncubationComplete() : 0.0f);
        break;
    case EggMode::UI:
        break;
    }
}

// Scale and offset run as two independent phases with their own clocks, so their rhythms drift
// apart. When a phase ends, the blob is set exactly on its target, which becomes the next source,
// so there is no jump.
void EggClass::Breathe(float inElapsedSeconds)
{
    if (!_blob)
        return;
    using T = Common::Transitions;
    _elapsed += inElapsedSeconds;
    if (_duration <= _elapsed)
    {
        _blob->scaleX(_targetX);
        _blob->scaleY(_targetY);
        _sourceX = _blob->scaleX();
        _sourceY = _blob->scaleY();
        _targetX = engine::Random::Range(0.89f, 1.11f);
        // The blob widens as it flattens.
        _targetY = 2.0f - _targetX;
        _elapsed = 0.0f;
        _duration = BreathSeconds();
    }
    else
    {
        _blob->scaleX(Common::Transition(_elapsed, _sourceX, _targetX, _duration, T::EASE_IN_OUT));
        _blob->scaleY(Common::Transition(_elapsed, _sourceY, _targetY, _duration, T::EASE_IN_OUT));
    }

    _pElapsed += inElapsedSeconds;
    if (_pDuration <= _pElapsed)
    {
        _blob->SetXY(_pTargetX, _pTargetY);
        _pSourceX = _blob->x();
        _pSourceY = _blob->y();
        _pTargetX = engine::Random::Range(-0.03f, 0.03f);
        _pTargetY = engine::Random::Range(-0.03f, 0.03f);
        _pElapsed = 0.0f;
        _pDuration = BreathSeconds();
    }
    else
        _blob->SetXY(Common::Transition(_pElapsed, _pSourceX, _pTargetX, _pDuration, T::EASE_IN_OUT),
                     Common::Transition(_pElapsed, _pSourceY, _pTargetY, _pDuration, T::EASE_IN_OUT));
}

// Past factor 1 the egg either completes once, guarded by _hatchRequestPrepared, or, lacking
// genetics outside the intro, raises the retry alert.
void EggClass::EggToFishModeFrameUpdate(float inElapsedSeconds)
{
    if (!PondClass::Paused())
        _eggToFishAnimationTime += inElapsedSeconds;
    const float f = HatchingAnimationCompleteFactor();
    UpdateEggCenterStatus(f);
    if (f < 1.0f || _hatchRequestPrepared)
        return;
    // The first game's egg needs no record from the server; it asks once, as every egg does.
    if (_pendingHatchlingsGenetics || _eggMode == EggMode::GAME_INTRO_SEQUENCE)
    {
        _hatchRequestPrepared = true;
        if (PondClass* pond = PondClass::Obj)
            pond->CompleteEggToFishSequence();
        return;
    }
    // Without this the alert would be raised again every frame while the player decides.
    if (_requestingRetry)
        return;
    PondClass::Paused(true);
    _requestingRetry = true;
    using lib::locale::Loc;
    std::vector<ButtonSpecifier> buttons;
    // The button holds a Ref and tests it when pressed, because the egg may be gone by then.
    buttons.emplace_back(
        Loc::T("Retry", "IDS_RETRY"),
        [self = engine::Ref<EggClass>(this)]()
        {
            if (EggClass* egg = self.get())
                egg->RetryEggHatchHandler();
        },
        false, nullptr);
    AlertManager::ShowAlert(Loc::T("Cannot connect to game server. Please check your internet connection and retry.",
                                   "IDS_CONNECTION_RETRY"),
                            Loc::T("Connection failed", "IDS_CONNECTION_FAILED"), AlertClass::Type::ALERT_INFO,
                            std::move(buttons), nullptr, true);
}

// Restarts the whole animation from zero; the genetics are looked at again when the factor next
// reaches 1.
void EggClass::RetryEggHatchHandler()
{
    PondClass::Paused(false);
    _eggToFishAnimationTime = 0.0f;
    _requestingRetry = false;
}

void EggClass::LaunchNewEgg(PondClass* inPond, FishControlClass* inParent1, FishControlClass* inParent2)
{
    if (!inPond)
        return;
    if (engine::Transform* holder = inPond->GetHolder(PondClass::eHolder::OtherFish))
        transform()->SetParent(holder, false);
    z(1.0f);
    inPond->Egg(this);
    const lib::utils::Vec2& target = inPond->PondCameraTarget();
    // Only an egg with both parents sits on the camera target; otherwise a target y of 100 puts it
    // at 80.
    const float lowered = inParent1 && inParent2 ? 0.0f : 20.0f;
    SetXY(target.x, target.y - lowered);
    if (_eggMode == EggMode::GAME_INTRO_SEQUENCE || _eggMode == EggMode::HATCH_TO_FISH)
        if (FullScreenCircularGaugeClass* gauge = inPond->RingGauge())
        {
            gauge->Value(0.0f);
            gauge->Show(FullScreenCircularGaugeClass::GaugeType::HATCHING);
            // The ring stays at the egg's position instead of moving with the camera.
            gauge->FollowCamera(false);
            gauge->SetXY(x(), y());
        }
    StartRoutine(FadeIn());
}

engine::Routine EggClass::FadeIn()
{
    const float start = engine::Time::time();
    for (;;)
    {
        co_await engine::NextFrame{};
        const float passed = engine::Time::time() - start;
        alpha(std::min(passed / FADE_SECONDS, 1.0f));
        if (passed >= FADE_SECONDS)
            co_return;
    }
}

void EggClass::FadeToDestroy()
{
    StartRoutine(FadeOut());
}

// Counts down from full opacity whatever the current alpha, then detaches and destroys the egg's
// own object, so nobody should keep a plain pointer to it after FadeToDestroy.
engine::Routine EggClass::FadeOut()
{
    const float start = engine::Time::time();
    for (;;)
    {
        co_await engine::NextFrame{};
        const float passed = engine::Time::time() - start;
        alpha(std::max(1.0f - passed / FADE_SECONDS, 0.0f));
        if (passed >= FADE_SECONDS)
            break;
    }
    transform()->SetParent(nullptr, false);
    engine::Destroy(gameObject());
}
