#pragma once
// The restore popup: the games the server found for the player's social ids (kept for the run), one
// cell each, the newest first; the player picks one to restore. Ticking pauses while it shows.

#include "engine/Routine.h"
#include "popups/lists/ListItemDataAccountClass.h"
#include "shell/ui/PopupBaseClass.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Text;
}  // namespace engine
class ListCollectionBaseClass;
class RippleButtonClass;

class PopupRestoreGameClass : public PopupBaseClass
{
public:
    // Games played within this many seconds are still running somewhere and are not offered.
    static constexpr int32_t MIN_SECONDS_SINCE_PLAYED = 300;
    // The pause before each cell comes in.
    static constexpr float CELL_DELAY_SECONDS = 0.1f;

    // Replaces the list with the records of "~"-separated text, last record first, dropping records
    // that did not parse or were played too recently.
    static void UpdateDataList(const std::string& inGameListString);
    static bool HasData() { return _gameDataList && !_gameDataList->empty(); }
    // The records, ordered by seconds since played, smallest first (equal ones keep their order).
    static std::vector<std::shared_ptr<ListItemDataAccountClass>> SortedGames();
    static void Reset() { _gameDataList.reset(); }

    void Show(float inFadeTime) override;
    void StartHide(float inFadeTime) override;
    // The different-account button: back to the account popup in restore mode.
    void TriggerPopupAccountSettings();

    // Set in the scene.
    RippleButtonClass* _differentAccountButton = nullptr;
    engine::Text* _differentAccountText = nullptr;
    ListCollectionBaseClass* _listCollection = nullptr;
    engine::Text* _connectedToText = nullptr;
    engine::SceneObject* _facebookLogo = nullptr;
    engine::SceneObject* _gameServicesLogo = nullptr;
    engine::Text* _reminderText = nullptr;

protected:
    void Initialise() override;
    void OnFadeInComplete() override;

private:
    engine::Routine RefreshListItems(float inDelayTime);

    static inline std::unique_ptr<std::vector<std::shared_ptr<ListItemDataAccountClass>>> _gameDataList;
    std::string _hasDataTitle;
    std::string _noDataTitle;
};
