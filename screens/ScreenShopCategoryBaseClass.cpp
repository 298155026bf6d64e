/*
 * Holds what the shop screens share: choosing rows from the game's item data, reading boost ids
 * and buying. Initialise builds the rows, asking the virtual IsShopItem which items belong to the
 * screen, so a subclass mostly supplies that test and a title. A tap on a cell is turned into its
 * row and reaches PurchaseItem, directly here or after a question where a subclass overrides
 * ItemTriggered. PurchaseItem picks the course by item id, as boost, koi or slot, and shows the
 * message that goes with the outcome.
 */
#include "screens/ScreenShopCategoryBaseClass.h"

#include "popups/lists/ListItemBaseClass.h"
#include "screens/ScreenFishDetailsClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/GameDataClass.h"
#include "state/GameShopClass.h"
#include "state/content/AssetBundleManager.h"
#include "state/server/ServerInterfaceClass.h"

#include <array>
#include <utility>

using lib::locale::Loc;
using namespace RecordText;

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

ScreenNavigator* Navigator()
{
    return GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
}

bool IsKoiItem(const std::string& inId)
{
    return inId == "NKO" || inId == "NRK" || inId == "CKO" || inId == "CRK";
}

bool EndsWith(const std::string& inText, std::string_view inEnd)
{
    // The length check must come first: the sizes are unsigned, so for a shorter text the
    // subtraction would wrap round to a huge offset.
    return inText.size() >= inEnd.size() && inText.compare(inText.size() - inEnd.size(), inEnd.size(), inEnd) == 0;
}

// Boosts per pack, indexed by the digit that ends a boost id, less one.
constexpr std::array<int32_t, 4> kPackSizes = {1, 3, 10, 30};
}  // namespace

// Reads a pack's size from its id: B, then S or A, then a digit from 1 to 4. "BS3" gives index 2
// and so 10 boosts. Anything else gives 0, which the callers take to mean that the item is no
// boost.
int32_t ScreenShopCategoryBaseClass::BoostCount(const std::string& inId)
{
    if (inId.size() != 3 || inId[0] != 'B' || (inId[1] != 'S' && inId[1] != 'A') || inId[2] < '1' || inId[2] > '4')
        return 0;
    return kPackSizes[static_cast<size_t>(inId[2] - '1')];
}

bool ScreenShopCategoryBaseClass::IsSpeedBoost(const std::string& inId)
{
    // A nonzero count proves that the id has three characters, so reading the second one is within
    // bounds even when an empty id is passed.
    return BoostCount(inId) != 0 && inId[1] == 'S';
}

bool ScreenShopCategoryBaseClass::IsAgilityBoost(const std::string& inId)
{
    return BoostCount(inId) != 0 && inId[1] == 'A';
}

std::string ScreenShopCategoryBaseClass::GetBoostString(const std::string& inId)
{
    const int32_t count = BoostCount(inId);
    if (count == 0)
        return "???";
    // One boost has a text of its own, while larger packs share one with the number put in: "BA2"
    // gives "3 Agility Boosts" and "BS1" gives "1 Speed Boost".
    const std::string n = std::to_string(count);
    if (IsSpeedBoost(inId))
        return count == 1 ? Loc::T("1 Speed Boost", "IDS_ONE_SPEED_BOOST")
                          : Loc::T(n + " Speed Boosts", "IDS_MANY_SPEED_BOOSTS", n);
    return count == 1 ? Loc::T("1 Agility Boost", "IDS_ONE_AGILITY_BOOST")
                      : Loc::T(n + " Agility Boosts", "IDS_MANY_AGILITY_BOOSTS", n);
}

std::shared_ptr<engine::Sprite> ScreenShopCategoryBaseClass::GetIconTexture(const JSONNode& inItemData)
{
    if (!Has(&inItemData, "image"))
        return nullptr;
    return AssetBundles::AssetBundleManager::LoadSprite("qxassets", TextAt(&inItemData, "image"), true);
}

void ScreenShopCategoryBaseClass::Initialise()
{
    // A subclass can count on the rows being there once this Initialise returns.
    _shopItemDatas = InitialiseShopItems();
    ScreenPanelListClass::Initialise();
}

ScreenShopCategoryBaseClass::Rows ScreenShopCategoryBaseClass::InitialiseShopItems()
{
    Rows rows;
    const JSONNode* items = Child(GameClass::Obj ? GameClass::Obj->ItemData() : nullptr, "items");
    // Server data without the array lists nothing rather than failing the screen.
    if (!items || !items->is_array())
    {
        GameClass::HandleError("ScreenShopCategoryBaseClass: the item data has no items array", true);
        return rows;
    }
    for (const JSONNode& item : *items)
    {
        // An item needs both flags at exactly 1 and the screen's own consent; a missing flag is
        // not enough.
        if (IntAt(&item, "shop") != 1 || IntAt(&item, "live") != 1 || !IsShopItem(item))
            continue;
        auto row = std::make_shared<ListItemDataShopItemClass>();
        row->Id = TextAt(&item, "id");
        row->Price = IntAt(&item, "price");
        row->Icon = GetIconTexture(item);
        // The text key is built from the id, so "BS1" looks up IDS_ITEM_LABEL_BS1; the label in
        // the item data is the default text passed with it.
        row->Label = Loc::T(TextAt(&item, "label"), "IDS_ITEM_LABEL_" + row->Id);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Accepts nothing, so a category that doesn't override this has an empty list.
bool ScreenShopCategoryBaseClass::IsShopItem(const JSONNode&)
{
    return false;
}

void ScreenShopCategoryBaseClass::ItemTriggered(ListItemBaseClass* inItem)
{
    // A null cell, or one holding another kind of data, becomes a null row. The call below is
    // virtual, so a subclass's override gets the row.
    Row row = inItem ? std::dynamic_pointer_cast<ListItemDataShopItemClass>(inItem->Data()) : nullptr;
    ItemTriggered(row);
}

void ScreenShopCategoryBaseClass::ItemTriggered(const Row& inItemData)
{
    PurchaseItem(inItemData);
}

bool ScreenShopCategoryBaseClass::PurchaseItem(const Row& inItemData)
{
    // The connection is checked before the row, so without internet the player gets the alert
    // whatever was tapped.
    if (!GameClass::Obj || !GameClass::Obj->InternetReachable())
    {
        ScreenNavigator::ShowNoInternetReachabilityAlert(nullptr);
        return false;
    }
    if (!inItemData || inItemData->Id.empty())
        return false;
    const std::string& id = inItemData->Id;
    GameDataClass* data = Data();
    if (!data)
        return false;
    if (const int32_t count = BoostCount(id); count != 0)
    {
        // The counts grow only after the shop reports success; a refused purchase leaves them as
        // they were.
        if (!GameShopClass::BuyItem(id, std::nullopt, inItemData->Price, -1, GameShopClass::DeliveryType::Normal))
            return false;
        // Counts saturate: a held count near the top must not wrap round to a negative one.
        if (IsSpeedBoost(id))
            data->BoostSpeed(ClampToInt32(int64_t{data->BoostSpeed()} + count));
        else
            data->BoostAgility(ClampToInt32(int64_t{data->BoostAgility()} + count));
        const std::string title = Loc::T("Purchase successful", "IDS_PURCHASE_SUCCESSFUL_TITLE");
        ScreenNavigator* navigator = Navigator();
        // A player who came from the pond or the koi details only needs a confirmation. From
        // elsewhere they are offered the way to the koi list, where a boost can be put to use.
        if (navigator && (navigator->CheckPreviousScreenType<ScreenPondClass>() ||
                          navigator->CheckPreviousScreenType<ScreenFishDetailsClass>()))
        {
            const std::string pack = GetBoostString(id);
            AlertManager::ShowAlertOk(Loc::T("You have bought " + pack + ".", "IDS_BOOST_PURCHASED_MESSAGE", pack),
                                      title, AlertClass::Type::ALERT_SUCCESS, nullptr, nullptr, true);
        }
        else
        {
            AlertManager::ShowAlertYesNo(
                Loc::T("Your boosts can be applied to a Koi from the Koi Details screen. "
                       "Would you like to select a fish and apply now?",
                       "IDS_APPLY_BOOST_MESSAGE"),
                title, AlertClass::Type::ALERT_SUCCESS, [this]() { yesGotoFishListButton_triggeredHandler(); },
                [this]() { noButton_triggeredHandler(); }, nullptr, true);
        }
        return true;
    }
    if (IsKoiItem(id))
    {
        // The chosen pattern travels with the order as text, a bar and then its index: pattern 4
        // is sent as "|4".
        if (!GameShopClass::BuyItem(id, "|" + std::to_string(inItemData->PatternIndex), inItemData->Price, -1,
                                    GameShopClass::DeliveryType::Guaranteed))
            return false;
        const ServerInterfaceClass* server = GameClass::Obj->ServerPhp();
        // The purchase already stands at this point, so being offline changes only the message,
        // not the result. Without a server object the inbox is offered as if online.
        if (server && server->ServerIsOffline())
            AlertManager::ShowAlertOk(Loc::T("There is no connection to the Server at the moment. Your new Koi will "
                                             "be delivered as soon as we get a connection again.",
                                             "IDS_BUY_KOI_NO_CONNECTION_MESSAGE"),
                                      std::nullopt, AlertClass::Type::ALERT_INFO, nullptr, nullptr, true);
        else
            AlertManager::ShowAlertYesNo(
                Loc::T("Your new koi will be delivered to your Inbox. Would you like to go to your Inbox now?",
                       "IDS_BUY_KOI_GOTO_INBOX_MESSAGE"),
                std::nullopt, AlertClass::Type::ALERT_SUCCESS, [this]() { yesGotoInboxButton_triggeredHandler(); },
                [this]() { noButton_triggeredHandler(); }, nullptr, true);
        return true;
    }
    if (id == GameShopClass::SLOT)
    {
        // The current number of slots goes along with the price. The message appears only if the
        // purchase succeeds.
        if (GameShopClass::BuyFishSlot(inItemData->Price, data->FishSlotCount()))
            AlertManager::ShowAlertOk(
                Loc::T("You now have an additional free slot in your Koi List.", "IDS_BUY_SLOT_GOTO_KOI_LIST_MESSAGE"),
                std::nullopt, AlertClass::Type::ALERT_SUCCESS, [this]() { yesGotoFishListButton_triggeredHandler(); },
                nullptr, true);
        return false;
    }
    return false;
}

void ScreenShopCategoryBaseClass::yesGotoFishListButton_triggeredHandler()
{
    if (ScreenNavigator* navigator = Navigator())
    {
        navigator->Push("FishList");
        // The stack is rewritten after the push so that the koi list lies directly on the main
        // menu, and going back from it does not lead through the shop again.
        navigator->RewriteStack({"MainMenu", "FishList"});
    }
}

void ScreenShopCategoryBaseClass::yesGotoInboxButton_triggeredHandler()
{
    if (ScreenNavigator* navigator = Navigator())
    {
        navigator->Push("Inbox");
        navigator->RewriteStack({"MainMenu", "Inbox"});
    }
}

void ScreenShopDecorationsClass::Initialise()
{
    _headerTitle = Loc::T("Decorations", "IDS_SHOP_DECORATIONS_HEADER");
    ScreenShopCategoryBaseClass::Initialise();
}

// The category alone is not enough: the id must also end in "DE" or "RD", so other items of the
// category stay off the list.
bool ScreenShopDecorationsClass::IsShopItem(const JSONNode& inItemData)
{
    const std::string id = TextAt(&inItemData, "id");
    return TextAt(&inItemData, "category") == "decorations" && (EndsWith(id, "DE") || EndsWith(id, "RD"));
}
