/*
 * Drives the player's koi through a frame: it turns a tap into steering, applies plants and the
 * swim limit, lets the base class move the koi, then counts the boosts down. Boost time is held
 * twice, as whole seconds in the genetics and as a float here; Boost adds to both, and the frame
 * update carries the float's progress back. The glow setters own the link between a boost and its
 * effect, so a boost starts and ends through them. Initialise has to run first, because it creates
 * the effects and records the particle sizes that the setters use. Eating, levelling and the orbs
 * that travel with the koi are handled here too.
 */
#include "pond/PlayerFishClass.h"

#include "engine/Animation.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "foundation/Common.h"
#include "pond/ClickTapClass.h"
#include "pond/DamageFrameClass.h"
#include "pond/FishAnimationClass.h"
#include "pond/OrbClass.h"
#include "pond/PondClass.h"
#include "pond/PondContext.h"
#include "pond/PreyBaseClass.h"
#include "popups/infopanels/InfoPanelBoostAgilityAgainClass.h"
#include "popups/infopanels/InfoPanelBoostSpeedAgainClass.h"
#include "popups/infopanels/InfoPanelBuyAgilityBoostClass.h"
#include "popups/infopanels/InfoPanelBuySpeedBoostClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

using lib::utils::Common;

namespace
{
// The longest step a frame may count for: after a hitch of 0.5 seconds the koi moves, and its
// boosts run down, by 0.07.
constexpr float kMaxFrameSeconds = 0.07f;
// The same amount goes to the normal speed for a speed boost and to the turn rate for an agility
// boost.
constexpr float kBoostAddition = 5.0f;

void ShowObject(engine::SceneObject* inObject, bool inShown)
{
    if (inObject)
        inObject->SetActive(inShown);
}

GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

// The koi is within the share of the plant's half size, squared.
bool Within(const PondContext::Plant& inPlant, float inX, float inY, float inShare)
{
    // The share applies to the squared radius, not to the radius itself. A plant of size 100 with
    // share 0.55 gives 2500 * 0.55 = 1375, a reach of about 37 units and not 27.5.
    const float dx = inPlant.x - inX;
    const float dy = inPlant.y - inY;
    const float half = inPlant.size / 2.0f;
    return half * half * inShare > dx * dx + dy * dy;
}

int32_t ClampToInt32(int64_t inValue)
{
    // Clamping before the cast makes a value too large for 32 bits stop at the limit instead of
    // wrapping round to the other sign.
    return static_cast<int32_t>(
        std::clamp<int64_t>(inValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

void PlayerFishClass::Initialise(std::shared_ptr<GeneticsClass> inGenetics, float inX, float inY, float inAngle)
{
    if (PondClass::Obj)
        if (engine::Transform* holder = PondClass::Obj->GetHolder(PondClass::eHolder::PlayerFish))
            transform()->SetParent(holder, false);
    // The pointer is moved into the base class here, so the code below reads the genetics through
    // _genetics.
    FishControlClass::Initialise(std::move(inGenetics), inX, inY, inAngle);

    if (_animation && _animation->biteAnimObject)
        _biteAnimation = _animation->biteAnimObject->GetComponent<engine::Animation>();
    if (_animation && _animation->agilityParticle)
    {
        _agilityParticleSystem = TakeParticles(_animation->agilityParticle, "AgilityParticle");
        _agilityParticleSystem2 = TakeParticles(_animation->agilityParticle2, "AgilityParticle");
        if (_agilityParticleSystem)
        {
            // The authored values are taken before a boost restarts further down, since the glow
            // setters overwrite them on the particle system.
            _initialAgilityParticleSize = _agilityParticleSystem->startSizeMultiplier;
            _initialAgilityParticleEmitterRadius = _agilityParticleSystem->shapeRadius;
        }
    }
    if (_animation && _animation->speedParticle)
    {
        _speedGlowSystem = TakeParticles(_animation->speedGlow, "SpeedParticle");
        _speedParticleSystem = TakeParticles(_animation->speedParticle, "SpeedParticle");
        if (_speedGlowSystem)
            _initialSpeedGlowSize = _speedGlowSystem->startSizeMultiplier;
        if (_speedParticleSystem)
        {
            _initialSpeedParticleSize = _speedParticleSystem->startSizeMultiplier;
            _initialSpeedParticleEmitterRadius = _speedParticleSystem->shapeRadius;
        }
    }

    // The effects are made once and kept on a second call, because _effects is given raw pointers
    // to them.
    if (!_agilityEffect)
    {
        _agilityEffect = std::make_unique<PreyRawAttributesClass>();
        _agilityEffect->unique_id = UNIQUE_AGILIY_BOOST;
        _speedEffect = std::make_unique<PreyRawAttributesClass>();
        _speedEffect->unique_id = UNIQUE_SPEED_BOOST;
    }

    for (int32_t type = 0; type < BOOST_TYPE_COUNT; ++type)
        _boostSecondsInFloatArray[static_cast<std::size_t>(type)] =
            static_cast<float>(_genetics->GetBoostSeconds(type));
    // A boost with time left resumes by adding 0 seconds, which switches on its glow and effect
    // and leaves the time alone. This has to follow the loop that loads the seconds and the
    // creation of the effects.
    for (int32_t type = 0; type < BOOST_TYPE_COUNT; ++type)
        if (_boostSecondsInFloatArray[static_cast<std::size_t>(type)] > 0.0f)
            Boost(type, 0.0f);

    gameObject()->name("PlayerFish");
    _tapVector.Set(0.0f, 0.0f);
    _outsideMoveLimit = false;
}

engine::ParticleSystem* PlayerFishClass::TakeParticles(engine::SceneObject* inObject, const char* inTexture)
{
    // A missing object gives null, and callers test the result before they use it. _animation is
    // read without a test below, so it must be set before this is called.
    if (!inObject)
        return nullptr;
    using AssetBundles::AssetBundleManager;
    // The texture is replaced when its bundle is loaded; otherwise the particles keep the material
    // they came with.
    if (auto* renderer = inObject->GetComponent<engine::Renderer>())
        if (AssetBundleManager::IsAssetBundleVariantLoaded("qxassets"))
            renderer->material()->mainTexture(
                AssetBundleManager::LoadAssetVariant<engine::Texture>("qxassets", inTexture));
    inObject->SetActive(_animation->isActiveParticles);
    return inObject->GetComponent<engine::ParticleSystem>();
}

void PlayerFishClass::FrameUpdate(float inElapsedSeconds, int32_t inTick, bool inMouseButtonState,
                                  lib::utils::Vec2* inTap, PreyBaseClass* inTouchedPrey)
{
    _dragging = false;
    // Swimming upward replaces the whole normal frame: taps, plants, the swim limit and the boost
    // countdown all stand still meanwhile.
    if (_swimmingUpward)
    {
        FrameUpdateSwimmingUpward(inElapsedSeconds, inTick);
        return;
    }
    lib::utils::Vec2* steering = nullptr;
    if (inTap)
    {
        // The koi steers by a copy, so the caller's point is not what the base class receives and
        // it changes just in the tap step further down.
        _tapVector.Copy(*inTap);
        steering = &_tapVector;
    }

    int32_t plantsInside = 0;
    if (const PondContext* context = PondContext::Obj)
        for (int32_t i = 0, n = context->StingingPlantCount(); i < n; ++i)
        {
            if (Within(context->StingingPlant(i), x(), y(), 0.55f))
            {
                // Being inside a plant closes the eyes and triggers the damage frame whether or
                // not there is a tap; dragging also needs a tap.
                ++plantsInside;
                if (inTap)
                    _dragging = true;
            }
        }
    _eyesForcedClosed = plantsInside > 0;
    if (DamageFrameClass* frame = DamageFrameClass::Obj())
        frame->Triggered = plantsInside > 0;

    // Without a pond the limit is 0, but the test below asks for the pond as well, so the koi is
    // then never out of bounds.
    const float limit = PondClass::Obj ? static_cast<float>(PondClass::Obj->WorldMoveLimit()) : 0.0f;
    const float kx = x();
    const float ky = y();
    if (PondClass::Obj && kx * kx + ky * ky > limit * limit)
    {
        // The flag still holds the last frame's state here, so the sound plays on the frame the
        // koi crosses the limit and not while it stays outside.
        if (!_outsideMoveLimit)
            AudioClass::Play(GameClass::BoundarySounds[static_cast<std::size_t>(
                                 engine::Random::Range(0, static_cast<int>(GameClass::BoundarySounds.size())))],
                             0, 0, 1.0f, false);
        _outsideMoveLimit = true;
        // Steering to the point mirrored through the centre turns the koi back.
        _tapVector.Set(-kx, -ky);
        // This replaces the player's tap, so outside the limit the koi heads back whatever the
        // player points at.
        steering = &_tapVector;
    }
    else
        _outsideMoveLimit = false;

    // The position is read before the base class moves the koi, because the tap is shifted by the
    // distance covered.
    const engine::Vector3 before = transform()->localPosition();
    const float dt = std::min(inElapsedSeconds, kMaxFrameSeconds);
    FishControlClass::FrameUpdate(dt, inTick, inMouseButtonState, steering, inTouchedPrey);

    // The tap point takes three quarters of the koi's movement: if the koi moves 8 units along x,
    // the point moves 6, so the koi still gains on it. When prey was touched the point stays put.
    if (inTap && !inTouchedPrey)
    {
        const engine::Vector3 after = transform()->localPosition();
        inTap->Sum(0.75f * (after.x - before.x), 0.75f * (after.y - before.y));
        const float dx = inTap->x - after.x;
        const float dy = inTap->y - after.y;
        if (std::sqrt(dx * dx + dy * dy) < 20.0f && PondClass::Obj)
            if (ClickTapClass* marker = PondClass::Obj->ClickTap())
                marker->Hide();
    }

    // A koi with no effects has no reason to search the hiding plants. The share of 0.2 asks it to
    // come near the middle: about 22 units for a plant of size 100. One plant is enough, so the
    // search ends there.
    if (!_effects->Empty())
        if (PondContext* context = PondContext::Obj)
            for (int32_t i = 0, n = context->HidingPlantCount(); i < n; ++i)
            {
                if (Within(context->HidingPlant(i), x(), y(), 0.2f))
                {
                    context->DetachStickyPreyFrom(this);
                    break;
                }
            }

    for (int32_t type = 0; type < BOOST_TYPE_COUNT; ++type)
    {
        float& seconds = _boostSecondsInFloatArray[static_cast<std::size_t>(type)];
        if (seconds <= 0.0f)
            continue;
        // The genetics are changed just when the whole second differs. At 3.02 seconds both read
        // 3; after a step of 0.05 the float is 2.97, so the next frame finds 2 against 3 and adds
        // -1.
        const int64_t recorded = _genetics->GetBoostSeconds(type);
        const auto whole = static_cast<int64_t>(seconds);
        if (recorded != whole)
            _genetics->ModifyBoostSeconds(type, ClampToInt32(whole - recorded));
        // This step is at most 0.07, so a boost passes through a value between 0 and 1 on its way
        // down, and the recorded time is already 0 when it ends.
        seconds -= dt;
        if (seconds <= 0.0f)
        {
            // Setting the rest to exactly 0 makes the next frame skip this type, so its ending and
            // info panel come once.
            seconds = 0.0f;
            StopBoostEffectsAndAddInfoPanel(type);
        }
    }
}

void PlayerFishClass::FrameUpdateSwimmingUpward(float inElapsedSeconds, int32_t inTick)
{
    const engine::Vector3 local = transform()->localPosition();
    // The target lies so far above that the koi turns to face straight up. Its x and y are put
    // back after the update, so it swims on the spot.
    _tapVector.Set(local.x, local.y + 10000.0f);
    RemoteFrameUpdate(inElapsedSeconds, inTick, &_tapVector, false, -1.0f);
    SetXY(local.x, local.y);
}

bool PlayerFishClass::CanEat(PreyBaseClass* inPrey, const lib::utils::Vec2& inVectorToPrey)
{
    if (PondClass::Obj && PondClass::Obj->IsMating())
        return false;
    if (!inPrey || !inPrey->Edible() || inPrey->IsDead())
        return false;
    // The caller measures the vector; prey at exactly the mouth size still counts as in reach. The
    // prey itself has the last word below.
    if (inVectorToPrey.length() > _genetics->MouthSize())
        return false;
    return inPrey->CanBeEaten(this);
}

void PlayerFishClass::Eat(PreyBaseClass* inPrey)
{
    // inPrey must not be null. It is still read for its type and food points after Eaten(), so
    // that call has to leave the object alive until this method ends.
    FishControlClass::Eat(inPrey);
    inPrey->Eaten();
    PlayBiteAnimation();
    Common::OutputAppendText("\n EAT:" + std::to_string(inPrey->Type()) + "(" + std::to_string(inPrey->FoodPoints()) +
                                 "xp)",
                             Common::LOG_GAME);
    // The session is optional: without one the meal goes unrecorded there, but the koi still gains
    // its experience.
    if (const auto& session = _genetics->Session())
        session->Eat(inPrey->Type());
    if (inPrey->FoodPoints() != 0)
        _genetics->GainXp(inPrey->FoodPoints());
}

void PlayerFishClass::Boost(int32_t inAttribute, float inAdditionalSeconds)
{
    // The attribute is an index into the array of two boost times, so anything else has to be
    // turned away before it is used.
    if (inAttribute != GeneticsClass::eAgility && inAttribute != GeneticsClass::eSpeed)
    {
        GameClass::HandleError("PlayerFishClass::Boost unknown attribute " + std::to_string(inAttribute), true);
        return;
    }
    // Fractions are dropped, so 30.9 seconds add 30. The genetics and the float get the same whole
    // amount, which keeps the two in step.
    const int32_t whole = ClampToInt32(static_cast<int64_t>(inAdditionalSeconds));
    _genetics->ModifyBoostSeconds(inAttribute, whole);
    _boostSecondsInFloatArray[static_cast<std::size_t>(inAttribute)] += static_cast<float>(whole);
    if (inAttribute == GeneticsClass::eSpeed)
    {
        AudioClass::Play("Ondu_SFX_BonusSp", 0, 0, 1.0f, false);
        // The amount is set before the glow setter hands the effect to _effects. If the koi
        // already glows, that setter returns at once and the new boost just lengthens the running
        // one.
        _speedEffect->speed_normal_add = kBoostAddition;
        SpeedGlowing(true);
    }
    else
    {
        AudioClass::Play("Ondu_SFX_BonusAg", 0, 0, 1.0f, false);
        _agilityEffect->turn_rate_add = kBoostAddition;
        AgilityGlowing(true);
    }
}

void PlayerFishClass::SpeedGlowing(bool value)
{
    // Without this test a second boost would add the same effect twice, while its end would call
    // for one removal.
    if (value == _speedGlowing)
        return;
    _speedGlowing = value;
    if (_animation)
        _animation->TailGlow(value);
    if (value)
        _effects->AddEffect(_speedEffect.get());
    else
        _effects->RemoveEffect(_speedEffect.get());
    if (_animation && _animation->speedParticle)
    {
        if (value && _speedParticleSystem)
        {
            // Sizes are worked out from the authored ones, not the current ones, so repeated
            // boosts do not build up and a grown koi gets its new scale: an authored size of 2 at
            // level scale 1.5 gives 3.
            _speedParticleSystem->startSizeMultiplier = _levelScale * _initialSpeedParticleSize;
            _speedParticleSystem->shapeRadius = _levelScale * _initialSpeedParticleEmitterRadius;
        }
        if (value && _speedGlowSystem)
            _speedGlowSystem->startSizeMultiplier = _levelScale * _initialSpeedGlowSize;
        ShowObject(_animation->speedParticle, value);
        ShowObject(_animation->speedGlow, value);
    }
}

void PlayerFishClass::AgilityGlowing(bool value)
{
    if (value == _agilityGlowing)
        return;
    _agilityGlowing = value;
    if (_animation)
        _animation->FinGlow(value);
    // The effect is switched even when there is no animation or particle object, so the boost
    // works without its visuals.
    if (value)
        _effects->AddEffect(_agilityEffect.get());
    else
        _effects->RemoveEffect(_agilityEffect.get());
    if (_animation && _animation->agilityParticle)
    {
        if (value)
            for (engine::ParticleSystem* system : {_agilityParticleSystem, _agilityParticleSystem2})
                if (system)
                {
                    // A constant size, no longer the authored multiplier.
                    system->startSize = engine::MinMax(_levelScale * _initialAgilityParticleSize);
                    system->startSizeMultiplier = 1.0f;
                    system->shapeRadius = _levelScale * _initialAgilityParticleEmitterRadius;
                }
        ShowObject(_animation->agilityParticle, value);
        ShowObject(_animation->agilityParticle2, value);
    }
}

void PlayerFishClass::StopBoostEffectsAndAddInfoPanel(int32_t inBoostType)
{
    const GameDataClass* data = Data();
    InfoPanelControllerClass* panels = ScreenPondClass::Panels();
    if (inBoostType == GeneticsClass::eSpeed)
    {
        // The glow and its effect end before the panels are looked up, so the boost stops even
        // when there is no panel controller.
        SpeedGlowing(false);
        if (!panels)
            return;
        // With no game data or no speed boost left the player is offered a purchase; with at least
        // one left, another use.
        if (!data || data->BoostSpeed() < 1)
            panels->InitialiseUniqueInfoPanel<InfoPanelBuySpeedBoostClass>(3.0f);
        else
            panels->InitialiseUniqueInfoPanel<InfoPanelBoostSpeedAgainClass>(3.0f);
    }
    else
    {
        AgilityGlowing(false);
        if (!panels)
            return;
        if (!data || data->BoostAgility() < 1)
            panels->InitialiseUniqueInfoPanel<InfoPanelBuyAgilityBoostClass>(3.0f);
        else
            panels->InitialiseUniqueInfoPanel<InfoPanelBoostAgilityAgainClass>(3.0f);
    }
}

void PlayerFishClass::PlayBiteAnimation()
{
    if (!_animation || !_animation->biteAnimObject)
        return;
    engine::Transform* bite = _animation->biteAnimObject->transform();
    // The bite grows with the koi and sits ahead of it along the steering angle: at level scale 2
    // and angle 0 it is placed at (30, 0).
    bite->localScale({_levelScale, _levelScale, 1.0f});
    bite->localPosition(
        {15.0f * _levelScale * std::cos(_steerAngle), 15.0f * _levelScale * std::sin(_steerAngle), 1.0f});
    if (_biteAnimation)
    {
        // Stopping first lets a bite taken during the last one start the clip from the beginning.
        _biteAnimation->Stop();
        _biteAnimation->Play("Bite");
    }
}

void PlayerFishClass::LevelUp()
{
    const GameDataClass* data = Data();
    // Without game data or a current pond fish the level-up does nothing here, so no new session
    // starts.
    if (!data || !data->CurrentPondFish())
        return;
    _genetics->StartNewSession();
    // The koi is refreshed up to and including level 4; from level 5 on, just the new session
    // starts.
    if (_genetics->Level() <= 4)
        Refresh();
}

OrbClass* PlayerFishClass::AddOrb(const std::string& inOrbType, int32_t inOrbSubType, engine::SceneObject* inOrbSource,
                                  float inAppearenceDelay)
{
    if (!_orbs)
        _orbs = std::make_shared<OrbList>();
    // The orb is a child of the koi's transform, which is what carries it along.
    engine::SceneObject* object = engine::SceneObject::Create("Orb", transform());
    auto* orb = object->AddComponent<OrbClass>();
    // This method does not add the orb to the list: it hands the orb the shared list, the same one
    // the release and destroy steps walk through.
    orb->Initialise(inOrbType, inOrbSubType, inOrbSource, inAppearenceDelay, _orbs);
    return orb;
}

void PlayerFishClass::ReleaseGemOrbsToPortal(engine::SceneObject* inPortal, std::function<void()> inCallback)
{
    // On this early return the callback is not called, nor is it passed on when the list holds no
    // gem orb, so a caller cannot count on it.
    if (!_orbs || !inPortal)
        return;
    engine::Transform* portal = inPortal->transform();
    // The portal's own place when it has no holder.
    engine::SceneObject* holder = portal->parent() ? portal->parent()->gameObject() : inPortal;
    const engine::Vector3 p = portal->parent() ? portal->localPosition() : engine::Vector3{0, 0, 0};
    // A copy: an orb may leave the list while the others are sent.
    const OrbList orbs = *_orbs;
    // The walk runs from the back, so the callback goes with the last gem in the list.
    for (auto it = orbs.rbegin(); it != orbs.rend(); ++it)
    {
        if ((*it)->Type() != "gem")
            continue;
        (*it)->AccelerateToDestination(holder, p.x, p.y, 1.4f, std::move(inCallback));
        // A moved-from function has no defined content, so it is cleared explicitly and the later
        // gems get an empty callback.
        inCallback = nullptr;
    }
}

void PlayerFishClass::OnDestroy()
{
    if (!_orbs)
        return;
    // The copy keeps the walk valid if disposing of an orb takes it out of the shared list.
    const OrbList orbs = *_orbs;
    for (auto it = orbs.rbegin(); it != orbs.rend(); ++it)
        (*it)->dispose();
}
