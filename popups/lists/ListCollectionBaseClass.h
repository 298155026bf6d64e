#pragma once
// The container of a list: keeps its item views in order, fits its height to them when it has a
// vertical layout, scrolls to the top or bottom, and reveals items one after another.

#include "engine/Routine.h"
#include "foundation/EasyBehaviour.h"
#include "popups/lists/ListItemBaseClass.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine
{
class RectTransform;
}

class ListCollectionBaseClass : public EasyBehaviour
{
public:
    // Takes in the cells placed in the scene; runs once.
    virtual void Initialise();
    virtual void AdjustHeight(std::optional<int> inNewListCount = std::nullopt);
    virtual void ShowList(float inDelayTime);

    int Count() const { return static_cast<int>(_itemList ? _itemList->size() : 0); }
    bool IsVerticalCollection() const { return _isVerticalCollection; }
    void AddItem(ListItemBaseClass* inItem, bool inScrollToBottom, bool inSetHeight,
                 std::optional<int> inNewListCount = std::nullopt);
    void AddList(const std::vector<ListItemBaseClass*>& inItemList);
    void RemoveItem(ListItemBaseClass* inItem);
    // Rebinds the item at the index, rerunning its reset even for the record it already shows.
    void ReplaceData(int inIndex, std::shared_ptr<ListItemDataBaseClass> inData);
    void ShowItem(int inIndex, bool inAdjustHeight);
    void HideList();
    ListItemBaseClass* GetItem(int inIndex) const;
    int GetIndex(const ListItemBaseClass* inItem) const;
    int NumItemsWithData() const;
    void SetHeightToNonScrollable();
    // Destroys every item's object and starts a new empty list.
    void RunTimeReset();
    void ScrollToTop();
    void ScrollToBottom();

    void OnDisable() override;

private:
    engine::RectTransform* Rect() const;
    float Spacing() const;
    static float MinHeightOf(const ListItemBaseClass* inItem);
    void SetHeight(float inHeight);
    engine::Routine ShowItemAfter(int inIndex, float inSeconds);
    bool Inside(int inIndex) const { return _itemList && inIndex >= 0 && inIndex < Count(); }

    std::optional<std::vector<ListItemBaseClass*>> _itemList;
    bool _isVerticalCollection = false;
    float _screenHeight = 0.0f;
};
