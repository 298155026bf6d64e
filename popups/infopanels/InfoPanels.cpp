// The concrete info panels: each a fixed icon, title and description, and a tap that fades the panel out
// and leads somewhere.
#include "foundation/Common.h"
#include "pond/DecorationPondSymbolClass.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "popups/PopupAccountLoginClass.h"
#include "popups/infopanels/InfoPanelAccountLoginClass.h"
#include "popups/infopanels/InfoPanelBoostAgilityAgainClass.h"
#include "popups/infopanels/InfoPanelBoostSpeedAgainClass.h"
#include "popups/infopanels/InfoPanelBuyAgilityBoostClass.h"
#include "popups/infopanels/InfoPanelBuySpeedBoostClass.h"
#include "popups/infopanels/InfoPanelCollectionAlertClass.h"
#include "popups/infopanels/InfoPanelEggReadyClass.h"
#include "popups/infopanels/InfoPanelEggsListFullClass.h"
#include "popups/infopanels/InfoPanelExpandPondClass.h"
#include "popups/infopanels/InfoPanelLevelUpClass.h"
#include "popups/infopanels/InfoPanelNewAchievementClass.h"
#include "popups/infopanels/InfoPanelNewGiftClass.h"
#include "popups/lists/ListItemDataCollectionClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/content/AssetBundleManager.h"

#include <memory>
#include <string>
#include <vector>

using lib::locale::Loc;

namespace
{
// Looks up a sprite by name in the one bundle that the icons of these panels share.
std::shared_ptr<engine::Sprite> Icon(const char* inName)
{
    return AssetBundles::AssetBundleManager::LoadSprite("qxassets", inName, true);
}

// Gives null while there is no game object, so callers test the result before using it.
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

ScreenNavigator* Navigator()
{
    return GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
}

// A screen this build does not carry is reported, never a crash of the tap.
void PushScreen(const std::string& inScreen, const std::vector<std::string>& inStack = {})
{
    // Without a controller or navigator the request is dropped silently, and the tap handler
    // carries on with whatever follows.
    ScreenNavigator* navigator = Navigator();
    if (!navigator)
        return;
    try
    {
        // The push comes before the rewrite: if it throws, the rewrite is skipped too. An empty
        // inStack leaves the history as the push made it.
        navigator->Push(inScreen);
        if (!inStack.empty())
            navigator->RewriteStack(inStack);
    }
    catch (const ScreenNavigatorError& e)
    {
        // Only ScreenNavigatorError is handled here; an exception of another type still leaves the
        // tap handler.
        GameClass::HandleError("Info panel: " + std::string(e.what()), true);
    }
}

// One boost of the kind from the player's stock for the current koi, 300 s; nothing without one.
void UseBoost(bool inAgility)
{
    GameDataClass* data = Data();
    PlayerFishClass* koi = PondClass::Obj ? PondClass::Obj->Fish() : nullptr;
    if (!data)
        return;
    // Read once, so that the test and the decrement work on the same count: with 3 held, 2 are
    // written back, and with 0 nothing changes.
    const int32_t held = inAgility ? data->BoostAgility() : data->BoostSpeed();
    if (held <= 0)
        return;
    if (inAgility)
        data->BoostAgility(held - 1);
    else
        data->BoostSpeed(held - 1);
    // The recorded action ends in the koi's fid, as in USE_BOOST|SPEED|12, or in 0 when no koi or
    // genetics is at hand.
    const int32_t fid = koi && koi->Genetics() ? koi->Genetics()->Fid() : 0;
    if (auto session = data->CurrentSession())
        session->AddAction(std::string(inAgility ? "USE_BOOST|AGILITY|" : "USE_BOOST|SPEED|") + std::to_string(fid));
    // Boost takes 0 for agility and 1 for speed. This must match the stock reduced above, or one
    // kind would be paid for and the other applied.
    if (koi)
        koi->Boost(inAgility ? 0 : 1, 300.0f);
}
}  // namespace

// ---- save the game

void InfoPanelAccountLoginClass::TriggerInfoPanel()
{
    // The one panel here that runs the base handler instead of calling StartFadingOut itself; the
    // login popup opens after that.
    InfoPanelClass::TriggerInfoPanel();
    PopupAccountLoginClass::ShowInSaveMode();
}

std::shared_ptr<engine::Sprite> InfoPanelAccountLoginClass::PanelIconTexture()
{
    return Icon("panelIconSaveData");
}
std::string InfoPanelAccountLoginClass::PanelTitleText()
{
    return Loc::T("Save Game", "IDS_INFO_PANEL_SAVE_GAME");
}
std::string InfoPanelAccountLoginClass::PanelDescriptionText()
{
    return Loc::T("Keep your koi safe.", "IDS_INFO_PANEL_SAVE_GAME_DESCRIPTION");
}

// ---- the boosts

void InfoPanelBoostAgilityAgainClass::TriggerInfoPanel()
{
    // True selects agility. UseBoost returns quietly when none is left, so the tap then only
    // closes the panel.
    UseBoost(true);
    StartFadingOut(0.0f);
}
std::shared_ptr<engine::Sprite> InfoPanelBoostAgilityAgainClass::PanelIconTexture()
{
    return Icon("prizeBoostAgility");
}
std::string InfoPanelBoostAgilityAgainClass::PanelTitleText()
{
    // The title id is shared with the speed panel, so a changed translation shows in both; only
    // the description names the kind of boost.
    return Loc::T("Boost Again?", "IDS_BOOST_AGAIN_TITLE");
}
std::string InfoPanelBoostAgilityAgainClass::PanelDescriptionText()
{
    return Loc::T("Use Agility Boost", "IDS_USE_AGILITY_BOOST");
}

void InfoPanelBoostSpeedAgainClass::TriggerInfoPanel()
{
    // False selects speed, so the speed stock is the one that pays.
    UseBoost(false);
    StartFadingOut(0.0f);
}
std::shared_ptr<engine::Sprite> InfoPanelBoostSpeedAgainClass::PanelIconTexture()
{
    return Icon("prizeBoostSpeed");
}
std::string InfoPanelBoostSpeedAgainClass::PanelTitleText()
{
    return Loc::T("Boost Again?", "IDS_BOOST_AGAIN_TITLE");
}
std::string InfoPanelBoostSpeedAgainClass::PanelDescriptionText()
{
    return Loc::T("Use Speed Boost", "IDS_USE_SPEED_BOOST");
}

void InfoPanelBuyAgilityBoostClass::TriggerInfoPanel()
{
    // A shop screen the navigator refuses is reported inside PushScreen and does not throw from
    // there, so the fade below still starts.
    PushScreen("ShopAgilityBoost");
    StartFadingOut(0.0f);
}
std::shared_ptr<engine::Sprite> InfoPanelBuyAgilityBoostClass::PanelIconTexture()
{
    return Icon("prizeBoostAgility");
}
std::string InfoPanelBuyAgilityBoostClass::PanelTitleText()
{
    // Both shop offers use this title id, while the boost-again panels have their own.
    return Loc::T("More Boost?", "IDS_MORE_BOOST_TITLE");
}
std::string InfoPanelBuyAgilityBoostClass::PanelDescriptionText()
{
    return Loc::T("Get Agility Boost", "IDS_GET_AGILITY_BOOST");
}

void InfoPanelBuySpeedBoostClass::TriggerInfoPanel()
{
    PushScreen("ShopSpeedBoost");
    StartFadingOut(0.0f);
}
std::shared_ptr<engine::Sprite> InfoPanelBuySpeedBoostClass::PanelIconTexture()
{
    return Icon("prizeBoostSpeed");
}
std::string InfoPanelBuySpeedBoostClass::PanelTitleText()
{
    return Loc::T("More Boost?", "IDS_MORE_BOOST_TITLE");
}
std::string InfoPanelBuySpeedBoostClass::PanelDescriptionText()
{
    return Loc::T("Get Speed Boost", "IDS_GET_SPEED_BOOST");
}

// ---- collections and awards

void InfoPanelCollectionAlertClass::TriggerInfoPanel()
{
    StartFadingOut(0.0f);
    // The colours screen shows the pattern's half this panel told of.
    if (GameDataClass* data = Data())
    {
        // The table holds one mask for each pattern and is looked up at the tap, so the record
        // carries the state of that moment and not of when the panel was raised.
        const GameDataClass::Collection_t* masks = data->FishCollection();
        // The order matters: the table must exist before its size is read, and a negative index
        // must be ruled out before the cast, which would turn -1 into a huge number.
        const bool known = masks && _patternIndex >= 0 && static_cast<size_t>(_patternIndex) < masks->size();
        // A pattern outside the table gives mask 0, so a record is still built and the screen
        // still opens.
        const uint32_t mask = known ? (*masks)[static_cast<size_t>(_patternIndex)] : 0u;
        // Context is filled before the push, so that the record is in place when the colours
        // screen opens.
        data->Context = std::make_shared<ListItemDataPatternClass>(_patternIndex, mask, Rare(), true);
    }
    // The history is rewritten as if the player had walked from the main menu through the patterns
    // to the colours, wherever the panel was tapped.
    PushScreen("CollectionColours", {"MainMenu", "CollectionPatterns", "CollectionColours"});
}
std::shared_ptr<engine::Sprite> InfoPanelCollectionAlertClass::PanelIconTexture()
{
    return Icon("panelIconCollectionAlert");
}
std::string InfoPanelCollectionAlertClass::PanelTitleText()
{
    return Loc::T("Collection", "IDS_INFO_PANEL_COLLECTION_UPDATE");
}
std::string InfoPanelCollectionAlertClass::PanelDescriptionText()
{
    // Types 1 and 2 share a fallback text, as do 3 and 4, so common and rare differ only by their
    // localisation id. A value outside 1 to 5 gives the general prompt.
    switch (_type)
    {
    case 1:
        return Loc::T("started.", "IDS_INFO_PANEL_FIRST_FOR_PATTERN_COMMON");
    case 2:
        return Loc::T("started.", "IDS_INFO_PANEL_FIRST_FOR_PATTERN_RARE");
    case 3:
        return Loc::T("complete!", "IDS_INFO_PANEL_PATTERN_COMMON_COMPLETE");
    case 4:
        return Loc::T("complete!", "IDS_INFO_PANEL_PATTERN_RARE_COMPLETE");
    case 5:
        return Loc::T("updated. Tap here.", "IDS_INFO_PANEL_INTRODUCING_COLLECTIONS_MSG");
    default:
        return Loc::T("Go to your collection", "IDS_INFO_PANEL_COLLECTION_GOTO");
    }
}

void InfoPanelNewAchievementClass::TriggerInfoPanel()
{
    // The fade starts before the push, so the panel goes away even when the screen cannot be
    // opened.
    StartFadingOut(0.0f);
    PushScreen("Awards");
}
std::shared_ptr<engine::Sprite> InfoPanelNewAchievementClass::PanelIconTexture()
{
    return Icon("panelIconNewAchievement");
}
std::string InfoPanelNewAchievementClass::PanelTitleText()
{
    return Loc::T("New Award!", "IDS_INFO_NEW_AWARD");
}
std::string InfoPanelNewAchievementClass::PanelDescriptionText()
{
    // The id is made from the index, so the language file may lack it: the games service's name then.
    const std::string name = RecordText::TextAt(&_achievementData, "displayName");
    // Index 7, for example, asks for IDS_ACHIEVEMENT_NAME_7, with the record's displayName as the
    // fallback text.
    const std::string shown = Loc::T(name, "IDS_ACHIEVEMENT_NAME_" + std::to_string(_achievementIndex));
    // Five question marks count as a missing text and are replaced by the record's name; another
    // result is shown as it came.
    return shown == "?????" ? name : shown;
}

// ---- eggs

void InfoPanelEggReadyClass::TriggerInfoPanel()
{
    StartFadingOut(0.0f);
    GameDataClass* data = Data();
    // The panel keeps only the egg's id and looks the egg up at the tap, so one that has gone
    // since then leads to the list instead of a stale record.
    std::shared_ptr<EggDataClass> egg = data ? data->GetEgg(_readyEggId) : nullptr;
    if (egg)
    {
        // The details screen is given no argument, so its egg has to be in Context before the
        // push.
        data->Context = egg;
        PushScreen("EggDetails");
    }
    else
        PushScreen("EggList");
}
std::shared_ptr<engine::Sprite> InfoPanelEggReadyClass::PanelIconTexture()
{
    return Icon("panelIconEggReady");
}
std::string InfoPanelEggReadyClass::PanelTitleText()
{
    return Loc::T("Egg hatched!", "IDS_INFO_PANEL_EGG_READY");
}
std::string InfoPanelEggReadyClass::PanelDescriptionText()
{
    return Loc::T("Your new egg is ready.", "IDS_INFO_PANEL_EGG_READY_DESCRIPTION");
}

void InfoPanelEggsListFullClass::TriggerInfoPanel()
{
    // No egg is singled out here, so Context is left untouched and the list opens as it is.
    StartFadingOut(0.0f);
    PushScreen("EggList");
}
std::shared_ptr<engine::Sprite> InfoPanelEggsListFullClass::PanelIconTexture()
{
    return Icon("panelIconEggFull");
}
std::string InfoPanelEggsListFullClass::PanelTitleText()
{
    return Loc::T("Egg slots full!", "IDS_INFO_PANEL_EGG_SLOTS_FULL");
}
std::string InfoPanelEggsListFullClass::PanelDescriptionText()
{
    return Loc::T("Go to your eggs list.", "IDS_INFO_PANEL_EGG_SLOTS_FULL_DESCRIPTION");
}

// ---- the koi

void InfoPanelExpandPondClass::TriggerInfoPanel()
{
    StartFadingOut(0.0f);
    DecoratorManagerClass* decorations = PondClass::Obj ? PondClass::Obj->DecorationManager() : nullptr;
    // The koi is sent to the last symbol in the list. The empty test must come before back(),
    // which is undefined on an empty container, and the entry itself may be null. If a check
    // fails, the tap only closes the panel. A manager found above also proves that PondClass::Obj
    // is set.
    if (decorations && !decorations->Symbols().empty() && decorations->Symbols().back())
        PondClass::Obj->SetFishDestination(*decorations->Symbols().back());
}
std::shared_ptr<engine::Sprite> InfoPanelExpandPondClass::PanelIconTexture()
{
    return Icon("panelIconExpandPond");
}
std::string InfoPanelExpandPondClass::PanelTitleText()
{
    return Loc::T("Expand pond", "IDS_INFO_PANEL_EXPAND_POND");
}
std::string InfoPanelExpandPondClass::PanelDescriptionText()
{
    return Loc::T("Deliver gems to symbol.", "IDS_INFO_PANEL_EXPAND_POND_DESCRIPTION");
}

void InfoPanelLevelUpClass::TriggerInfoPanel()
{
    StartFadingOut(0.0f);
    // The panel only reports the tap and leaves the next step to the pond; without a pond it just
    // fades.
    if (PondClass::Obj)
        PondClass::Obj->LevelUpInfoPanelTouched();
}
std::shared_ptr<engine::Sprite> InfoPanelLevelUpClass::PanelIconTexture()
{
    return Icon("panelIconLevelUp");
}
std::string InfoPanelLevelUpClass::PanelTitleText()
{
    return Loc::T("Level up", "IDS_INFO_PANEL_LEVEL_UP");
}
std::string InfoPanelLevelUpClass::PanelDescriptionText()
{
    return Loc::T("Assign ability points.", "IDS_INFO_PANEL_LEVEL_UP_DESCRIPTION");
}

void InfoPanelNewGiftClass::TriggerInfoPanel()
{
    StartFadingOut(0.0f);
    // The panel keeps no gift of its own, so it opens the whole inbox and not a single entry.
    PushScreen("Inbox");
}
std::shared_ptr<engine::Sprite> InfoPanelNewGiftClass::PanelIconTexture()
{
    return Icon("panelIconGiftAlert");
}
std::string InfoPanelNewGiftClass::PanelTitleText()
{
    return Loc::T("New gift!", "IDS_INFO_PANEL_NEW_GIFT_TITLE");
}
std::string InfoPanelNewGiftClass::PanelDescriptionText()
{
    return Loc::T("Go to your inbox", "IDS_INFO_PANEL_NEW_GIFT_TEXT");
}
