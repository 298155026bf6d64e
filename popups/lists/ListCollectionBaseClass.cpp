/*
 * Keeps a list's item views in order, and sizes, scrolls and reveals them. Initialise fills the
 * list from the child cells; the adding methods call it first, while the others treat an unset
 * list as having nothing to do. The fitted height follows the number of items that hold data, and
 * scrolling compares it with the height measured at set-up. Items are raw pointers to scene
 * objects, which only RunTimeReset destroys.
 */
#include "popups/lists/ListCollectionBaseClass.h"

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Layout.h"

#include <algorithm>

void ListCollectionBaseClass::Initialise()
{
    // The optional tells an unset list from an empty one, so a second call neither gathers the
    // children again nor drops items added since.
    if (_itemList)
        return;
    _itemList = GetComponentsInChildren<ListItemBaseClass>(true);
    _isVerticalCollection = GetComponent<engine::VerticalLayoutGroup>() != nullptr;
    // Measured before this class resizes the container; ScrollToBottom takes it as the visible
    // height.
    if (engine::RectTransform* rect = Rect())
        _screenHeight = rect->rect().height;
}

engine::RectTransform* ListCollectionBaseClass::Rect() const
{
    return dynamic_cast<engine::RectTransform*>(transform());
}

float ListCollectionBaseClass::Spacing() const
{
    const auto* layout = GetComponent<engine::VerticalLayoutGroup>();
    return layout ? layout->spacing() : 0.0f;
}

float ListCollectionBaseClass::MinHeightOf(const ListItemBaseClass* inItem)
{
    const auto* element = inItem ? inItem->GetComponent<engine::LayoutElement>() : nullptr;
    return element ? element->minHeight() : 0.0f;
}

void ListCollectionBaseClass::SetHeight(float inHeight)
{
    if (engine::RectTransform* rect = Rect())
        rect->sizeDelta({rect->sizeDelta().x, inHeight});
}

void ListCollectionBaseClass::AddItem(ListItemBaseClass* inItem, bool inScrollToBottom, bool inSetHeight,
                                      std::optional<int> inNewListCount)
{
    Initialise();
    _itemList->push_back(inItem);
    // inItem must not be null, as it is used here without a test.
    if (inItem->isActiveAndEnabled())
        inItem->FadeIn();
    if (!_isVerticalCollection)
        return;
    // The height has to be set before scrolling, because ScrollToBottom reads it.
    if (inSetHeight)
        AdjustHeight(inNewListCount);
    if (inScrollToBottom)
        ScrollToBottom();
}

void ListCollectionBaseClass::AddList(const std::vector<ListItemBaseClass*>& inItemList)
{
    Initialise();
    // Appends only: fading in and fitting the height are left to the caller.
    _itemList->insert(_itemList->end(), inItemList.begin(), inItemList.end());
}

void ListCollectionBaseClass::RemoveItem(ListItemBaseClass* inItem)
{
    // Takes the pointer out of the list but leaves its object alive.
    if (_itemList)
        std::erase(*_itemList, inItem);
}

void ListCollectionBaseClass::ReplaceData(int inIndex, std::shared_ptr<ListItemDataBaseClass> inData)
{
    if (!Inside(inIndex))
        return;
    ListItemBaseClass* item = (*_itemList)[static_cast<size_t>(inIndex)];
    if (item->Data())
        item->Data(nullptr);
    item->Data(std::move(inData));
}

void ListCollectionBaseClass::ShowItem(int inIndex, bool inAdjustHeight)
{
    if (!Inside(inIndex))
        return;
    (*_itemList)[static_cast<size_t>(inIndex)]->FadeIn();
    if (inAdjustHeight)
        AdjustHeight();
}

void ListCollectionBaseClass::ShowList(float inDelayTime)
{
    if (!_itemList || !gameObject()->activeInHierarchy())
        return;
    // Item i waits (i + 1) delays: at 0.1 s the first appears after 0.1 s and the third after 0.3
    // s.
    for (int i = 0; i < Count(); ++i)
        StartRoutine(ShowItemAfter(i, static_cast<float>(i + 1) * inDelayTime));
}

engine::Routine ListCollectionBaseClass::ShowItemAfter(int inIndex, float inSeconds)
{
    co_await engine::WaitForSeconds(inSeconds);
    // The list may have shrunk meanwhile.
    if (Inside(inIndex))
        (*_itemList)[static_cast<size_t>(inIndex)]->FadeIn();
}

void ListCollectionBaseClass::HideList()
{
    if (!_itemList)
        return;
    // Each fade is stopped before alpha is set, or a running one could raise it again.
    for (auto it = _itemList->rbegin(); it != _itemList->rend(); ++it)
    {
        (*it)->StopFading();
        (*it)->alpha(0.0f);
    }
}

ListItemBaseClass* ListCollectionBaseClass::GetItem(int inIndex) const
{
    return Inside(inIndex) ? (*_itemList)[static_cast<size_t>(inIndex)] : nullptr;
}

int ListCollectionBaseClass::GetIndex(const ListItemBaseClass* inItem) const
{
    if (!_itemList)
        return -1;
    const auto it = std::find(_itemList->begin(), _itemList->end(), inItem);
    return it == _itemList->end() ? -1 : static_cast<int>(it - _itemList->begin());
}

int ListCollectionBaseClass::NumItemsWithData() const
{
    if (!_itemList)
        return 0;
    return static_cast<int>(std::count_if(_itemList->begin(), _itemList->end(),
                                          [](const ListItemBaseClass* item) { return item->Data(); }));
}

void ListCollectionBaseClass::AdjustHeight(std::optional<int> inNewListCount)
{
    if (!_isVerticalCollection || !_itemList)
        return;
    const float spacing = Spacing();
    // A given count sizes the list for that many items, all taken to be as high as the first: 5
    // items of 80 with spacing 10 give 450.
    if (inNewListCount)
    {
        if (_itemList->empty())
            return;
        const float n = static_cast<float>(*inNewListCount);
        SetHeight(spacing * n + MinHeightOf(_itemList->front()) * n);
        return;
    }
    // Heights are summed over the first n entries, so the items with data should come first or all
    // be equally high.
    const int n = std::min(NumItemsWithData(), Count());
    float height = spacing * static_cast<float>(n);
    for (int i = 0; i < n; ++i)
        height += MinHeightOf((*_itemList)[static_cast<size_t>(i)]);
    SetHeight(height);
}

void ListCollectionBaseClass::SetHeightToNonScrollable()
{
    if (_isVerticalCollection)
        SetHeight(0.0f);
}

void ListCollectionBaseClass::RunTimeReset()
{
    if (!_itemList)
        return;
    for (auto it = _itemList->rbegin(); it != _itemList->rend(); ++it)
        engine::Destroy((*it)->gameObject());
    // Cleared but not unset, so a later Initialise returns at once.
    _itemList->clear();
}

void ListCollectionBaseClass::ScrollToTop()
{
    if (!_isVerticalCollection)
        return;
    if (engine::RectTransform* rect = Rect())
        rect->anchoredPosition({rect->anchoredPosition().x, 0.0f});
}

void ListCollectionBaseClass::ScrollToBottom()
{
    if (!_isVerticalCollection)
        return;
    engine::RectTransform* rect = Rect();
    if (!rect)
        return;
    const float height = rect->sizeDelta().y;
    // A height of 1200 on a screen of 800 gives an offset of 400; a list that fits is not moved.
    if (height > _screenHeight)
        rect->anchoredPosition({0.0f, height - _screenHeight});
}

void ListCollectionBaseClass::OnDisable()
{
    // With the component's enabled flag off, the records stay bound and the scroll position is
    // kept.
    if (!_itemList || !enabled())
        return;
    for (auto it = _itemList->rbegin(); it != _itemList->rend(); ++it)
        (*it)->Data(nullptr);
    ScrollToTop();
}
