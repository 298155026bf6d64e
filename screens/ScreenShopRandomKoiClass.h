#pragma once
// One koi of the chosen pattern with a colour the server draws: a common half (spot colours 0 to 3) and
// a rare half (4 to 7), each with its price and how many of its colours the player already holds.

#include "screens/ScreenShopCategoryBaseClass.h"

#include <array>

namespace engine
{
class Image;
class Text;
}  // namespace engine
class FishAnimationClass;
class RippleButtonClass;

class ScreenShopRandomKoiClass : public ScreenShopCategoryBaseClass
{
public:
    // Set in the scene.
    engine::Text* _fishPatternLabel = nullptr;
    engine::Text* _koiPatternLabel = nullptr;
    engine::Text* _commonColorsLabel = nullptr;
    engine::Text* _commonColorsNameLabel = nullptr;
    engine::Text* _commonColorsPriceLabel = nullptr;
    engine::Text* _commonColorsCountLabel = nullptr;
    engine::Text* _rareColorsLabel = nullptr;
    engine::Text* _rareColorsNameLabel = nullptr;
    engine::Text* _rareColorsPriceLabel = nullptr;
    engine::Text* _rareColorsCountLabel = nullptr;
    RippleButtonClass* _commonKoiButton = nullptr;
    RippleButtonClass* _rareKoiButton = nullptr;
    FishAnimationClass* _fish = nullptr;
    std::array<engine::Image*, 8> _spotColors{};

    // The collection-mask bits of each half: the low and the high four bits of every base colour's byte.
    static constexpr uint32_t COMMON_MASK = 0x0F0F0F0Fu;
    static constexpr uint32_t RARE_MASK = 0xF0F0F0F0u;

    // The item id of a half for a normal or a collector's pattern.
    static const char* ItemId(bool inIsCollectorsPattern, bool inIsRare);
    // Held colours of the half and the half's number of colour pairs, as "5/16".
    static std::string CountText(uint32_t inPatternData, bool inIsRare);

    void SetActive(bool inActive) override;
    engine::Routine RefreshListItems(float inDelayTime) override;

    // The first live shop item of the half's id, for the chosen pattern; none when the item data has none.
    Row GetPurchaseDetails(bool inIsRare) const;
    void RandomKoiButtonTriggeredHandler(bool inIsRare);
    void yesPurchased_triggeredHandler();

    const Row& PatternDetails() const { return _patternDetails; }
    const std::string& PatternName() const { return _patternName; }

private:
    void ButtonFactory(bool inIsRare, RippleButtonClass* inButton, engine::Text* inPriceText,
                       engine::Text* inCountText);
    std::string HalfName(bool inIsRare) const;

    Row _patternDetails;
    std::string _patternName;
    Row _purchaseDetailsObject;
};
