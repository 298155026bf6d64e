#pragma once
// The koi list: one row per fish slot, a koi or empty, then a locked row offering one more slot for pearls.
// Rows are filled one by one after the slide; a koi from the server refills from the first empty slot.

#include "shell/locale/Loc.h"
#include "shell/ui/ScreenPanelBaseClass.h"

#include <memory>

class GeneticsClass;
class ListItemDataFishSlotClass;
class ListItemFishSlotClass;

class ScreenFishSlotsClass : public ScreenPanelListClass
{
public:
    void SetActive(bool inActive) override;
    engine::Routine RefreshListItems(float inDelayTime) override;

    // A koi from the server joined the slots while this screen is shown.
    void RefreshAfterNewFishAdded();
    void ButtonTriggeredHandler(ListItemFishSlotClass* inItem);
    void UnlockButtonTriggeredHandler();
    void BuyKoiSlotHandler();

    int CurrentAddingIndex() const { return _currentAddingIndex; }
    int FirstEmptySlot() const { return _firstEmptySlot; }
    int NextAddListItemIndex() const { return _nextAddListItemIndex; }

    void Update() override;

protected:
    void Initialise() override;

private:
    // The row data of index i of the fill, from the koi sorted by fid.
    std::shared_ptr<ListItemDataFishSlotClass> RowData(int inIndex);
    void MakeOrRefreshRow(std::shared_ptr<ListItemDataFishSlotClass> inData, bool inScrollToBottom);

    int _currentAddingIndex = 0;
    int _firstEmptySlot = 0;
    // The koi of the running fill, sorted by fid; kept so that a fill does not allocate anew.
    std::vector<std::shared_ptr<GeneticsClass>> _sortedFish;
    // The waiting alert this screen showed, hidden once nothing guaranteed waits for the server.
    bool _watchingWaitingAlert = false;
};
