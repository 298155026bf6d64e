/*
 * Fills the koi list row by row from a coroutine and handles taps on its rows. Showing the screen
 * puts the indices back to 0; RefreshListItems then sorts the koi, asks RowData what an index
 * shows and passes that to MakeOrRefreshRow, which adds or reuses a row. _nextAddListItemIndex is
 * the cursor they share: the fill, the restart after a new koi and the slot purchase work from it,
 * so it must move on after a row is written, not before.
 */
#include "screens/ScreenFishSlotsClass.h"

#include "engine/Transform.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemFishSlotClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/ScreenNavigator.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"
#include "state/server/ServerInterfaceClass.h"

#include <algorithm>

using lib::locale::Loc;

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

ServerInterfaceClass* Server()
{
    return GameClass::Obj ? GameClass::Obj->ServerPhp() : nullptr;
}

// Nothing guaranteed waits for the server's answer, or the server cannot answer now.
bool NothingToWaitFor()
{
    const ServerInterfaceClass* server = Server();
    return !server || !server->WaitingForGuaranteedMessageResponse() || server->ServerIsOffline();
}
}  // namespace

void ScreenFishSlotsClass::Initialise()
{
    _headerTitle = Loc::T("My Koi", "IDS_KOI_SLOTS_HEADER");
    ScreenPanelListClass::Initialise();
}

void ScreenFishSlotsClass::SetActive(bool inActive)
{
    ScreenPanelListClass::SetActive(inActive);
    _watchingWaitingAlert = false;
    if (!inActive)
        return;
    _currentAddingIndex = 0;
    _firstEmptySlot = 0;
    _nextAddListItemIndex = 0;
    // The koi bought or hatched may still be on its way. The alert has no time-out; it goes with the
    // answer, or once nothing guaranteed is queued or the server is offline (else it would block the
    // screen for good).
    if (!NothingToWaitFor())
    {
        AlertManager::ShowWaitingForServerAlert(Loc::T("Getting the latest data...", "IDS_WFS_GET_GAME_START_DATA"),
                                                nullptr, 10.0f);
        _watchingWaitingAlert = true;
    }
}

void ScreenFishSlotsClass::Update()
{
    // The flag limits this to the alert that this screen raised, and clearing it makes the hide
    // happen once per showing.
    if (_watchingWaitingAlert && NothingToWaitFor())
    {
        _watchingWaitingAlert = false;
        AlertManager::HideWaitingForServerAlert();
    }
}

// Tests the slot count before the koi, so a koi beyond the last slot gets no row. With 5 slots and
// 3 koi, indices 0 to 2 give koi, 3 and 4 empty slots and 5 the locked row. Without game data the
// count is 0 and the result is a locked row.
std::shared_ptr<ListItemDataFishSlotClass> ScreenFishSlotsClass::RowData(int inIndex)
{
    const GameDataClass* data = Data();
    const int slots = data ? data->FishSlotCount() : 0;
    if (inIndex >= slots)
        return std::make_shared<ListItemDataFishSlotClass>(nullptr, false);
    if (inIndex < static_cast<int>(_sortedFish.size()))
        return std::make_shared<ListItemDataFishSlotClass>(_sortedFish[static_cast<size_t>(inIndex)], true);
    // Zero stands for "none recorded", so with 3 koi in 5 slots index 3 is kept and index 4 does
    // not overwrite it.
    if (_firstEmptySlot == 0)
        _firstEmptySlot = inIndex;
    return std::make_shared<ListItemDataFishSlotClass>(nullptr, true);
}

engine::Routine ScreenFishSlotsClass::RefreshListItems(float inDelayTime)
{
    // The loop below also waits CONSTANTDELAY before its first row; taking it off here makes that
    // row appear after about inDelayTime in total.
    co_await engine::WaitForSeconds(inDelayTime - CONSTANTDELAY);
    GameDataClass* data = Data();
    _sortedFish.clear();
    // Sorting works on a copy, which leaves the order of the game's own list alone.
    if (data && data->FishList())
        _sortedFish = *data->FishList();
    std::stable_sort(_sortedFish.begin(), _sortedFish.end(),
                     [](const std::shared_ptr<GeneticsClass>& a, const std::shared_ptr<GeneticsClass>& b)
                     { return a->Fid() < b->Fid(); });
    _nextAddListItemIndex = _currentAddingIndex;
    // The extra 1 is the locked row. The slot count is read again on each pass, so a slot added
    // during the fill lengthens the loop.
    while (data && _nextAddListItemIndex < data->FishSlotCount() + 1)
    {
        co_await engine::WaitForSeconds(CONSTANTDELAY);
        MakeOrRefreshRow(RowData(_nextAddListItemIndex), false);
        ++_nextAddListItemIndex;
    }
    // Reached when the fill runs to its end: 5 slots leave both indices at 6. A fill stopped
    // midway does not get here, and then _nextAddListItemIndex alone tells how far it got.
    _currentAddingIndex = _nextAddListItemIndex;
}

void ScreenFishSlotsClass::MakeOrRefreshRow(std::shared_ptr<ListItemDataFishSlotClass> inData, bool inScrollToBottom)
{
    ListCollectionBaseClass* collection = ListCollection();
    if (!collection)
        return;
    // An index equal to the row count means the row does not exist yet; otherwise the existing row
    // gets new data.
    if (_nextAddListItemIndex == collection->Count())
    {
        engine::SceneObject* object =
            TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemFishSlot() : nullptr;
        ListItemFishSlotClass* cell = object ? object->GetComponent<ListItemFishSlotClass>() : nullptr;
        if (!cell)
            return;
        object->transform()->SetParent(collection->transform(), false);
        cell->Data(std::move(inData));
        // Listeners are attached when the row is made, so a refill adds no second one. The lambda
        // holds the row, not its data, and a tap therefore reads whatever the row shows by then.
        if (engine::UIEvent<>* clicked = cell->ButtonEvent())
            clicked->AddListener([this, cell]() { ButtonTriggeredHandler(cell); });
        cell->UnlockButtonTriggered([this]() { UnlockButtonTriggeredHandler(); });
        collection->AddItem(cell, inScrollToBottom, true);
    }
    else
    {
        collection->ReplaceData(_nextAddListItemIndex, std::move(inData));
        collection->ShowItem(_nextAddListItemIndex, true);
        if (inScrollToBottom)
            collection->ScrollToBottom();
    }
}

void ScreenFishSlotsClass::RefreshAfterNewFishAdded()
{
    // The old fill must stop before the indices change, since two fills would advance the same
    // cursor.
    StopListCoroutine();
    int start = _nextAddListItemIndex;
    if (_firstEmptySlot != 0)
    {
        start = _firstEmptySlot;
        _firstEmptySlot = 0;
    }
    _currentAddingIndex = start;
    StartListCoroutine(_initialDelay);
}

void ScreenFishSlotsClass::ButtonTriggeredHandler(ListItemFishSlotClass* inItem)
{
    const ListItemDataFishSlotClass* data = inItem ? inItem->SlotData() : nullptr;
    GameDataClass* game = Data();
    if (!data || !data->Genetics || !ListItemFishSlotClass::HasTableColours(*data->Genetics) || !game)
        return;
    // Has to be set before the push, because the next screens take their koi from Context. Empty
    // and locked rows carry no koi and have returned above.
    game->Context = data->Genetics;
    if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
        navigator->Push("FishDetails");
}

void ScreenFishSlotsClass::UnlockButtonTriggeredHandler()
{
    AlertManager::ShowAlertYesNo(
        Loc::T("Would you like to buy an additional slot in your Koi List?", "IDS_BUY_SLOT_MESSAGE"),
        Loc::T("Buy Slot", "IDS_BUY_SLOT_TITLE"), AlertClass::Type::ALERT_INFO, [this]() { BuyKoiSlotHandler(); },
        nullptr, nullptr, true);
}

void ScreenFishSlotsClass::BuyKoiSlotHandler()
{
    const GameDataClass* data = Data();
    if (!data)
        return;
    // When the purchase does not go through, the rows and indices stay as they are.
    if (!GameShopClass::BuyFishSlot(GameShopClass::NextFishSlotPrice(), data->FishSlotCount()))
        return;
    AlertManager::ShowAlertOk(Loc::T("You now have an additional free slot in your Koi List.", "IDS_NEW_SLOT_MESSAGE"),
                              std::nullopt, AlertClass::Type::ALERT_SUCCESS, nullptr, nullptr, true);
    // The locked row becomes an empty slot and a new locked row goes below it.
    if (ListCollectionBaseClass* collection = ListCollection(); collection && _nextAddListItemIndex > 0)
    {
        collection->ReplaceData(_nextAddListItemIndex - 1, std::make_shared<ListItemDataFishSlotClass>(nullptr, true));
        collection->ShowItem(_nextAddListItemIndex - 1, true);
    }
    // Writes at the cursor, hence the increments afterwards. After a full fill of 5 slots the
    // cursor is 6: row 5 has just become an empty slot, the new locked row goes to 6 and the
    // cursor ends at 7.
    MakeOrRefreshRow(std::make_shared<ListItemDataFishSlotClass>(nullptr, false), true);
    ++_nextAddListItemIndex;
    ++_currentAddingIndex;
}
