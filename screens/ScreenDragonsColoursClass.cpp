/*
 * Shows one half's dragon colours as pages that snap into place, with dots for the pages and a
 * share button for collected ones. Activation clears the dots and the scroll position and reads
 * the context; the coroutine then fills the cells, measures the scroll range and raises
 * _listItemsPopulated. Only with that flag set does Update follow the scroll view. Page changes
 * reach both the dots and the share button through UpdatePageToggleIndicator, while a tapped dot
 * merely asks the scroll view to move.
 */
#include "screens/ScreenDragonsColoursClass.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "popups/lists/CollectionColours.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemDragonClasses.h"
#include "screens/PatternColoursContext.h"
#include "services/QXNativeShare.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/SnapScrollViewClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "shell/ui/ToggleIndicator.h"
#include "state/GameDataClass.h"

using lib::locale::Loc;

void ScreenDragonsColoursClass::Initialise()
{
    ScreenPanelListClass::Initialise();
    if (_shareButton)
        _shareButton->RippleEndEvent = [this]() { ShareButtonTriggeredHandler(); };
    if (_shareButtonText)
        _shareButtonText->text(Loc::T("Share", "IDS_SHARE"));
    _scrollRect = gameObject()->GetComponentInChildren<engine::ScrollRect>(true);
    if (_scrollRect)
        _snapScroll = _scrollRect->gameObject()->AddComponent<SnapScrollViewClass>();
    for (auto it = _pageToggleIndicator.rbegin(); it != _pageToggleIndicator.rend(); ++it)
    {
        ToggleIndicator* dot = *it;
        if (!dot)
            continue;
        // Turns the reverse iterator back into a forward index: with 16 dots the first step has a
        // distance of 16 and gives 15.
        dot->Initialise(static_cast<int>(_pageToggleIndicator.rend() - it - 1));
        dot->TouchEvent.Add([this](ToggleIndicator* inDot, const lib::utils::EmptyEventArgs&) { TouchHandler(inDot); });
    }
}

void ScreenDragonsColoursClass::SetActive(bool inActive)
{
    ScreenPanelListClass::SetActive(inActive);
    if (inActive)
    {
        if (ListCollectionBaseClass* collection = ListCollection())
            if (auto* rect = dynamic_cast<engine::RectTransform*>(collection->transform()))
                rect->anchoredPosition({0, 0});
        if (_snapScroll)
            _snapScroll->RunTimeReset();
        SetGameContext();
        if (_headerProperties)
            _headerProperties->text(_headerTitle);
        // Holds only while this screen is active; the branch below restores it, so the two calls
        // must stay paired.
        DragThresholdAdjusterClass::Override(1);
        for (ToggleIndicator* dot : _pageToggleIndicator)
            if (dot)
            {
                dot->isSelected(false);
                dot->isCollected(false);
            }
        if (!_pageToggleIndicator.empty() && _pageToggleIndicator.front())
            _pageToggleIndicator.front()->isSelected(true);
        // Hidden until the refresh has filled page 0 and knows whether it is collected.
        if (_shareButton)
            _shareButton->gameObject()->SetActive(false);
    }
    else
    {
        DragThresholdAdjusterClass::Restore();
        // Keeps Update from following pages until the next refresh has filled and measured the
        // cells.
        _listItemsPopulated = false;
    }
}

void ScreenDragonsColoursClass::SetGameContext()
{
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    const PatternColoursContext context =
        PatternColoursContext::Read(data, data ? &data->DragonCollectionsRecentlyCompleted : nullptr, _rare);
    _patternIndex = context.patternIndex;
    _patternMask = context.patternMask;
    _rare = context.rare;
    _headerTitle = context.title;
    _maxColourCombos = context.maxColourCombos;
}

engine::Routine ScreenDragonsColoursClass::RefreshListItems(float)
{
    _currentListItemIndex = 0;
    ListCollectionBaseClass* collection = ListCollection();
    if (!collection)
        co_return;
    // There is no pause inside the loop, so all cells are filled before the measuring below.
    for (int32_t n = 0; n < _maxColourCombos; ++n)
    {
        const int32_t colour = CollectionColours::GridColourIndex(n, _rare);
        const bool collected = (_patternMask & (1u << colour)) != 0;
        auto cellData = std::make_shared<ListItemDataColourClass>(_patternIndex, colour, collected);
        // A place equal to the count gets a new cell; cells from an earlier visit are refilled.
        if (n == collection->Count())
        {
            engine::SceneObject* object =
                TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemDragonColour() : nullptr;
            auto* cell = object ? object->GetComponent<ListItemDragonColourClass>() : nullptr;
            if (!cell)
                co_return;
            object->transform()->SetParent(collection->transform(), true);
            object->transform()->localScale({1, 1, 1});
            cell->Data(std::move(cellData));
            collection->AddItem(cell, false, false);
        }
        else
        {
            collection->ReplaceData(n, std::move(cellData));
            collection->ShowItem(n, true);
        }
        if (n < static_cast<int32_t>(_pageToggleIndicator.size()) && _pageToggleIndicator[static_cast<size_t>(n)])
            _pageToggleIndicator[static_cast<size_t>(n)]->isCollected(collected);
        // Must follow the filling of the cell: selecting page 0 also updates the share button,
        // which reads that cell's data.
        UpdatePageToggleIndicator(n, n == 0);
    }
    // Lets the frame finish first, so the layout can give new cells their width before it is read.
    co_await engine::WaitForEndOfFrame();
    const auto* first = collection->GetItem(0);
    const auto* firstRect = first ? dynamic_cast<const engine::RectTransform*>(first->transform()) : nullptr;
    if (_snapScroll && firstRect)
    {
        // The way from the first page to the last is one step shorter than the number of pages: 16
        // cells of width 300 give 15 * 300 = 4500.
        _snapScroll->ScrollWidth(firstRect->rect().width * static_cast<float>(_maxColourCombos - 1));
        _snapScroll->ScrollCount(_maxColourCombos);
    }
    _listItemsPopulated = true;
}

void ScreenDragonsColoursClass::Update()
{
    if (!_listItemsPopulated || !_snapScroll)
        return;
    const int page = _snapScroll->FrameUpdate();
    // A negative page or an unchanged one leaves dots and share button as they are.
    if (page < 0 || page == _currentListItemIndex)
        return;
    // The old dot is cleared while _currentListItemIndex still names it: going from page 2 to 3,
    // dot 2 goes off, then dot 3 goes on.
    UpdatePageToggleIndicator(_currentListItemIndex, false);
    _currentListItemIndex = page;
    UpdatePageToggleIndicator(page, true);
}

void ScreenDragonsColoursClass::TouchHandler(ToggleIndicator* inDot)
{
    // Starts the movement only; the dots change once Update sees the new page.
    if (inDot && _snapScroll)
        _snapScroll->AccelerateToIndex(inDot->Index());
}

void ScreenDragonsColoursClass::UpdatePageToggleIndicator(int32_t inIndex, bool inSelected)
{
    // A page needs a place in the dot list, even a null one, for the share button to follow it.
    if (inIndex < 0 || inIndex >= static_cast<int32_t>(_pageToggleIndicator.size()))
        return;
    if (ToggleIndicator* dot = _pageToggleIndicator[static_cast<size_t>(inIndex)])
        dot->isSelected(inSelected);
    // Clearing a dot leaves the share button alone; the newly selected page decides it.
    if (inSelected)
        UpdateShareButton(inIndex);
}

bool ScreenDragonsColoursClass::CellCollected(int32_t inIndex)
{
    ListCollectionBaseClass* collection = ListCollection();
    const ListItemBaseClass* cell = collection ? collection->GetItem(inIndex) : nullptr;
    // Reads the cell's own data, not the mask; a missing list, cell or data counts as not
    // collected.
    const auto* data = cell ? dynamic_cast<const ListItemDataColourClass*>(cell->Data().get()) : nullptr;
    return data && data->Collected;
}

void ScreenDragonsColoursClass::UpdateShareButton(int32_t inIndex)
{
    if (_shareButton)
        _shareButton->gameObject()->SetActive(CellCollected(inIndex));
}

void ScreenDragonsColoursClass::ShareButtonTriggeredHandler()
{
    // A true result also proves that the list, the cell and its data exist, so they are used below
    // without further tests.
    if (!CellCollected(_currentListItemIndex) || !QXNativeShare::Obj)
        return;
    ListCollectionBaseClass* collection = ListCollection();
    const auto* data =
        dynamic_cast<const ListItemDataColourClass*>(collection->GetItem(_currentListItemIndex)->Data().get());
    // Splits the colour index into base and spot: 19 gives 2 and 3.
    QXNativeShare::Obj->ShareDragon(_patternIndex, data->ColourIndex / 8, data->ColourIndex % 8, false,
                                    SHARE_SCREEN_NAME);
}
