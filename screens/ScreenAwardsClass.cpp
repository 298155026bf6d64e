/*
 * Fills the awards list row by row from a coroutine, led by a display index that starts again at 0
 * on every SetActive call. The coroutine asks the list for the next row until it shows none. Only
 * then does it reset the recently unlocked achievements.
 */
#include "screens/ScreenAwardsClass.h"

#include "popups/infopanels/InfoPanelNewAchievementClass.h"
#include "popups/lists/ListItemAchievementsClass.h"
#include "screens/ScreenPondClass.h"
#include "services/GameServicesClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "state/GameDataClass.h"

void ScreenAchievementsClass::Initialise()
{
    _headerTitle = lib::locale::Loc::T("Awards", "IDS_AWARDS_HEADER");
    ScreenPanelListClass::Initialise();
}

void ScreenAchievementsClass::SetActive(bool inActive)
{
    _nextAddListItemIndex = 0;
    ScreenPanelListClass::SetActive(inActive);
}

engine::Routine ScreenAchievementsClass::RefreshListItems(float inDelayTime)
{
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        panels->RemoveAllInfoPanelOfType<InfoPanelNewAchievementClass>();
    // The loop waits CONSTANTDELAY before its first row, so that much is taken off here.
    co_await engine::WaitForSeconds(inDelayTime - CONSTANTDELAY);
    auto* list = dynamic_cast<ListCollectionAchievementsClass*>(ListCollection());
    if (!list)
        co_return;
    while (true)
    {
        co_await engine::WaitForSeconds(CONSTANTDELAY);
        // The index also moves past the failed call: with 3 rows it ends at 4.
        const bool shown = list->AddAchievementByDisplayIndex(_nextAddListItemIndex);
        ++_nextAddListItemIndex;
        if (!shown)
            break;
    }
    if (GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr)
        data->ResetAchievementsRecentlyUnlocked();
}

void ScreenAchievementsClass::AchievementsButtonHandler()
{
    GameServicesClass::ShowAchievements();
}
