#include "popups/PopupRestoreGameClass.h"

#include "state/RecordText.h"

#include <algorithm>

void PopupRestoreGameClass::UpdateDataList(const std::string& inGameListString)
{
    if (!_gameDataList)
        _gameDataList = std::make_unique<std::vector<std::shared_ptr<ListItemDataAccountClass>>>();
    _gameDataList->clear();
    if (inGameListString.empty())
        return;
    const std::vector<std::string> records = RecordText::Split(inGameListString, '~');
    for (auto it = records.rbegin(); it != records.rend(); ++it)
    {
        if (it->empty())
            continue;
        auto record = std::make_shared<ListItemDataAccountClass>(*it);
        if (record->LastPlayedFromNowInSeconds > MIN_SECONDS_SINCE_PLAYED)
            _gameDataList->push_back(std::move(record));
    }
}

std::vector<std::shared_ptr<ListItemDataAccountClass>> PopupRestoreGameClass::SortedGames()
{
    if (!_gameDataList)
        return {};
    std::stable_sort(_gameDataList->begin(), _gameDataList->end(),
                     [](const auto& inA, const auto& inB)
                     { return inA->LastPlayedFromNowInSeconds < inB->LastPlayedFromNowInSeconds; });
    return *_gameDataList;
}
