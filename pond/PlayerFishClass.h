#pragma once
// The koi the player steers in the pond: kept inside the swim limit, held back and blinded by stinging
// plants, eating prey for experience, growing with its level and running its speed and agility boosts.

#include "pond/FishControlClass.h"
#include "pond/PreyRawAttributesClass.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GeneticsClass;
class OrbClass;
using OrbList = std::vector<OrbClass*>;
namespace engine
{
class Animation;
class ParticleSystem;
class SceneObject;
}  // namespace engine

class PlayerFishClass : public FishControlClass
{
public:
    static constexpr int32_t BOOST_TYPE_COUNT = 2;

    using FishControlClass::Initialise;

    void Initialise(std::shared_ptr<GeneticsClass> inGenetics, float inX, float inY, float inAngle) override;
    // The caller's tap point follows the koi a little; the marker hides when the koi arrives.
    void FrameUpdate(float inElapsedSeconds, int32_t inTick, bool inMouseButtonState, lib::utils::Vec2* inTap,
                     PreyBaseClass* inTouchedPrey) override;
    bool CanEat(PreyBaseClass* inPrey, const lib::utils::Vec2& inVectorToPrey);
    void Eat(PreyBaseClass* inPrey) override;
    // Attribute 0 agility, 1 speed; the seconds add to the koi's boost time.
    void Boost(int32_t inAttribute, float inAdditionalSeconds);
    bool AgilityGlowing() const { return _agilityGlowing; }
    void AgilityGlowing(bool value);
    bool SpeedGlowing() const { return _speedGlowing; }
    void SpeedGlowing(bool value);
    void PlayBiteAnimation();
    void LevelUp();
    void SwimUpward() { _swimmingUpward = true; }
    void StopSwimmingUpward() { _swimmingUpward = false; }

    // An orb that travels with the koi, circling it with its other orbs.
    OrbClass* AddOrb(const std::string& inOrbType, int32_t inOrbSubType, engine::SceneObject* inOrbSource,
                     float inAppearenceDelay);
    // The gem orbs fly into the portal; the first one sent carries the callback.
    void ReleaseGemOrbsToPortal(engine::SceneObject* inPortal, std::function<void()> inCallback);
    const std::shared_ptr<OrbList>& Orbs() const { return _orbs; }
    void OnDestroy() override;

    float BoostSecondsLeft(int32_t inType) const { return _boostSecondsInFloatArray[static_cast<std::size_t>(inType)]; }
    bool OutsideMoveLimit() const { return _outsideMoveLimit; }
    bool EyesForcedClosed() const { return _eyesForcedClosed; }
    bool Dragging() const { return _dragging; }
    const lib::utils::Vec2& TapVector() const { return _tapVector; }

private:
    void FrameUpdateSwimmingUpward(float inElapsedSeconds, int32_t inTick);
    void StopBoostEffectsAndAddInfoPanel(int32_t inBoostType);
    // The boost particles take their texture and their authored sizes are kept.
    engine::ParticleSystem* TakeParticles(engine::SceneObject* inObject, const char* inTexture);

    lib::utils::Vec2 _tapVector;
    bool _speedGlowing = false;
    bool _agilityGlowing = false;
    bool _outsideMoveLimit = false;
    bool _swimmingUpward = false;
    engine::Animation* _biteAnimation = nullptr;
    engine::ParticleSystem* _speedParticleSystem = nullptr;
    engine::ParticleSystem* _agilityParticleSystem = nullptr;
    engine::ParticleSystem* _agilityParticleSystem2 = nullptr;
    engine::ParticleSystem* _speedGlowSystem = nullptr;
    float _initialSpeedGlowSize = 1.0f;
    float _initialSpeedParticleSize = 1.0f;
    float _initialAgilityParticleSize = 1.0f;
    float _initialSpeedParticleEmitterRadius = 0.0f;
    float _initialAgilityParticleEmitterRadius = 0.0f;
    std::array<float, BOOST_TYPE_COUNT> _boostSecondsInFloatArray{};
    std::unique_ptr<PreyRawAttributesClass> _speedEffect;
    std::unique_ptr<PreyRawAttributesClass> _agilityEffect;
    std::shared_ptr<OrbList> _orbs;
};
