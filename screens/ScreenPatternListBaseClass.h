#pragma once
// What the koi and dragon pattern lists share: a row per collected half, built from the player state on
// every visit, and a fill that starts where the player left the list and grows outward from there.

#include "shell/ui/ScreenPanelBaseClass.h"
#include "state/GameDataClass.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
class RectTransform;
class Scrollbar;
}  // namespace engine
class ListCollectionBaseClass;
class ListItemBaseClass;
class ListItemDataPatternClass;

class ScreenPatternListBaseClass : public ScreenPanelListClass
{
public:
    using Rows = std::vector<std::shared_ptr<ListItemDataPatternClass>>;

    // Set in the scene.
    engine::Scrollbar* _patternListScrollBar = nullptr;
    engine::RectTransform* _patternListScrollContent = nullptr;

    void SetActive(bool inActive) override;
    engine::Routine RefreshListItems(float inDelayTime) override;

    // A common and then a rare row for each pattern with a mask, in pattern order; each row carries the
    // whole mask and is marked when its half is in the recently-completed list.
    static Rows GetCollectedPatternsData(const GameDataClass::Collection_t* inMasks,
                                         const std::vector<int32_t>& inRecentlyCompleted);
    // The row at the top of the scrolled content, from its position and its first row's height.
    static int32_t GetIndexOfItemAtTopOfScreenInTheList(const engine::RectTransform* inScrollBox);
    // The order rows fill in: inDownward rows from the top row down, then alternately above and below. A
    // top row outside the rows is taken as the nearest row.
    static std::vector<int32_t> FillOrder(int32_t inTopRow, int32_t inRows, int32_t inDownward);
    static void JumpToLastKnownPositionInList(engine::Scrollbar* inScrollBar, float lastKnownScrollValue);

    float LastKnownScrollPos() const { return _lastKnownScrollPos; }
    int32_t IndexOfCollectionItemAtTopOfScreen() const { return _indexOfCollectionItemAtTopOfScreen; }

protected:
    // What a subclass tells apart: the masks, the recently-completed list, its cells and how far it fills
    // downward before alternating.
    virtual const GameDataClass::Collection_t* Masks(GameDataClass& inData) const = 0;
    virtual const std::vector<int32_t>& RecentlyCompleted(GameDataClass& inData) const = 0;
    virtual engine::SceneObject* MakeCell() const = 0;
    virtual int32_t TargetRowsOnScreen() const = 0;
    virtual bool HasRows() const { return true; }

    void AddCollectionPatternListItem(ListCollectionBaseClass* inListCollection,
                                      std::shared_ptr<ListItemDataPatternClass> inData, int32_t inNextAddListItemIndex);

private:
    float _lastKnownScrollPos = 0.0f;
    int32_t _indexOfCollectionItemAtTopOfScreen = 0;
    Rows _rows;
    std::vector<int32_t> _order;
};
