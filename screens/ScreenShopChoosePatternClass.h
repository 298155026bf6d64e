#pragma once
// The pattern choice before a random koi: the normal patterns the player has collected, or the
// collector's patterns of the pond data, each opened by dragon points or an owned colour. The rows are
// rebuilt from the collection on every visit; a chosen pattern goes on to "ShopRandomKoi".

#include "screens/ScreenShopCategoryBaseClass.h"

class ScreenShopChoosePatternBaseClass : public ScreenShopCategoryBaseClass
{
public:
    void SetActive(bool inActive) override;
    engine::Routine RefreshListItems(float inDelayTime) override;
    Rows InitialiseShopItems() override { return {}; }
    using ScreenShopCategoryBaseClass::ItemTriggered;
    void ItemTriggered(const Row& inItemData) override;

    virtual Rows RefreshShopItems();
    virtual bool IsCollectorsPattern() { return false; }
    virtual bool ShouldIncludeInShop(int32_t, uint32_t) { return false; }

protected:
    // A row of the pattern with the player's collection mask of it.
    Row MakeRow(int32_t inPatternIndex, uint32_t inMask);

private:
    void MakeOrRefreshRow(int inIndex);
};

class ScreenShopChooseNormalPatternClass : public ScreenShopChoosePatternBaseClass
{
public:
    void SetActive(bool inActive) override;
    bool ShouldIncludeInShop(int32_t, uint32_t inPatternMask) override { return inPatternMask != 0; }

protected:
    void Initialise() override;
};

class ScreenShopChooseCollectorsPatternClass : public ScreenShopChoosePatternBaseClass
{
public:
    void SetActive(bool inActive) override;
    Rows RefreshShopItems() override;
    bool IsCollectorsPattern() override { return true; }
    void ItemTriggered(const Row& inItemData) override;

protected:
    void Initialise() override;
};
