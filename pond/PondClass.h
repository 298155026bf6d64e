#pragma once
// The pond controller. The player's state and the game root reach it through PondClass::Obj.
// It keeps the pond clock (milliseconds that stand still while the pond is paused), the layers that
// parent the pond's objects, the player's koi, the camera, the tap marker and the damage frame.

#include "engine/Object.h"
#include "engine/Transform.h"
#include "foundation/Tween.h"
#include "foundation/Vec2.h"
#include "pond/EggClass.h"
#include "pond/MatingWheelClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondLayers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace engine
{
class Camera;
}
class ClickTapClass;
class CutsceneBaseClass;
class DamageFrameClass;
class PondBoundaryClass;
class PortalOpenAnimationClass;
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
    // The view size: the device's internal width and height.
    float Width() const { return _w; }
    float Height() const { return _h; }
    void ViewSize(float inWidth, float inHeight);

    // ---- the player koi, the partner, the mating wheel and the egg view; each may be none
    PlayerFishClass* Fish() const { return _fish1.get(); }
    // A new koi object from the koi template, under the player-fish layer, at the centre facing up;
    // the koi it replaces is destroyed. None removes the koi.
    PlayerFishClass* PutPlayerFishInPond(const std::shared_ptr<GeneticsClass>& inGenetics);
    PartnerFishClass* FishPartner() const { return _fishPartner.get(); }
    void RemovePartnerFish() { _fishPartner.reset(); }
    MatingWheelClass* MatingWheel() const { return _matingWheel.get(); }
    void MatingWheel(std::unique_ptr<MatingWheelClass> inWheel) { _matingWheel = std::move(inWheel); }
    // A wheel exists and its mating has not stopped.
    bool IsMating() const { return _matingWheel && !_matingWheel->MatingStopped(); }
    EggClass* Egg() const { return _egg.get(); }
    void Egg(std::unique_ptr<EggClass> inEgg) { _egg = std::move(inEgg); }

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
    // A partner koi from its koi text for the koi inTriggerFid; false when it cannot come now.
    bool TryAddPartnerFish(const std::string& inPartnerFishData, int32_t inTriggerFid);
    void DoNotAddPartnerFishBecauseEggSlotsAreFull();
    // Whether the running mating takes the egg.
    bool SpawnEggs(const std::shared_ptr<EggDataClass>& inEggData);
    void GemDataReinitialised();

    // ---- pond size, portal, expansion and ascension (PondClassExpansion.cpp)
    // 0 until the first size is set.
    int32_t PondSizeIndex() const { return _pondSizeIndex < 0 ? 0 : _pondSizeIndex; }
    // Clamped into the eight sizes after a silent report; the boundary is laid out for the new size.
    void PondSizeIndex(int32_t inIndex);
    // The swim radius; during an expansion it grows with the boundary.
    int32_t WorldMoveLimit() const;
    bool IsExpanding() const { return _pondExpandingTween != nullptr; }
    PondBoundaryClass* PondBoundary() const { return _pondBoundary.get(); }
    void PondBoundary(PondBoundaryClass* inBoundary);
    // The portal-open animation, made once.
    static PortalOpenAnimationClass* PortalOpenAnimation();
    static void PortalOpenAnimation(PortalOpenAnimationClass* inAnimation);
    // The portal was crafted: its gems circle the koi, which is steered to the pond symbol.
    void GemPortalCreated();
    void FrameUpdate_CheckPortalProximity();
    // True once the koi is within 140 units of the symbol and has released its gems to it.
    bool GemPortalActivateCheck();
    // The gems have reached the portal.
    void GemPortalActivateComplete();
    void StartPortalOpenAnimation();
    void SendOpenPortalCommsTick();
    void PondBoundaryScaleCompleteHandler();
    void PortalOpenAnimationCompleteCallback();
    // Leaving the pond completes a running expansion at once, without the riser.
    void CompleteExpansionOnDeactivation();
    bool GemPortalProximityCheckStarted() const { return _gemPortalProximityCheckStarted; }
    void GemPortalProximityCheckStarted(bool inValue) { _gemPortalProximityCheckStarted = inValue; }
    int32_t GoingToPortalReminderTime() const { return _goingToPortalReminderTime; }
    void GoingToPortalReminderTime(int32_t inTime) { _goingToPortalReminderTime = inTime; }
    Tween* PondExpandingTween() const { return _pondExpandingTween.get(); }
    Tween* PortalOpenTween() const { return _portalOpenTween.get(); }

    CutsceneBaseClass* ActiveCutscene() const { return _activeCutscene.get(); }
    bool IsAscending() const;
    void StartAscension();
    void AscensionCutsceneCompleted();
    void GetAscensionShareBarDataLoader();
    // The share popup's continue, or leaving the pond during the cutscene: on to the rewards popup.
    void AscensionCutsceneClose();
    bool ShouldResumeAscension() const { return _shouldResumeAscension; }
    void ShouldResumeAscension(bool inValue) { _shouldResumeAscension = inValue; }

    // Leaving the pond during the cutscene: straight past the share popup, the rewards hidden at once.
    void CloseAscensionOnDeactivation();

private:
    engine::Ref<PondBoundaryClass> _pondBoundary;
    std::unique_ptr<Tween> _pondExpandingTween;
    std::unique_ptr<Tween> _portalOpenTween;
    // Tweens that ended inside their own completion wait here until the next one.
    std::unique_ptr<Tween> _retiredTween;
    bool _gemPortalProximityCheckStarted = false;
    int32_t _goingToPortalReminderTime = 0;
    bool _shouldResumeAscension = false;
    engine::Ref<CutsceneBaseClass> _activeCutscene;
    std::shared_ptr<GeneticsClass> _ascendingKoi;
    static inline engine::Ref<PortalOpenAnimationClass> _portalOpenAnimation;
    // ---- end of pond size, portal, expansion and ascension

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
    engine::Ref<PlayerFishClass> _fish1;
    std::unique_ptr<PartnerFishClass> _fishPartner;
    std::unique_ptr<MatingWheelClass> _matingWheel;
    std::unique_ptr<EggClass> _egg;
    std::unique_ptr<PondViewportClass> _pondCamera;
    engine::Ref<engine::Camera> _mainSceneCamera;
    engine::Ref<ClickTapClass> _pondClickTap;
    lib::utils::Vec2 _cameraTargetScratch;
    bool _fid0NeverSpurnedOrMated = false;
    bool _fid0NeverHadPartner = false;
    bool _eggSlotsFullMessageDisplayed = false;
};
