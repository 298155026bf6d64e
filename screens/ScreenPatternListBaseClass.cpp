/*
 * Fills a list with pattern rows, starting at the row that was on top when the screen was last
 * hidden. SetActive saves the scroll value and top row on hiding; RefreshListItems then rebuilds
 * the rows from the player state, restores the scroll value and places the rows one at a time in
 * the sequence FillOrder gives. Cells that already exist get new data, and new cells are made only
 * past the current count. Subclasses supply the masks, the recent list, the cells and the number
 * of rows to fill downward first.
 */
#include "screens/ScreenPatternListBaseClass.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemDataCollectionClass.h"
#include "shell/GameClass.h"

#include <algorithm>

// Recent keys number the halves: twice the pattern for the common one, plus one for the rare one.
// With masks {0, 5}, pattern 0 is skipped and pattern 1 gives two rows, looked up under keys 2 and
// 3. Null masks give no rows.
ScreenPatternListBaseClass::Rows
ScreenPatternListBaseClass::GetCollectedPatternsData(const GameDataClass::Collection_t* inMasks,
                                                     const std::vector<int32_t>& inRecentlyCompleted)
{
    Rows rows;
    if (!inMasks)
        return rows;
    const auto recent = [&](int32_t inKey)
    { return std::find(inRecentlyCompleted.begin(), inRecentlyCompleted.end(), inKey) != inRecentlyCompleted.end(); };
    for (size_t i = 0; i < inMasks->size(); ++i)
    {
        const uint32_t mask = (*inMasks)[i];
        if (mask == 0)
            continue;
        const auto pattern = static_cast<int32_t>(i);
        rows.push_back(std::make_shared<ListItemDataPatternClass>(pattern, mask, false, recent(pattern * 2)));
        rows.push_back(std::make_shared<ListItemDataPatternClass>(pattern, mask, true, recent(pattern * 2 + 1)));
    }
    return rows;
}

int32_t ScreenPatternListBaseClass::GetIndexOfItemAtTopOfScreenInTheList(const engine::RectTransform* inScrollBox)
{
    if (!inScrollBox || inScrollBox->childCount() == 0)
        return 0;
    const auto* first = dynamic_cast<const engine::RectTransform*>(inScrollBox->GetChild(0));
    const float height = first ? first->rect().height : 0.0f;
    if (height <= 0.0f)
        return 0;
    // The cast drops the fraction: at position 250 with rows 100 high the result is row 2. A
    // position above the start can give a negative row, which FillOrder clamps to 0.
    return static_cast<int32_t>(inScrollBox->anchoredPosition().y / height);
}

// Each row appears exactly once. For top row 2, six rows and two downward the order is 2, 3, 1, 4,
// 0, 5: two down, then alternating, then whatever remains on the side that is left.
std::vector<int32_t> ScreenPatternListBaseClass::FillOrder(int32_t inTopRow, int32_t inRows, int32_t inDownward)
{
    std::vector<int32_t> order;
    // Also keeps the clamp below valid, since its upper bound would be -1 for no rows.
    if (inRows <= 0)
        return order;
    const int32_t top = std::clamp(inTopRow, 0, inRows - 1);
    int32_t forward = top;
    int32_t backward = top - 1;
    bool forwardTurn = true;
    order.reserve(static_cast<size_t>(inRows));
    while (true)
    {
        if (forward >= inRows)
        {
            if (backward < 0)
                break;
            order.push_back(backward--);
            forwardTurn = false;
        }
        else if (backward < 0 || forward - top < inDownward)
        {
            order.push_back(forward++);
            forwardTurn = true;
        }
        else
        {
            order.push_back(forwardTurn ? backward-- : forward++);
            forwardTurn = !forwardTurn;
        }
    }
    return order;
}

void ScreenPatternListBaseClass::JumpToLastKnownPositionInList(engine::Scrollbar* inScrollBar,
                                                               float lastKnownScrollValue)
{
    if (inScrollBar)
        inScrollBar->value(lastKnownScrollValue);
}

void ScreenPatternListBaseClass::SetActive(bool inActive)
{
    // Read before the base class hides the screen, while the list still stands as the player left
    // it. A screen that was never initialised has no position to save.
    if (!inActive && HasInit())
    {
        if (!_patternListScrollBar)
            _patternListScrollBar = gameObject()->GetComponentInChildren<engine::Scrollbar>(true);
        if (_patternListScrollBar)
            _lastKnownScrollPos = _patternListScrollBar->value();
        _indexOfCollectionItemAtTopOfScreen = GetIndexOfItemAtTopOfScreenInTheList(_patternListScrollContent);
    }
    ScreenPanelListClass::SetActive(inActive);
}

engine::Routine ScreenPatternListBaseClass::RefreshListItems(float inDelayTime)
{
    if (!HasRows())
        co_return;
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    if (!data)
        co_return;
    _rows = GetCollectedPatternsData(Masks(*data), RecentlyCompleted(*data));
    JumpToLastKnownPositionInList(_patternListScrollBar, _lastKnownScrollPos);
    co_await engine::WaitForSeconds(inDelayTime - CONSTANTDELAY);
    _order = FillOrder(_indexOfCollectionItemAtTopOfScreen, static_cast<int32_t>(_rows.size()), TargetRowsOnScreen());
    for (const int32_t index : _order)
    {
        AddCollectionPatternListItem(ListCollection(), _rows[static_cast<size_t>(index)], index);
        // The pause after each row spreads the making of cells over time, which is why the order
        // matters: the rows in view come first.
        co_await engine::WaitForSeconds(CONSTANTDELAY);
    }
}

// On a first fill the saved top row is 0, so indices arrive as 0, 1, 2 and cells are appended in
// row order. Later fills may jump about, as they find cells to replace.
void ScreenPatternListBaseClass::AddCollectionPatternListItem(ListCollectionBaseClass* inListCollection,
                                                              std::shared_ptr<ListItemDataPatternClass> inData,
                                                              int32_t inNextAddListItemIndex)
{
    if (!inListCollection)
        return;
    if (inNextAddListItemIndex < inListCollection->Count())
    {
        inListCollection->ReplaceData(inNextAddListItemIndex, std::move(inData));
        inListCollection->ShowItem(inNextAddListItemIndex, false);
        return;
    }
    engine::SceneObject* object = MakeCell();
    auto* cell = object ? object->GetComponent<ListItemBaseClass>() : nullptr;
    if (!cell)
        return;
    object->transform()->SetParent(inListCollection->transform(), false);
    cell->Data(std::move(inData));
    inListCollection->AddItem(cell, false, true, inListCollection->Count() + 1);
}
