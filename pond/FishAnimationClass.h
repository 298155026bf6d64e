#pragma once
// The koi renderer: dresses the skinned koi mesh from a pattern and two colours (or as a silhouette),
// swims the body as a chain of bones that follows the head's path or waves in a swimming rhythm,
// beats the tail, flutters the fins, blinks the eyes and shows the boost glows. Which skins the
// server's skins archive holds decides which koi can be shown.

#include "engine/Drawing.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Vec2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FishFinClass;

class FishAnimationClass : public EasyBehaviour
{
public:
    static constexpr float BODY_FLEX_FACTOR = 0.0175f;
    static constexpr float SWIMANIMATION_MAGNITUDE_FACTOR = 0.05235988f;
    static constexpr float SWIMANIMATION_SPEED = 9.5f;
    static constexpr float ANGLE_LIMIT = 0.31415927f;
    static constexpr float MIN_VELOCITY_SWIMANIMATION = 23.5f;
    static constexpr float MAX_VELOCITY = 155.0f;
    static constexpr float SILHOUETTEALPHA = 0.3f;
    static constexpr const char* SERVER_QX_SKINS_AB_NAME = "server_qxskins";

    // Whether the skins archive holds "skin" + the pattern index as two digits.
    static bool DoesAssetBundleContainPattern(int32_t inPatternIndex);
    static std::string SkinAssetName(int32_t inPatternIndex);

    // ---- set on the koi template
    engine::Vector3 swimAxis{1, 0, 0};
    engine::SceneObject* biteAnimObject = nullptr;
    engine::SceneObject* agilityParticle = nullptr;
    engine::SceneObject* agilityParticle2 = nullptr;
    engine::SceneObject* speedGlow = nullptr;
    engine::SceneObject* speedParticle = nullptr;
    int InitialOrderInLayer = 0;
    bool isActiveParticles = false;

    using EasyBehaviour::alpha;

    // A base colour index of -1 draws a silhouette.
    void Initialise(int32_t inPatternIndex, int32_t inColorBaseIndex, int32_t inColorSpotIndex, bool inAgilityGlow,
                    bool inSpeedGlow, bool inAutoAnimate, float inInitialOrientation);
    // A text "pattern~base~spot": false unless it has three whole numbers, the colours are in range
    // and the skins archive holds the pattern.
    bool TryInitialise(const std::optional<std::string>& inPatternText, bool inAutoAnimate, float inInitialOrientation);
    // One swim step; the step takes the engine's frame time, not the elapsed seconds.
    void UpdateAnimation(float inElapsedSeconds, int32_t inTick, float inSpeed, float inHeadingRadians,
                         bool inEyesForcedClosed);
    void Update() override;
    void ScaleByLevel(int32_t inLevel, float inMaxSize);

    bool FinGlow() const { return _finGlow; }
    void FinGlow(bool value);
    bool TailGlow() const { return _tailGlow; }
    void TailGlow(bool value);
    bool EyesOpen() const { return _eyesOpen; }
    void EyesOpen(bool value);
    int OrderInLayer() const;
    void OrderInLayer(int value);
    float alpha() override { return _alpha; }
    void alpha(float value) override;
    void ForceFinUpdate();
    void DeactivateSprites();
    void ReactivateSprites();
    // Under another parent without a jump in the swim.
    void SetNewParent(engine::Transform* inNewParent);

    const std::vector<engine::Transform*>& GetBones() const { return _bones; }
    int numBones() const { return static_cast<int>(_bones.size()); }
    bool Initialised() const { return _initialised; }
    float BlendSwimFactor() const { return _blendSwimFactor; }
    float BoneRotation(int inIndex) const { return _bonesRotation[static_cast<std::size_t>(inIndex)]; }
    float BoneLength(int inIndex) const { return _boneLengths[static_cast<std::size_t>(inIndex)]; }
    const lib::utils::Vec2& DrawnBonePosition(int inIndex) const
    {
        return _lastFrameBonePositionsBlended[static_cast<std::size_t>(inIndex)];
    }
    const lib::utils::Vec2& FlowBonePosition(int inIndex) const
    {
        return _lastFrameBonePositionsFlow[static_cast<std::size_t>(inIndex)];
    }
    engine::Transform* Tail() const { return _tail; }
    engine::SkinnedMeshRenderer* SkinRenderer() const { return _skinRenderer; }
    FishFinClass* Fin(int inIndex) const { return inIndex == 0 ? _fin1 : _fin2; }
    engine::SpriteRenderer* TailRenderer() const { return _tailRenderer; }
    engine::SpriteRenderer* TailGlowRenderer() const { return _tailGlowRenderer; }
    engine::SpriteRenderer* EyesOpenedRenderer() const { return _eyesOpenedRenderer; }
    engine::SpriteRenderer* EyesClosedRenderer() const { return _eyesClosedRenderer; }
    int32_t ColorBaseIndex() const { return static_cast<int32_t>(_colorBaseIndex); }

private:
    void InitBonePositions();
    void TurnBone(engine::Transform* inBone, float inRadians) const;

    float _timeAccumulator = 0.0f;
    float _tailTimeAccumulator = 0.0f;
    float _lastSteerAngleRadians = 0.0f;
    float _blendSwimFactor = 1.0f;
    std::vector<float> _boneLengths;
    lib::utils::Vec2 _lastFrameHeadPosition;
    lib::utils::Vec2 _headMovementThisFrame;
    std::vector<lib::utils::Vec2> _lastFrameBonePositionsFlow;
    std::vector<lib::utils::Vec2> _lastFrameBonePositionsBlended;
    std::vector<engine::Transform*> _bones;
    std::vector<float> _bonesRotation;
    bool _tailGlow = false;
    bool _finGlow = false;
    bool _eyesOpen = true;
    engine::Transform* _tail = nullptr;
    engine::SpriteRenderer* _tailGlowRenderer = nullptr;
    engine::Vector3 _tailLocalScale{1, 1, 1};
    engine::SkinnedMeshRenderer* _skinRenderer = nullptr;
    engine::SpriteRenderer* _tailRenderer = nullptr;
    engine::SpriteRenderer* _eyesClosedRenderer = nullptr;
    engine::SpriteRenderer* _eyesOpenedRenderer = nullptr;
    FishFinClass* _fin1 = nullptr;
    FishFinClass* _fin2 = nullptr;
    engine::Transform* _eyesClosed = nullptr;
    engine::Transform* _eyesOpened = nullptr;
    int32_t _nextEyesTick = 0;
    float _colorBaseIndex = -1.0f;
    float _alpha = 1.0f;
    bool _initialised = false;
    float _initialOrientationInRadiansAnticlockwiseFrom3oClock = 0.0f;
    bool _shouldAutoAnimate = false;
};
