#pragma once
// The games the server found for the player's social ids, kept for the run, that the restore popup
// lists and restores from.

#include "popups/lists/ListItemDataAccountClass.h"

#include <memory>
#include <string>
#include <vector>

class PopupRestoreGameClass
{
public:
    // Games played within this many seconds are still running somewhere and are not offered.
    static constexpr int32_t MIN_SECONDS_SINCE_PLAYED = 300;

    // Replaces the list with the records of "~"-separated text, last record first, dropping records
    // that did not parse or were played too recently.
    static void UpdateDataList(const std::string& inGameListString);
    static bool HasData() { return _gameDataList && !_gameDataList->empty(); }
    // The records, ordered by seconds since played, smallest first (equal ones keep their order).
    static std::vector<std::shared_ptr<ListItemDataAccountClass>> SortedGames();
    static void Reset() { _gameDataList.reset(); }

private:
    static inline std::unique_ptr<std::vector<std::shared_ptr<ListItemDataAccountClass>>> _gameDataList;
};
