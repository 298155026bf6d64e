#pragma once
// The one place where pearls leave the player's account, and the price and offer rules.

#include "state/PondSessionClass.h"
#include "state/RecordText.h"

#include <cstdint>
#include <optional>
#include <string>

class EggDataClass;

class GameShopClass
{
public:
    using DeliveryType = PondSessionClass::DeliveryType;

    static constexpr const char* SLOT = "SLT";
    static constexpr const char* CLONE_COMMON = "CLC";
    static constexpr const char* CLONE_RARE = "CLR";

    static bool BuyItem(const std::string& inId, const std::optional<std::string>& inAdditionalData, int32_t inPrice,
                        int32_t inSlotIndex, DeliveryType inDeliveryType);
    // Hatching now, clones and random koi: sent as guaranteed whatever BuyItem's caller asks for.
    static bool IsGuaranteedPurchase(const std::string& inId);
    static bool BuyFishSlot(int32_t inPrice, int32_t inSlotIndex);
    static bool BuyHatchNow(const EggDataClass& inEggData);
    static int32_t NextFishSlotPrice();
    static int32_t ClonePrice(bool inIsRare);
    static void AskBuyFishSlot();
    // A ready egg hatched: with a free slot "HATCH|" goes guaranteed in an immediate tick; with every slot
    // taken a slot is offered instead, and false.
    static bool HatchReadyEgg(const EggDataClass& inEggData);
    static void YesBuySlotButtonTriggeredHandler();
    static void NotEnoughPearlsAskBuyPearls(int32_t inPearlsNeeded);
    static void YesBuyMorePearlsTriggeredHandler();
    static bool IsSpecialOfferItem(const JSONNode& inProduct);
    static bool CheckSpecialOfferProductValid(const JSONNode& inProduct);
    static int32_t GetLatestValidServerTime(const JSONNode& inValidityEither);
    static bool CheckValidForDevice(const JSONNode&) { return true; }

    // Unix seconds of a date text read in the invariant culture, counted as local time.
    static int32_t DateTextToUnixTime(const std::string& inDate);

    static inline int32_t cloneCommonPrice = -1;
    static inline int32_t cloneRarePrice = -1;
};
