// The pond's sizes, the portal and the expansion, and the ascension that the last portal starts.

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "foundation/Common.h"
#include "foundation/Tween.h"
#include "pond/ClickTapClass.h"
#include "pond/CutsceneAscensionClass.h"
#include "pond/DecorationPondSymbolClass.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/OrbClass.h"
#include "pond/PondBoundaryClass.h"
#include "pond/PondClass.h"
#include "pond/TreasureManagerClass.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "popups/PopupRewardsClass.h"
#include "popups/PopupShareClass.h"
#include "popups/infopanels/InfoPanelExpandPondClass.h"
#include "screens/ScreenPondClass.h"
#include "services/QXNativeShare.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "shell/ui/TextRiser.h"
#include "state/DataRewardClass.h"
#include "state/GameDataClass.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"

#include <algorithm>
#include <cmath>

using lib::utils::Common;

namespace
{
// The last valid size index is kSizes - 1. A koi whose portal level reaches kSizes has no size
// left to unlock, so its portal starts the ascension instead of a growth.
constexpr int32_t kSizes = static_cast<int32_t>(PondClass::WORLD_RADII.size());
constexpr float kPortalReachSquared = 19600.0f;  // 140 units
constexpr float kMarkerOnPortal = 5.0f;
constexpr int32_t kReminderMs = 5000;
constexpr float kPanelDelay = 3.0f;
constexpr float kExpansionSeconds = 4.0f;
constexpr float kPortalOpenSeconds = 4.0f;
constexpr float kPopupFade = 0.401f;
constexpr float kShareHideFade = 0.402f;
// The screen's sleep: never while the cutscene plays, else as the system has it.
constexpr int kNeverSleep = -1;
constexpr int kSystemSleepSetting = -2;

// Null stands for a missing koi or missing genetics as well as for missing gems, so callers test
// one pointer.
GemProgressDataClass* KoiGems(const PlayerFishClass* inKoi)
{
    return inKoi && inKoi->Genetics() ? inKoi->Genetics()->Gems() : nullptr;
}

// The fallback of 0 lies below kSizes, so a koi without gem progress can't be taken for one that
// is ready to ascend.
int32_t PortalLevel(const PlayerFishClass* inKoi)
{
    const GemProgressDataClass* gems = KoiGems(inKoi);
    return gems ? gems->PortalLevel() : 0;
}

// Points at the manager's own list, or is null while there is no manager. The portals stand in the
// order of the pond sizes: entry i is the way out of size i, and the last entry is the newest
// portal.
const std::vector<DecorationPondSymbolClass*>* Symbols()
{
    return DecoratorManagerClass::Obj ? &DecoratorManagerClass::Obj->Symbols() : nullptr;
}

void RaiseExpandPondPanel()
{
    AudioClass::Play("Ondu_UI_GoPortal");
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        panels->InitialiseUniqueInfoPanel<InfoPanelExpandPondClass>(kPanelDelay);
}

// Nothing is in the way of the cutscene: no slide, the pond screen on top, no popup.
bool AscensionCanStartNow()
{
    // A missing navigator counts as a no, because the screen on top can't be known. A missing
    // popup manager counts as a yes, since then no popup can be open.
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    if (!navigator || navigator->IsInTransition())
        return false;
    if (!ScreenNavigator::IsPondScreen(navigator->activeScreen()))
        return false;
    return !PopupManagerClass::Obj || PopupManagerClass::Obj->NumActivePopups() == 0;
}

void SetScreenSleep(int inValue)
{
    if (engine::Engine::Current())
        engine::Application::sleepTimeout(inValue);
}

// The handler of every cutscene's completion, subscribed once for the run.
lib::utils::Event<CutsceneBaseClass>::Id gAscensionCompletedHandler = 0;
}  // namespace

// Every change of size made here goes through this setter, which also rebuilds the boundary.
// Setting the present index again does nothing. An index outside the table is reported and then
// pulled to the nearest end: -3 becomes 0, and kSizes becomes kSizes - 1.
void PondClass::PondSizeIndex(int32_t inIndex)
{
    if (inIndex == _pondSizeIndex)
        return;
    if (inIndex < 0 || inIndex >= kSizes)
    {
        GameClass::HandleError("Out of bounds. Setting PondSizeIndex to out of range value: " + std::to_string(inIndex),
                               true);
        inIndex = std::clamp(inIndex, 0, kSizes - 1);
    }
    // Stored before the boundary is reset, since WorldMoveLimit below looks up the radius for the
    // new index. Callers that end a growth must also clear _pondExpandingTween first, or the limit
    // would still be multiplied by the boundary's scale.
    _pondSizeIndex = inIndex;
    if (PondBoundaryClass* boundary = _pondBoundary.get())
        boundary->RunTimeReset(_pondSizeIndex, {WorldMoveLimit() + 10, 534});
}

// How far from the middle one may move. It is the radius of the present size, except during a
// growth, when it follows the boundary's scale on screen: a radius of 600 at scale 1.25 gives 750.
// The size index must lie within WORLD_RADII, as it is not checked here.
int32_t PondClass::WorldMoveLimit() const
{
    const int32_t radius = WORLD_RADII[static_cast<std::size_t>(PondSizeIndex())];
    const PondBoundaryClass* boundary = _pondBoundary.get();
    if (_pondExpandingTween && boundary)
        return static_cast<int32_t>(std::floor(boundary->scaleX() * static_cast<float>(radius)));
    return radius;
}

// Built on first use and then kept for later portals. The callback looks the pond up through
// PondClass::Obj, so an animation that ends after the pond has gone does nothing.
void PondClass::MakePortalOpenAnimation()
{
    if (_portalOpenAnimation)
        return;
    _portalOpenAnimation = YieldEggAnimationClass::Make(nullptr,
                                                        [](YieldEggAnimationClass*)
                                                        {
                                                            if (PondClass::Obj)
                                                                PondClass::Obj->PortalOpenAnimationCompleteCallback();
                                                        });
}

// Runs when a portal has been crafted, and again from GemPortalStateOnRefresh for a portal that
// still waits. It gives the koi the gems of the newest recipe row, then either opens the portal at
// once, if the koi is close enough, or sends the koi there.
void PondClass::GemPortalCreated()
{
    if (GemCraftingButtonControllerClass* button = _gemButtonCraftingController.get())
        button->GameplayVisible(false);
    _gemPortalProximityCheckStarted = true;
    PlayerFishClass* koi = Fish();
    const auto* symbols = Symbols();
    if (koi && koi->Genetics() && koi->Genetics()->Fid() == 0 && symbols && symbols->size() == 1)
        LogFTUE("fid0_firstPortalCrafted");

    // The last row is the newest recipe. A row may hold one gem or two; b stays 0 when there is no
    // second, and then one orb is made.
    GemProgressDataClass* gems = KoiGems(koi);
    if (gems && gems->length() > 0)
    {
        const int32_t last = gems->length() - 1;
        const int32_t a = gems->ItemIDForRow(last, true);
        const int32_t b = gems->RowHasSecond(last) ? gems->ItemIDForRow(last, false) : 0;
        // The gems leave the gem button for the koi.
        engine::SceneObject* button = engine::SceneObject::Find("GemButton");
        koi->AddOrb("gem", a, button, 0.0f);
        if (b > 0)
            koi->AddOrb("gem", b, button, 0.4f);
    }

    // Comes after the orbs are added, because a successful check releases the koi's gem orbs to
    // the portal straight away.
    if (GemPortalActivateCheck())
        return;
    RaiseExpandPondPanel();
    if (symbols && !symbols->empty())
        SetFishDestination(*symbols->back());
}

// Tries to activate the portal, and if the koi is still too far away decides whether to remind the
// player. No reminder is raised while the panel is already up or while the koi is on its way.
void PondClass::FrameUpdate_CheckPortalProximity()
{
    if (GemPortalActivateCheck() || !DecoratorManagerClass::Obj)
        return;
    InfoPanelControllerClass* panels = ScreenPondClass::Panels();
    if (panels && panels->GetFirstInfoPanelOfType<InfoPanelExpandPondClass>())
        return;
    ClickTapClass* marker = ClickTap();
    if (marker && marker->isActiveAndEnabled())
    {
        // An active marker shows where the koi is heading. If it lies within 5 units of the newest
        // portal on both axes, the player is already doing what the panel would ask.
        const auto* symbols = Symbols();
        if (!symbols || symbols->empty())
            return;
        const DecorationPondSymbolClass* portal = symbols->back();
        // The koi is being steered to the portal.
        if (std::fabs(marker->x() - portal->x()) < kMarkerOnPortal &&
            std::fabs(marker->y() - portal->y()) < kMarkerOnPortal)
            return;
    }
    // Zero means that no wait is running. The first pass only stores the time; a later pass raises
    // the panel once more than 5000 ms have gone by, so a stamp of 12000 leads to a panel after
    // 17000. Setting it back to zero starts the next wait.
    const int32_t now = Common::getTimer();
    if (_goingToPortalReminderTime == 0)
    {
        _goingToPortalReminderTime = now;
        return;
    }
    if (now - _goingToPortalReminderTime > kReminderMs)
    {
        RaiseExpandPondPanel();
        _goingToPortalReminderTime = 0;
    }
}

// More than a test: when the koi is within reach this starts the activation and returns true. True
// means that the orbs are on their way, not that the portal is open; GemPortalActivateComplete
// does the rest when they arrive. The portal is the one at the present size index, so the answer
// is false while that size has no portal.
bool PondClass::GemPortalActivateCheck()
{
    const auto* symbols = Symbols();
    if (!symbols || _pondSizeIndex < 0 || _pondSizeIndex >= static_cast<int32_t>(symbols->size()))
        return false;
    DecorationPondSymbolClass* portal = (*symbols)[static_cast<std::size_t>(_pondSizeIndex)];
    PlayerFishClass* koi = Fish();
    if (!koi || !portal)
        return false;
    const float dx = koi->x() - portal->x();
    const float dy = koi->y() - portal->y();
    // Compares squares to spare a root. The limit itself is outside: offsets of 84 and 112 give
    // 7056 + 12544 = 19600, which is not less than the limit. Written as a negated "less than", so
    // a position that is not a number also counts as out of reach.
    if (!(dx * dx + dy * dy < kPortalReachSquared))
        return false;
    _gemPortalProximityCheckStarted = false;
    // The koi has arrived, so the request to go to the portal no longer applies.
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        panels->RemoveUniqueInfoPanel<InfoPanelExpandPondClass>();
    // The last portal leads to the ascension, which plays without the header.
    if (koi->Genetics() && koi->Genetics()->PortalLevel() == kSizes)
        if (ScreenPondHeaderClass* header = _header.get())
            header->Hide(false);
    koi->ReleaseGemOrbsToPortal(portal->gameObject(),
                                []
                                {
                                    if (PondClass::Obj)
                                        PondClass::Obj->GemPortalActivateComplete();
                                });
    return true;
}

// Called when the koi's gems have reached the portal. It lights the symbol and then takes one of
// two ways: the last portal leads to the ascension, now or later, and an earlier one makes the
// pond grow, plays the opening and records the portal as opened.
void PondClass::GemPortalActivateComplete()
{
    // Looked up again although GemPortalActivateCheck tested the same index, because this runs
    // from a callback and the list or the index may have changed in between.
    const auto* symbols = Symbols();
    const int32_t count = symbols ? static_cast<int32_t>(symbols->size()) : 0;
    if (_pondSizeIndex < 0 || _pondSizeIndex >= count)
    {
        GameClass::HandleError("GemPortalActivateComplete() index out of range: Symbols.Count=" +
                                   std::to_string(count) + ", _pondSizeIndex=" + std::to_string(_pondSizeIndex),
                               false);
        return;
    }
    (*symbols)[static_cast<std::size_t>(_pondSizeIndex)]->Activate();

    PlayerFishClass* koi = Fish();
    const int32_t portalLevel = PortalLevel(koi);
    if (portalLevel >= kSizes)
    {
        // If a slide, another screen or a popup is in the way, the ascension is put off and
        // ResumeAscensionOnActivate picks it up.
        if (AscensionCanStartNow())
            StartAscension();
        else
        {
            // Tied to this koi: another koi in the pond at the next activation must not ascend in its place.
            _shouldResumeAscension = true;
            _resumeAscensionFid = koi && koi->Genetics() ? koi->Genetics()->Fid() : -1;
        }
        // The ascending koi leaves the pond, so there is no growth and its portal is not marked as
        // opened.
        return;
    }

    if (koi && koi->Genetics() && koi->Genetics()->Fid() == 0 && portalLevel == 1)
        LogFTUE("fid0_firstPortalOpen");
    AudioClass::Play("Ondu_SFX_PortalPond");

    const int32_t i = PondSizeIndex();
    // Normally the portal level is one ahead of the size index, as in level 2 with index 1. Index
    // 2 at level 2 means that the two have drifted apart; that is reported, and the activation
    // still carries on.
    if (i >= portalLevel)
        GameClass::HandleError("if we are completing Activation of the GemPortal then PortalLevel should be greater "
                               "than PondSizeIndex. PondSizeIndex=" +
                                   std::to_string(i),
                               true);
    else if (i >= kSizes - 1)
        GameClass::HandleError("PondSizeIndex and Fish.Genetics.Gems.PortalLevel are not in sync. "
                               "Fish.Genetics.Gems.PortalLevel=" +
                                   std::to_string(portalLevel) + ", PondSizeIndex=" + std::to_string(i),
                               true);

    // The largest pond has no next size to grow to.
    if (i < kSizes - 1)
    {
        const auto r0 = static_cast<float>(WORLD_RADII[static_cast<std::size_t>(i)]);
        const auto r1 = static_cast<float>(WORLD_RADII[static_cast<std::size_t>(i + 1)]);
        if (PondBoundaryClass* boundary = _pondBoundary.get(); boundary && boundary->gameObject()->activeInHierarchy())
        {
            // The last finished tween was kept because it was still inside its own completion.
            // That call is long over, so it can be freed here.
            _retiredTween.reset();
            _pondExpandingTween =
                std::make_unique<Tween>(boundary, kExpansionSeconds, Common::Transitions::EASE_IN, true);
            // The end scale comes to r1 / r0. Growing from a radius of 400 to 600 gives 200 / 400
            // + 1 = 1.5.
            _pondExpandingTween->scaleTo((r1 - r0) / r0 + 1.0f);
            // The pond owns this tween, so the handler can hold the pond itself instead of looking
            // it up through PondClass::Obj.
            _pondExpandingTween->OnComplete.Add([this](Tween*, const TweenEventArgs&)
                                                { PondBoundaryScaleCompleteHandler(); });
            _pondExpandingTween->Activate();
        }
        else
        {
            // Nothing to grow on screen: the pond takes its next size at once.
            PondBoundaryScaleCompleteHandler();
        }
    }

    StartPortalOpenAnimation();
    // Once this is set, PondSizeFromGemProgress gives the next size for the same portal level. It
    // is set before the tick below, so the session is handled with the portal already recorded as
    // opened.
    if (GemProgressDataClass* gems = KoiGems(koi))
        gems->SetPortalOpened();
    SendOpenPortalCommsTick();
}

// Plays the shared opening animation over the portal at the present size index, while a tween
// makes it grow and fade. It does nothing if that index has no portal.
void PondClass::StartPortalOpenAnimation()
{
    const auto* symbols = Symbols();
    if (!symbols || _pondSizeIndex < 0 || _pondSizeIndex >= static_cast<int32_t>(symbols->size()))
        return;
    const DecorationPondSymbolClass* portal = (*symbols)[static_cast<std::size_t>(_pondSizeIndex)];
    Common::OutputAppendText("\n StartPortalOpenAnimation at symbol " + std::to_string(_pondSizeIndex),
                             Common::LOG_GAME_PONDSIZE);
    MakePortalOpenAnimation();
    YieldEggAnimationClass* animation = _portalOpenAnimation.get();
    if (!animation)
        return;
    animation->transform()->SetParent(GetHolder(eHolder::Symbol), false);
    EasyBehaviour* element = animation->Easy();
    element->SetXY(portal->x(), portal->y());
    // The animation is reused and may have been switched off since its last run, so it is woken
    // before it plays.
    if (!animation->gameObject()->activeSelf())
        animation->gameObject()->SetActive(true);
    animation->Play();
    animation->Time(1.0f);
    animation->Speed(0.3f);

    // The tween of an earlier run leaves the element at alpha 0 and scale 3. Without this reset a
    // second portal would open unseen.
    element->alpha(1.0f);
    element->scaleXY(0.1f);
    // An earlier tween may still be running on the same element and would fight the new one over
    // alpha and scale.
    if (_portalOpenTween)
        _portalOpenTween->Deactivate();
    _portalOpenTween = std::make_unique<Tween>(element, kPortalOpenSeconds, Common::Transitions::EASE_IN_OUT, true);
    _portalOpenTween->fadeTo(0.0f);
    _portalOpenTween->scaleTo(3.0f);
    _portalOpenTween->Activate();
}

// The animation is taken out of the pond's tree but kept for the next portal. The tween has its
// own length, so it may still be running here and is stopped.
void PondClass::PortalOpenAnimationCompleteCallback()
{
    if (YieldEggAnimationClass* animation = _portalOpenAnimation.get())
        animation->transform()->SetParent(nullptr, false);
    if (_portalOpenTween)
    {
        _portalOpenTween->Deactivate();
        _portalOpenTween.reset();
    }
    // No more gems to deliver until the next level's recipe arrives.
    const FishControlClass* fish = _fish1.get();
    const GemProgressDataClass* gems = fish && fish->Genetics() ? fish->Genetics()->Gems() : nullptr;
    if (gems && gems->PortalOpened())
        if (GemCraftingButtonControllerClass* button = _gemButtonCraftingController.get())
            button->ShowingOfflineSymbol(true);
}

// The action is added to the session before the tick, so that the tick finds it there.
// StartAscension uses this too, since the last portal's activation returns before the call at its
// end.
void PondClass::SendOpenPortalCommsTick()
{
    GameClass* game = GameClass::Obj;
    if (!game || !game->GameData())
        return;
    game->GameData()->CurrentSession()->AddAction("OPEN_PORTAL");
    game->CommunicationsTickHandler();
}

// Ends a growth, whether the tween ran its course or there was no boundary on screen to scale.
void PondClass::PondBoundaryScaleCompleteHandler()
{
    // The tween is inside its own completion: it goes when the next one comes.
    _retiredTween = std::move(_pondExpandingTween);
    // By now _pondExpandingTween is empty, so the setter works out the boundary from the plain
    // radius of the new size. A negative index counts as the smallest pond, 0, which makes the
    // next size 1.
    PondSizeIndex(_pondSizeIndex < 0 ? 1 : _pondSizeIndex + 1);
    TextRiser::Display(
        lib::locale::Loc::T("Congratulations \nyou have expanded the pond.", "IDS_TEXT_RISER_POND_EXPANDED"));
}

// Cuts a running growth short and grants the new size at once, without the message on screen.
// Otherwise the player would lose the size that the portal had already paid for.
void PondClass::CompleteExpansionOnDeactivation()
{
    if (!_pondExpandingTween)
        return;
    _pondExpandingTween->Deactivate();
    // Unlike in PondBoundaryScaleCompleteHandler, the tween is not the caller, so it can be freed
    // directly. It has to be gone before the size is set, or the limit would be scaled.
    _pondExpandingTween.reset();
    PondSizeIndex(_pondSizeIndex < 0 ? 1 : _pondSizeIndex + 1);
}

bool PondClass::IsExpanding() const
{
    return _pondExpandingTween != nullptr;
}

// Goes by the type of the active cutscene, so other cutscenes give false. It turns false in
// AscensionCutsceneClose, even though the rewards popup may still be using the cutscene.
bool PondClass::IsAscending() const
{
    return dynamic_cast<CutsceneAscensionClass*>(_activeCutscene.get()) != nullptr;
}

// Starts the cutscene and takes the koi out of the player's slots. The cutscene is made first, so
// if that fails the koi is still in its slots and nothing has been awarded.
void PondClass::StartAscension()
{
    GameClass* game = GameClass::Obj;
    GameDataClass* data = game ? game->GameData() : nullptr;
    PlayerFishClass* koi = Fish();
    if (!data || !koi || !koi->GeneticsRecord())
        return;
    // Tested before this dragon is registered below, while the points still tell whether it is the
    // first.
    if (data->DragonPoints() == 0)
        LogFTUE("first_ascension");

    engine::SceneObject* object =
        TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeAscensionCutscene() : nullptr;
    auto* cutscene = object ? object->GetComponent<CutsceneAscensionClass>() : nullptr;
    if (!cutscene)
    {
        GameClass::HandleError("PondClass::StartAscension Error no ascension cutscene", true);
        return;
    }
    _activeCutscene = cutscene;
    cutscene->StartCutscene(GetCurrentTime());
    SetScreenSleep(kNeverSleep);
    // OnCompleted is shared by all cutscenes. A second subscription would run the completion twice
    // after one ascension, so an id of 0 marks that none has been made yet.
    if (gAscensionCompletedHandler == 0)
        gAscensionCompletedHandler = CutsceneBaseClass::OnCompleted.Add(
            [](CutsceneBaseClass*)
            {
                if (PondClass::Obj)
                    PondClass::Obj->AscensionCutsceneCompleted();
            });

    // Keeps the koi's record after it has left the slots and the pond, because the share and the
    // rewards still need its colours and pattern.
    _ascendingKoi = koi->GeneticsRecord();
    data->RemoveFishFromSlots(_ascendingKoi.get());
    data->CurrentPondFish(nullptr);
    data->GiveRewards("ascension");
    data->RegisterDragonInCollection(*_ascendingKoi);
    AudioClass::MusicPlay(AudioClass::ASCEND_START);
    AudioClass::Play("Ondu_SFX_Ascend");
    SendOpenPortalCommsTick();
}

// Runs after the cutscene and offers the share popup. Sharing leaves the popup and the cutscene as
// they are; continuing leads to AscensionCutsceneClose.
void PondClass::AscensionCutsceneCompleted()
{
    // Done before the popup is looked up, so the screen may sleep again on either path.
    SetScreenSleep(kSystemSleepSetting);
    auto* share = PopupManagerClass::GetPopup<PopupShareClass>();
    if (!share)
    {
        // Without the share popup the player goes on to the rewards at once.
        AscensionCutsceneClose();
        return;
    }
    share->OnShare(
        []
        {
            if (PondClass::Obj)
                PondClass::Obj->GetAscensionShareBarDataLoader();
        });
    share->OnContinue(
        []
        {
            if (PondClass::Obj)
                PondClass::Obj->AscensionCutsceneClose();
        });
    share->Show(kPopupFade);
}

void PondClass::GetAscensionShareBarDataLoader()
{
    const GeneticsClass* koi = _ascendingKoi.get();
    if (!koi || !QXNativeShare::Obj)
        return;
    // The share logs its own analytics event.
    QXNativeShare::Obj->ShareDragon(koi->SkinPatternIndex(), koi->ColourBaseIndex(), koi->ColourSpotIndex(), true,
                                    "AscensionShare");
}

// Packs the koi's looks and the cutscene into a reward for the rewards popup. It can be reached
// from the continue button, from a missing share popup or from the pond's deactivation. The first
// call clears the active cutscene, so a second one ends at the check.
void PondClass::AscensionCutsceneClose()
{
    auto* cutscene = dynamic_cast<CutsceneAscensionClass*>(_activeCutscene.get());
    if (!cutscene)
        return;
    auto reward = std::make_shared<DataRewardClass>();
    reward->Type = "ascension";
    reward->DragonTexture = cutscene->DragonTexture();
    reward->Cutscene = cutscene;
    if (const GeneticsClass* koi = _ascendingKoi.get())
    {
        reward->BaseColor = koi->ColourBase();
        reward->PatternColor = koi->ColourSpot();
        reward->PatternIndex = koi->SkinPatternIndex();
        reward->IsRare = GeneticsClass::IsRareColour(koi->ColourSpotIndex());
    }
    // Only the pond lets go here. The cutscene lives on in the reward, and the local pointer is
    // still needed below.
    _activeCutscene.reset();
    // In place before the rewards popup is shown, since the context is what carries the reward.
    if (GameClass::Obj && GameClass::Obj->GameData())
        GameClass::Obj->GameData()->Context = reward;
    AudioClass::Stop("Ondu_SFX_Ascend");
    AudioClass::MusicPlay(AudioClass::ASCEND_END);

    auto* rewards = PopupManagerClass::GetPopup<PopupRewardsClass>();
    if (rewards)
    {
        rewards->Show(kPopupFade);
    }
    else
    {
        // Nobody else would dispose it.
        reward->Cutscene = nullptr;
        // The reward may stay on as the game's context, so its pointer was cleared first and
        // doesn't lead to a disposed cutscene.
        cutscene->Dispose();
    }
    if (auto* share = PopupManagerClass::GetPopup<PopupShareClass>())
        share->StartHide(kShareHideFade);
}

// Closing the ascension also shows the rewards popup, which must not stay up over a pond that is
// going away, so it is hidden at once. The test comes first because closing makes IsAscending
// false.
void PondClass::CloseAscensionOnDeactivation()
{
    if (!IsAscending())
        return;
    AscensionCutsceneClose();
    if (auto* rewards = PopupManagerClass::GetPopup<PopupRewardsClass>())
        rewards->HideImmediate();
}

// ---- the pond's frame and lifecycle

void PondClass::FrameUpdate_UpdateTheOrbs()
{
    OrbClass::FrameUpdate();
}

void PondClass::FrameUpdate_UpdateTheCutscene(float inElapsedSeconds, int32_t inTick)
{
    if (CutsceneBaseClass* cutscene = _activeCutscene.get())
        cutscene->FrameUpdate(inElapsedSeconds, inTick);
}

bool PondClass::CutsceneBlocksFishUpdate() const
{
    const CutsceneBaseClass* cutscene = _activeCutscene.get();
    return cutscene && !cutscene->AllowFishUpdate();
}

void PondClass::FrameUpdate_UpdateTheTreasure(float inElapsedSeconds, int32_t inTick)
{
    if (_treasureManager)
        _treasureManager->FrameUpdate(inElapsedSeconds, inTick);
}

// A crafted portal that is not yet open belongs to the size before it. Level 2 gives index 2 once
// opened, but 1 while the portal still waits. A koi without gem progress gets the smallest pond.
void PondClass::PondSizeFromGemProgress()
{
    const FishControlClass* fish = _fish1.get();
    const GeneticsClass* genetics = fish ? fish->Genetics() : nullptr;
    const GemProgressDataClass* gems = genetics ? genetics->Gems() : nullptr;
    if (!gems)
    {
        PondSizeIndex(0);
        return;
    }
    PondSizeIndex(gems->PortalOpened() ? gems->PortalLevel() : gems->PortalLevel() - 1);
}

// Restores a portal that was crafted but not opened, by running GemPortalCreated again. That reads
// the size index to find the portal, so the size has to be set before this is called.
void PondClass::GemPortalStateOnRefresh()
{
    const FishControlClass* fish = _fish1.get();
    const GeneticsClass* genetics = fish ? fish->Genetics() : nullptr;
    const GemProgressDataClass* gems = genetics ? genetics->Gems() : nullptr;
    const bool waiting = gems && gems->PortalCrafted() && !gems->PortalOpened();
    if (waiting)
        GemPortalCreated();
    _gemPortalProximityCheckStarted = waiting;
}

void PondClass::SetStartingTreasure()
{
    if (_treasureManager)
        _treasureManager->SetStartingTreasure();
}

void PondClass::CompleteExpansionAndAscensionOnDeactivate()
{
    CompleteExpansionOnDeactivation();
    CloseAscensionOnDeactivation();
}

// Takes up an ascension that GemPortalActivateComplete had to put off. The flag is cleared before
// the checks, so there is one attempt per deferral.
void PondClass::ResumeAscensionOnActivate()
{
    if (!_shouldResumeAscension)
        return;
    _shouldResumeAscension = false;
    const PlayerFishClass* koi = Fish();
    const int32_t fid = koi && koi->Genetics() ? koi->Genetics()->Fid() : -1;
    // If the ascension was put off for koi 12 and the pond now holds koi 15, it is dropped. With
    // no koi at either time both ids are -1, and StartAscension stops at its own check.
    if (fid != _resumeAscensionFid)
    {
        GameClass::HandleError("PondClass::ResumeAscensionOnActivate the deferred ascension of koi " +
                                   std::to_string(_resumeAscensionFid) + " is dropped: the pond holds koi " +
                                   std::to_string(fid),
                               true);
        return;
    }
    StartAscension();
}
