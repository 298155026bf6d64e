#pragma once
// The ascension: the koi swims upward and grows, the cutscene's animation takes over from the koi and
// the dragon's picture fades in with the koi's pattern and colours.

#include "engine/Drawing.h"
#include "engine/Object.h"
#include "foundation/Tween.h"
#include "pond/CutsceneBaseClass.h"

#include <memory>

class DragonImageClass;
class PondClass;
namespace engine
{
class Image;
}  // namespace engine

class CutsceneAscensionClass : public CutsceneBaseClass
{
public:
    static constexpr float SCALE_UP_FISH_START_TIME = 0.1f;
    static constexpr float SCALE_UP_FISH_DURATION = 2.0f;
    static constexpr float START_ANIMATION_TIME = 0.6f;
    // The cutscene's depth; the koi goes just behind it.
    static constexpr float CUTSCENE_DEPTH = -200.0f;
    static constexpr float KOI_DEPTH_BEHIND_CUTSCENE = 10.0f;

    // Set on the template: the dragon picture's object, an interface picture that goes over the pond
    // screen.
    engine::Ref<engine::SceneObject> _dragonImageObj;
    // Found on that object when the cutscene wakes: the picture, its pattern image and its base image.
    engine::Ref<DragonImageClass> _dragonImageClass;
    engine::Ref<engine::Image> _dragonSkin;
    engine::Ref<engine::Image> _dragonSkinMask;

    void Awake() override;
    void Dispose() override;
    void StartCutscene(int32_t inCurrentTick) override;
    const lib::utils::Vec2* CameraTarget() override;
    bool AllowFishUpdate() const override { return true; }

    void CutsceneEventScaleUpFish();
    void CutsceneEventStartAnimation();
    void CutsceneEventHideKoi();
    void CutsceneEventShowDragon();

    std::shared_ptr<engine::Sprite> DragonTexture() const;
    // "dragonSkin" + the pattern index in two digits.
    static std::string DragonSkinName(int32_t inPatternIndex);

private:
    PondClass* _pond = nullptr;
    std::unique_ptr<Tween> _koiScaleTween;
    std::unique_ptr<Tween> _koiFadeTween;
    std::unique_ptr<Tween> _dragonFadeTween;
    lib::utils::Vec2 _cameraTarget;
};
