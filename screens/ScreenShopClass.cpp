/*
 * Fills in the shop's hub: Initialise sets the title and uses Bind to give each button its caption
 * and the name of the screen it pushes. The names must match those the navigator knows.
 */
#include "screens/ScreenShopClass.h"

#include "engine/ui/Text.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"

#include <string>

using lib::locale::Loc;

namespace
{
// Label and button are each optional, so a scene lacking one still gets the other.
void Bind(RippleButtonClass* inButton, engine::Text* inLabel, const char* inScreen, const std::string& inCaption)
{
    if (inLabel)
        inLabel->text(inCaption);
    if (!inButton)
        return;
    // Keeps its own copy of the screen name and looks the navigator up at the tap, so none needs
    // to exist when the button is bound.
    inButton->RippleEndEvent = [screen = std::string(inScreen)]()
    {
        if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
            navigator->Push(screen);
    };
}
}  // namespace

void ScreenShopClass::Initialise()
{
    _headerTitle = Loc::T("Shop", "IDS_SHOP_HEADER");
    ScreenPanelBaseClass::Initialise();
    Bind(_shopPearlsButton, _shopPearlsButtonText, "ShopGetPearls", Loc::T("Pearls", "IDS_SHOP_PEARLS_BUTTON_LABEL"));
    Bind(_shopBoostsButton, _shopBoostsButtonText, "ShopBoosts", Loc::T("Boosts", "IDS_SHOP_BOOSTS_BUTTON_LABEL"));
    Bind(_shopCollectorsKoiButton, _shopCollectorsKoiButtonText, "ShopChooseCollectorsPattern",
         Loc::T("Collector's Koi", "IDS_SHOP_COLLECTORS_KOI_BUTTON_LABEL"));
    Bind(_shopRandomKoiButton, _shopRandomKoiButtonText, "ShopChooseNormalPattern",
         Loc::T("Random Koi", "IDS_SHOP_RANDOM_KOI_BUTTON_LABEL"));
    if (_shopTitleLabel)
        _shopTitleLabel->text(Loc::T("Welcome to the Koi Shop", "IDS_SHOP_TITLE"));
}
