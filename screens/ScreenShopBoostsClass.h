#pragma once
// The boost shop: packs of speed and agility boosts, with the counts the player holds. One class serves
// both kinds ("ShopBoosts") and each kind alone ("ShopSpeedBoost", "ShopAgilityBoost").

#include "screens/ScreenShopCategoryBaseClass.h"

#include <memory>

namespace engine
{
class Text;
}
class EasyBehaviour;
class Tween;

class ScreenShopBoostsClass : public ScreenShopCategoryBaseClass
{
public:
    static constexpr float BOOST_GROUP_START_SCALE = 1.0f;
    static constexpr float BOOST_GROUP_BIG_SCALE = 1.4f;
    static constexpr float BOOST_GROUP_PULSE_SECONDS = 0.5f;
    // Up to this many rows fit without scrolling.
    static constexpr size_t ROWS_WITHOUT_SCROLLING = 5;

    ScreenShopBoostsClass();
    ~ScreenShopBoostsClass() override;

    // Set in the scene; any of the count parts may be absent.
    engine::Text* _currentBoostLabel = nullptr;
    engine::Text* _moreBoostLabel = nullptr;
    EasyBehaviour* _speedBoostCountGroup = nullptr;
    EasyBehaviour* _agilityBoostCountGroup = nullptr;
    engine::Text* _speedBoostCountText = nullptr;
    engine::Text* _agilityBoostCountText = nullptr;

    void SetActive(bool inActive) override;
    void BackButtonTriggeredHandler() override;
    engine::Routine RefreshListItems(float inDelayTime) override;
    bool IsShopItem(const JSONNode& inItemData) override;
    using ScreenShopCategoryBaseClass::ItemTriggered;
    void ItemTriggered(const Row& inItemData) override;

    void UpdateBoostCounts();
    void yesBuyBoostButton_triggeredHandler();
    // Pulses the count of the pack's kind: at once 1.4 times its size, back to its own in half a second.
    void PulseBoughtKind(const std::string& inId);

    const Row& LastItemData() const { return _lastItemData; }

protected:
    void Initialise() override;

private:
    void Pulse(EasyBehaviour* inGroup, std::unique_ptr<Tween>& ioTween);
    void MakeOrRefreshRow(int inIndex);

    Row _lastItemData;
    std::unique_ptr<Tween> _speedPulse;
    std::unique_ptr<Tween> _agilityPulse;
};

class ScreenShopSpeedBoostClass : public ScreenShopBoostsClass
{
public:
    bool IsShopItem(const JSONNode& inItemData) override;
};

class ScreenShopAgilityBoostClass : public ScreenShopBoostsClass
{
public:
    bool IsShopItem(const JSONNode& inItemData) override;
};
