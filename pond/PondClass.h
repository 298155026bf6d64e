#pragma once
// The pond controller. The player's state and the game root reach it through PondClass::Obj.
// It keeps the pond clock (milliseconds that stand still while the pond is paused), the layers that
// parent the pond's objects, the player's koi, the camera, the tap marker and the damage frame.

#include "engine/Object.h"
#include "engine/Transform.h"
#include "foundation/Vec2.h"
#include "pond/BabyFishClass.h"
#include "pond/EggClass.h"
#include "pond/MatingWheelClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondLayers.h"
#include "pond/YieldEggAnimationClass.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Camera;
}
class ClickTapClass;
class DamageFrameClass;
class EasyBehaviour;
class EggDataClass;
class GeneticsClass;
class PondViewportClass;

class PondClass
{
public:
    using eHolder = PondHolder;
    // The swim radius of each pond size, 640 + 600 i.
    static constexpr std::array<int32_t, 8> WORLD_RADII = POND_WORLD_RADII;

    static inline PondClass* Obj = nullptr;

    // A new pond is the current one and runs on a fresh clock.
    PondClass();
    ~PondClass();
    PondClass(const PondClass&) = delete;
    PondClass& operator=(const PondClass&) = delete;

    // ---- the pond clock
    // The pond starts paused at the game root's start time; its clock then runs on from there.
    static void Initialise(PondClass* inPond);
    static bool Paused() { return _lastPauseTime != -1; }
    static void Paused(bool inPaused);
    // Pond milliseconds: the game clock since the game root was made, minus the time paused.
    static int32_t GetCurrentTime();

    // Whether the pond's object is active (its screen shows it).
    bool PondActive() const { return _pondActive; }
    void SetPondActive(bool inActive) { _pondActive = inActive; }
    void FrameUpdate() { ++_frameUpdates; }
    int FrameUpdates() const { return _frameUpdates; }

    // ---- the pond's layers and world
    engine::Transform* GetHolder(eHolder inKey) const;
    void SetHolder(eHolder inKey, engine::Transform* inHolder);
    EasyBehaviour* Environment() const { return _environment.get(); }
    void Environment(EasyBehaviour* inEnvironment);
    int32_t PondSizeIndex() const { return _pondSizeIndex; }
    // Clamped into the eight sizes.
    void PondSizeIndex(int32_t inIndex);
    int32_t WorldMoveLimit() const;
    // The view size: the device's internal width and height.
    float Width() const { return _w; }
    float Height() const { return _h; }
    void ViewSize(float inWidth, float inHeight);

    // ---- the player koi, the partner, the mating wheel and the egg view; each may be none
    // The player's koi; none during the first game's breeding intro.
    PlayerFishClass* Fish() const { return dynamic_cast<PlayerFishClass*>(_fish1.get()); }
    // The player's koi, or the first parent during the breeding intro.
    FishControlClass* Fish1() const { return _fish1.get(); }
    // A new koi object from the koi template, under the player-fish layer, at the centre facing up;
    // the koi it replaces is destroyed. None removes the koi.
    PlayerFishClass* PutPlayerFishInPond(const std::shared_ptr<GeneticsClass>& inGenetics);
    PartnerFishClass* FishPartner() const { return _fishPartner.get(); }
    MatingWheelClass* MatingWheel() const { return _matingWheel.get(); }
    void MatingWheel(std::unique_ptr<MatingWheelClass> inWheel) { _matingWheel = std::move(inWheel); }
    // A wheel exists and its mating has not stopped.
    bool IsMating() const { return _matingWheel && !_matingWheel->MatingStopped(); }
    EggClass* Egg() const { return _egg.get(); }

    // ---- camera, tap marker and damage frame
    PondViewportClass* PondCamera() const { return _pondCamera.get(); }
    // The camera follows the pond at this view size; the main camera's orthographic size is the
    // zoom's base.
    void MakePondCamera(int32_t inSizeX, int32_t inSizeY);
    engine::Camera* MainCamera() const { return _mainSceneCamera.get(); }
    void MainCamera(engine::Camera* inCamera);
    // The main camera's orthographic size; 0 without a camera.
    float MainCameraSize() const;
    void MainCameraSize(float inSize);
    ClickTapClass* ClickTap() const { return _pondClickTap.get(); }
    void ClickTap(ClickTapClass* inMarker);
    const lib::utils::Vec2& PondCameraTarget();
    // The camera follows its target and the main camera is placed at the view's centre.
    void FrameUpdate_UpdateTheCamera(float inElapsedSeconds);
    void FrameUpdate_UpdateTheDamageFrame(bool inAscending);
    // The warning sound fades out over the duration; the frame's alpha stays.
    void FadeSFXRed(float inFadeDuration);

    bool Fid0NeverSpurnedOrMated() const { return _fid0NeverSpurnedOrMated; }
    void Fid0NeverSpurnedOrMated(bool inValue) { _fid0NeverSpurnedOrMated = inValue; }
    bool Fid0NeverHadPartner() const { return _fid0NeverHadPartner; }
    void Fid0NeverHadPartner(bool inValue) { _fid0NeverHadPartner = inValue; }

    // ---- from the communications tick's reply
    void GemDataReinitialised();

    // ==== partner koi, mating and hatching (bodies in PondClassMating.cpp)
    // A partner koi from its koi text for the koi inTriggerFid; false when it cannot come now.
    bool TryAddPartnerFish(const std::string& inPartnerFishData, int32_t inTriggerFid);
    void DoNotAddPartnerFishBecauseEggSlotsAreFull();
    // Whether the running mating takes the egg.
    bool SpawnEggs(const std::shared_ptr<EggDataClass>& inEggData);
    // The first game: two first parents of the player's only koi meet in the pond to breed it.
    void PutIntroParentsInPond(const GeneticsClass& inFirstKoi);
    void MateWithMe(PartnerFishClass* inPartnerFish);
    void StopMating();
    void StopWooingOrMating();
    // Sends the partner away; the server hears of it unless it mated.
    void RemovePartnerFish();
    void DestroyMatingWheelAndPositionPond();
    // A different egg view destroys the one shown.
    void Egg(EggClass* inEgg);
    const std::shared_ptr<EggDataClass>& EggToHatch() const { return _eggToHatch; }
    void EggToHatch(std::shared_ptr<EggDataClass> inEggData) { _eggToHatch = std::move(inEggData); }
    void PlayHatchEggSequence(const std::shared_ptr<EggDataClass>& inEggData);
    void CompleteEggToFishSequence();
    void HatchAnimationStart(const std::shared_ptr<GeneticsClass>& inHatchedFishGenetics);
    void StartEggToFishAnimation();
    // The intro egg becomes the player's koi; any other egg a baby koi.
    void HatchInstantly(std::shared_ptr<GeneticsClass> inHatchedFishGenetics);
    void FadeToDestroyEgg();
    void EggToFishAnimationMidPoint();
    void EggToFishAnimationCompleteCallback();
    // Made once per run by the game start.
    static void MakeEggToFishAnimation();
    static YieldEggAnimationClass* EggToFishAnimation() { return _eggToFishAnimation.get(); }
    // Frame step: the egg view and the baby koi.
    void FrameUpdate_UpdateTheEggAndBabyFish(float inElapsedSeconds, int32_t inTick);
    // Pond tick: baby koi beyond 1.2 views from the camera leave.
    void RemoveBabyFishOutOfView();
    // A resumed pond: baby koi no longer in the player's koi list leave.
    void RemoveBabyFishNotInFishList();
    // A rebuilt pond: every baby koi and the mating wheel go.
    void ClearBabyFishAndMatingWheel();
    static constexpr int32_t BABY_FISH_Z_ORDER_COUNT = 20;
    const std::vector<engine::Ref<BabyFishClass>>& BabyFish() const { return _babyFish; }
    BabyFishClass* BabyFishInZOrderSlot(int32_t inSlot) const;

private:
    void RemoveBabyFishAt(std::size_t inIndex);
    void DropMatingWheel();

    engine::Ref<EggClass> _egg;
    std::shared_ptr<EggDataClass> _eggToHatch;
    std::vector<engine::Ref<BabyFishClass>> _babyFish;
    std::array<engine::Ref<BabyFishClass>, BABY_FISH_Z_ORDER_COUNT> _babyFishZOrderArray{};
    // A wheel dropped during its own frame lives on until the next one is made.
    std::unique_ptr<MatingWheelClass> _droppedMatingWheel;
    static inline engine::Ref<YieldEggAnimationClass> _eggToFishAnimation;

public:
    // ==== end of partner koi, mating and hatching

private:
    // Reports a per-frame fault loudly, only the first time in the pond's lifetime.
    void ReportFrameError(const std::string& inMessage);

    static inline int32_t _lastPauseTime = -1;
    static inline int32_t _pauseTimeAccumulator = 0;

    bool _pondActive = true;
    int _frameUpdates = 0;
    bool _repeatingErrorFound = false;
    float _w = 0.0f;
    float _h = 0.0f;
    int32_t _pondSizeIndex = -1;
    std::array<engine::Ref<engine::Transform>, 12> _holders{};
    engine::Ref<EasyBehaviour> _environment;
    engine::Ref<FishControlClass> _fish1;
    engine::Ref<PartnerFishClass> _fishPartner;
    std::unique_ptr<MatingWheelClass> _matingWheel;
    std::unique_ptr<PondViewportClass> _pondCamera;
    engine::Ref<engine::Camera> _mainSceneCamera;
    engine::Ref<ClickTapClass> _pondClickTap;
    lib::utils::Vec2 _cameraTargetScratch;
    bool _fid0NeverSpurnedOrMated = false;
    bool _fid0NeverHadPartner = false;
    bool _eggSlotsFullMessageDisplayed = false;
};
