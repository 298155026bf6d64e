/*
 * Turns server text about saved games into a sorted list and shows one cell per game. The list is
 * static: UpdateDataList fills it independently of any popup instance, and it stays after a hide.
 * Show orders the list and picks the title, and once the fade-in is complete RefreshListItems
 * walks it by index to fill the cells, so the sort has to come first. Show also pauses the
 * communications ticking, which StartHide resumes.
 */
#include "popups/PopupRestoreGameClass.h"

#include "engine/ui/UI.h"
#include "popups/PopupAccountLoginClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "services/FacebookClass.h"
#include "services/GameServicesClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/RecordText.h"

#include <algorithm>

using lib::locale::Loc;

void PopupRestoreGameClass::UpdateDataList(const std::string& inGameListString)
{
    // After any call the vector exists, even for empty text, so HasData has to test for emptiness
    // as well as for null.
    if (!_gameDataList)
        _gameDataList = std::make_unique<std::vector<std::shared_ptr<ListItemDataAccountClass>>>();
    _gameDataList->clear();
    if (inGameListString.empty())
        return;
    const std::vector<std::string> records = RecordText::Split(inGameListString, '~');
    // Walking backwards turns "A~B~C" into C, B, A. The order still counts after SortedGames,
    // whose stable sort leaves games with equal times as they were added.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
    {
        if (it->empty())
            continue;
        auto record = std::make_shared<ListItemDataAccountClass>(*it);
        // The bound is strict: a game played 300 seconds ago is dropped, one played 301 seconds
        // ago is kept.
        if (record->LastPlayedFromNowInSeconds > MIN_SECONDS_SINCE_PLAYED)
            _gameDataList->push_back(std::move(record));
    }
}

std::vector<std::shared_ptr<ListItemDataAccountClass>> PopupRestoreGameClass::SortedGames()
{
    if (!_gameDataList)
        return {};
    // Sorts the static list itself, then returns a copy of the vector that shares the same
    // records.
    std::stable_sort(_gameDataList->begin(), _gameDataList->end(),
                     [](const auto& inA, const auto& inB)
                     { return inA->LastPlayedFromNowInSeconds < inB->LastPlayedFromNowInSeconds; });
    return *_gameDataList;
}

void PopupRestoreGameClass::Initialise()
{
    PopupBaseClass::Initialise();
    if (_listCollection)
        _listCollection->Initialise();
    _hasDataTitle = Loc::T("Choose a game to restore", "IDS_RESTORE_POPUP_CHOOSE_GAME");
    _noDataTitle = Loc::T("No games found", "IDS_RESTORE_POPUP_NO_GAMES");
    if (_connectedToText)
        _connectedToText->text(Loc::T("Connected to: ", "IDS_RESTORE_POPUP_CONNECTED_TO"));
    if (_subtitle)
        _subtitle->text(Loc::T("Any game that has been played in the last 5 minutes will not be shown here.",
                               "IDS_RESTORE_POPUP_WARNING"));
    if (_reminderText)
        _reminderText->text(Loc::T("Can't find your game? If you have more social accounts, please sign out in "
                                   "Settings screen and login to a different social account.",
                                   "IDS_RESTORE_POPUP_REMINDER"));
    if (_differentAccountText)
        _differentAccountText->text(Loc::T("Sign in with a different account", "IDS_RESTORE_POPUP_DIFFERENT_ACCOUNT"));
    // The button's existing handler is combined with the new one, not replaced.
    if (_differentAccountButton)
        _differentAccountButton->RippleEndEvent = lib::utils::Combine(
            std::move(_differentAccountButton->RippleEndEvent), [this]() { TriggerPopupAccountSettings(); });
}

void PopupRestoreGameClass::Show(float inFadeTime)
{
    if (GameClass::Obj)
        GameClass::Obj->CommunicationsPauseTicking();
    PopupBaseClass::Show(inFadeTime);
    const bool gamesSignedIn = GameServicesClass::Authenticated();
    const bool facebookConnected = FacebookClass::Obj()->Connected();
    if (_gameServicesLogo)
        _gameServicesLogo->SetActive(gamesSignedIn);
    if (_facebookLogo)
        _facebookLogo->SetActive(facebookConnected);
    const bool both = gamesSignedIn && facebookConnected;
    // The button should be active exactly when not both accounts are connected, so this test is
    // true only when its state is out of date. With both connected and the button still active,
    // the button goes and the reminder comes in its place.
    if (_differentAccountButton && _differentAccountButton->gameObject()->activeSelf() == both)
    {
        _differentAccountButton->gameObject()->SetActive(!both);
        if (_reminderText)
            _reminderText->gameObject()->SetActive(both);
    }
    if (!HasData())
    {
        if (_title)
            _title->text(_noDataTitle);
        return;
    }
    // Called for its effect on _gameDataList; the returned copy is not needed. RefreshListItems
    // later reads the list by index in this order.
    SortedGames();
    if (_title)
        _title->text(_hasDataTitle);
}

void PopupRestoreGameClass::OnFadeInComplete()
{
    PopupBaseClass::OnFadeInComplete();
    if (HasData())
        StartRoutine(RefreshListItems(CELL_DELAY_SECONDS));
    else if (_listCollection)
        _listCollection->SetHeightToNonScrollable();
}

engine::Routine PopupRestoreGameClass::RefreshListItems(float inDelayTime)
{
    // The count is taken once, so games added during the run wait for the next one, while a
    // shorter list is caught after each pause.
    const size_t count = _gameDataList ? _gameDataList->size() : 0;
    for (size_t i = 0; i < count; ++i)
    {
        co_await engine::WaitForSeconds(inDelayTime);
        // A new lookup while the cells came in may have shortened the list.
        if (!_listCollection || !_gameDataList || i >= _gameDataList->size())
            co_return;
        const int index = static_cast<int>(i);
        // An index equal to Count has no cell yet; a lower one reuses its cell. With 3 cells from
        // an earlier show and 5 games, indexes 0 to 2 get new data and 3 and 4 get new cells.
        if (index == _listCollection->Count())
        {
            engine::SceneObject* object =
                TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemAccount() : nullptr;
            auto* cell = object ? object->GetComponent<ListItemBaseClass>() : nullptr;
            // Going on without a cell would let the index run ahead of Count, and the next game
            // would go to ReplaceData for a cell that was not added.
            if (!cell)
                co_return;
            object->transform()->SetParent(_listCollection->transform(), false);
            cell->Data((*_gameDataList)[i]);
            _listCollection->AddItem(cell, false, true, std::nullopt);
        }
        else
        {
            _listCollection->ReplaceData(index, (*_gameDataList)[i]);
            _listCollection->ShowItem(index, true);
        }
    }
}

void PopupRestoreGameClass::StartHide(float inFadeTime)
{
    // Only a shown popup paused the ticking; a tick under way pauses it as well.
    if (GameClass::Obj && isActiveAndEnabled())
        GameClass::Obj->CommunicationsResumeTicking();
    PopupBaseClass::StartHide(inFadeTime);
}

void PopupRestoreGameClass::TriggerPopupAccountSettings()
{
    // Hiding first lifts this popup's pause on the ticking before the account popup opens.
    StartHide(BACKGROUND_FADE_OUT_TIME);
    PopupAccountLoginClass::ShowInRestoreMode();
}
