#pragma once
// The pond controller. The player's state and the game root reach it through PondClass::Obj.
// It keeps the pond clock (milliseconds that stand still while the pond is paused), runs the pond's
// frame in its fixed order, owns what lives in the pond (the koi, the partner, the mating wheel, the
// egg view, the prey and treasure managers) and drives the camera, the tap marker and the damage frame.
//
// Its members are spread over three sources: PondClass.cpp (lifecycle, clock, frame, touch, fish,
// eating) with PondServerResults.cpp (the pond tick, the server's results and the hints),
// PondClassMating.cpp (partner, mating wheel, hatching, baby koi) and PondClassExpansion.cpp (pond
// size, portal, expansion, cutscenes, ascension, orbs, treasure).

#include "engine/Object.h"
#include "engine/Transform.h"
#include "foundation/Delegates.h"
#include "foundation/Event.h"
#include "foundation/Tween.h"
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AdsManager;

namespace engine
{
class Behaviour;
class Camera;
class SceneObject;
}  // namespace engine
class ClickTapClass;
class ScreenPondClass;
class ScreenPondHeaderClass;
class CutsceneBaseClass;
class DamageFrameClass;
class DecoratorManagerClass;
class EasyBehaviour;
class EggDataClass;
class FishControlClass;
class FloorTexturedClass;
class FullScreenCircularGaugeClass;
class GemCraftingButtonControllerClass;
class GemProgressDataClass;
class GeneticsClass;
class PondBoundaryClass;
class PreyBaseClass;
class PreyManagerClass;
class PondViewportClass;
class TreasureManagerClass;
class WaterCausticClass;

class PondClass
{
public:
    using eHolder = PondHolder;
    // The swim radius of each pond size, 640 + 600 i.
    static constexpr std::array<int32_t, 8> WORLD_RADII = POND_WORLD_RADII;

    // The trace of every change of the koi, written into the frame's error texts.
    static constexpr char DEBUG_ASSIGN_FISH_NULL = 'n';
    static constexpr char DEBUG_BEGIN_PLAY_AUDIO_ON_REFRESH = 'a';
    static constexpr char DEBUG_END_PLAY_AUDIO_ON_REFRESH = 'e';
    static constexpr char DEBUG_ASSIGN_FISH_PLAYER = 'p';
    static constexpr char DEBUG_ASSIGN_FISH_MATE = 'm';
    static constexpr char DEBUG_ASSIGN_FISH_NULL_HATCH_INSTANTLY = 'h';

    // The frame-rate probe: frames 1 to 5 warm up, 6 to 504 are measured, 505 reports.
    static constexpr int FRAMERATE_WARM_UP_FRAMES = 5;
    static constexpr int FRAMERATE_REPORT_FRAME = 505;
    static constexpr int32_t POND_TICK_MILLISECONDS = 500;

    static inline PondClass* Obj = nullptr;
    // Takes down the eggs-list-full panel of the pond screen, when one shows.
    static void RemoveEggsListFullPanel();
    static inline lib::utils::Event<PondClass> PondResetEvent;
    static inline lib::utils::Event<PondClass> PondPauseEvent;
    static inline lib::utils::Event<PondClass> PondUnpauseEvent;
    static inline bool AllowRewardVideoInfoPanel = true;
    static inline bool TEST_ENVIRONMENT = false;

    // A new pond is the current one and runs on a fresh clock.
    PondClass();
    ~PondClass();
    PondClass(const PondClass&) = delete;
    PondClass& operator=(const PondClass&) = delete;

    // ================= lifecycle (PondClass.cpp)
    // Once, when the main scene starts: the pond is paused from the game root's start time on, and
    // it becomes the floor's and the koi's view of the pond.
    static void Initialise(PondClass* inPond);
    // Start-up step 8: the decoration pools at once, the prey pools a few a frame; inOnComplete when
    // both are full.
    void InitialisePools(lib::utils::BasicCallback inOnComplete);
    // Every game start and every restart after a reset; the first one sizes the view and loads.
    void StartGame();
    // The daily login popup, a moment after a start that carries a login reward.
    static constexpr float DAILY_POPUP_DELAY = 0.5f;
    static void ShowDailyPopup();
    // The rewarded video's offer in the pond.
    void TryShowRewardedVideoInfoPanel();
    void RewardVideoLoadedHandler();
    void RewardVideoOpenedHandler();
    void Load();
    // From the pond screen when it is shown or hidden.
    void SetPondActive(bool inActive);
    // Whether the pond's object is active (its screen shows it).
    bool PondActive() const;
    // Resume the pond for the same koi at the same level, else rebuild it.
    void Refresh();
    void OnPondActivated();
    void OnPondDeactivated();
    bool isInitialised() const { return _w != 0.0f; }
    bool Loaded() const { return _loaded; }
    bool PondResumePlay() const { return _pondResumePlay; }
    const std::string& DebugFish1Sequence() const { return _debugFish1Sequence; }

    // The pond's object goes (before its children): the prey return to their pools while they exist.
    void OnDestroy();
    // The object the pond lives on; its activity is the pond's. Without one the pond keeps its own flag.
    void PondObject(engine::Behaviour* inHost);
    engine::Behaviour* PondObject() const;

    // ================= the pond clock (PondClass.cpp)
    static bool Paused() { return _lastPauseTime != -1; }
    // Pausing raises PondPauseEvent and the pond-pause music; resuming, PondUnpauseEvent.
    static void Paused(bool inPaused);
    // Pond milliseconds: the game clock since the game root was made, minus the time paused.
    static int32_t GetCurrentTime();

    // ================= the frame (PondClass.cpp)
    // From the game root, once a frame.
    void FrameUpdate();
    void FrameUpdate_Call();
    // How often the game root called the frame (whether or not it ran).
    int FrameUpdates() const { return _frameUpdates; }
    int NumFramesElapsedForFramerate() const { return _numFramesElapsedForFramerate; }

    // ================= touch, steering, the fish and eating (PondClass.cpp)
    void FrameUpdate_DetectTouch();
    void FrameUpdate_ProcessTouch();
    void FrameUpdate_UpdateTheFish(float inElapsedSeconds, int32_t inTick);
    void FrameUpdate_UpdateThePreyManagerAndEat(float inElapsedSeconds, int32_t inTick);
    // Shows the tap marker there when steering is allowed, else hides it.
    void TryShowClickTapElseHide(float inX, float inY);
    // Steers the koi to the element's position as if the player had tapped it.
    void SetFishDestination(const EasyBehaviour& inTarget);
    void ResetFishDestinationIfOnPrey(PreyBaseClass* inPrey);
    void GetFishPosition(lib::utils::Vec2& outValue) const;
    bool PondTouchClickOrDrag() const { return _pondTouchClickOrDrag; }
    const lib::utils::Point& LastMousePosition() const { return _lastMousePosition; }
    PreyBaseClass* PreyTouched() const { return _preyTouched; }

    // ================= the pond tick, server results and hints (PondServerResults.cpp)
    void PondTickHandler();
    // A partner koi from its koi text for the koi inTriggerFid; false when it cannot come now.
    bool TryAddPartnerFish(const std::string& inPartnerFishData, int32_t inTriggerFid);
    void DoNotAddPartnerFishBecauseEggSlotsAreFull();
    // Whether the running mating takes the egg.
    bool SpawnEggs(const std::shared_ptr<EggDataClass>& inEggData);
    void GemDataReinitialised();
    void LevelGainedEventHandler();
    void MidLevelGainedEventHandler();
    void XpGainedEventHandler();
    // From the header's prey hint: the koi has eaten what its recipes need.
    void GemsNeedToBeCrafted(const GemProgressDataClass& inGemProgressData);
    void GemButtonTriggered();
    void LevelUpInfoPanelTouched();
    void GotoFishDetailScreenHandler();
    // Pushes a screen over the pond; when the push fails the pond and the input run on.
    void PushScreenFromPond(const std::string& inScreenName);
    void GotoGemCraftingPopupHandler();
    // The social sign-ins have settled: a player of more than a day without a linked account is
    // invited to sign in.
    void SocialConnectionsCompleteHandler();
    void CheckToShowLoginInfopanel();
    bool PreyNeverEverClicked() const { return _preyNeverEverClicked; }
    bool LevelUpNeverEverClicked() const { return _levelUpNeverEverClicked; }
    bool GemsButtonNeverEverClicked() const { return _gemsButtonNeverEverClicked; }

    // ================= the pond's layers and world (PondClass.cpp)
    engine::Transform* GetHolder(eHolder inKey) const;
    void SetHolder(eHolder inKey, engine::Transform* inHolder);
    EasyBehaviour* Environment() const { return _environment.get(); }
    void Environment(EasyBehaviour* inEnvironment);
    // The view size: the device's internal width and height.
    float Width() const { return _w; }
    float Height() const { return _h; }
    void ViewSize(float inWidth, float inHeight);
    PondBoundaryClass* PondBoundary() const { return _pondBoundary.get(); }
    void PondBoundary(PondBoundaryClass* inBoundary);
    FloorTexturedClass* FloorCircle() const { return _floorCircle.get(); }
    WaterCausticClass* CausticSprite() const { return _causticSprite.get(); }
    PreyManagerClass* PreyManager() const { return _preyManager.get(); }
    // The pond screen's full-screen ring gauge (wooing and hatching), placed each frame; none until the
    // screen gives one.
    FullScreenCircularGaugeClass* RingGauge() const;
    void RingGauge(FullScreenCircularGaugeClass* inGauge);
    // The pond screen's header, taken (and hidden at once) on the first refresh; none before.
    ScreenPondHeaderClass* Header() const { return _header.get(); }
    // The pond screen's gem button; none before the pond screen is found.
    GemCraftingButtonControllerClass* GemCraftingButtonController() const { return _gemButtonCraftingController.get(); }
    TreasureManagerClass* TreasureManager() const { return _treasureManager.get(); }
    DecoratorManagerClass* DecorationManager() const;

    // ================= the player koi (PondClass.cpp)
    // The player koi; none during the breeding intro (then the koi slot holds an intro parent).
    PlayerFishClass* Fish() const;
    FishControlClass* Fish1() const { return _fish1.get(); }
    // A new koi object from the koi template, under the player-fish layer, at the centre facing up;
    // the koi it replaces is destroyed. None removes the koi.
    PlayerFishClass* PutPlayerFishInPond(const std::shared_ptr<GeneticsClass>& inGenetics);

    // ================= camera, tap marker and damage frame (PondClass.cpp)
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
    // The breeding intro looks at the centre, the mating wheel at its centre, else the koi.
    const lib::utils::Vec2& PondCameraTarget();
    // The camera follows its target and the main camera is placed at the view's centre.
    void FrameUpdate_UpdateTheCamera(float inElapsedSeconds);
    void FrameUpdate_UpdateTheDamageFrame(bool inAscending);
    // Over the egg view, or at the screen's centre when it follows the camera.
    void FrameUpdate_PlaceTheRingGauge();
    // The warning sound fades out over the duration; the frame's alpha stays.
    void FadeSFXRed(float inFadeDuration);

    // ================= partner, mating, hatching and baby koi (PondClassMating.cpp)
    static constexpr int32_t BABY_FISH_Z_ORDER_COUNT = 20;
    PartnerFishClass* FishPartner() const { return _fishPartner.get(); }
    // Sends the partner away; the server hears of it unless it mated.
    void RemovePartnerFish();
    MatingWheelClass* MatingWheel() const { return _matingWheel.get(); }
    void MatingWheel(std::unique_ptr<MatingWheelClass> inWheel) { _matingWheel = std::move(inWheel); }
    // A wheel exists and its mating has not stopped.
    bool IsMating() const { return _matingWheel && !_matingWheel->MatingStopped(); }
    void MateWithMe(PartnerFishClass* inPartnerFish);
    void StopMating();
    void StopWooingOrMating();
    void DestroyMatingWheelAndPositionPond();
    EggClass* Egg() const { return _egg.get(); }
    // A different egg view destroys the one shown.
    void Egg(EggClass* inEgg);
    const std::shared_ptr<EggDataClass>& EggToHatch() const { return _eggToHatch; }
    void EggToHatch(std::shared_ptr<EggDataClass> inEggData) { _eggToHatch = std::move(inEggData); }
    void CompleteEggToFishSequence();
    void HatchAnimationStart(const std::shared_ptr<GeneticsClass>& inHatchedFishGenetics);
    void StartEggToFishAnimation();
    // The intro egg becomes the player's koi; any other egg a baby koi.
    void HatchInstantly(std::shared_ptr<GeneticsClass> inHatchedFishGenetics);
    void FadeToDestroyEgg();
    void EggToFishAnimationMidPoint();
    void EggToFishAnimationCompleteCallback();
    // Made once per run, when the first hatch needs it.
    static void MakeEggToFishAnimation();
    static YieldEggAnimationClass* EggToFishAnimation() { return _eggToFishAnimation.get(); }
    const std::vector<engine::Ref<BabyFishClass>>& BabyFish() const { return _babyFish; }
    BabyFishClass* BabyFishInZOrderSlot(int32_t inSlot) const;
    bool Fid0NeverSpurnedOrMated() const { return _fid0NeverSpurnedOrMated; }
    void Fid0NeverSpurnedOrMated(bool inValue) { _fid0NeverSpurnedOrMated = inValue; }
    bool Fid0NeverHadPartner() const { return _fid0NeverHadPartner; }
    void Fid0NeverHadPartner(bool inValue) { _fid0NeverHadPartner = inValue; }
    // Hooks of the frame and of the lifecycle:
    // The two intro parents swim (towards the centre until the egg view exists).
    void FrameUpdate_UpdateTheIntroParents(float inElapsedSeconds, int32_t inTick);
    // Only the wheel runs while it mates.
    void FrameUpdate_UpdateTheMatingWheel(float inElapsedSeconds, int32_t inTick);
    // The partner behind the player koi: it flees when the koi comes close, else follows.
    void FrameUpdate_UpdateThePartner(float inElapsedSeconds, int32_t inTick);
    // The egg view, the ring gauge's hatching value and every baby koi.
    void FrameUpdate_UpdateTheEggAndBabies(float inElapsedSeconds, int32_t inTick);
    // The pond tick's part: the partner and the baby koi that are far out of view leave.
    void UpdateAllNonPlayerFishTick();
    // The mating wheel's centre, for the camera.
    const lib::utils::Vec2& MatingWheelCentre();
    // The first game's two intro parents take the koi's place.
    void MakeIntroParents(const std::shared_ptr<GeneticsClass>& inGenetics);
    // A resume: baby koi no longer in the player's fish list leave.
    void RemoveBabiesNoLongerOwned();
    // A rebuild: every baby koi goes, and the mating wheel.
    void ClearBabiesAndMatingWheel();
    // The egg of the egg list waiting for the pond hatches now.
    void PlayHatchEggSequence(const std::shared_ptr<EggDataClass>& inEggData);
    // The player's new egg is shown in the pond with its popup.
    void ShowNewEgg(const std::shared_ptr<EggDataClass>& inEggData);

    // ================= pond size, portal, expansion, cutscenes, ascension, orbs, treasure
    // (PondClassExpansion.cpp)
    // 0 until the first size is set.
    int32_t PondSizeIndex() const { return _pondSizeIndex < 0 ? 0 : _pondSizeIndex; }
    // Clamped into the eight sizes after a silent report; the boundary is laid out for the new size.
    void PondSizeIndex(int32_t inIndex);
    // The swim radius; during an expansion it grows with the boundary.
    int32_t WorldMoveLimit() const;
    // A pond expansion is running.
    bool IsExpanding() const;
    bool IsAscending() const;
    // Hooks of the frame and of the lifecycle:
    // Orbs fly in every frame, paused or not.
    void FrameUpdate_UpdateTheOrbs();
    // The active cutscene, and whether it lets the koi swim.
    void FrameUpdate_UpdateTheCutscene(float inElapsedSeconds, int32_t inTick);
    bool CutsceneBlocksFishUpdate() const;
    void FrameUpdate_CheckPortalProximity();
    void FrameUpdate_UpdateTheTreasure(float inElapsedSeconds, int32_t inTick);
    // A rebuild sizes the pond from the koi's portal and starts the portal check when it is crafted.
    void PondSizeFromGemProgress();
    void GemPortalStateOnRefresh();
    // The first game's fixed treasure.
    void SetStartingTreasure();
    // Deactivation: a running expansion completes at once, an ascension closes.
    void CompleteExpansionAndAscensionOnDeactivate();
    // Activation: an ascension that the pond left resumes.
    void ResumeAscensionOnActivate();

    // The portal-open animation, made once per run when the first portal opens.
    static YieldEggAnimationClass* PortalOpenAnimation() { return _portalOpenAnimation.get(); }
    static void MakePortalOpenAnimation();
    // The portal was crafted: its gems circle the koi, which is steered to the pond symbol.
    void GemPortalCreated();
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
    Tween* PondExpandingTween() const { return _pondExpandingTween.get(); }

    CutsceneBaseClass* ActiveCutscene() const { return _activeCutscene.get(); }
    void StartAscension();
    void AscensionCutsceneCompleted();
    void GetAscensionShareBarDataLoader();
    // The share popup's continue, or leaving the pond during the cutscene: on to the rewards popup.
    void AscensionCutsceneClose();
    // Leaving the pond during the cutscene: straight past the share popup, the rewards hidden at once.
    void CloseAscensionOnDeactivation();
    bool ShouldResumeAscension() const { return _shouldResumeAscension; }
    void ShouldResumeAscension(bool inValue) { _shouldResumeAscension = inValue; }

private:
    // The ads facade the handlers are on, and their ids.
    AdsManager* _adsSubscribedTo = nullptr;
    std::uint64_t _videoLoadedToken = 0;
    std::uint64_t _videoOpeningToken = 0;
    // Reports a per-frame fault loudly, only the first time in the pond's lifetime.
    void ReportFrameError(std::string_view inMessage);
    void FrameRateProbe(int32_t inElapsedMilliseconds);
    void SubscribeLevelHandlers();
    void UnsubscribeLevelHandlers();
    void PutKoiInPond(FishControlClass* inFish, char inTrace);
    void DestroyFish1();
    void RebuildPond(const std::shared_ptr<GeneticsClass>& inKoi);
    void AdvancePreyTapHint(bool inOnPrey);
    void LogFTUE(const std::string& inName) const;
    bool PondScreenOnTop() const;

    static inline int32_t _lastPauseTime = -1;
    static inline int32_t _pauseTimeAccumulator = 0;

    class FloorLink;
    class KoiLink;
    std::unique_ptr<FloorLink> _floorLink;
    std::unique_ptr<KoiLink> _koiLink;
    std::unique_ptr<DecoratorManagerClass> _ownDecoratorManager;

    // ---- lifecycle and frame
    engine::Ref<engine::Behaviour> _host;
    bool _pondActive = true;
    int _frameUpdates = 0;
    bool _loaded = false;
    bool _repeatingErrorFound = false;
    std::string _debugFish1Sequence;
    bool _pondResumePlay = false;
    int32_t _lastUpdateTick = 0;
    int32_t _lastPondTimerTick = 0;
    int _numFramesElapsedForFramerate = 0;
    float _totalMillisecondsElapsed = 0.0f;
    float _w = 0.0f;
    float _h = 0.0f;
    int32_t _lastFishLevelInPond = 0;
    // The record the level handlers listen to, and their subscriptions.
    std::shared_ptr<GeneticsClass> _levelHandlersGenetics;
    uint64_t _levelGainedId = 0;
    uint64_t _midLevelGainedId = 0;
    uint64_t _xpGainedId = 0;
    // The social client's connection events, until the sign-ins have settled.
    std::optional<uint64_t> _facebookConnectedId;
    std::optional<uint64_t> _facebookDisconnectedId;
    std::optional<uint64_t> _gamesConnectedId;
    std::optional<uint64_t> _gamesFailedId;
    void UnsubscribeSocialConnections();

    // ---- the world
    std::array<engine::Ref<engine::Transform>, 12> _holders{};
    engine::Ref<EasyBehaviour> _environment;
    engine::Ref<PondBoundaryClass> _pondBoundary;
    engine::Ref<FloorTexturedClass> _floorCircle;
    engine::Ref<WaterCausticClass> _causticSprite;
    engine::Ref<FullScreenCircularGaugeClass> _ringGauge;
    engine::Ref<ScreenPondClass> _pondUI;
    engine::Ref<ScreenPondHeaderClass> _header;
    engine::Ref<GemCraftingButtonControllerClass> _gemButtonCraftingController;
    // Binds the pond screen's header on the first refresh.
    void FindPondScreen();
    // Slides the header in (hidden at once while an egg waits to hatch).
    void ShowHeaderUnlessHatching();
    std::unique_ptr<PreyManagerClass> _preyManager;
    std::unique_ptr<TreasureManagerClass> _treasureManager;

    // ---- touch and steering
    bool _pondTouchClickOrDrag = false;
    bool _mouseButtonState = false;
    std::array<float, 3> ScreenToWorldHelper{};
    lib::utils::Point _lastMousePosition;
    PreyBaseClass* _preyTouched = nullptr;
    lib::utils::Vec2 _temp;
    // The prey eaten in a frame; the prey manager fills the six slots.
    std::array<PreyBaseClass*, 6> _eaten{};

    // ---- the koi, camera, tap marker
    engine::Ref<FishControlClass> _fish1;
    std::unique_ptr<PondViewportClass> _pondCamera;
    engine::Ref<engine::Camera> _mainSceneCamera;
    engine::Ref<ClickTapClass> _pondClickTap;
    lib::utils::Vec2 _cameraTargetScratch;

    // ---- hints
    bool _preyNeverEverClicked = false;
    int32_t _preyNeverEverClickedCount = 0;
    int32_t _preyNeverEverClickedStartMilliseconds = 0;
    bool _preyNeverEverClickedCount_Riser1Shown = false;
    bool _preyNeverEverClickedCount_Riser2Shown = false;
    bool _levelUpNeverEverClicked = false;
    int32_t _levelUpNeverEverClickedStartMilliseconds = 0;
    bool _levelUpNeverEverClicked_RiserShown = false;
    bool _levelUpNeverEverClicked_AlertShown = false;
    bool _gemsButtonNeverEverClicked = false;
    bool _gemsButtonNeverClickedThisSession = true;
    int32_t _gemsButtonNeverEverClickedStartMilliseconds = 0;
    bool _gemsButtonNeverEverClicked_RiserShown = false;
    bool _gemsButtonNeverEverClicked_AlertShown = false;
    bool _eggSlotsFullMessageDisplayed = false;

    // ---- partner, mating, hatching and baby koi (PondClassMating.cpp)
    void RemoveBabyFishAt(std::size_t inIndex);
    void DropMatingWheel();
    engine::Ref<PartnerFishClass> _fishPartner;
    std::unique_ptr<MatingWheelClass> _matingWheel;
    // A wheel dropped during its own frame lives on until the next one is made.
    std::unique_ptr<MatingWheelClass> _droppedMatingWheel;
    engine::Ref<EggClass> _egg;
    std::shared_ptr<EggDataClass> _eggToHatch;
    std::vector<engine::Ref<BabyFishClass>> _babyFish;
    std::array<engine::Ref<BabyFishClass>, BABY_FISH_Z_ORDER_COUNT> _babyFishZOrderArray{};
    static inline engine::Ref<YieldEggAnimationClass> _eggToFishAnimation;
    bool _fid0NeverSpurnedOrMated = false;
    bool _fid0NeverHadPartner = false;

    // ---- pond size, portal, expansion, ascension
    int32_t _pondSizeIndex = -1;
    bool _gemPortalProximityCheckStarted = false;
    int32_t _goingToPortalReminderTime = 0;
    bool _shouldResumeAscension = false;
    // The koi whose ascension waits for the next activation.
    int32_t _resumeAscensionFid = -1;
    std::unique_ptr<Tween> _pondExpandingTween;
    std::unique_ptr<Tween> _portalOpenTween;
    // A tween that ended inside its own completion waits here until the next one.
    std::unique_ptr<Tween> _retiredTween;
    engine::Ref<CutsceneBaseClass> _activeCutscene;
    std::shared_ptr<GeneticsClass> _ascendingKoi;
    static inline engine::Ref<YieldEggAnimationClass> _portalOpenAnimation;
};
