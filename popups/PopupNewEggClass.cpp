/*
 * Presents a newly laid egg and lets the player store it, hatch it or release it. Show takes the
 * egg from the game data into _eggData, and the button handlers and the per-frame update work on
 * that pointer, doing nothing while it is null. FrameUpdate switches the hatch button from a pearl
 * price to a plain label once the egg is due, and _isEggReady then decides how a hatch is carried
 * out. Outcomes that succeed end in StartHide, and a message left in _textRiserMessage is
 * displayed when the fade out completes.
 */
#include "popups/PopupNewEggClass.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/Settings.h"
#include "pond/EggClass.h"
#include "pond/PondClass.h"
#include "popups/PossibleOffspringsDiagramClass.h"
#include "screens/ScreenPondHeaderClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "shell/ui/TextRiser.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"
#include "state/GameShopClass.h"
#include "state/PondSessionClass.h"

using lib::locale::Loc;

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

// A missing list counts as zero eggs, so the slot check in AddToEggListButtonHandler lets the egg
// through in that case.
size_t EggCount(GameDataClass& inData)
{
    const GameDataClass::EggList_t* eggs = inData.EggList();
    return eggs ? eggs->size() : 0;
}
}  // namespace

void PopupNewEggClass::Initialise()
{
    if (_title)
        _title->text(Loc::T("Congratulations!\nYou have a new egg.", "IDS_NEW_EGG_TITLE"));
    if (_addToEggListButton)
        _addToEggListButton->RippleEndEvent = [this]() { AddToEggListButtonHandler(); };
    if (_hatchNowButton)
        _hatchNowButton->RippleEndEvent = [this]() { HatchNowButtonHandler(); };
    if (_releaseEggButton)
        _releaseEggButton->RippleEndEvent = [this]() { ReleaseEggButtonHandler(); };
    // Cached here because FrameUpdate rebuilds the button label from these strings every frame
    // while the countdown runs.
    _hatchNowForText = Loc::T("Hatch now for", "IDS_EGG_DETAIL_HATCH_NOW_FOR");
    _hatchNowText = Loc::T("Hatch now", "IDS_EGG_DETAIL_HATCH_NOW") + " ";
    if (_addToEggListText)
        _addToEggListText->text(Loc::T("Add to Egg list", "IDS_NEW_EGG_ADD_TO_EGG_LIST_BUTTON"));
    if (_releaseEggText)
        _releaseEggText->text(Loc::T("Release Egg", "IDS_NEW_EGG_RELEASE_EGG_BUTTON"));
    // Cleared first so that a repeated run does not list a button twice; buttons absent from the
    // scene are skipped.
    _buttonList.clear();
    for (RippleButtonClass* button : {_addToEggListButton, _hatchNowButton, _releaseEggButton})
        if (button)
            _buttonList.push_back(button->gameObject());
    PopupBaseClass::Initialise();
    if (_offspringsDiagram)
        _offspringsDiagram->SetActive(false);
}

void PopupNewEggClass::Show(float inFadeTime)
{
    // Sampled before the base call so that it reflects the state on entry. A second Show on a
    // visible popup then keeps the current egg and its ready state instead of starting over.
    const bool wasShowing = HasInit() && isActiveAndEnabled();
    PopupBaseClass::Show(inFadeTime);
    if (wasShowing)
        return;
    GameDataClass* data = Data();
    _eggData = data ? data->NewEgg() : nullptr;
    if (_egg && _eggData)
    {
        _egg->Initialise(_eggData, EggClass::EggMode::INCUBATING);
        _egg->alpha(1.0f);
    }
    if (_pearlIcon)
        _pearlIcon->enabled(true);
    // Reset for each new showing, since the previous egg may have left it true. The immediate
    // FrameUpdate fills in the hatch label without waiting for the next frame.
    _isEggReady = false;
    FrameUpdate();
}

engine::Routine PopupNewEggClass::Fade(float inTargetAlpha, float inDelay, float inTransitionDuration,
                                       Transitions inTransition, PopupFadeCompleteEventHandler inOnComplete)
{
    return PopupBaseClass::Fade(inTargetAlpha, inDelay + FADE_DELAY_EXTRA, inTransitionDuration, inTransition,
                                std::move(inOnComplete));
}

void PopupNewEggClass::OnFadeInComplete()
{
    PopupBaseClass::OnFadeInComplete();
    if (PondClass::Obj)
        PondClass::Obj->DestroyMatingWheelAndPositionPond();
    if (_offspringsDiagram && _eggData)
    {
        // The diagram stays hidden until the fade in is over, and StartHide hides it again as soon
        // as the popup begins to leave.
        _offspringsDiagram->SetParentData(_eggData->SVR_triggerFishData(), _eggData->SVR_partnerData());
        _offspringsDiagram->SetActive(true);
    }
}

void PopupNewEggClass::StartHide(float inFadeTime)
{
    PopupBaseClass::StartHide(inFadeTime);
    if (_offspringsDiagram)
        _offspringsDiagram->SetActive(false);
}

void PopupNewEggClass::OnFadeOutComplete()
{
    if (_textRiserMessage)
    {
        TextRiser::Display(*_textRiserMessage);
        // Emptied after display so that a later hide without a message of its own does not repeat
        // this one.
        _textRiserMessage.reset();
    }
    if (GameClass::Obj)
        GameClass::Obj->CheckCanAskForPlayerFeedback();
    PopupBaseClass::OnFadeOutComplete();
}

void PopupNewEggClass::Update()
{
    FrameUpdate();
}

void PopupNewEggClass::FrameUpdate()
{
    if (!_eggData)
        return;
    if (_egg && _egg->isActiveAndEnabled())
        _egg->FrameUpdate();
    // The label and icon change just once per showing; after that only the egg itself is updated.
    if (_isEggReady)
        return;
    // Zero seconds remaining still shows the price; the egg becomes ready only when the value
    // drops below zero.
    if (_eggData->ClientSecondsRemainingUntilHatch() >= 0)
    {
        if (_hatchNowButtonText)
            _hatchNowButtonText->text(_hatchNowForText + " " + std::to_string(_eggData->HatchNowCost()) + " ");
        return;
    }
    if (_hatchNowButtonText)
        _hatchNowButtonText->text(_hatchNowText);
    if (_pearlIcon)
        _pearlIcon->enabled(false);
    _isEggReady = true;
}

void PopupNewEggClass::ClearNewEgg()
{
    if (GameDataClass* data = Data())
        data->NewEgg(nullptr);
    if (PondClass::Obj)
        PondClass::Obj->Egg(nullptr);
}

void PopupNewEggClass::SlideHeaderIn()
{
    if (ScreenPondHeaderClass* header = PondClass::Obj ? PondClass::Obj->Header() : nullptr)
        header->Show(false);
}

void PopupNewEggClass::AddToEggListButtonHandler()
{
    GameDataClass* data = Data();
    if (!data || !_eggData)
        return;
    // Checked before adding, while the later check looks for the last slot being filled. With a
    // limit of 10, a list of 10 is refused here, and a list of 9 grows to 10 and leads to the
    // list-full question.
    if (EggCount(*data) >= Settings::MAX_EGG_SLOTS)
    {
        AlertManager::ShowAlertOk(
            Loc::T("You have no more slots in the egg list", "IDS_NEW_EGG_NO_MORE_EGG_SLOTS_MESSAGE"),
            Loc::T("STOP", "IDS_EGG_LIST_FULL_GOTO_LIST_TITLE"), AlertClass::Type::ALERT_STOP, nullptr, nullptr, false);
        return;
    }
    data->AddEggToList(_eggData);
    ClearNewEgg();
    if (EggCount(*data) == Settings::MAX_EGG_SLOTS)
    {
        // The popup stays open behind this question; either answer starts the hide through its own
        // handler.
        AlertManager::ShowAlertYesNo(
            Loc::T("Your egg has been added to the egg list. Your egg list is now full. You will not be able to add "
                   "more eggs until you hatch or release some. Do you want to go to the egg list now?",
                   "IDS_EGG_LIST_FULL_GOTO_LIST_MESSAGE"),
            Loc::T("STOP", "IDS_EGG_LIST_FULL_GOTO_LIST_TITLE"), AlertClass::Type::ALERT_INFO,
            [this]() { GotoEggListButtonHandler(); }, [this]() { GotoPondButtonHandler(); }, nullptr, false);
    }
    else
    {
        _textRiserMessage = Loc::T("Your egg has been added to the egg list.", "IDS_NEW_EGG_ADDED_TO_LIST_MESSAGE");
        StartHide(HIDE_FADE_TIME);
    }
    SlideHeaderIn();
}

void PopupNewEggClass::GotoEggListButtonHandler()
{
    // The hide starts before navigation, so the popup closes even if the push throws; the error is
    // then reported.
    StartHide(HIDE_FADE_TIME);
    if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
    {
        try
        {
            navigator->Push("EggList");
        }
        catch (const ScreenNavigatorError& e)
        {
            GameClass::HandleError(std::string("PopupNewEggClass.GotoEggListButtonHandler ") + e.what(), true);
        }
    }
}

void PopupNewEggClass::GotoPondButtonHandler()
{
    StartHide(HIDE_FADE_TIME);
}

void PopupNewEggClass::HatchNowButtonHandler()
{
    if (!_eggData)
        return;
    if (_isEggReady)
    {
        ProcessHatchNow();
        return;
    }
    const int32_t price = _eggData->HatchNowCost();
    // A price of 1 uses the singular text; a price of 5 gives "5 pearls", with the number also
    // passed as the argument for the localised string.
    const std::string priceText =
        price == 1 ? Loc::T("1 pearl", "IDS_ONE_PEARL")
                   : Loc::T(std::to_string(price) + " pearls", "IDS_MANY_PEARLS", std::to_string(price));
    AlertManager::ShowAlertYesNo(
        Loc::T("Hatch now for", "IDS_EGG_DETAIL_HATCH_NOW_FOR") + " " + priceText,
        Loc::T("Confirmation", "IDS_CONFIRMATION"), AlertClass::Type::ALERT_INFO, [this]() { ProcessHatchNow(); },
        nullptr, nullptr, false);
}

void PopupNewEggClass::ProcessHatchNow()
{
    GameDataClass* data = Data();
    if (!data || !_eggData)
        return;
    // GameClass::Obj needs no check of its own, because Data() returns null without it.
    if (!GameClass::Obj->InternetReachable())
    {
        ScreenNavigator::ShowNoInternetReachabilityAlert(nullptr);
        return;
    }
    // _isEggReady is read again here, not carried over from the button press, so an egg that
    // became ready while the confirmation was open takes the ready path rather than the purchase.
    // A failed call leaves the popup and the egg as they are.
    if (_isEggReady ? !GameShopClass::HatchReadyEgg(*_eggData) : !GameShopClass::BuyHatchNow(*_eggData))
        return;
    TidyUpAndGoToPond();
}

void PopupNewEggClass::TidyUpAndGoToPond()
{
    // Unlike ClearNewEgg, this does not set the pond's egg to null; the pond is handed the egg for
    // its hatch sequence.
    if (PondClass::Obj)
        PondClass::Obj->PlayHatchEggSequence(_eggData);
    if (GameDataClass* data = Data())
        data->NewEgg(nullptr);
    StartHide(HIDE_FADE_TIME);
}

void PopupNewEggClass::ReleaseEggButtonHandler()
{
    AlertManager::ShowAlertYesNo(
        Loc::T("This egg will be permanently removed. Do you want to release egg?",
               "IDS_NEW_EGG_CONFIRM_RELEASE_EGG_MESSAGE"),
        std::nullopt, AlertClass::Type::ALERT_WARNING, [this]() { YesReleaseEggButtonHandler(); }, nullptr, nullptr,
        false);
}

void PopupNewEggClass::YesReleaseEggButtonHandler()
{
    GameDataClass* data = Data();
    if (!data || !_eggData)
        return;
    AudioClass::Play("Ondu_UI_Trash");
    // The id comes from the displayed egg if there is one, otherwise from the data; id 42 is
    // recorded as "NUKE_EGG|42".
    data->CurrentSession()->AddAction("NUKE_EGG|" + std::to_string(_egg ? _egg->Id() : _eggData->Egid()));
    ClearNewEgg();
    _textRiserMessage = Loc::T("Your egg has been released.", "IDS_NEW_EGG_EGG_RELEASED_MESSAGE");
    StartHide(HIDE_FADE_TIME);
    SlideHeaderIn();
}
