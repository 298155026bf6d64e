/*
 * Shows one egg slot and keeps its countdown running. RunTimeReset takes the egg from the record,
 * sets which parts are visible and calls Update once; later Update calls rewrite the countdown and
 * gauge until the egg turns ready. The ready flag and the last second shown link the two, so both
 * must be set before Update runs. A tap hands the egg to the details screen through the game
 * data's Context.
 */
#include "popups/lists/ListItemEggsClass.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "foundation/Common.h"
#include "pond/EggClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"

using lib::locale::Loc;
using lib::utils::Common;

void ListItemEggsClass::Initialise()
{
    ListItemBaseClass::Initialise();
    if (_slotDataReadyText)
        _slotDataReadyText->text(Loc::T("Ready!", "IDS_EGG_LIST_EGG_READY"));
    if (_emptyText)
        _emptyText->text(Loc::T("Empty", "IDS_EGG_LIST_EMPTY"));
    // A cell always shows the same slot: its number comes from the first record.
    if (const auto* data = dynamic_cast<const ListItemDataEggClass*>(Data().get()); data && _leftBracketText)
        _leftBracketText->text("[" + std::to_string(data->EggCount) + ".");
    // Looked up once and kept, because Update builds the countdown text from it again and again.
    _hatchInText = Loc::T("Hatch in", "IDS_EGG_LIST_HATCH_IN");
    if (engine::UIEvent<>* clicked = ButtonEvent())
        clicked->AddListener([this]() { ButtonTriggeredHandler(); });
}

void ListItemEggsClass::RunTimeReset()
{
    _eggData = nullptr;
    // No running countdown has -1 seconds left, so the next Update is sure to write the text for
    // the new egg.
    _shownSeconds = -1;
    const auto* data = dynamic_cast<const ListItemDataEggClass*>(Data().get());
    if (!data)
        return;
    if (data->Egg)
    {
        _eggData = data->Egg;
        // Ready means below zero, not zero: an egg with 0 seconds left still incubates. Update
        // uses the same limit.
        _isEggReady = _eggData->ClientSecondsRemainingUntilHatch() < 0;
        if (!_uiEgg && _slotData)
            _uiEgg = _slotData->GetComponentInChildren<EggClass>(true);
        if (_uiEgg)
        {
            _uiEgg->Initialise(_eggData, EggClass::EggMode::INCUBATING);
            _uiEgg->alpha(1.0f);
        }
    }
    // Must come before the Update call below, which returns early while the egg inside this object
    // is inactive.
    if (_slotData)
        _slotData->SetActive(_eggData != nullptr);
    if (_slotEmpty)
        _slotEmpty->SetActive(_eggData == nullptr);
    UpdateUIVisibilityFromEggState(_isEggReady, _eggData != nullptr);
    Update();
}

// An empty slot hides all three parts, whatever inEggReady says.
void ListItemEggsClass::UpdateUIVisibilityFromEggState(bool inEggReady, bool inNotEmpty)
{
    if (_slotDataCountdown)
        _slotDataCountdown->SetActive(inNotEmpty && !inEggReady);
    if (_slotDataProgress)
        _slotDataProgress->SetActive(inNotEmpty && !inEggReady);
    if (_slotDataReady)
        _slotDataReady->SetActive(inNotEmpty && inEggReady);
}

void ListItemEggsClass::Update()
{
    if (!_uiEgg || !_uiEgg->isActiveAndEnabled())
        return;
    _uiEgg->FrameUpdate();
    if (!_eggData || _isEggReady)
        return;
    // With 59 seconds left the text is built from 60, with 0 left from 1; at -1 the egg turns
    // ready.
    const int32_t remaining = _eggData->ClientSecondsRemainingUntilHatch();
    if (remaining >= 0)
    {
        // One second is added: the countdown never shows nothing left while the egg still incubates.
        if (remaining != _shownSeconds && _slotDataCountdownText)
            _slotDataCountdownText->text(_hatchInText + " " + Common::DelayToTwoPartString(remaining + 1) + " ");
        _shownSeconds = remaining;
        if (_slotDataProgressBarGauge)
            _slotDataProgressBarGauge->Value(_eggData->PercentageOfIncubationComplete());
        return;
    }
    // One way only: from here Update stops at the check above until RunTimeReset works out the
    // flag again.
    _isEggReady = true;
    UpdateUIVisibilityFromEggState(true, true);
}

void ListItemEggsClass::ButtonTriggeredHandler()
{
    // An incubating egg opens its details just as a ready one does; only an empty slot ignores the
    // tap.
    if (!_eggData || !GameClass::Obj || !GameClass::Obj->GameData())
        return;
    GameClass::Obj->GameData()->Context = _eggData;
    if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
        navigator->Push("EggDetails");
}
