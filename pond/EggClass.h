#pragma once
// The one view of an egg: its shell with a centre symbol that follows the egg's progress and a soft
// blob that breathes under it. In the pond it also runs the hatching, shown on the ring gauge, after
// which the pond turns the egg into a koi once the server has sent the hatchling.

#include "engine/Drawing.h"
#include "engine/Routine.h"
#include "foundation/EasyBehaviour.h"

#include <cstdint>
#include <memory>

class EggDataClass;
class FishControlClass;
class GeneticsClass;
class PondClass;

class EggClass : public EasyBehaviour
{
public:
    enum class EggMode : int32_t
    {
        UI = 0,
        GAME_INTRO_SEQUENCE = 1,
        HATCH_TO_FISH = 2,
        INCUBATING = 3,
    };

    static constexpr float IN_POND_EGG_SCALE = 0.58f;
    static constexpr int32_t EGG_CENTER_STATUS_NORMAL = 1;
    static constexpr int32_t EGG_CENTER_STATUS_GLOW = 2;
    static constexpr int32_t EGG_CENTER_STATUS_HATCH = 3;
    static constexpr float HATCH_SECONDS = 8.0f;
    // Without a player koi (the first game's egg) the hatching takes longer.
    static constexpr float INTRO_HATCH_SECONDS = 10.0f;
    static constexpr float FADE_SECONDS = 0.5f;

    // ---- set on the template
    engine::SceneObject* Blob = nullptr;

    using EasyBehaviour::alpha;

    // A new egg view from the scene's egg template, at the top level; none without the factory.
    static EggClass* MakeForScene();
    // Callers set the egg's scale first.
    void Initialise(std::shared_ptr<EggDataClass> inEggData, EggMode inEggMode);
    // Into the pond at the camera's target; hatching eggs show the ring gauge.
    void LaunchNewEgg(PondClass* inPond, FishControlClass* inParent1, FishControlClass* inParent2);
    void FrameUpdate();
    // Seconds of hatching over the hatching time; above 1 once it is over.
    float HatchingAnimationCompleteFactor() const;
    void Hatch(std::shared_ptr<GeneticsClass> inGenetics) { _pendingHatchlingsGenetics = std::move(inGenetics); }
    void RetryEggHatchHandler();
    void UpdateEggCenterStatus(float inCompletionFactor);
    // Fades out, then leaves the pond for good.
    void FadeToDestroy();

    float alpha() override;
    void alpha(float value) override;

    const std::shared_ptr<GeneticsClass>& Genetics() const { return _pendingHatchlingsGenetics; }
    const std::shared_ptr<GeneticsClass>& PendingHatchlingsGenetics() const { return _pendingHatchlingsGenetics; }
    int32_t Id() const;
    const std::shared_ptr<EggDataClass>& Data() const { return _eggData; }
    EggMode Mode() const { return _eggMode; }
    int32_t EggCollectionEventType() const { return _eggCollectionEventType; }
    void EggCollectionEventType(int32_t inType) { _eggCollectionEventType = inType; }
    int32_t EggCenterStatus() const { return _eggCenterStatus; }
    bool RequestingRetry() const { return _requestingRetry; }
    bool HatchRequestPrepared() const { return _hatchRequestPrepared; }
    EasyBehaviour* BlobElement() const { return _blob; }

private:
    void EggToFishModeFrameUpdate(float inElapsedSeconds);
    void Breathe(float inElapsedSeconds);
    engine::Routine FadeIn();
    engine::Routine FadeOut();

    static inline std::shared_ptr<engine::Sprite> _eggCenterNormal;
    static inline std::shared_ptr<engine::Sprite> _eggCenterGlow;
    static inline std::shared_ptr<engine::Sprite> _eggCenterHatch;

    EasyBehaviour* _blob = nullptr;
    std::shared_ptr<GeneticsClass> _pendingHatchlingsGenetics;
    std::shared_ptr<EggDataClass> _eggData;
    bool _hatchRequestPrepared = false;
    bool _requestingRetry = false;
    float _eggToFishAnimationTime = 0.0f;
    int32_t _eggCenterStatus = 0;
    EggMode _eggMode = EggMode::UI;
    float _targetX = 1.0f;
    float _targetY = 1.0f;
    float _sourceX = 1.0f;
    float _sourceY = 1.0f;
    float _elapsed = 0.0f;
    float _duration = 0.0f;
    float _pTargetX = 0.0f;
    float _pTargetY = 0.0f;
    float _pSourceX = 0.0f;
    float _pSourceY = 0.0f;
    float _pElapsed = 0.0f;
    float _pDuration = 0.0f;
    int32_t _eggCollectionEventType = 0;
};
