// The pond's partner koi, the mating and the hatching of eggs in the pond.

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "foundation/Common.h"
#include "pond/BabyFishClass.h"
#include "pond/EggClass.h"
#include "pond/FishAnimationClass.h"
#include "pond/MatingWheelClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PondViewportClass.h"
#include "pond/YieldEggAnimationClass.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "popups/infopanels/InfoPanelEggsListFullClass.h"
#include "scenes/KoiTemplate.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/TextRiser.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

using lib::utils::Common;

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Null until both the game and its data exist.
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

// The component belongs to the new scene object, so the pointer is not owned by the caller. Such a
// koi is removed by destroying its gameObject().
template <class T>
T* MakeKoiWith(engine::Transform* inHolder)
{
    engine::SceneObject* koi = scenes::MakeKoi(inHolder);
    return koi->AddComponent<T>();
}
}  // namespace

// Puts a mate in the pond if there is room for one: a single partner at a time, and none during an
// ascension. False means that no koi was made and the flags are unchanged, so the caller may try
// again with another record.
bool PondClass::TryAddPartnerFish(const std::string& inPartnerFishData, int32_t inTriggerFid)
{
    if (IsAscending() || _fishPartner)
        return false;
    auto genetics = std::make_shared<GeneticsClass>();
    try
    {
        genetics->InitialiseFromString(inPartnerFishData);
    }
    catch (const std::runtime_error& e)
    {
        // A broken record costs the player this partner only.
        GameClass::HandleError(std::string("PondClass::TryAddPartnerFish: ") + e.what(), true);
        return false;
    }
    // Tested before a scene object is made, so a koi whose pattern can't be drawn leaves nothing
    // behind to remove.
    if (!FishAnimationClass::DoesAssetBundleContainPattern(genetics->SkinPatternIndex()))
        return false;
    if (inTriggerFid == 0 && _fid0NeverHadPartner)
        LogFTUE("fid0_firstMateAppears");
    _fid0NeverHadPartner = false;
    PartnerFishClass* partner = MakeKoiWith<PartnerFishClass>(GetHolder(eHolder::OtherFish));
    partner->Initialise(std::move(genetics), 0.0f, inTriggerFid);
    partner->ChangeState(PartnerFishClass::eAPPROACH, _fish1.get());
    _fishPartner = partner;
    return true;
}

// Tells the player why no mate comes. Up to 9 dragon points the message is repeated each time;
// from 10 on it is left out once it has been shown. Without game data it is shown each time.
void PondClass::DoNotAddPartnerFishBecauseEggSlotsAreFull()
{
    GameDataClass* data = Data();
    if (data && data->DragonPoints() > 9 && _eggSlotsFullMessageDisplayed)
        return;
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        panels->InitialiseUniqueInfoPanel<InfoPanelEggsListFullClass>(3.0f);
    AudioClass::Play("Ondu_UI_EggsFull");
    TextRiser::Display(
        lib::locale::Loc::T("No mate will come if your eggs list is full.", "IDS_TEXT_RISER_EGGS_LIST_FULL"));
    _eggSlotsFullMessageDisplayed = true;
}

// False when no mating is under way. The wheel is touched only after IsMating has said that there
// is one.
bool PondClass::SpawnEggs(const std::shared_ptr<EggDataClass>& inEggData)
{
    return IsMating() && _matingWheel->SpawnEggs(inEggData);
}

// Sets up the two parents of the first game's egg. Each gets one of the child's colours: the first
// its spot colour, the second its base colour. The first parent takes the place of the player's
// koi in _fish1, which is how FrameUpdate_UpdateTheIntroParents recognises the intro.
void PondClass::MakeIntroParents(const std::shared_ptr<GeneticsClass>& inGenetics)
{
    if (!inGenetics)
        return;
    DestroyFish1();
    auto* parent = MakeKoiWith<PartnerFishClass>(GetHolder(eHolder::OtherFish));
    parent->Initialise(GeneticsClass::MakeFirstParent(PartnerFishClass::FIRST_PARENT_1, inGenetics->ColourSpotIndex()),
                       kPi, PartnerFishClass::FIRST_PARENT_1);
    // The place was emptied by DestroyFish1 above, so the parent doesn't come on top of an earlier
    // koi.
    PutKoiInPond(parent, DEBUG_ASSIGN_FISH_MATE);
    if (!_fishPartner)
    {
        auto* partner = MakeKoiWith<PartnerFishClass>(GetHolder(eHolder::OtherFish));
        partner->Initialise(
            GeneticsClass::MakeFirstParent(PartnerFishClass::FIRST_PARENT_2, inGenetics->ColourBaseIndex()), 0.0f,
            PartnerFishClass::FIRST_PARENT_2);
        _fishPartner = partner;
    }
    _fid0NeverHadPartner = true;
    _fid0NeverSpurnedOrMated = true;
}

// Starts a mating unless one is already running. The wheel stands halfway between the two koi:
// (100, 40) and (300, 0) give (200, 20). With no player koi, as with the intro parents, it stays
// at the middle of the pond, and the header and the music are left alone.
void PondClass::MateWithMe(PartnerFishClass* inPartnerFish)
{
    if (_matingWheel)
        return;
    float x = 0.0f;
    float y = 0.0f;
    if (PlayerFishClass* fish = Fish())
    {
        if (ScreenPondHeaderClass* header = _header.get())
            header->Hide(false);
        AudioClass::MusicPlay(AudioClass::MATING_START);
        AudioClass::Play("Ondu_Music_Mate");
        if (inPartnerFish)
        {
            x = (fish->x() + inPartnerFish->x()) / 2.0f;
            y = (fish->y() + inPartnerFish->y()) / 2.0f;
        }
    }
    // The previous wheel was kept because it might have been the caller of its own removal. It can
    // go now that a new one is wanted.
    _droppedMatingWheel.reset();
    _matingWheel = std::make_unique<MatingWheelClass>(this, x, y, _fish1.get(), inPartnerFish);
}

// Moving the wheel out leaves _matingWheel empty, so the rest of the pond sees the mating as over
// at once, even while the old wheel is still finishing a call.
void PondClass::DropMatingWheel()
{
    MatingWheelClass::Dispose();
    // The wheel may be the caller: it is freed when the next one is made.
    _droppedMatingWheel = std::move(_matingWheel);
}

// Ends the mating in one of three ways: with an incubating egg the camera also goes back to its
// target, with no egg or an ordinary one the header returns, and with the first game's egg the
// music and the header wait for the hatching.
void PondClass::StopMating()
{
    EggClass* egg = _egg.get();
    // A negative id marks the first game's egg. Its hatching follows and brings back the music and
    // the header itself.
    const bool ended = !egg || egg->Id() >= 0;
    if (ended)
        AudioClass::MusicPlay(AudioClass::MATING_END);
    // The new-egg popup, once shown, would drop the wheel when it has faded in and bring the header back
    // when closed; until it exists both happen now, so that the camera follows the koi again and the
    // back key works.
    ScreenPondHeaderClass* header = _header.get();
    if (egg && egg->Mode() == EggClass::EggMode::INCUBATING)
    {
        DestroyMatingWheelAndPositionPond();
        if (header)
            header->Show(false);
        return;
    }
    if (header && ended)
        header->Show(false);
    DropMatingWheel();
}

// The wheel goes first, so that the camera's target is worked out with no mating under way.
// Without a wheel the camera is left alone.
void PondClass::DestroyMatingWheelAndPositionPond()
{
    if (!_matingWheel)
        return;
    DropMatingWheel();
    if (_pondCamera)
        _pondCamera->SnapTo(PondCameraTarget());
}

void PondClass::StopWooingOrMating()
{
    if (PartnerFishClass* partner = _fishPartner.get())
        partner->StopWooingOrMating();
}

// Takes the partner out of the pond for good. What is needed from it is read before it is
// destroyed, and clearing the reference at the end lets TryAddPartnerFish accept another mate.
void PondClass::RemovePartnerFish()
{
    PartnerFishClass* partner = _fishPartner.get();
    if (!partner)
        return;
    // A partner that leaves without mating counts as spurned for the koi that drew it in.
    if (!partner->MatingTriggered() && GameClass::Obj)
        GameClass::Obj->SpurnPartnerFor(partner->TriggerFid());
    partner->Spurned(true);
    if (FullScreenCircularGaugeClass* gauge = RingGauge())
        gauge->Hide(FullScreenCircularGaugeClass::GaugeType::WOOING);
    RemoveEggsListFullPanel();
    // During an ascension that music is playing and must not be replaced by the end of the wooing.
    if (!IsAscending())
        AudioClass::MusicPlay(AudioClass::WOOING_END);
    engine::Destroy(partner->gameObject());
    _fishPartner = nullptr;
}

// The pond has one egg at a time, and replacing it destroys the old one. Setting the same egg
// again must do nothing, or it would be destroyed while still in use. Passing null removes the egg
// at once.
void PondClass::Egg(EggClass* inEgg)
{
    if (inEgg == _egg.get())
        return;
    if (EggClass* old = _egg.get())
        engine::Destroy(old->gameObject());
    _egg = inEgg;
}

// The mode decides what happens later: with HATCH_TO_FISH, CompleteEggToFishSequence goes straight
// to the animation, using the genetics that the egg already carries.
void PondClass::PlayHatchEggSequence(const std::shared_ptr<EggDataClass>& inEggData)
{
    EggClass* egg = EggClass::MakeForScene();
    if (!egg)
        return;
    egg->scaleXY(EggClass::IN_POND_EGG_SCALE);
    egg->Initialise(inEggData, EggClass::EggMode::HATCH_TO_FISH);
    egg->LaunchNewEgg(this, nullptr, nullptr);
}

// The intro's egg is given the genetics of the current pond fish before it hatches, while an egg
// from the list uses its own. An egg in another mode, such as an incubating one, is left as it is.
void PondClass::CompleteEggToFishSequence()
{
    EggClass* egg = _egg.get();
    if (!egg)
        return;
    if (egg->Mode() == EggClass::EggMode::GAME_INTRO_SEQUENCE)
    {
        const GameDataClass* data = Data();
        HatchAnimationStart(data ? data->CurrentPondFish() : nullptr);
    }
    else if (egg->Mode() == EggClass::EggMode::HATCH_TO_FISH)
        StartEggToFishAnimation();
}

void PondClass::HatchAnimationStart(const std::shared_ptr<GeneticsClass>& inHatchedFishGenetics)
{
    if (EggClass* egg = _egg.get())
        egg->Hatch(inHatchedFishGenetics);
    StartEggToFishAnimation();
}

// Made once and reused. The midpoint callback swaps the egg for the fish while the animation
// covers it, and the end callback tidies up.
void PondClass::MakeEggToFishAnimation()
{
    if (_eggToFishAnimation)
        return;
    _eggToFishAnimation = YieldEggAnimationClass::Make(
        [](YieldEggAnimationClass*)
        {
            if (PondClass::Obj)
                PondClass::Obj->EggToFishAnimationMidPoint();
        },
        [](YieldEggAnimationClass*)
        {
            if (PondClass::Obj)
                PondClass::Obj->EggToFishAnimationCompleteCallback();
        });
}

void PondClass::StartEggToFishAnimation()
{
    EggClass* egg = _egg.get();
    Common::OutputAppendText("PondClass::StartEggToFishAnimation", Common::LOG_GAME_BREEDING);
    AudioClass::MusicPlay(AudioClass::HATCH_START);
    // The first game's egg, with its negative id, hatches without this sound.
    if (egg && egg->Id() >= 0)
        AudioClass::Play("Ondu_SFX_Hatch");
    if (FullScreenCircularGaugeClass* gauge = RingGauge())
        gauge->Hide(FullScreenCircularGaugeClass::GaugeType::HATCHING);
    MakeEggToFishAnimation();
    YieldEggAnimationClass* animation = _eggToFishAnimation.get();
    if (!animation)
    {
        // Without the animation the hatch still happens.
        EggToFishAnimationMidPoint();
        EggToFishAnimationCompleteCallback();
        return;
    }
    if (EasyBehaviour* environment = _environment.get())
        animation->transform()->SetParent(environment->transform(), false);
    if (egg)
        animation->Easy()->SetXY(egg->x(), egg->y());
    animation->Play();
}

// Missing genetics are reported here, and HatchInstantly then returns without making a fish or
// removing the egg.
void PondClass::EggToFishAnimationMidPoint()
{
    EggClass* egg = _egg.get();
    if (!egg || !egg->Genetics())
        GameClass::HandleError("EggToFishAnimationMidPoint - the _egg has null Genetics", false);
    HatchInstantly(egg ? egg->Genetics() : nullptr);
}

// The animation leaves the pond's tree but is kept for the next egg.
void PondClass::EggToFishAnimationCompleteCallback()
{
    if (YieldEggAnimationClass* animation = _eggToFishAnimation.get())
        animation->transform()->SetParent(nullptr, false);
    AudioClass::MusicPlay(AudioClass::HATCH_END);
    if (ScreenPondHeaderClass* header = _header.get())
        header->Show(false);
}

// Replaces the egg with a fish. The first game's egg gives the player's own koi in place of the
// parents, and another egg gives a baby beside the present koi. With no genetics passed in the
// egg's are used, and if there are none either, nothing changes.
void PondClass::HatchInstantly(std::shared_ptr<GeneticsClass> inHatchedFishGenetics)
{
    Common::OutputAppendText("PondClass::HatchInstantly", Common::LOG_GAME_BREEDING);
    EggClass* egg = _egg.get();
    if (!inHatchedFishGenetics && egg)
        inHatchedFishGenetics = egg->Genetics();
    if (!inHatchedFishGenetics)
        return;
    if (egg && egg->Id() < 0)
    {
        // The first game's egg: its parents leave and the player's first koi swims in.
        if (PartnerFishClass* partner = _fishPartner.get())
            engine::Destroy(partner->gameObject());
        _fishPartner = nullptr;
        if (FishControlClass* parent = _fish1.get())
            engine::Destroy(parent->gameObject());
        // Cleared after the parent is destroyed and before the player's koi is put in, so that it
        // finds the place empty.
        _fish1.reset();
        _debugFish1Sequence += DEBUG_ASSIGN_FISH_NULL_HATCH_INSTANTLY;
        PutPlayerFishInPond(inHatchedFishGenetics);
        OnPondActivated();
        if (GemCraftingButtonControllerClass* button = _gemButtonCraftingController.get())
            button->GameplayVisible(true);
    }
    else
    {
        const float x = egg ? egg->x() : 0.0f;
        const float y = egg ? egg->y() : 0.0f;
        auto* baby = MakeKoiWith<BabyFishClass>(GetHolder(eHolder::OtherFish));
        baby->Initialise(inHatchedFishGenetics, x, y, kPi / 2.0f);
        _babyFish.emplace_back(baby);
        // The baby takes the first free slot, and the slot sets its depth so that babies don't
        // share one: with slots 0 and 1 taken it gets slot 2 and z = -2. If all are taken it keeps
        // the depth it was made with.
        for (std::size_t i = 0; i < _babyFishZOrderArray.size(); ++i)
            if (!_babyFishZOrderArray[i])
            {
                _babyFishZOrderArray[i] = baby;
                baby->z(-static_cast<float>(i));
                break;
            }
        // Zero means that the egg belongs to no collection event.
        if (egg && egg->EggCollectionEventType() != 0)
            baby->SetShowCollectionEvent(egg->EggCollectionEventType());
    }
    if (ScreenPondHeaderClass* header = _header.get())
        header->InitialiseGauges();
    // Last, because this destroys the egg, and its position and event type are read above. The
    // genetics are held by the parameter and outlive it.
    Egg(nullptr);
}

// The reference is cleared directly and not through Egg(nullptr), which would destroy the egg at
// once and cut off the fade.
void PondClass::FadeToDestroyEgg()
{
    if (EggClass* egg = _egg.get())
        egg->FadeToDestroy();
    if (FullScreenCircularGaugeClass* gauge = RingGauge())
        gauge->Hide(FullScreenCircularGaugeClass::GaugeType::HATCHING);
    _egg = nullptr;
}

void PondClass::FrameUpdate_UpdateTheEggAndBabies(float inElapsedSeconds, int32_t inTick)
{
    if (EggClass* egg = _egg.get(); egg && egg->isActiveAndEnabled())
    {
        egg->FrameUpdate();
        if (FullScreenCircularGaugeClass* gauge = RingGauge())
            gauge->Value(egg->HatchingAnimationCompleteFactor());
    }
    for (const engine::Ref<BabyFishClass>& entry : _babyFish)
    {
        BabyFishClass* baby = entry.get();
        // A baby that has gone is reported and ends this frame's loop, so the babies after it
        // wait. UpdateAllNonPlayerFishTick clears such entries out.
        if (!baby)
        {
            ReportFrameError("PondClass::FrameUpdate_Call Error baby == null");
            break;
        }
        baby->RemoteFrameUpdate(inElapsedSeconds, inTick, nullptr, false, -1.0f);
    }
}

BabyFishClass* PondClass::BabyFishInZOrderSlot(int32_t inSlot) const
{
    if (inSlot < 0 || inSlot >= BABY_FISH_Z_ORDER_COUNT)
        return nullptr;
    return _babyFishZOrderArray[static_cast<std::size_t>(inSlot)].get();
}

// Frees the baby's depth slot for the next one, then destroys it and closes the gap in the list.
// The index must be valid. Later entries move down by one, so callers that remove several walk
// from the end.
void PondClass::RemoveBabyFishAt(std::size_t inIndex)
{
    BabyFishClass* baby = _babyFish[inIndex].get();
    for (engine::Ref<BabyFishClass>& slot : _babyFishZOrderArray)
        if (slot.get() == baby)
            slot = nullptr;
    if (baby)
        engine::Destroy(baby->gameObject());
    _babyFish.erase(_babyFish.begin() + static_cast<std::ptrdiff_t>(inIndex));
}

// Removes fish that have been left behind. Out of view means more than 1.2 times _w or _h from the
// camera's centre on either axis: with _w at 1000, more than 1200 to one side.
void PondClass::UpdateAllNonPlayerFishTick()
{
    if (!_pondCamera)
        return;
    const lib::utils::Vec2& centre = _pondCamera->Center();
    auto outOfView = [&](const FishControlClass& inFish)
    { return std::fabs(inFish.x() - centre.x) > 1.2f * _w || std::fabs(inFish.y() - centre.y) > 1.2f * _h; };
    // A partner still approaching is spared, as is one that is mating, however far out it is.
    if (PartnerFishClass* partner = _fishPartner.get();
        partner && partner->State() != PartnerFishClass::eAPPROACH && !_matingWheel && outOfView(*partner))
        RemovePartnerFish();
    for (std::size_t i = _babyFish.size(); i-- > 0;)
    {
        const BabyFishClass* baby = _babyFish[i].get();
        if (!baby || outOfView(*baby))
            RemoveBabyFishAt(i);
    }
}

// A baby stays only while its own record is in the player's fish list. Without game data there is
// no list, so all babies go.
void PondClass::RemoveBabiesNoLongerOwned()
{
    GameDataClass* data = Data();
    const GameDataClass::FishList_t* list = data ? data->FishList() : nullptr;
    for (std::size_t i = _babyFish.size(); i-- > 0;)
    {
        const BabyFishClass* baby = _babyFish[i].get();
        const bool owned = baby && list && std::find(list->begin(), list->end(), baby->GeneticsRecord()) != list->end();
        if (!owned)
            RemoveBabyFishAt(i);
    }
}

// The slots are emptied before the babies are destroyed, so none is left pointing at one. The
// whole list goes at once, which spares the search that RemoveBabyFishAt makes for each baby.
void PondClass::ClearBabiesAndMatingWheel()
{
    for (engine::Ref<BabyFishClass>& slot : _babyFishZOrderArray)
        slot = nullptr;
    for (const engine::Ref<BabyFishClass>& baby : _babyFish)
        if (baby)
            engine::Destroy(baby->gameObject());
    _babyFish.clear();
    if (_matingWheel)
        DropMatingWheel();
}

void PondClass::FrameUpdate_UpdateTheMatingWheel(float inElapsedSeconds, int32_t inTick)
{
    if (_matingWheel)
        _matingWheel->FrameUpdate(inElapsedSeconds, inTick);
}

// Without a wheel the result refers to a shared scratch value that is set to the middle of the
// pond. Use it at once, as later code may overwrite it.
const lib::utils::Vec2& PondClass::MatingWheelCentre()
{
    if (_matingWheel)
        return _matingWheel->Position();
    _cameraTargetScratch.Set(0.0f, 0.0f);
    return _cameraTargetScratch;
}

void PondClass::FrameUpdate_UpdateTheIntroParents(float inElapsedSeconds, int32_t inTick)
{
    // Only in the intro is the koi in _fish1 a partner fish. In the normal game the cast gives
    // null, and FrameUpdate_UpdateThePartner moves the mate instead.
    auto* parent = dynamic_cast<PartnerFishClass*>(_fish1.get());
    if (!parent)
        return;
    // The parents meet in the middle until the egg is laid.
    _temp.Set(0.0f, 0.0f);
    const lib::utils::Vec2* centre = _egg ? nullptr : &_temp;
    parent->RemoteFrameUpdate(inElapsedSeconds, inTick, centre, false, -1.0f);
    PartnerFishClass* partner = _fishPartner.get();
    if (!partner)
    {
        // Before the egg exists both parents must be there, so a missing one is reported.
        // Afterwards its absence is accepted.
        if (!_egg)
            ReportFrameError("PondClass::FrameUpdate_Call Error _fishPartner == null");
        return;
    }
    partner->RemoteFrameUpdate(inElapsedSeconds, inTick, centre, false, -1.0f);
}

void PondClass::FrameUpdate_UpdateThePartner(float inElapsedSeconds, int32_t inTick)
{
    PartnerFishClass* partner = _fishPartner.get();
    PlayerFishClass* fish = Fish();
    if (!partner || !fish)
        return;
    // An approaching mate turns to flight once the koi is less than 50 units away: offsets of 30
    // and 39 give 900 + 1521 = 2421, below 2500. The state changes before the update, so the
    // flight begins in the same frame.
    if (partner->State() == PartnerFishClass::eAPPROACH)
    {
        const float dx = fish->x() - partner->x();
        const float dy = fish->y() - partner->y();
        if (dx * dx + dy * dy < 50.0f * 50.0f)
            partner->ChangeState(PartnerFishClass::eFLEE);
    }
    // The mate swims at 93% of the mean of the koi's present speed and its speed stat. Speeds of 4
    // and 6 give 5 * 0.93 = 4.65, a little under the mean. A koi without genetics gives -1, the
    // value also passed for babies and intro parents.
    const float speed = fish->Genetics() ? (fish->Speed() + fish->Genetics()->SpeedStat()) * 0.5f * 0.93f : -1.0f;
    partner->RemoteFrameUpdate(inElapsedSeconds, inTick, nullptr, false, speed);
}

void PondClass::ShowNewEgg(const std::shared_ptr<EggDataClass>& inEggData)
{
    // The new-egg popup over it is not part of this build; the egg waits in the pond.
    EggClass* egg = EggClass::MakeForScene();
    if (!egg)
        return;
    egg->scaleXY(EggClass::IN_POND_EGG_SCALE);
    // The incubating mode makes StopMating return the camera and the header, and keeps
    // CompleteEggToFishSequence from hatching the egg.
    egg->Initialise(inEggData, EggClass::EggMode::INCUBATING);
    egg->LaunchNewEgg(this, nullptr, nullptr);
}

void PondClass::RemoveEggsListFullPanel()
{
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        panels->RemoveUniqueInfoPanel<InfoPanelEggsListFullClass>();
}
