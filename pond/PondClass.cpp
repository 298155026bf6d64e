/*
 * Runs a visit to the pond: it builds the koi, prey and treasure, keeps a clock that stands still
 * during pauses, and updates the scene frame by frame. Initialise and StartGame prepare the
 * object. SetPondActive then begins and ends visits, and Refresh either resumes the pond that was
 * left or rebuilds it. In a frame, a touch places the tap marker, the marker steers the fish, and
 * prey reported as eaten goes to the fish. The touched prey is shared state that must be forgotten
 * once that prey is gone. Collaborators such as the marker, header and camera may be absent and
 * are tested before use.
 */
#include "pond/PondClass.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "foundation/Common.h"
#include "foundation/CoroutineUtility.h"
#include "foundation/EasyBehaviour.h"
#include "pond/ClickTapClass.h"
#include "pond/DamageFrameClass.h"
#include "pond/DecorationClass.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/FloorTexturedClass.h"
#include "pond/PondBoundaryClass.h"
#include "pond/PondContext.h"
#include "pond/PondFloorContext.h"
#include "pond/PondViewportClass.h"
#include "pond/PreyManagerClass.h"
#include "pond/TreasureManagerClass.h"
#include "pond/WaterCausticClass.h"
#include "pond/YieldEggAnimationClass.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "popups/PopupDailyRewardsClass.h"
#include "popups/infopanels/InfoPanelEggsListFullClass.h"
#include "popups/infopanels/InfoPanelIncentivisedAdsClass.h"
#include "scenes/KoiTemplate.h"
#include "screens/ScreenPondClass.h"
#include "services/AdsManager.h"
#include "services/FacebookClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "services/GameServicesClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/audio/AudioClass.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/TextRiser.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"

#include <algorithm>
#include <exception>
#include <numbers>
#include <stdexcept>
#include <typeinfo>

using lib::utils::Common;

namespace
{
// Without a game object the start counts as 0, so the pond clock then runs on the raw timer value.
int32_t GameStartTime()
{
    return GameClass::Obj ? GameClass::Obj->GetGameStartTime() : 0;
}

// Milliseconds since the game started, pauses included. GetCurrentTime takes the pauses out.
int32_t GameClockSinceStart()
{
    return Common::getTimer() - GameStartTime();
}

// Null while there is no game object, so callers test the result before use.
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}
}  // namespace

// What the floor reads of the pond.
class PondClass::FloorLink : public PondFloorContext
{
public:
    // Only a reference is kept. The pond holds this link in _floorLink, so the link must not be
    // handed to anything that outlives the pond.
    explicit FloorLink(const PondClass& inPond) : _pond(inPond) {}

    std::optional<int32_t> PlayerFishId() const override
    {
        // Fish() is also null while an intro parent occupies _fish1, so the floor sees no player
        // fish during the intro.
        const PlayerFishClass* fish = _pond.Fish();
        if (!fish || !fish->Genetics())
            return std::nullopt;
        return fish->Genetics()->Fid();
    }
    std::optional<engine::Vector2> PlayerFishPosition() const override
    {
        const PlayerFishClass* fish = _pond.Fish();
        if (!fish || !fish->Genetics())
            return std::nullopt;
        return engine::Vector2{fish->x(), fish->y()};
    }
    // A negative index is raised to 0, so the floor does not receive a size below the first.
    int32_t PondSizeIndex() const override { return std::max(_pond.PondSizeIndex(), 0); }
    int32_t WorldMoveLimit() const override { return _pond.WorldMoveLimit(); }
    bool IsExpanding() const override { return _pond.IsExpanding(); }
    float Width() const override { return _pond.Width(); }
    float Height() const override { return _pond.Height(); }
    engine::Vector2 CameraPosition() const override
    {
        // Without a camera the floor gets the origin, the same point the camera aims at when there
        // is no koi.
        const engine::Camera* camera = _pond.MainCamera();
        if (!camera)
            return {};
        const engine::Vector3 p = camera->transform()->localPosition();
        return {p.x, p.y};
    }
    engine::Transform* GetHolder(eHolder inKey) const override { return _pond.GetHolder(inKey); }

private:
    const PondClass& _pond;
};

// What the koi and the prey read of the floor: the decorations' plants.
class PondClass::KoiLink : public PondContext
{
public:
    int32_t StingingPlantCount() const override
    {
        return DecoratorManagerClass::Obj ? static_cast<int32_t>(DecoratorManagerClass::Obj->StingingPlants().size())
                                          : 0;
    }
    Plant StingingPlant(int32_t inIndex) const override
    {
        // Needs a decorator manager. A loop bounded by StingingPlantCount meets this, because the
        // count is 0 without one.
        const DecorationClass* plant = At(DecoratorManagerClass::Obj->StingingPlants(), inIndex);
        // The third value is MaxWidthHeight here but the plain width in HidingPlant, so the two
        // kinds of plant are measured differently. An index out of range gives a default Plant.
        return plant ? Plant{plant->x(), plant->y(), plant->MaxWidthHeight()} : Plant{};
    }
    int32_t HidingPlantCount() const override
    {
        return DecoratorManagerClass::Obj ? static_cast<int32_t>(DecoratorManagerClass::Obj->HidingPlants().size()) : 0;
    }
    Plant HidingPlant(int32_t inIndex) const override
    {
        const DecorationClass* plant = At(DecoratorManagerClass::Obj->HidingPlants(), inIndex);
        return plant ? Plant{plant->x(), plant->y(), plant->width()} : Plant{};
    }
    void DetachStickyPreyFrom(const FishControlClass* inFish) override
    {
        // The prey manager is replaced on each rebuild, so it is looked up at the time of the call
        // and not stored in the link.
        if (PreyManagerClass::Obj)
            PreyManagerClass::Obj->DetachStickyPreyFrom(inFish);
    }

private:
    // Bounds check for both plant lists: a negative or too large index gives null, which the
    // callers turn into a default Plant.
    static const DecorationClass* At(const DecoratorManagerClass::Decorations& inList, int32_t inIndex)
    {
        if (inIndex < 0 || static_cast<std::size_t>(inIndex) >= inList.size())
            return nullptr;
        return inList[static_cast<std::size_t>(inIndex)].get();
    }
};

PondClass::PondClass()
{
    Obj = this;
    // -1 is the value that resuming also writes here, so a new pond starts with its clock running.
    _lastPauseTime = -1;
    _pauseTimeAccumulator = 0;
}

// The event handlers capture this pond as a raw pointer, so they have to be removed before it
// goes. Otherwise the next event would call into a destroyed object.
PondClass::~PondClass()
{
    UnsubscribeLevelHandlers();
    UnsubscribeSocialConnections();
    // The tokens belong to the manager they came from. Comparing with _adsSubscribedTo keeps them
    // from being used on a different manager.
    if (AdsManager* ads = AdsManager::Obj(); ads && ads == _adsSubscribedTo)
    {
        ads->OnVideoLoaded.Remove(_videoLoadedToken);
        ads->OnVideoOpening.Remove(_videoOpeningToken);
    }
    // A pond made later may already have taken Obj, and its pointer must survive the end of this
    // one.
    if (Obj == this)
        Obj = nullptr;
}

// ================= lifecycle

void PondClass::Initialise(PondClass* inPond)
{
    Common::OutputAppendText("PondClass::Initialise", Common::LOG_GAME_START);
    Obj = inPond;
    _lastPauseTime = GameStartTime();
    _pauseTimeAccumulator = 0;
    // A null pond still clears Obj and restarts the clock values, but nothing is built or
    // subscribed.
    if (!inPond)
        return;
    inPond->_floorLink = std::make_unique<FloorLink>(*inPond);
    inPond->_koiLink = std::make_unique<KoiLink>();
    // An existing manager is used as it is. Only when there is none does the pond make one, which
    // it then owns.
    if (!DecoratorManagerClass::Obj)
        inPond->_ownDecoratorManager = std::make_unique<DecoratorManagerClass>();
    if (PondBoundaryClass* boundary = inPond->_pondBoundary.get())
        boundary->Initialise();
    // The ids stored below overwrite the earlier ones, so old subscriptions must be removed first
    // or they could no longer be reached. The four events lead to the same handler.
    inPond->UnsubscribeSocialConnections();
    FacebookClass* facebook = FacebookClass::Obj();
    inPond->_facebookConnectedId =
        facebook->FacebookConnectedHandler.Add([inPond](void*) { inPond->SocialConnectionsCompleteHandler(); });
    inPond->_facebookDisconnectedId =
        facebook->FacebookDisconnected.Add([inPond](void*) { inPond->SocialConnectionsCompleteHandler(); });
    inPond->_gamesConnectedId =
        GameServicesClass::ServiceConnectedEvent.Add([inPond](void*) { inPond->SocialConnectionsCompleteHandler(); });
    inPond->_gamesFailedId = GameServicesClass::ServiceConnectionFailedEvent.Add(
        [inPond](void*) { inPond->SocialConnectionsCompleteHandler(); });
}

// The decorations' pools are set up first. The callback is moved into the prey routine, so that
// routine, not this method, decides when it runs.
void PondClass::InitialisePools(lib::utils::BasicCallback inOnComplete)
{
    if (DecoratorManagerClass* decorations = DecorationManager())
        decorations->InitialisePools();
    // The pond's own object is still inactive at start-up: the pools fill on the shared host.
    CoroutineUtility::StartCoroutineImmediate(PreyManagerClass::InitialisePreyPools(this, std::move(inOnComplete)));
}

void PondClass::StartGame()
{
    // A zero width marks a pond that has not been sized. Load sits in the same branch, so calling
    // StartGame again neither sizes nor loads a second time.
    if (_w == 0.0f)
    {
        if (DeviceDetailsClass::Obj)
        {
            _w = static_cast<float>(DeviceDetailsClass::Obj->InternalWidth());
            _h = static_cast<float>(DeviceDetailsClass::Obj->InternalHeight());
        }
        // Reached when there are no device details or they report a width of 0. The viewport that
        // Load creates then gets 570 by 760.
        if (_w == 0.0f)
        {
            _w = 570.0f;
            _h = 760.0f;
        }
        Load();
    }
    GameDataClass* data = Data();
    if (data)
    {
        const auto& koi = data->CurrentPondFish();
        const auto* fishList = data->FishList();
        // A lone first fish (id 1) without experience marks a brand new player, who is not offered
        // the reward video.
        if (koi && koi->Fid() == 1 && koi->Xp() < 1 && fishList && fishList->size() == 1)
            AllowRewardVideoInfoPanel = false;
    }
    if (AdsManager* ads = AdsManager::Obj())
    {
        // Subscribed once for the run: a refresh starts the game again without a second handler.
        if (_adsSubscribedTo != ads)
        {
            _adsSubscribedTo = ads;
            _videoLoadedToken = ads->OnVideoLoaded.Add([this](AdsManager*) { RewardVideoLoadedHandler(); });
            _videoOpeningToken = ads->OnVideoOpening.Add([this](AdsManager*) { RewardVideoOpenedHandler(); });
        }
        // A video may have finished loading before the handler was added, and its event would not
        // come again, so availability is also asked for directly.
        if (ads->RewardVideoAvailable())
            TryShowRewardedVideoInfoPanel();
    }
    _preyNeverEverClicked = false;
    _preyNeverEverClickedCount = 0;
    _preyNeverEverClickedStartMilliseconds = 0;
    _preyNeverEverClickedCount_Riser1Shown = false;
    _preyNeverEverClickedCount_Riser2Shown = false;
    _levelUpNeverEverClicked = false;
    _levelUpNeverEverClickedStartMilliseconds = 0;
    _levelUpNeverEverClicked_RiserShown = false;
    _levelUpNeverEverClicked_AlertShown = false;
    _gemsButtonNeverEverClicked = false;
    _gemsButtonNeverClickedThisSession = true;
    _gemsButtonNeverEverClickedStartMilliseconds = 0;
    _gemsButtonNeverEverClicked_RiserShown = false;
    _gemsButtonNeverEverClicked_AlertShown = false;
    // The delayed call captures nothing of the pond, so it is still valid if the pond is gone when
    // the delay ends.
    if (data && data->DailyRewards() && !data->DailyRewards()->empty())
        CoroutineUtility::DelayCall(DAILY_POPUP_DELAY, []() { ShowDailyPopup(); });
    // Last, so that the pond the screen starts keeps the hints its refresh begins (the intro's prey hint).
    if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
    {
        try
        {
            // The pond shows at once, with the main menu under it for the back key.
            navigator->ResetStackToScreen("Pond");
            navigator->RewriteStack({"MainMenu", "Pond"});
        }
        catch (const ScreenNavigatorError& e)
        {
            // A navigator error is reported here and goes no further, so the caller of StartGame
            // sees a normal return.
            GameClass::HandleError(std::string("PondClass::StartGame ") + e.what(), true);
        }
    }
}

void PondClass::ShowDailyPopup()
{
    if (auto* daily = PopupManagerClass::GetPopup<PopupDailyRewardsClass>())
        daily->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
}

// Reached from StartGame and from the video loaded event. It does nothing unless the panel is
// allowed, game data exists and the player's data says another video is wanted.
void PondClass::TryShowRewardedVideoInfoPanel()
{
    GameDataClass* data = Data();
    if (!AllowRewardVideoInfoPanel || !data || !data->WantToWatchAnotherVideoAd())
        return;
    FirebaseAnalyticsClass::LogCustomEvent("ad_prompt", {"source", "1"});
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        panels->InitialiseUniqueInfoPanel<InfoPanelIncentivisedAdsClass>(3.0f);
}

void PondClass::RewardVideoLoadedHandler()
{
    TryShowRewardedVideoInfoPanel();
}

// Once the video opens, the offer to watch it has served its purpose, so its panel is taken away.
void PondClass::RewardVideoOpenedHandler()
{
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        panels->RemoveUniqueInfoPanel<InfoPanelIncentivisedAdsClass>();
}

// Needs _w and _h to be set, because the viewport is built from them. StartGame sees to that
// before calling it.
void PondClass::Load()
{
    Common::OutputAppendText("PondClass::Load:Start", Common::LOG_GAME_START);
    if (DamageFrameClass* frame = DamageFrameClass::Obj())
        frame->alpha(0.0f);
    if (EasyBehaviour* environment = _environment.get())
        environment->gameObject()->name("Environment");
    _pondCamera = std::make_unique<PondViewportClass>(this, static_cast<int32_t>(_w), static_cast<int32_t>(_h));
    if (engine::Behaviour* host = _host.get())
    {
        _floorCircle = host->gameObject()->GetComponentInChildren<FloorTexturedClass>(true);
        _causticSprite = host->gameObject()->GetComponentInChildren<WaterCausticClass>(true);
    }
    // Set last: SetPondActive refreshes and FrameUpdate runs the frame only when this is true, and
    // both count on the camera and floor lookups above.
    _loaded = true;
    Common::OutputAppendText("PondClass::Load:End", Common::LOG_GAME_START);
}

void PondClass::OnDestroy()
{
    // Its destructor disposes of it.
    _preyManager.reset();
}

void PondClass::PondObject(engine::Behaviour* inHost)
{
    _host = inHost;
}

engine::Behaviour* PondClass::PondObject() const
{
    return _host.get();
}

bool PondClass::PondActive() const
{
    // With a host, its real state decides. _pondActive answers only for a pond that has none.
    if (const engine::Behaviour* host = _host.get())
        return host->isActiveAndEnabled();
    return _pondActive;
}

// Entering runs Refresh before OnPondActivated, which relies on the koi and the resume flag that
// Refresh leaves. Entering twice refreshes twice, whereas leaving an inactive pond does nothing.
void PondClass::SetPondActive(bool inActive)
{
    if (inActive)
    {
        // The flag and the host are switched on first, so the refresh works on a pond that already
        // counts as active.
        _pondActive = true;
        if (engine::Behaviour* host = _host.get())
            host->gameObject()->SetActive(true);
        try
        {
            Common::OutputAppendText("PondClass::SetPondActive(true):Start", Common::LOG_GAME_START);
            if (_loaded)
            {
                Refresh();
                OnPondActivated();
            }
            Common::OutputAppendText("PondClass::SetPondActive(true):End", Common::LOG_GAME_START);
        }
        catch (const std::exception& e)
        {
            // The trace of koi assignments goes into the report and shows how far the refresh
            // came. The exception is not passed on.
            GameClass::HandleError(std::string("[catch PondClass::OnEnable] Error: ") + typeid(e).name() + ", " +
                                       e.what() + " stack trace:  debugFish: " + _debugFish1Sequence,
                                   true);
        }
        return;
    }
    if (!PondActive())
        return;
    Common::OutputAppendText("PondClass::SetPondActive(false):Start", Common::LOG_GAME_START);
    // Runs while the host is still active, so pausing and the end of open sequences happen before
    // the pond object is switched off.
    if (_loaded)
        OnPondDeactivated();
    _pondActive = false;
    if (engine::Behaviour* host = _host.get())
        host->gameObject()->SetActive(false);
    Common::OutputAppendText("PondClass::SetPondActive(false):End", Common::LOG_GAME_START);
}

// The level handlers go first, because they listen to the record of the koi being removed. The
// trace letter is added only if there was a koi, but the reference is cleared in either case.
void PondClass::DestroyFish1()
{
    if (FishControlClass* old = _fish1.get())
    {
        UnsubscribeLevelHandlers();
        engine::Destroy(old->gameObject());
        _debugFish1Sequence += DEBUG_ASSIGN_FISH_NULL;
    }
    _fish1.reset();
}

// Does not remove a koi that is already there. Call DestroyFish1 first, as PutPlayerFishInPond
// does, or the old object stays in the scene.
void PondClass::PutKoiInPond(FishControlClass* inFish, char inTrace)
{
    _fish1 = inFish;
    _debugFish1Sequence += inTrace;
}

// Takes effect once, on the first refresh that finds a pond screen. Until then each refresh tries
// again. The button, panels and header start out hidden and are shown when a koi enters.
void PondClass::FindPondScreen()
{
    if (_pondUI || !ScreenPondClass::Obj)
        return;
    _pondUI = ScreenPondClass::Obj;
    _gemButtonCraftingController = _pondUI->GetComponentInChildren<GemCraftingButtonControllerClass>(true);
    if (GemCraftingButtonControllerClass* button = _gemButtonCraftingController.get())
    {
        button->Initialise(this);
        button->GameplayVisible(false);
    }
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        panels->UiVisible(false);
    _header = _pondUI->header();
    if (ScreenPondHeaderClass* header = _header.get())
        header->Hide(true);
}

void PondClass::ShowHeaderUnlessHatching()
{
    ScreenPondHeaderClass* header = _header.get();
    if (!header)
        return;
    // Refresh clears _eggToHatch only after this has run, so a waiting egg is still visible here
    // and keeps the header out of the hatching sequence.
    if (_eggToHatch)
        header->Hide(true);
    else
        header->Show(false);
}

void PondClass::Refresh()
{
    if (ScreenPondClass::Obj == nullptr)
        Common::OutputAppendText("PondClass::Refresh without a pond screen", Common::LOG_GAME_START);
    FindPondScreen();
    Common::OutputAppendText("PondClass::Refresh:Start", Common::LOG_GAME_START);
    InfoPanelControllerClass* panels = ScreenPondClass::Panels();
    GameDataClass* data = Data();
    std::shared_ptr<GeneticsClass> koi = data ? data->CurrentPondFish() : nullptr;
    if (data)
    {
        const auto* eggs = data->EggList();
        // With no egg list or up to 7 eggs the panel is removed. With 8 it stays.
        if (!eggs || eggs->size() <= 7)
            RemoveEggsListFullPanel();
    }
    FishControlClass* fish = _fish1.get();
    // Resuming needs the same record object, not just an equal fish, and the level noted when the
    // pond was left. A koi left at level 4 that is now at level 5 gets a rebuilt pond.
    // OnPondActivated reads this flag afterwards.
    _pondResumePlay = koi && fish && fish->GeneticsRecord() == koi && koi->Level() == _lastFishLevelInPond;
    if (_pondResumePlay)
    {
        engine::Log::Info("Refresh - resume");
        ShowHeaderUnlessHatching();
        RemoveBabiesNoLongerOwned();
        if (panels)
            panels->ResetAndClearFishSpecificPanels(false);
    }
    else
        RebuildPond(koi);
    // Comes after both branches, so the hatching plays in a pond that is ready. Clearing the egg
    // keeps the next refresh from playing it again.
    if (_eggToHatch)
    {
        PlayHatchEggSequence(_eggToHatch);
        _eggToHatch.reset();
    }
    _goingToPortalReminderTime = 0;
    if (data && data->NewEgg())
        ShowNewEgg(data->NewEgg());
    Common::OutputAppendText("PondClass::Refresh:End", Common::LOG_GAME_START);
}

// Works in a fixed order: remove the old koi, put in the new one or the intro parents, start the
// decorations, replace the prey and treasure managers, then clear what is left of the former
// visit. Later steps read the koi placed by earlier ones, such as its portal level for the
// available prey.
void PondClass::RebuildPond(const std::shared_ptr<GeneticsClass>& inKoi)
{
    GameDataClass* data = Data();
    std::shared_ptr<GeneticsClass> koi = inKoi;
    if (data)
    {
        // This may choose a current fish where there was none, so the koi is asked for again if
        // the caller had none to give.
        data->UpdateCurrentFishIfNone();
        if (!koi)
            koi = data->CurrentPondFish();
    }
    _gemPortalProximityCheckStarted = false;
    DestroyFish1();
    // Gem data is loaded ahead of the steps below that depend on it: the pond size, the crafting
    // button and the portal level.
    if (koi && koi->Gems())
        koi->Gems()->LoadData();
    const auto* fishList = data ? data->FishList() : nullptr;
    // The intro is for a lone fish with id 1 and no experience. With 1 point of experience, or a
    // second fish in the list, the koi enters the pond normally.
    const bool intro = koi && koi->Xp() <= 0 && fishList && fishList->size() == 1 && koi->Fid() == 1;
    if (koi && !intro)
    {
        // The two trace letters enclose the music call. If it throws, the report from
        // SetPondActive shows the first without the second.
        _debugFish1Sequence += DEBUG_BEGIN_PLAY_AUDIO_ON_REFRESH;
        AudioClass::MusicPlay(AudioClass::GAME_START);
        Common::OutputAppendText("Refresh - fish entering the pond", Common::LOG_GAME_START);
        _debugFish1Sequence += DEBUG_END_PLAY_AUDIO_ON_REFRESH;
        PutPlayerFishInPond(koi);
        ShowHeaderUnlessHatching();
        if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        {
            panels->UiVisible(true);
            panels->ResetAndClearFishSpecificPanels(true);
        }
        // Must follow the placing of the koi, since the size comes from gem progress.
        PondSizeFromGemProgress();
    }
    else if (koi)
    {
        if (ScreenPondHeaderClass* header = _header.get())
            header->Hide(true);
        Common::OutputAppendText("Refresh - start breeding sequence (the players first fish)", Common::LOG_GAME_START);
        AudioClass::MusicPlay(AudioClass::FIRST_GAME_START);
        PondSizeIndex(0);
        MakeIntroParents(koi);
        CoroutineUtility::DelayCall(0.6f, []() { AudioClass::Play("Ondu_Music_Intro"); });
        // Starts the prey tap hint for a first-time player. The start is taken from the pond
        // clock, so time spent paused does not count towards it.
        _preyNeverEverClicked = true;
        _preyNeverEverClickedCount = 0;
        _preyNeverEverClickedStartMilliseconds = GetCurrentTime();
    }
    if (DecoratorManagerClass* decorations = DecorationManager())
        decorations->PondStart();
    if (koi && !intro)
    {
        GemCraftingButtonControllerClass* button = _gemButtonCraftingController.get();
        if (button)
            button->GameplayVisible(true);
        GemPortalStateOnRefresh();
        const FishControlClass* entered = _fish1.get();
        const GemProgressDataClass* gems = entered && entered->Genetics() ? entered->Genetics()->Gems() : nullptr;
        if (button)
        {
            // Decided after GemPortalStateOnRefresh, and replaces the plain true set above. The
            // button stays visible without gem data, and is hidden once the portal is crafted or
            // opened.
            button->GameplayVisible(!gems || (!gems->PortalCrafted() && !gems->PortalOpened()));
            button->CurrentFish(_fish1.get());
        }
    }
    if (!_ringGauge && _pondUI)
        _ringGauge = _pondUI->FullScreenCircularGauge();
    if (_pondCamera)
        _pondCamera->RunTimeReset();
    if (ClickTapClass* marker = _pondClickTap.get())
        marker->Hide();
    if (ScreenPondHeaderClass* header = _header.get())
        header->InitialiseGauges();
    // Its destructor disposes of it.
    _preyManager.reset();
    // Both old managers are released before their successors are made. Assigning directly would
    // construct the new one while the old one was still alive.
    _treasureManager.reset();
    _preyManager = std::make_unique<PreyManagerClass>();
    // Lets the manager tell the pond to drop a prey as its target. The callback holds this pond,
    // which owns the manager.
    _preyManager->ResetFishDestination([this](PreyBaseClass* inPrey) { ResetFishDestinationIfOnPrey(inPrey); });
    const FishControlClass* fish = _fish1.get();
    // Falls back to 1 when there is no player koi with gem data, as in the intro.
    const int32_t portalLevel =
        fish && fish->Genetics() && fish->Genetics()->Gems() ? fish->Genetics()->PortalLevel() : 1;
    _preyManager->UpdateAvailablePrey(portalLevel);
    _treasureManager = std::make_unique<TreasureManagerClass>();
    if (intro)
        SetStartingTreasure();
    else if (ScreenPondHeaderClass* header = _header.get())
    {
        header->ShowGameName();
        header->DelayedChoosePreyHint(3.0f);
    }
    ClearBabiesAndMatingWheel();
    for (PreyBaseClass*& eaten : _eaten)
    {
        if (eaten)
            eaten->Die();
        eaten = nullptr;
    }
    // 0 makes the next frame take its own time as the previous one, so the first step after a
    // rebuild is 0 ms and not the whole time since the last visit.
    _lastUpdateTick = 0;
    _mouseButtonState = false;
    if (DamageFrameClass* frame = DamageFrameClass::Obj())
        frame->alpha(0.0f);
    Egg(nullptr);
    _preyTouched = nullptr;
    // A portal opening or a gauge of the pond that was left ends with it.
    if (_portalOpenTween)
    {
        _portalOpenTween->Deactivate();
        _portalOpenTween.reset();
    }
    if (YieldEggAnimationClass* animation = _portalOpenAnimation.get())
        animation->gameObject()->SetActive(false);
    if (FullScreenCircularGaugeClass* gauge = _ringGauge.get())
        gauge->HideImmediately();
    // Invoked last, so listeners meet the new koi and managers and no leftovers of the former
    // visit.
    PondResetEvent.Invoke(this);
}

void PondClass::OnPondActivated()
{
    // An open popup keeps the pond paused when it is entered. Without one the clock resumes here.
    if (Paused() && (!PopupManagerClass::Obj || PopupManagerClass::Obj->NumActivePopups() == 0))
        Paused(false);
    PlayerFishClass* fish = Fish();
    // The intro ends here: its parents are not a player fish, so there is no session to start and
    // no level to listen to.
    if (!fish || !fish->Genetics())
        return;
    GeneticsClass* genetics = fish->Genetics();
    if (!genetics->Session() || genetics->Session()->IsCompleted())
        genetics->StartNewSession();
    SubscribeLevelHandlers();
    // A partner survives a resumed visit but not a rebuilt pond.
    if (!_pondResumePlay && _fishPartner)
        RemovePartnerFish();
    if (GemCraftingButtonControllerClass* button = _gemButtonCraftingController.get())
        button->CurrentFish(fish);
    ResumeAscensionOnActivate();
}

void PondClass::OnPondDeactivated()
{
    // Stops the pond clock, so the time spent away does not count as pond time.
    Paused(true);
    if (FishControlClass* fish = _fish1.get(); fish && fish->Genetics())
    {
        UnsubscribeLevelHandlers();
        // Refresh compares this level with the koi's current one to choose between resuming and
        // rebuilding.
        _lastFishLevelInPond = fish->Genetics()->Level();
    }
    TextRiser::DestroyAll();
    CompleteExpansionAndAscensionOnDeactivate();
    // The alarm sound loops without end and the frame update that would lower it no longer runs,
    // so it is faded out separately.
    if (DamageFrameClass* frame = DamageFrameClass::Obj(); frame && frame->Triggered)
        FadeSFXRed(0.4f);
}

void PondClass::SubscribeLevelHandlers()
{
    const FishControlClass* fish = _fish1.get();
    // The conditional yields a temporary shared pointer, and binding it to a const reference keeps
    // it alive to the end of the method.
    const std::shared_ptr<GeneticsClass>& genetics = fish ? fish->GeneticsRecord() : nullptr;
    // Subscribed once per record, however often the pond is activated.
    if (!genetics || genetics == _levelHandlersGenetics)
        return;
    UnsubscribeLevelHandlers();
    // Keeping shared ownership ensures the record still exists when its handlers are removed, even
    // if the koi is already gone.
    _levelHandlersGenetics = genetics;
    _levelGainedId = genetics->EVENT_LEVEL_GAINED.Add([this](void*) { LevelGainedEventHandler(); });
    _midLevelGainedId = genetics->EVENT_MID_LEVEL_GAINED.Add([this](void*) { MidLevelGainedEventHandler(); });
    _xpGainedId = genetics->EVENT_XP_GAINED.Add([this](void*) { XpGainedEventHandler(); });
}

void PondClass::UnsubscribeLevelHandlers()
{
    // An empty record means nothing is subscribed, so a repeated call is harmless.
    if (!_levelHandlersGenetics)
        return;
    _levelHandlersGenetics->EVENT_LEVEL_GAINED.Remove(_levelGainedId);
    _levelHandlersGenetics->EVENT_MID_LEVEL_GAINED.Remove(_midLevelGainedId);
    _levelHandlersGenetics->EVENT_XP_GAINED.Remove(_xpGainedId);
    _levelHandlersGenetics.reset();
}

// ================= the pond clock

void PondClass::Paused(bool inPaused)
{
    // A second pause in a row must not get through: it would overwrite the time of the first, and
    // the span between them would count as play.
    if (inPaused == Paused())
        return;
    if (inPaused)
    {
        _lastPauseTime = GameClockSinceStart();
        AudioClass::MusicPlay(AudioClass::POND_PAUSE);
        PondPauseEvent.Invoke(Obj);
    }
    else
    {
        // Adds the length of the pause that ends. Paused at 10000 and resumed at 14000, the
        // accumulator grows by 4000. This has to happen before the pause time is replaced by -1.
        _pauseTimeAccumulator += GameClockSinceStart() - _lastPauseTime;
        _lastPauseTime = -1;
        AudioClass::MusicPlay(AudioClass::POND_RESUME);
        PondUnpauseEvent.Invoke(Obj);
    }
}

// Pond time in milliseconds, without pauses. With a first pause from 10000 to 14000 it reads 10000
// throughout, is still 10000 on resuming (14000 - 4000), and goes on from there without a jump.
int32_t PondClass::GetCurrentTime()
{
    if (Paused())
        return _lastPauseTime - _pauseTimeAccumulator;
    return GameClockSinceStart() - _pauseTimeAccumulator;
}

// ================= the frame

void PondClass::FrameUpdate()
{
    ++_frameUpdates;
    if (!PondActive() || _w == 0.0f)
        return;
    if (_loaded && _fish1)
    {
        // In release mode an exception is reported and the game goes on. Otherwise it reaches the
        // caller. Without device details the pond counts as not in release mode.
        const bool release = DeviceDetailsClass::Obj && DeviceDetailsClass::Obj->InReleaseMode();
        if (!release)
        {
            FrameUpdate_Call();
            return;
        }
        try
        {
            FrameUpdate_Call();
        }
        catch (const std::exception& e)
        {
            GameClass::HandleError(std::string("[catch PondClass::FrameUpdate] Error ") + typeid(e).name() + ", " +
                                       e.what() + ", ",
                                   false);
        }
        return;
    }
    // Reached when an active pond is not loaded or has no koi. The flag is shared with
    // ReportFrameError, so a fault that lasts does not send a report every frame.
    if (_repeatingErrorFound)
        return;
    _repeatingErrorFound = true;
    GameClass::HandleError(std::string("PondClass::FrameUpdate Error found! _loaded = ") +
                               (_loaded ? "True" : "False") + ", _fish1 = " + (_fish1 ? "not null" : "null") +
                               " _debugFish1Sequence = " + _debugFish1Sequence,
                           false);
}

void PondClass::FrameUpdate_Call()
{
    if (!GameClass::Obj)
    {
        ReportFrameError("PondClass::FrameUpdate_Call Error GameClass.Obj == null");
        return;
    }
    // Stands before the time step is worked out, so the orbs are updated even in frames that end
    // early because no pond time has passed.
    FrameUpdate_UpdateTheOrbs();
    const int32_t tick = GetCurrentTime();
    // 0 stands for no previous frame, as a rebuild leaves it. The elapsed time then comes out as
    // 0.
    if (_lastUpdateTick == 0)
        _lastUpdateTick = tick;
    const int32_t elapsed = tick - _lastUpdateTick;
    _lastUpdateTick = tick;
    // Touches are read only while the clock runs, so a tap during a pause does not move the
    // marker.
    if (!Paused())
    {
        FrameRateProbe(elapsed);
        FrameUpdate_DetectTouch();
        if (_environment && _pondTouchClickOrDrag)
            FrameUpdate_ProcessTouch();
    }
    const bool ascending = IsAscending();
    const float dt = static_cast<float>(elapsed) / 1000.0f;
    // The clock stands still during a pause, so the elapsed time becomes 0 and the rest of the
    // frame is skipped. The same happens if two calls fall in one millisecond. Otherwise 16 ms
    // gives a dt of 0.016.
    if (dt == 0.0f)
        return;
    FrameUpdate_UpdateTheCutscene(dt, tick);
    FrameUpdate_UpdateTheFish(dt, tick);
    FrameUpdate_UpdateTheDamageFrame(ascending);
    if (!ascending)
        FrameUpdate_UpdateTheEggAndBabies(dt, tick);
    if (_gemPortalProximityCheckStarted)
        FrameUpdate_CheckPortalProximity();
    // Runs at most once per frame and measures the next interval from this moment. After a long
    // frame the missed ticks are not made up.
    if (_lastPondTimerTick + POND_TICK_MILLISECONDS < tick)
    {
        _lastPondTimerTick = tick;
        PondTickHandler();
    }
    if (!ascending)
    {
        FrameUpdate_UpdateThePreyManagerAndEat(dt, tick);
        // The prey has just moved, so the marker is put back on it. A dead prey no longer pulls
        // the marker along.
        if (ClickTapClass* marker = _pondClickTap.get(); marker && _preyTouched && !_preyTouched->IsDead())
            marker->SetXY(_preyTouched->x(), _preyTouched->y());
    }
    if (ClickTapClass* marker = _pondClickTap.get())
        marker->FrameUpdate(GetCurrentTime());
    // Follows the fish update, so the camera aims at where the koi is now and not at its place in
    // the previous frame.
    FrameUpdate_UpdateTheCamera(dt);
    if (FloorTexturedClass* floor = _floorCircle.get())
        floor->FrameUpdate(dt, tick);
    else
        ReportFrameError("PondClass::FrameUpdate_Call Error _floorCircle == null");
    if (WaterCausticClass* caustics = _causticSprite.get())
        caustics->FrameUpdate(dt, tick);
    else
        ReportFrameError("PondClass::FrameUpdate_Call Error _causticSprite == null");
    // Must come after the camera has moved, because the gauge's place is worked out relative to
    // it.
    FrameUpdate_PlaceTheRingGauge();
    if (DecoratorManagerClass* decorations = DecorationManager())
    {
        if (const PlayerFishClass* fish = Fish())
            decorations->PondUpdate(dt, tick, fish->Position());
        else
        {
            // With no player fish, as in the intro, the decorations are updated as if it were at
            // the pond's centre.
            _temp.Set(0.0f, 0.0f);
            decorations->PondUpdate(dt, tick, _temp);
        }
    }
    else
        ReportFrameError("PondClass::FrameUpdate_Call Error DecoratorManagerClass.Obj == null");
    if (_treasureManager)
        FrameUpdate_UpdateTheTreasure(dt, tick);
    else
        ReportFrameError("PondClass::FrameUpdate_Call Error _treasureManager == null");
}

// Measures the frame rate once: warm-up frames are skipped, the following ones are summed, and the
// report frame works out the mean and sends it. After that the counter is past its limit and the
// method returns at once.
void PondClass::FrameRateProbe(int32_t inElapsedMilliseconds)
{
    if (_numFramesElapsedForFramerate > FRAMERATE_REPORT_FRAME)
        return;
    ++_numFramesElapsedForFramerate;
    if (_numFramesElapsedForFramerate > FRAMERATE_WARM_UP_FRAMES &&
        _numFramesElapsedForFramerate < FRAMERATE_REPORT_FRAME)
        _totalMillisecondsElapsed += static_cast<float>(inElapsedMilliseconds);
    if (_numFramesElapsedForFramerate != FRAMERATE_REPORT_FRAME)
        return;
    // The divisor has to match the number of frames summed between the two frame constants, so
    // change them together.
    const float mean = _totalMillisecondsElapsed / 500.0f;
    // A stalled or broken clock gives no rate to report.
    if (!(mean > 0.0f))
        return;
    // A mean of 20 ms gives a rate of 50.
    const int rate = static_cast<int>(1000.0f / mean);
    if (GameDataClass* data = Data())
        if (auto session = data->CurrentSession())
            session->AddAction("FRAMERATE|" + std::to_string(rate));
    FirebaseAnalyticsClass::LogCustomEvent(
        "framerate", {"average_framerate", std::to_string(rate), "device_model",
                      DeviceDetailsClass::Obj ? DeviceDetailsClass::Obj->DeviceString() : std::string()});
    // A device that needs less than 33 ms per frame is set to a target of 30 frames per second.
    // One with a mean of 40 ms is left as it is.
    if (mean < 33.0f)
        engine::Application::targetFrameRate(30);
}

// ================= touch, steering, the fish and eating

void PondClass::FrameUpdate_DetectTouch()
{
    const int touches = engine::Input::touchCount();
    if (touches > 0 || engine::Input::GetMouseButton(0))
    {
        // Only the start of a press decides whether it belongs to the pond. A press that begins
        // with a button selected leaves the flag unset, so dragging from there onto the water does
        // not steer the koi.
        const bool began = engine::Input::GetMouseButtonDown(0) ||
                           (touches > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began);
        if (began)
        {
            const engine::EventSystem* events = engine::EventSystem::current();
            const engine::SceneObject* selected = events ? events->currentSelectedGameObject() : nullptr;
            if (!selected || !selected->GetComponent<engine::Button>())
                _pondTouchClickOrDrag = true;
        }
        const engine::Vector3 pointer = engine::Input::mousePosition();
        // Stored for as long as the press lasts, so a drag keeps moving the target.
        // FrameUpdate_ProcessTouch turns it into a world position.
        ScreenToWorldHelper = {pointer.x, pointer.y, 0.0f};
    }
    else
        _pondTouchClickOrDrag = false;
    _mouseButtonState = _pondTouchClickOrDrag;
}

// Turns the stored screen point into a destination: first into world coordinates, then onto a prey
// if one lies there, and finally into the marker that the fish follows.
void PondClass::FrameUpdate_ProcessTouch()
{
    const engine::Vector3 screen{ScreenToWorldHelper[0], ScreenToWorldHelper[1], ScreenToWorldHelper[2]};
    if (const engine::Camera* camera = _mainSceneCamera.get())
    {
        const engine::Vector3 world = camera->ScreenToWorldPoint(screen);
        _lastMousePosition.x = world.x;
        _lastMousePosition.y = world.y;
    }
    if (_preyManager)
        _preyTouched = _preyManager->IsTapOnPrey(_lastMousePosition);
    else
    {
        ReportFrameError("PondClass::FrameUpdate_Call Error _preyManager == null");
        _preyTouched = nullptr;
    }
    if (_preyNeverEverClicked)
        AdvancePreyTapHint(_preyTouched != nullptr);
    // A tap near a prey snaps to the prey's own position, so the marker sits on it.
    if (_preyTouched)
    {
        _lastMousePosition.x = _preyTouched->x();
        _lastMousePosition.y = _preyTouched->y();
    }
    TryShowClickTapElseHide(_lastMousePosition.x, _lastMousePosition.y);
}

bool PondClass::PondScreenOnTop() const
{
    // Without a navigator, as for a pond on its own, an existing pond screen counts as being on
    // top.
    if (!GameController::Obj || !GameController::Obj->screenNavigator())
        return ScreenPondClass::Obj != nullptr;
    return ScreenNavigator::IsPondScreen(GameController::Obj->screenNavigator()->activeScreen());
}

void PondClass::TryShowClickTapElseHide(float inX, float inY)
{
    ClickTapClass* marker = _pondClickTap.get();
    if (!marker)
        return;
    // The marker needs the pond screen on top, a player fish, no mating and no open alert. Hiding
    // it also takes away the koi's destination, because FrameUpdate_UpdateTheFish reads that from
    // an active marker.
    if (PondScreenOnTop() && Fish() && !IsMating() && AlertManager::OpenAlerts().empty())
        marker->Show(inX, inY);
    else
        marker->Hide();
}

void PondClass::SetFishDestination(const EasyBehaviour& inTarget)
{
    _lastMousePosition.x = inTarget.x();
    _lastMousePosition.y = inTarget.y();
    TryShowClickTapElseHide(_lastMousePosition.x, _lastMousePosition.y);
    // The target is now a fixed point. A prey still held here would pull the marker back to itself
    // in the next frame.
    _preyTouched = nullptr;
}

void PondClass::ResetFishDestinationIfOnPrey(PreyBaseClass* inPrey)
{
    // Other prey may be eaten or removed while the koi heads for its own target, so only the
    // touched one clears the destination. Without this, _preyTouched could outlive the prey it
    // points to.
    if (inPrey != _preyTouched)
        return;
    if (ClickTapClass* marker = _pondClickTap.get())
        marker->Hide();
    _preyTouched = nullptr;
}

void PondClass::GetFishPosition(lib::utils::Vec2& outValue) const
{
    // Without a koi outValue is left as it was, so the caller should give it a sensible value
    // first.
    if (const FishControlClass* fish = _fish1.get())
        outValue.Set(fish->x(), fish->y());
}

// The first case that applies takes the frame: a blocking cutscene, the mating wheel, a missing
// koi, the intro parents, and last the player fish with its partner.
void PondClass::FrameUpdate_UpdateTheFish(float inElapsedSeconds, int32_t inTick)
{
    if (CutsceneBlocksFishUpdate())
        return;
    if (IsMating())
    {
        FrameUpdate_UpdateTheMatingWheel(inElapsedSeconds, inTick);
        return;
    }
    FishControlClass* fish1 = _fish1.get();
    if (!fish1)
    {
        ReportFrameError("PondClass::FrameUpdate_Call Error _fish1 == null, _debugFish1Sequence = " +
                         _debugFish1Sequence);
        return;
    }
    // The type of _fish1 tells the intro from normal play: a koi that is not a PlayerFishClass is
    // one of the intro parents.
    PlayerFishClass* fish = dynamic_cast<PlayerFishClass*>(fish1);
    if (!fish)
    {
        FrameUpdate_UpdateTheIntroParents(inElapsedSeconds, inTick);
        return;
    }
    // Stays null when the marker is hidden, which tells the fish there is no tapped destination.
    // Otherwise it points to _temp, a scratch value reused elsewhere in the frame, so it is good
    // for this call only.
    lib::utils::Vec2* tap = nullptr;
    if (ClickTapClass* marker = _pondClickTap.get(); marker && marker->isActiveAndEnabled())
    {
        _temp.Set(marker->x(), marker->y());
        tap = &_temp;
    }
    fish->FrameUpdate(inElapsedSeconds, inTick, _mouseButtonState, tap, _preyTouched);
    FrameUpdate_UpdateThePartner(inElapsedSeconds, inTick);
}

void PondClass::FrameUpdate_UpdateThePreyManagerAndEat(float inElapsedSeconds, int32_t inTick)
{
    PlayerFishClass* fish = Fish();
    if (!_preyManager)
    {
        ReportFrameError("PondClass::FrameUpdate_Call Error _preyManager == null");
        return;
    }
    _preyManager->FrameUpdate(inElapsedSeconds, inTick, fish, _eaten);
    // Only the first slot is tested, so the prey manager has to fill _eaten from index 0.
    if (!_eaten[0])
        return;
    static const std::array<std::string, 6> eatingSounds = {"1", "2", "3", "4", "5", "6"};
    // One sound per frame, however many prey were eaten. The upper bound of 6 has to be exclusive,
    // since the last index is 5.
    AudioClass::Play(eatingSounds[static_cast<std::size_t>(engine::Random::Range(0, 6))], 0, 0, 1.0f, false);
    // The test compares before it decrements, so the unsigned index counts from size - 1 down to 0
    // without wrapping round inside the loop.
    for (std::size_t i = _eaten.size(); i-- > 0;)
    {
        PreyBaseClass* prey = _eaten[i];
        if (!prey)
            continue;
        // The target is dropped before the prey is handed to Eat, so the marker no longer follows
        // it.
        ResetFishDestinationIfOnPrey(prey);
        if (fish)
            fish->Eat(prey);
        else
            ReportFrameError("PondClass::FrameUpdate_Call Error Fish 3 == null");
        // Emptied slots keep the next frame from feeding the same prey to the fish again.
        _eaten[i] = nullptr;
    }
}

// ================= the pond's layers and world

engine::Transform* PondClass::GetHolder(eHolder inKey) const
{
    // The key is used as an array index, so both ends are checked. A key out of range gives null
    // here and is ignored by SetHolder.
    const auto index = static_cast<int32_t>(inKey);
    if (index < 0 || index >= static_cast<int32_t>(_holders.size()))
        return nullptr;
    return _holders[static_cast<std::size_t>(index)].get();
}

void PondClass::SetHolder(eHolder inKey, engine::Transform* inHolder)
{
    const auto index = static_cast<int32_t>(inKey);
    if (index >= 0 && index < static_cast<int32_t>(_holders.size()))
        _holders[static_cast<std::size_t>(index)] = inHolder;
}

void PondClass::Environment(EasyBehaviour* inEnvironment)
{
    _environment = inEnvironment;
}

void PondClass::ViewSize(float inWidth, float inHeight)
{
    // The width is also the mark for a sized pond: a value other than 0 lets FrameUpdate run and
    // makes StartGame pass over its sizing branch, Load included.
    _w = inWidth;
    _h = inHeight;
}

void PondClass::PondBoundary(PondBoundaryClass* inBoundary)
{
    _pondBoundary = inBoundary;
}

DecoratorManagerClass* PondClass::DecorationManager() const
{
    return DecoratorManagerClass::Obj;
}

// ================= the player koi

PlayerFishClass* PondClass::Fish() const
{
    // Null has two meanings: no koi at all, or an intro parent in its place. Code that has to tell
    // them apart looks at _fish1 itself.
    return dynamic_cast<PlayerFishClass*>(_fish1.get());
}

PlayerFishClass* PondClass::PutPlayerFishInPond(const std::shared_ptr<GeneticsClass>& inGenetics)
{
    // The old koi goes even when inGenetics is null, so such a call leaves the pond empty.
    DestroyFish1();
    if (!inGenetics)
        return nullptr;
    engine::SceneObject* koi = scenes::MakeKoi(GetHolder(eHolder::PlayerFish));
    auto* fish = koi->AddComponent<PlayerFishClass>();
    // The koi starts at the centre with an angle of a quarter turn. It is initialised before
    // PutKoiInPond, so _fish1 does not point to a koi without its genetics.
    fish->Initialise(inGenetics, 0.0f, 0.0f, std::numbers::pi_v<float> / 2.0f);
    PutKoiInPond(fish, DEBUG_ASSIGN_FISH_PLAYER);
    return fish;
}

// ================= camera, tap marker and damage frame

void PondClass::MakePondCamera(int32_t inSizeX, int32_t inSizeY)
{
    _pondCamera = std::make_unique<PondViewportClass>(this, inSizeX, inSizeY);
}

void PondClass::MainCamera(engine::Camera* inCamera)
{
    _mainSceneCamera = inCamera;
}

float PondClass::MainCameraSize() const
{
    const engine::Camera* camera = _mainSceneCamera.get();
    // 0 means there is no camera, so test it before dividing by it.
    return camera ? camera->orthographicSize : 0.0f;
}

void PondClass::MainCameraSize(float inSize)
{
    if (engine::Camera* camera = _mainSceneCamera.get())
        camera->orthographicSize = inSize;
}

void PondClass::ClickTap(ClickTapClass* inMarker)
{
    _pondClickTap = inMarker;
}

// The intro looks at the centre, mating at the wheel, and normal play at the koi. The result may
// refer to a scratch value that a later call overwrites, so use it at once or copy it.
const lib::utils::Vec2& PondClass::PondCameraTarget()
{
    FishControlClass* fish = _fish1.get();
    if (fish && !dynamic_cast<PlayerFishClass*>(fish))
    {
        _cameraTargetScratch.Set(0.0f, 0.0f);
        return _cameraTargetScratch;
    }
    if (_matingWheel)
        return MatingWheelCentre();
    if (fish)
        return fish->Position();
    _cameraTargetScratch.Set(0.0f, 0.0f);
    return _cameraTargetScratch;
}

void PondClass::FrameUpdate_UpdateTheCamera(float inElapsedSeconds)
{
    if (!_pondCamera)
        return;
    _pondCamera->FrameUpdate(PondCameraTarget(), inElapsedSeconds);
    if (engine::Camera* camera = _mainSceneCamera.get())
    {
        const engine::Vector3 p = camera->transform()->localPosition();
        // Only x and y follow the viewport's centre. The camera keeps its own z, and with it its
        // depth in the scene.
        camera->transform()->localPosition({_pondCamera->Center().x, _pondCamera->Center().y, p.z});
    }
}

FullScreenCircularGaugeClass* PondClass::RingGauge() const
{
    return _ringGauge.get();
}

void PondClass::RingGauge(FullScreenCircularGaugeClass* inGauge)
{
    _ringGauge = inGauge;
}

void PondClass::FrameUpdate_PlaceTheRingGauge()
{
    FullScreenCircularGaugeClass* gauge = _ringGauge.get();
    // The pond screen does not carry the gauge yet: nothing to place.
    if (!gauge)
        return;
    if (gauge->isActiveAndEnabled())
    {
        // The gauge is placed relative to the camera, so following it means staying at 0, 0. Over
        // an egg the camera's position is subtracted: an egg at (5, 2) with the camera at (3, 1)
        // gives (2, 1).
        if (gauge->FollowCamera())
            gauge->SetXY(0.0f, 0.0f);
        else if (const EggClass* egg = _egg.get())
        {
            const engine::Camera* camera = _mainSceneCamera.get();
            const engine::Vector3 c = camera ? camera->transform()->localPosition() : engine::Vector3{};
            gauge->SetXY(egg->x() - c.x, egg->y() - c.y);
        }
    }
    gauge->FrameUpdate();
}

void PondClass::ReportFrameError(std::string_view inMessage)
{
    // One flag serves all the callers. After the first error the later ones are dropped, so a
    // fault repeated every frame is reported once.
    if (_repeatingErrorFound)
        return;
    _repeatingErrorFound = true;
    GameClass::HandleError(std::string(inMessage), false);
}

// Moves the red frame's alpha by a fixed step per call and uses it as the volume of the alarm. The
// steps do not depend on the elapsed time, so the fade follows the frame rate.
void PondClass::FrameUpdate_UpdateTheDamageFrame(bool inAscending)
{
    DamageFrameClass* frame = DamageFrameClass::Obj();
    if (!frame)
    {
        ReportFrameError(inAscending ? "PondClass::FrameUpdate_Call Error _damageFrame == null"
                                     : "PondClass::FrameUpdate_Call Error _damageFrame 2 == null");
        return;
    }
    float a = frame->alpha();
    if (inAscending)
    {
        // While ascending, the frame only fades, whatever Triggered says, and twice as fast as in
        // play. The local value changes too, so the next test sees it: 0.04 becomes -0.01, which
        // is then set to 0 and stops the sound.
        if (a > 0.0f)
            frame->alpha(a -= 0.05f);
        if (a <= 0.0f)
        {
            frame->alpha(0.0f);
            AudioClass::Stop(DamageFrameClass::SOUND);
        }
        return;
    }
    if (frame->Triggered)
    {
        // Climbs by 0.025 until it reaches 0.5, which takes about 20 frames from 0, and then stays
        // there while the alarm lasts.
        if (a < 0.5f)
            frame->alpha(a + 0.025f);
        AudioClass::Play(DamageFrameClass::SOUND, AudioClass::START_OR_CONTINUE, AudioClass::INFINITE_LOOP,
                         frame->alpha(), false);
    }
    else if (a > 0.0f)
    {
        // When the alarm is over the alpha falls at the rate it rose. The sound is stopped only at
        // 0, so it dies away with the picture.
        a -= 0.025f;
        if (a <= 0.0f)
        {
            frame->alpha(0.0f);
            AudioClass::Stop(DamageFrameClass::SOUND);
        }
        else
        {
            frame->alpha(a);
            AudioClass::Play(DamageFrameClass::SOUND, AudioClass::START_OR_CONTINUE, AudioClass::INFINITE_LOOP, a,
                             false);
        }
    }
}

namespace
{
// The arguments are taken by value, because the routine goes on running after the call that
// started it has returned.
engine::Routine FadeSFXRedRoutine(float inInitial, float inFadeDuration)
{
    float volume = inInitial;
    while (volume > 0.0f)
    {
        AudioClass::Play(DamageFrameClass::SOUND, AudioClass::START_OR_CONTINUE, AudioClass::INFINITE_LOOP, volume,
                         false);
        co_await engine::NextFrame{};
        // Falls in a straight line to 0 over inFadeDuration seconds. From 0.5 with a duration of
        // 0.4, a frame of 0.1 s takes off 0.125, so the sound ends after four such frames.
        volume -= engine::Time::deltaTime() / inFadeDuration * inInitial;
    }
    AudioClass::Stop(DamageFrameClass::SOUND);
}
}  // namespace

void PondClass::FadeSFXRed(float inFadeDuration)
{
    DamageFrameClass* frame = DamageFrameClass::Obj();
    if (!frame)
        return;
    // The main scene's root hosts the fade: the frame is in the pond, whose routines stop when it is left.
    // Without a running root (a pond on its own) the frame does.
    GameController* root = GameController::Obj;
    // The casts give both branches of the conditional the same pointer type, which it needs to
    // compile.
    engine::Behaviour* host = root && root->gameObject() && root->isActiveAndEnabled()
                                  ? static_cast<engine::Behaviour*>(root)
                                  : static_cast<engine::Behaviour*>(frame);
    // The fade starts from the alpha at this moment. It lowers only the sound and leaves the
    // frame's own alpha alone.
    host->StartRoutine(FadeSFXRedRoutine(frame->alpha(), inFadeDuration));
}
