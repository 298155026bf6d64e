/*
 * Shows one row of the koi list in one of three forms: a koi, an empty slot, or the offer of
 * another slot. RunTimeReset picks the form from the record's koi and its unlocked flag, then
 * fills only the parts that form needs. Initialise sets the fixed texts and wires the add button
 * to an action that the list supplies.
 */
#include "popups/lists/ListItemFishSlotClass.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "pond/FishAnimationClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"

using lib::locale::Loc;

void ListItemFishSlotClass::UnlockButtonTriggered(lib::utils::BasicCallback inAction)
{
    _unlockButtonTriggered = std::move(inAction);
}

void ListItemFishSlotClass::Initialise()
{
    ListItemFishBaseClass::Initialise();
    if (_emptyText)
        _emptyText->text(Loc::T("Empty", "IDS_FISH_SLOTS_EMPTY"));
    if (_descriptionText)
        _descriptionText->text(Loc::T("Add koi slot", "IDS_FISH_SLOTS_UNLOCK"));
    if (_levelGauge)
        _levelGauge->UpdateAfter(LEVEL_GAUGE_UPDATE_DELAY);
    // Players type names: a name is drawn as it stands, never read as markup.
    if (_nameText)
        _nameText->supportRichText(false);
    // The stored action is read when the ripple ends, so it may be set before or after Initialise,
    // and replaced later; with none set the button does nothing.
    if (_addSlotButton)
        _addSlotButton->RippleEndEvent = [this]()
        {
            if (_unlockButtonTriggered)
                _unlockButtonTriggered();
        };
}

const ListItemDataFishSlotClass* ListItemFishSlotClass::SlotData() const
{
    return dynamic_cast<const ListItemDataFishSlotClass*>(Data().get());
}

bool ListItemFishSlotClass::HasTableColours(const GeneticsClass& inKoi)
{
    return inKoi.ColourBaseIndex() >= 0 &&
           inKoi.ColourBaseIndex() < static_cast<int32_t>(GeneticsClass::BASE_COLOURS.size()) &&
           inKoi.ColourSpotIndex() >= 0 &&
           inKoi.ColourSpotIndex() < static_cast<int32_t>(GeneticsClass::SPOT_COLOURS.size());
}

void ListItemFishSlotClass::RunTimeReset()
{
    const ListItemDataFishSlotClass* data = SlotData();
    if (!data)
        return;
    GeneticsClass* koi = data->Genetics.get();
    const bool drawable = koi && HasTableColours(*koi);
    if (_slotData)
        _slotData->SetActive(koi != nullptr);
    // Turning off raycasts is what keeps a koi with colours outside the tables from being opened.
    if (_buttonImage)
        _buttonImage->raycastTarget = drawable;
    // With no koi, the flag alone decides: unlocked shows the empty slot, locked shows the add
    // button.
    if (_emptySlot)
        _emptySlot->SetActive(!koi && data->Unlocked);
    if (_addSlotButton)
        _addSlotButton->gameObject()->SetActive(!data->Unlocked);
    if (koi)
    {
        if (_levelGauge)
            _levelGauge->genetics(data->Genetics);
        if (_uiKoi)
            _uiKoi->ScaleByLevel(koi->Level(), KOI_MAX_SIZE);
        // The renderer reports colours outside the tables and draws a silhouette for them.
        CreateFishFromGenetics(koi);
        if (_nameText)
            _nameText->text(drawable || !koi->AltName().empty() ? koi->DisplayName() : UNKNOWN_NAME);
    }
    else if (!data->Unlocked && _costText)
    {
        // Asked for on each reset, so the row shows the price the shop gives at that moment.
        _costText->text(std::to_string(GameShopClass::NextFishSlotPrice()));
    }
}
