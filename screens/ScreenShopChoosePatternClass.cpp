/*
 * Builds the list of koi patterns to choose from and turns a tap into a handover to the next
 * screen. Each activation rebuilds _shopItemDatas through the virtual RefreshShopItems, and the
 * RefreshListItems coroutine then makes or reuses one cell per row. The normal screen takes its
 * rows from the start of the player's collection, the collector's screen from a list in the pond
 * data. A tap that is let through stores the row in the game data's Context and pushes
 * "ShopRandomKoi", which reads it back from there.
 */
#include "screens/ScreenShopChoosePatternClass.h"

#include "engine/Transform.h"
#include "popups/HeaderDragonPointsClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemRandomKoiClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"

#include <algorithm>

using lib::locale::Loc;
using namespace RecordText;

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

const JSONNode* PondData()
{
    return GameClass::Obj ? GameClass::Obj->PondData() : nullptr;
}

// Indexed by pattern: each element is the player's colour mask of that pattern, and 0 means no
// colour of it is held.
const GameDataClass::Collection_t* Collection()
{
    GameDataClass* data = Data();
    return data ? data->FishCollection() : nullptr;
}

void ShowDragonPoints(ScreenPanelBaseClass& inScreen, bool inShown)
{
    // Touches the box only when its state really changes, and does nothing on a screen without
    // one.
    if (inScreen._dragonPointsBox && inScreen._dragonPointsBox->gameObject()->activeSelf() != inShown)
        inScreen._dragonPointsBox->gameObject()->SetActive(inShown);
}
}  // namespace

void ScreenShopChoosePatternBaseClass::SetActive(bool inActive)
{
    ScreenShopCategoryBaseClass::SetActive(inActive);
    // Built anew on each showing, so that colours gained since the last visit count. Hiding the
    // screen leaves the old rows in place.
    if (inActive)
        _shopItemDatas = RefreshShopItems();
}

// Id and Price stay unset, since a pattern is not itself an item for sale; the random koi screen
// looks both up later. IsCollectorsPattern is virtual, so the subclass decides the flag, which
// later selects the cell template and the item ids.
ScreenShopCategoryBaseClass::Row ScreenShopChoosePatternBaseClass::MakeRow(int32_t inPatternIndex, uint32_t inMask)
{
    auto row = std::make_shared<ListItemDataShopItemClass>();
    row->PatternIndex = inPatternIndex;
    row->PatternData = inMask;
    row->IsCollectorsPattern = IsCollectorsPattern();
    return row;
}

// Walks one part of the collection and keeps what ShouldIncludeInShop accepts. The base version of
// that test refuses everything, so a subclass must override it or this method to get rows.
ScreenShopCategoryBaseClass::Rows ScreenShopChoosePatternBaseClass::RefreshShopItems()
{
    Rows rows;
    const GameDataClass::Collection_t* collection = Collection();
    const int64_t size = collection ? static_cast<int64_t>(collection->size()) : 0;
    const int64_t first = IntAt(PondData(), "firstCollectorsSkinIndex");
    // A first index outside the collection ends the normal range at the collection's end.
    if (first < 0 || first > size)
        GameClass::HandleError("ScreenShopChoosePatternBaseClass: firstCollectorsSkinIndex " + std::to_string(first) +
                                   " lies outside the collection of " + std::to_string(size),
                               true);
    // With a collection of 40 and a first index of 30, the normal range is 0 to 29 and the
    // collector's range 30 to 39. A first index of 50 gives the normal range all 40 and the
    // collector's range nothing; -1 leaves the normal range empty.
    const int64_t start = IsCollectorsPattern() ? std::max<int64_t>(first, 0) : 0;
    const int64_t end = IsCollectorsPattern() ? size : std::clamp<int64_t>(first, 0, size);
    for (int64_t i = start; i < end; ++i)
    {
        const uint32_t mask = (*collection)[static_cast<size_t>(i)];
        if (ShouldIncludeInShop(static_cast<int32_t>(i), mask))
            rows.push_back(MakeRow(static_cast<int32_t>(i), mask));
    }
    return rows;
}

// Reveals the rows one after another. The first wait is shortened by CONSTANTDELAY because the
// loop waits that long before every row, so row 0 appears after about inDelayTime and row 2 two
// steps later.
engine::Routine ScreenShopChoosePatternBaseClass::RefreshListItems(float inDelayTime)
{
    co_await engine::WaitForSeconds(inDelayTime - CONSTANTDELAY);
    const size_t count = _shopItemDatas.size();
    // The rows can be replaced while the coroutine waits, so the current size is tested as well as
    // the count taken at the start.
    for (size_t i = 0; i < count && i < _shopItemDatas.size(); ++i)
    {
        co_await engine::WaitForSeconds(CONSTANTDELAY);
        MakeOrRefreshRow(static_cast<int>(i));
    }
}

void ScreenShopChoosePatternBaseClass::MakeOrRefreshRow(int inIndex)
{
    ListCollectionBaseClass* collection = ListCollection();
    // Checked again here because the caller's wait lies between its own bounds test and this call.
    if (!collection || inIndex >= static_cast<int>(_shopItemDatas.size()))
        return;
    const Row& row = _shopItemDatas[static_cast<size_t>(inIndex)];
    // Cells from an earlier visit are reused: with 5 cells and 7 rows, rows 0 to 4 replace the
    // data of existing cells and rows 5 and 6 get new ones.
    if (inIndex < collection->Count())
    {
        collection->ReplaceData(inIndex, row);
        collection->ShowItem(inIndex, true);
        return;
    }
    TemplateInstantiator* factory = TemplateInstantiator::Obj;
    engine::SceneObject* object = !factory                   ? nullptr
                                  : row->IsCollectorsPattern ? factory->MakeListItemRandomCollectorsKoi()
                                                             : factory->MakeListItemRandomNormalKoi();
    ListItemRandomKoiBaseClass* cell = object ? object->GetComponent<ListItemRandomKoiBaseClass>() : nullptr;
    if (!cell)
        return;
    object->transform()->SetParent(collection->transform(), false);
    cell->Data(row);
    // The handler passes the cell, not the row, so it stays right when ReplaceData later gives the
    // cell another record. This picks the inherited overload for cells, which hands the record on
    // to the row version.
    if (cell->_patternButton)
        cell->_patternButton->RippleEndEvent = [this, cell]() { ItemTriggered(cell); };
    collection->AddItem(cell, false, true);
}

void ScreenShopChoosePatternBaseClass::ItemTriggered(const Row& inItemData)
{
    GameDataClass* data = Data();
    if (!data || !inItemData)
        return;
    // Must be set before the push, because the next screen reads Context when it is activated. It
    // stores the shared pointer itself, and the reader has to ask for exactly that type.
    data->Context = inItemData;
    if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
        navigator->Push("ShopRandomKoi");
}

void ScreenShopChooseNormalPatternClass::Initialise()
{
    // Set before the base initialisation, so that the title is already there for whatever that
    // does with the header.
    _headerTitle = Loc::T("Random Koi", "IDS_SHOP_RANDOM_KOI_HEADER");
    ScreenShopChoosePatternBaseClass::Initialise();
}

void ScreenShopChooseNormalPatternClass::SetActive(bool inActive)
{
    ScreenShopChoosePatternBaseClass::SetActive(inActive);
    if (inActive)
        ShowDragonPoints(*this, false);
}

void ScreenShopChooseCollectorsPatternClass::Initialise()
{
    _headerTitle = Loc::T("Collector's Koi", "IDS_SHOP_COLLECTORS_KOI_HEADER");
    ScreenShopChoosePatternBaseClass::Initialise();
}

void ScreenShopChooseCollectorsPatternClass::SetActive(bool inActive)
{
    ScreenShopChoosePatternBaseClass::SetActive(inActive);
    if (inActive)
        ShowDragonPoints(*this, true);
}

// Takes the patterns and their order from "collectorsKoi" instead of an index range, and asks no
// ShouldIncludeInShop, so a pattern with no colour held is listed too. A pattern named twice gives
// two rows.
ScreenShopCategoryBaseClass::Rows ScreenShopChooseCollectorsPatternClass::RefreshShopItems()
{
    Rows rows;
    const GameDataClass::Collection_t* collection = Collection();
    const size_t size = collection ? collection->size() : 0;
    const JSONNode* entries = Child(PondData(), "collectorsKoi");
    for (size_t i = 0; i < Count(entries); ++i)
    {
        const int32_t pattern = IntAt(At(entries, i), "pattern");
        // A pattern the collection does not hold cannot be shown or bought.
        if (pattern < 0 || static_cast<size_t>(pattern) >= size)
        {
            GameClass::HandleError("ScreenShopChooseCollectorsPatternClass: collectorsKoi pattern " +
                                       std::to_string(pattern) + " lies outside the collection of " +
                                       std::to_string(size),
                                   true);
            // Only the bad entry is dropped; the rest of the list is still read.
            continue;
        }
        rows.push_back(MakeRow(pattern, (*collection)[static_cast<size_t>(pattern)]));
    }
    return rows;
}

// Only an unlocked row goes on to the random koi screen. Anything else, a null row included, ends
// in the alert and leaves Context untouched.
void ScreenShopChooseCollectorsPatternClass::ItemTriggered(const Row& inItemData)
{
    if (inItemData && inItemData->IsUnlocked)
    {
        ScreenShopChoosePatternBaseClass::ItemTriggered(inItemData);
        return;
    }
    AlertManager::ShowAlertOk(Loc::T("You do not have enough Dragon Points.", "IDS_NOT_ENOUGH_DRAGON_POINTS_ALERT"),
                              std::nullopt, AlertClass::Type::ALERT_STOP, nullptr, nullptr, true);
}
