/*
 * Refills the egg slots one after another from a sorted copy of the egg list. RefreshListItems is
 * a coroutine: it waits for the slide, updates the counter and the warning, then gives each slot
 * its egg or an empty entry with a short pause before each.
 */
#include "screens/ScreenEggsClass.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "foundation/Settings.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemEggsClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"

#include <algorithm>

using lib::locale::Loc;

namespace
{
constexpr int kSlots = static_cast<int>(Settings::MAX_EGG_SLOTS);
}

void ScreenEggsClass::Initialise()
{
    _headerTitle = Loc::T("Egg List", "IDS_EGG_LIST_HEADER");
    ScreenPanelListClass::Initialise();
    if (_slotFullWarning)
        _slotFullWarning->text(Loc::TU("FULL", "IDS_EGG_LIST_FULL"));
}

std::string ScreenEggsClass::CounterText(size_t inEggs)
{
    return std::to_string(inEggs) + "/" + std::to_string(Settings::MAX_EGG_SLOTS);
}

engine::Routine ScreenEggsClass::RefreshListItems(float inDelayTime)
{
    // The loop below waits CONSTANTDELAY before each row, the first included. Taking it off here
    // makes the first slot change after inDelayTime in total.
    co_await engine::WaitForSeconds(inDelayTime - CONSTANTDELAY);
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    _sortedEggs.clear();
    // Sorting a copy leaves the game data's own order alone, and the shared pointers keep the eggs
    // alive across the waits.
    if (data && data->EggList())
        _sortedEggs = *data->EggList();
    std::stable_sort(_sortedEggs.begin(), _sortedEggs.end(),
                     [](const std::shared_ptr<EggDataClass>& a, const std::shared_ptr<EggDataClass>& b)
                     { return a->Egid() < b->Egid(); });
    const bool full = _sortedEggs.size() == static_cast<size_t>(kSlots);
    if (_slotFullWarning)
    {
        if (full)
            _slotFullWarning->gameObject()->SetActive(true);
        else if (_slotFullWarning->gameObject()->activeSelf())
            _slotFullWarning->gameObject()->SetActive(false);
    }
    if (_slotCounter)
        _slotCounter->text(CounterText(_sortedEggs.size()));
    ListCollectionBaseClass* collection = ListCollection();
    for (int row = 0; row < kSlots; ++row)
    {
        co_await engine::WaitForSeconds(CONSTANTDELAY);
        if (!collection || row >= collection->Count())
            continue;
        const size_t at = static_cast<size_t>(row);
        // Slots beyond the last egg get a null egg but keep their number. With 3 eggs, rows 0 to 2
        // are filled and row 3 becomes empty slot 4.
        collection->ReplaceData(
            row, std::make_shared<ListItemDataEggClass>(at < _sortedEggs.size() ? _sortedEggs[at] : nullptr, row + 1));
        collection->ShowItem(row, true);
    }
}
