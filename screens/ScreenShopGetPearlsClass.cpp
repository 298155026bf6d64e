/*
 * Shows the pearl list and leaves the screen when the list raises ExitStore. SetActive finds the
 * list and subscribes, RefreshListItems reveals it, and both back and ExitStore go through
 * BackButtonTriggeredHandler, which unsubscribes first.
 */
#include "screens/ScreenShopGetPearlsClass.h"

#include "popups/lists/ListControlGetPearlsClass.h"
#include "shell/locale/Loc.h"

using lib::locale::Loc;

void ScreenShopGetPearlsClass::Initialise()
{
    _headerTitle = Loc::T("Pearls", "IDS_SHOP_GET_PEARLS_HEADER");
    ScreenPanelListClass::Initialise();
}

void ScreenShopGetPearlsClass::SetActive(bool inActive)
{
    ScreenPanelListClass::SetActive(inActive);
    if (!inActive)
        return;
    // Null when the collection is of another kind; the screen then neither subscribes nor checks
    // products.
    _listCollectionPearls = dynamic_cast<ListControlGetPearlsClass*>(ListCollection());
    if (!_listCollectionPearls)
        return;
    // One subscription however often the screen is shown.
    Unsubscribe();
    _exitStoreId = _listCollectionPearls->ExitStore.Add(
        [this](ListControlGetPearlsClass*, const lib::utils::EmptyEventArgs&) { ExitStoreHandler(); });
    // Comes after the subscription, so that an ExitStore raised during the check is heard.
    _listCollectionPearls->CheckAllProducts();
}

void ScreenShopGetPearlsClass::ExitStoreHandler()
{
    BackButtonTriggeredHandler();
}

void ScreenShopGetPearlsClass::Unsubscribe()
{
    // An id of 0 stands for no subscription, which makes repeated calls harmless.
    if (_listCollectionPearls && _exitStoreId != 0)
        _listCollectionPearls->ExitStore.Remove(_exitStoreId);
    _exitStoreId = 0;
}

void ScreenShopGetPearlsClass::BackButtonTriggeredHandler()
{
    Unsubscribe();
    ScreenPanelListClass::BackButtonTriggeredHandler();
}

engine::Routine ScreenShopGetPearlsClass::RefreshListItems(float)
{
    co_await engine::WaitForSeconds(SHOW_LIST_WAIT);
    if (_listCollectionPearls)
        _listCollectionPearls->ShowList(SHOW_LIST_DELAY);
}
