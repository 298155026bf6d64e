#pragma once
// The base of the shop's category screens: the screen's catalogue, read once from the server's item data,
// and the purchase flow a chosen row runs, with the confirmations that follow it.

#include "popups/lists/ListItemDataShopItemClass.h"
#include "shell/ui/ScreenPanelBaseClass.h"
#include "state/RecordText.h"

#include <memory>
#include <string>
#include <vector>

class ListItemBaseClass;

class ScreenShopCategoryBaseClass : public ScreenPanelListClass
{
public:
    using Row = std::shared_ptr<ListItemDataShopItemClass>;
    using Rows = std::vector<Row>;

    // The pack size of a boost id ("BS1" to "BS4", "BA1" to "BA4"); 0 for any other id.
    static int32_t BoostCount(const std::string& inId);
    static bool IsSpeedBoost(const std::string& inId);
    static bool IsAgilityBoost(const std::string& inId);
    // The localised name of a boost pack; "???" for any other id.
    static std::string GetBoostString(const std::string& inId);
    // The sprite of the item's "image" in "qxassets"; none without one.
    static std::shared_ptr<engine::Sprite> GetIconTexture(const JSONNode& inItemData);

    virtual Rows InitialiseShopItems();
    virtual bool IsShopItem(const JSONNode& inItemData);
    // A cell was tapped: its record, when it is a shop row, goes to the row version.
    virtual void ItemTriggered(ListItemBaseClass* inItem);
    virtual void ItemTriggered(const Row& inItemData);

    // True after a boost or koi purchase.
    bool PurchaseItem(const Row& inItemData);

    void yesGotoFishListButton_triggeredHandler();
    void yesGotoInboxButton_triggeredHandler();
    void noButton_triggeredHandler() {}

    const Rows& ShopItemDatas() const { return _shopItemDatas; }

protected:
    void Initialise() override;

    Rows _shopItemDatas;
};

// The decorations category: no screen, button or deep link opens it.
class ScreenShopDecorationsClass : public ScreenShopCategoryBaseClass
{
public:
    bool IsShopItem(const JSONNode& inItemData) override;

protected:
    void Initialise() override;
};

class ScreenShopDecorationClass : public ScreenPanelListClass
{
};
