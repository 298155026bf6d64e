/*
 * Shows the egg found in the game data's Context when the screen opens, and keeps it in _eggData
 * for the button handlers. FrameUpdate counts down until the egg is ready, then UpdateActiveUI
 * swaps the countdown and the buy button for the hatch group. Both ways of hatching check the
 * connection, then the pond, then call the shop, and only a yes from all three reaches
 * TidyUpAndGoToPond, which moves the egg from the game data to the pond. Releasing logs the egg's
 * id, deletes the egg and leaves the screen.
 */
#include "screens/ScreenEggDetailsClass.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "foundation/Common.h"
#include "pond/EggClass.h"
#include "pond/PondClass.h"
#include "popups/PossibleOffspringsDiagramClass.h"
#include "popups/infopanels/InfoPanelEggReadyClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"
#include "state/GameShopClass.h"
#include "state/PondSessionClass.h"

using lib::locale::Loc;
using lib::utils::Common;

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

ScreenNavigator* Navigator()
{
    return GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
}

// Shows the alert itself, so callers just return on false. A missing game object counts as
// offline.
bool Reachable()
{
    if (GameClass::Obj && GameClass::Obj->InternetReachable())
        return true;
    ScreenNavigator::ShowNoInternetReachabilityAlert(nullptr);
    return false;
}
}  // namespace

void ScreenEggDetailsClass::Initialise()
{
    _headerTitle = Loc::T("Egg", "IDS_EGG_DETAIL_HEADER");
    ScreenPanelBaseClass::Initialise();
    // The space at the end separates the words from the price that FrameUpdate appends.
    _hatchNowText = Loc::T("Hatch now for", "IDS_EGG_DETAIL_HATCH_NOW_FOR") + " ";
    if (_releaseEggText)
        _releaseEggText->text(Loc::T("Release Egg", "IDS_EGG_DETAIL_RELEASE_EGG"));
    if (_hatchReadyKoiText)
        _hatchReadyKoiText->text(Loc::T("Hatch Koi", "IDS_EGG_DETAIL_HATCH_KOI"));
    if (_buyHatchNowButton)
        _buyHatchNowButton->RippleEndEvent = [this]() { BuyHatchNowButtonTriggered(); };
    if (_releaseEggButton)
        _releaseEggButton->RippleEndEvent = [this]() { ReleaseEggButtonTriggered(); };
    if (_hatchReadyKoiButton)
        _hatchReadyKoiButton->RippleEndEvent = [this]() { HatchReadyKoiButtonTriggered(); };
}

void ScreenEggDetailsClass::SetActive(bool inActive)
{
    ScreenPanelBaseClass::SetActive(inActive);
    if (inActive)
    {
        GameDataClass* data = Data();
        // The pointer form of any_cast yields null when Context is empty or holds another type.
        // The screen then opens without an egg, and FrameUpdate and the hatch and release steps
        // return early.
        const auto* egg = data ? std::any_cast<std::shared_ptr<EggDataClass>>(&data->Context) : nullptr;
        _eggData = egg ? *egg : nullptr;
        // FrameUpdate compares only seconds of 0 or more, so -1 never matches and the first frame
        // writes the countdown even when two eggs have the same time left.
        _shownSeconds = -1;
        _shownPrice = -1;
        if (_eggData)
        {
            if (_eggDisplay)
            {
                _eggDisplay->Initialise(_eggData, EggClass::EggMode::INCUBATING);
                _eggDisplay->alpha(1.0f);
            }
            if (_offspringsDiagram)
                _offspringsDiagram->SetParentData(_eggData->SVR_triggerFishData(), _eggData->SVR_partnerData());
            // Worked out anew for each egg: a true left over from the last one would stop the
            // countdown in FrameUpdate.
            _isEggReady = _eggData->ClientSecondsRemainingUntilHatch() <= 0;
            ClearEggNotification(_eggData->Egid());
        }
        // The flag must be settled before this call, which shows or hides the widgets by it.
        // FrameUpdate then fills them at once, so no text of the previous egg stays on view.
        UpdateActiveUI();
        FrameUpdate();
    }
    if (_offspringsDiagram)
        _offspringsDiagram->SetActive(inActive);
}

void ScreenEggDetailsClass::Update()
{
    FrameUpdate();
}

void ScreenEggDetailsClass::FrameUpdate()
{
    if (!_eggData)
        return;
    if (_eggDisplay)
        _eggDisplay->FrameUpdate();
    // A ready egg keeps its display moving but needs no further countdown, gauge or price.
    if (_isEggReady)
        return;
    const int32_t remaining = _eggData->ClientSecondsRemainingUntilHatch();
    if (remaining < 0)
    {
        _isEggReady = true;
        UpdateActiveUI();
        return;
    }
    // Set ahead of the early return below, so the bar moves every frame while the texts change
    // once a second.
    if (_hatchCountdownProgressBarGauge)
        _hatchCountdownProgressBarGauge->Value(_eggData->PercentageOfIncubationComplete());
    // The countdown and the price follow the remaining seconds: both change only when they do.
    if (remaining == _shownSeconds)
        return;
    _shownSeconds = remaining;
    // One second is added because 0 whole seconds left still means waiting: the label reads 1 at
    // 0, and the screen turns to ready only below 0. With 59 left it shows 60.
    if (_hatchCountdownLabel)
        _hatchCountdownLabel->text(Common::DelayToFullString(remaining + 1));
    const int32_t price = _eggData->HatchNowCost();
    if (price != _shownPrice && _buyHatchNowText)
        _buyHatchNowText->text(_hatchNowText + std::to_string(price) + " ");
    _shownPrice = price;
}

void ScreenEggDetailsClass::UpdateActiveUI()
{
    if (_hatchCountdownLabel)
        _hatchCountdownLabel->gameObject()->SetActive(!_isEggReady);
    if (_hatchCountdownProgressBar)
        _hatchCountdownProgressBar->SetActive(!_isEggReady);
    if (_buyHatchNowButton)
        _buyHatchNowButton->gameObject()->SetActive(!_isEggReady);
    if (_hatchReadyKoiGroup)
        _hatchReadyKoiGroup->SetActive(_isEggReady);
    if (_statusLabel)
        _statusLabel->text(_isEggReady ? Loc::T("This egg is ready to hatch", "IDS_EGG_DETAILS_EGG_READY")
                                       : Loc::T("This egg will hatch in", "IDS_EGG_DETAIL_HATCHING"));
}

ScreenEggDetailsClass::HatchBlock ScreenEggDetailsClass::HatchBlocker(bool inPartnerWooing, bool inEggInPond)
{
    if (inPartnerWooing)
        return HatchBlock::PartnerWooing;
    return inEggInPond ? HatchBlock::EggInPond : HatchBlock::None;
}

bool ScreenEggDetailsClass::CanHatchNow()
{
    const PondClass* pond = PondClass::Obj;
    const PartnerFishClass* partner = pond ? pond->FishPartner() : nullptr;
    // A partner whose mating has been triggered no longer blocks. Without a pond both arguments
    // are false, so nothing blocks.
    const HatchBlock block = HatchBlocker(partner && !partner->MatingTriggered(), pond && pond->Egg());
    if (block == HatchBlock::None)
        return true;
    AlertManager::ShowAlertOk(
        block == HatchBlock::PartnerWooing
            ? Loc::T("Cannot hatch while a potential mate is in the pond.", "IDS_CANNOT_HATCH_KOI_MATING")
            : Loc::T("Cannot hatch while another egg is in the pond.", "IDS_CANNOT_HATCH_ANOTHER_EGG"),
        Loc::T("Cannot hatch Koi now!", "IDS_CANNOT_HATCH_KOI_TITLE"), AlertClass::Type::ALERT_STOP, nullptr, nullptr,
        false);
    return false;
}

void ScreenEggDetailsClass::BuyHatchNowButtonTriggered()
{
    if (!_eggData)
        return;
    // The cost is read afresh for the question. It is only quoted there: BuyHatchNow is given the
    // egg, not this number.
    const int32_t price = _eggData->HatchNowCost();
    const std::string priceText =
        price == 1 ? Loc::T("1 pearl", "IDS_ONE_PEARL")
                   : Loc::T(std::to_string(price) + " pearls", "IDS_MANY_PEARLS", std::to_string(price));
    AlertManager::ShowAlertYesNo(
        Loc::T("Hatch now for", "IDS_EGG_DETAIL_HATCH_NOW_FOR") + " " + priceText,
        Loc::T("Confirmation", "IDS_CONFIRMATION"), AlertClass::Type::ALERT_INFO,
        [this]() { ProcessBuyHatchNowButton(); }, nullptr, nullptr, false);
}

void ScreenEggDetailsClass::ProcessBuyHatchNowButton()
{
    // Runs after the player's yes, which can come long after the tap, so the egg and the
    // connection are checked at this point.
    if (!_eggData || !Reachable())
        return;
    // The pond is checked before the shop is called, so a blocked hatch never gets as far as the
    // purchase.
    if (CanHatchNow() && GameShopClass::BuyHatchNow(*_eggData))
        TidyUpAndGoToPond();
}

void ScreenEggDetailsClass::HatchReadyKoiButtonTriggered()
{
    GameDataClass* data = Data();
    // The order matters: HatchReadyEgg acts on the egg and so comes last, once every check that
    // can still refuse has passed.
    if (!_eggData || !data || !Reachable() || !CanHatchNow() || !GameShopClass::HatchReadyEgg(*_eggData))
        return;
    TidyUpAndGoToPond();
}

void ScreenEggDetailsClass::TidyUpAndGoToPond()
{
    // Callers have made sure that _eggData is set. This copy keeps the record alive after
    // DeleteEgg, until the pond has been given it.
    const std::shared_ptr<EggDataClass> egg = _eggData;
    if (GameDataClass* data = Data())
        data->DeleteEgg(egg->Egid());
    ClearEggNotification(egg->Egid());
    if (PondClass::Obj)
        PondClass::Obj->EggToHatch(egg);
    if (ScreenNavigator* navigator = Navigator())
    {
        navigator->Push("Pond");
        // Rewritten after the push so that no entry is left for this screen, whose egg is gone.
        navigator->RewriteStack({"MainMenu", "Pond"});
    }
}

void ScreenEggDetailsClass::ReleaseEggButtonTriggered()
{
    AlertManager::ShowAlertYesNo(
        Loc::T("This egg will be permanently removed. Do you want to release egg?", "IDS_CONFIRM_RELEASE_EGG_MESSAGE"),
        std::nullopt, AlertClass::Type::ALERT_WARNING, [this]() { YesReleaseEggHandler(); }, nullptr, nullptr, false);
}

void ScreenEggDetailsClass::YesReleaseEggHandler()
{
    GameDataClass* data = Data();
    if (!_eggData || !data)
        return;
    const int32_t egid = _eggData->Egid();
    // The id was copied first, and the release is logged before the egg is deleted.
    data->CurrentSession()->AddAction("NUKE_EGG|" + std::to_string(egid));
    data->DeleteEgg(egid);
    ClearEggNotification(egid);
    if (ScreenNavigator* navigator = Navigator())
        navigator->Pop(false);
}

void ScreenEggDetailsClass::ClearEggNotification(int32_t inEggId)
{
    InfoPanelControllerClass* panels = ScreenPondClass::Panels();
    if (!panels)
        return;
    auto* ready = panels->GetFirstInfoPanelOfType<InfoPanelEggReadyClass>();
    // A panel that announces a different egg stays.
    if (ready && ready->ReadyEggId() == inEggId)
        panels->RemoveUniqueInfoPanel<InfoPanelEggReadyClass>();
}
