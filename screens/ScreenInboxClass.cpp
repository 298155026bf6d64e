/*
 * Reveals the inbox items one row at a time and keeps the slot counter, the full warning and the
 * empty message in step with them. Showing the screen starts the fill directly or, while a
 * guaranteed message still waits for its answer, puts up a waiting alert whose closing starts it.
 * Update takes that alert down once there is nothing left to wait for. The fill runs on two
 * positions, the next row and the next inbox item, which drift apart as pending items are skipped
 * and are reset together for a new fill. Rows are reused between fills.
 */
#include "screens/ScreenInboxClass.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "foundation/Settings.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemInboxItemClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"
#include "state/InboxClass.h"
#include "state/server/ServerInterfaceClass.h"

#include <string>

using lib::locale::Loc;

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

// Nothing guaranteed waits for the server's answer, or the server cannot answer now.
bool NothingToWaitFor()
{
    const ServerInterfaceClass* server = GameClass::Obj ? GameClass::Obj->ServerPhp() : nullptr;
    // A missing server counts as nothing to wait for, so the screen then fills at once and puts up
    // no alert.
    return !server || !server->WaitingForGuaranteedMessageResponse() || server->ServerIsOffline();
}

void Show(engine::Text* inText, bool inShown)
{
    if (inText)
        inText->gameObject()->SetActive(inShown);
}

bool Shown(const engine::Text* inText)
{
    return inText && inText->gameObject()->activeSelf();
}
}  // namespace

void ScreenInboxClass::Initialise()
{
    _headerTitle = Loc::T("Inbox", "IDS_INBOX_HEADER");
    ScreenPanelListClass::Initialise();
    GameDataClass* data = Data();
    // The main menu's inbox dot needs this flag, so clearing it puts the dot out the next time the
    // menu updates its dots.
    if (data)
        data->NewGift(false);
    if (_slotFullWarning)
        _slotFullWarning->text(Loc::TU("FULL", "IDS_INBOX_LIST_FULL"));
    // This points into the game data and is not owned. Without game data it stays null, which the
    // code below treats as an empty inbox.
    _inbox = data ? &data->Inbox() : nullptr;
    SetInboxEmptyMessage(!_inbox || _inbox->length() == 0);
}

void ScreenInboxClass::SetActive(bool inActive)
{
    ScreenPanelListClass::SetActive(inActive);
    // A fill still running from before must not go on adding rows, whether the screen is leaving
    // or about to start over.
    StopListCoroutine();
    if (!inActive)
    {
        StopWatchingWaitingAlert();
        return;
    }
    UpdateInboxCount();
    if (!NothingToWaitFor())
    {
        // A claimed koi's answer is on its way: the rows follow once it arrived. The alert has no time-out; it
        // also goes once nothing guaranteed is queued or the server is offline, else it would stay for good.
        StopWatchingWaitingAlert();
        AlertWithDistractorClass* alert = AlertManager::ShowWaitingForServerAlert(
            Loc::T("Getting the latest data...", "IDS_WFS_GET_GAME_START_DATA"), nullptr, 10.0f);
        if (alert)
        {
            _watchedAlert = alert;
            _closingId = alert->Closing.Add([this](AlertWithDistractorClass*, const lib::utils::EmptyEventArgs&)
                                            { WaitingForGuaranteedMessageResponseCompleteHandler(); });
        }
        // Update polls this flag each frame to decide when to take the alert down.
        _watchingWaitingAlert = true;
        // The slide's own start of the fill waits for the alert too.
        _nextAddListItemIndex = 0;
        // Placing the item position at the end leaves an early fill nothing to show. With 3 items
        // it starts at position 3, finds no item, and only hides the old rows.
        _nextInboxIndex = _inbox ? _inbox->length() : 0;
        return;
    }
    _nextAddListItemIndex = 0;
    _nextInboxIndex = 0;
    StartListCoroutine(_initialDelay);
}

// Drops the subscription but leaves the alert itself alone, so that its closing can't restart the
// fill on a hidden screen. It also runs before a new alert is watched, since there is room for
// only one subscription id.
void ScreenInboxClass::StopWatchingWaitingAlert()
{
    if (AlertWithDistractorClass* alert = _watchedAlert.get(); alert && _closingId)
        alert->Closing.Remove(*_closingId);
    _watchedAlert = nullptr;
    _closingId.reset();
    _watchingWaitingAlert = false;
}

void ScreenInboxClass::Update()
{
    if (_watchingWaitingAlert && NothingToWaitFor())
    {
        // Lowering the flag first makes this a single request, not one per frame. The fill is not
        // started here: that is left to the alert's Closing handler.
        _watchingWaitingAlert = false;
        AlertManager::HideWaitingForServerAlert();
    }
}

// Runs when the watched alert closes, whatever closed it. It unsubscribes first, so one alert
// restarts the fill once, then counts again because the answer may have changed which items are
// pending.
void ScreenInboxClass::WaitingForGuaranteedMessageResponseCompleteHandler()
{
    if (AlertWithDistractorClass* alert = _watchedAlert.get(); alert && _closingId)
        alert->Closing.Remove(*_closingId);
    _watchedAlert = nullptr;
    _closingId.reset();
    _watchingWaitingAlert = false;
    UpdateInboxCount();
    RestartFill();
}

void ScreenInboxClass::UpdateInboxScreen()
{
    ++_updates;
    UpdateInboxCount();
    // The list is refilled from the top, as a removed item shifts the position of those behind it.
    RestartFill();
}

void ScreenInboxClass::RestartFill()
{
    _nextAddListItemIndex = 0;
    _nextInboxIndex = 0;
    StartListCoroutine(_initialDelay);
}

void ScreenInboxClass::UpdateInboxCount()
{
    const int32_t items = _inbox ? _inbox->length() : 0;
    const int32_t pending = _inbox ? _inbox->PendingCount() : 0;
    // Pending items are left out of the number shown but still take up a slot for the full check
    // below. With 8 slots, 8 items and 1 pending, the text is "7/8" and yet the inbox is full.
    if (_slotCounter)
        _slotCounter->text(std::to_string(items - pending) + "/" + std::to_string(Settings::MAX_GIFT_INBOX_SLOTS));
    const bool full = items > static_cast<int32_t>(Settings::MAX_GIFT_INBOX_SLOTS) - 1;
    // The two labels trade places only if the outgoing one is visible, so when both are hidden
    // neither is switched on.
    if (full && Shown(_slotCounter))
    {
        Show(_slotCounter, false);
        Show(_slotFullWarning, true);
    }
    else if (!full && Shown(_slotFullWarning))
    {
        Show(_slotFullWarning, false);
        Show(_slotCounter, true);
    }
    // Pending items count here too: an inbox holding only those shows no rows, but no empty
    // message either.
    SetInboxEmptyMessage(items == 0);
    if (ListCollectionBaseClass* collection = ListCollection())
        collection->AdjustHeight();
}

void ScreenInboxClass::SetInboxEmptyMessage(bool inIsInboxEmpty)
{
    if (!_emptyInboxMessage)
        return;
    _emptyInboxMessage->gameObject()->SetActive(inIsInboxEmpty);
    if (!inIsInboxEmpty)
        return;
    const GameDataClass* data = Data();
    const auto& profile = data ? data->PlayerProfile() : nullptr;
    // An empty platform id counts as not connected, just like a missing one.
    const bool connected = profile && profile->_platformId && !profile->_platformId->empty();
    _emptyInboxMessage->text(connected ? Loc::T("Your inbox is empty. \nSend koi to your friends \nto prompt them to "
                                                "send some to you!",
                                                "IDS_EMPTY_INBOX_MESSAGE_2")
                                       : Loc::T("You must connect to Facebook \nto receive gifts from friends",
                                                "IDS_EMPTY_INBOX_MESSAGE_1"));
}

engine::Routine ScreenInboxClass::RefreshListItems(float inDelayTime)
{
    // The loop waits before each row, the first included, so one step is taken off here. A delay
    // of 0.5 becomes 0.4 + 0.1, and the next row follows at 0.6.
    co_await engine::WaitForSeconds(inDelayTime - ADD_INBOX_ITEM_TIME);
    // The length is read again on each pass because the inbox can change during the waits.
    while (_inbox && _nextAddListItemIndex < _inbox->length())
    {
        co_await engine::WaitForSeconds(ADD_INBOX_ITEM_TIME);
        std::shared_ptr<InboxItemClass> item;
        // With items A, B (pending) and C, A goes to row 0 and C to row 1. The third pass finds
        // nothing left and ends the fill, and rows from 2 on are hidden.
        for (; _nextInboxIndex < _inbox->length(); ++_nextInboxIndex)
        {
            item = _inbox->ItemAt(_nextInboxIndex);
            if (item && !item->PendingResponse())
                break;
            // Without this reset, a pending item at the very end would be left in the variable and
            // shown as a row.
            item.reset();
        }
        if (!item)
            break;
        ShowRow(std::make_shared<ListItemDataInboxItemClass>(std::move(item)));
        ++_nextAddListItemIndex;
        ++_nextInboxIndex;
    }
    // A row left from an earlier, longer fill would offer an item the inbox no longer holds.
    HideRowsFrom(_nextAddListItemIndex);
}

void ScreenInboxClass::ShowRow(std::shared_ptr<ListItemDataInboxItemClass> inData)
{
    ListCollectionBaseClass* collection = ListCollection();
    if (!collection)
        return;
    // A row index equal to the count means that there is no cell to reuse yet, so one is made and
    // appended.
    if (_nextAddListItemIndex == collection->Count())
    {
        engine::SceneObject* object =
            TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemInboxItem() : nullptr;
        auto* cell = object ? object->GetComponent<ListItemInboxItemClass>() : nullptr;
        if (!cell)
            return;
        object->transform()->SetParent(collection->transform(), false);
        cell->Data(std::move(inData));
        collection->AddItem(cell, false, true);
        return;
    }
    // An earlier fill may have hidden this cell, so it is switched on again before it gets its new
    // item.
    if (ListItemBaseClass* cell = collection->GetItem(_nextAddListItemIndex))
        cell->gameObject()->SetActive(true);
    collection->ReplaceData(_nextAddListItemIndex, std::move(inData));
    collection->ShowItem(_nextAddListItemIndex, true);
}

void ScreenInboxClass::HideRowsFrom(int inRow)
{
    ListCollectionBaseClass* collection = ListCollection();
    if (!collection)
        return;
    for (int i = inRow; i < collection->Count(); ++i)
    {
        ListItemBaseClass* cell = collection->GetItem(i);
        // The cell stays in the collection for a later fill but lets go of its item.
        cell->Data(nullptr);
        cell->gameObject()->SetActive(false);
    }
    collection->AdjustHeight();
}
