/*
 * Turns purchases and egg hatching into text actions on the player's current session and sends
 * them off through an immediate communications tick. Slot and hatch-now purchases both pass
 * through BuyItem, which checks the balance, takes the pearls and records the action. When pearls
 * or koi slots run short, an alert is shown instead, and its confirm button leads to the pearl
 * popup or to a slot purchase. The remaining code looks up prices from the game's item data and
 * decides from dates and preference flags whether a special offer still applies.
 */
#include "state/GameShopClass.h"

#include "foundation/Common.h"
#include "popups/PopupGetPearlsClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/PopupManagerClass.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"
#include "state/PondSessionClass.h"
#include "state/content/AssetBundleManager.h"

#include <cstdio>

using namespace RecordText;

namespace
{
// Null until the game object exists, so a caller must test the result unless an earlier call has
// already proved it.
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}
}  // namespace

bool GameShopClass::IsGuaranteedPurchase(const std::string& inId)
{
    // The slot id is not among these, so a slot purchase keeps the delivery type its caller
    // passed.
    static const char* const guaranteed[] = {"HCH", CLONE_COMMON, CLONE_RARE, "NKO", "NRK", "CKO", "CRK"};
    for (const char* id : guaranteed)
        if (inId == id)
            return true;
    return false;
}

bool GameShopClass::BuyItem(const std::string& inId, const std::optional<std::string>& inAdditionalData,
                            int32_t inPrice, int32_t inSlotIndex, DeliveryType inDeliveryType)
{
    GameDataClass* data = Data();
    if (!data)
        return false;
    // The session is fetched before the balance check, so even a refused purchase can leave a
    // newly opened session behind.
    std::shared_ptr<PondSessionClass> session = data->CurrentSession();
    if (data->PremiumCurrency() < inPrice)
    {
        // The shortfall is computed in 64 bits and clamped, so it cannot wrap. A price of 50
        // against 20 pearls asks for 30 more.
        NotEnoughPearlsAskBuyPearls(ClampToInt32(int64_t{inPrice} - data->PremiumCurrency()));
        return false;
    }
    data->PremiumCurrency(ClampToInt32(int64_t{data->PremiumCurrency()} - inPrice));
    // The slot index goes into the analytics label only, such as "SLT7"; the session action keeps
    // the plain id.
    const std::string item = inId == SLOT ? inId + std::to_string(inSlotIndex) : inId;
    FirebaseAnalyticsClass::LogInGamePurchases("PearlSpend", item, static_cast<double>(inPrice));
    // inAdditionalData must bring its own leading separator, as BuyHatchNow's does: egg 12 at cost
    // 30 gives "BUY|HCH|12|30".
    session->AddAction("BUY|" + inId + inAdditionalData.value_or(""));
    // A purchase never takes away a guarantee the session already carries, and the purchases whose
    // pearls are gone before the server yields anything are guaranteed whatever the caller passed.
    if (session->deliveryType() != DeliveryType::Guaranteed)
        session->deliveryType(IsGuaranteedPurchase(inId) ? DeliveryType::Guaranteed : inDeliveryType);
    // The tick comes last, after the balance, the action and the delivery type are all in place,
    // so that what it sends includes them.
    GameClass::Obj->CommunicationsTickHandler();
    return true;
}

bool GameShopClass::BuyFishSlot(int32_t inPrice, int32_t inSlotIndex)
{
    if (!BuyItem(SLOT, std::nullopt, inPrice, inSlotIndex, DeliveryType::Normal))
        return false;
    // No null test is needed: BuyItem has just succeeded, which requires the data. The slot count
    // grows only after the payment.
    GameDataClass* data = Data();
    data->FishSlotCount(data->FishSlotCount() + 1);
    return true;
}

bool GameShopClass::BuyHatchNow(const EggDataClass& inEggData)
{
    GameDataClass* data = Data();
    if (!data)
        return false;
    const auto* fish = data->FishList();
    const int64_t koi = fish ? static_cast<int64_t>(fish->size()) : 0;
    // Room is checked before any pearls are spent. With 5 koi and 5 slots, the player is offered a
    // slot and the egg stays unhatched.
    if (koi >= data->FishSlotCount())
    {
        AskBuyFishSlot();
        return false;
    }
    const int32_t cost = inEggData.HatchNowCost();
    // A negative cost would pass the balance check in BuyItem and add pearls instead of taking
    // them.
    if (cost < 0)
        return false;
    return BuyItem("HCH", "|" + std::to_string(inEggData.Egid()) + "|" + std::to_string(cost), cost, -1,
                   DeliveryType::Guaranteed);
}

int32_t GameShopClass::NextFishSlotPrice()
{
    const std::vector<std::string>* prices = GameClass::Obj ? GameClass::Obj->SlotPriceList() : nullptr;
    if (!prices || prices->empty())
        throw RecordParseError("NextFishSlotPrice: the item data has no slot prices");
    const GameDataClass* data = Data();
    const int32_t slots = data ? data->FishSlotCount() : 0;
    // The slot count itself is the index, held to the last entry. With prices 10, 20 and 30, a
    // count of 0 costs 10, and counts of 2 or 9 both cost 30.
    const size_t index = slots < 0 ? 0 : std::min(static_cast<size_t>(slots), prices->size() - 1);
    return ParseInt32((*prices)[index]);
}

int32_t GameShopClass::ClonePrice(bool inIsRare)
{
    // A reference, so the assignment further down fills the static cache of the chosen kind. A
    // value of -1 means not looked up yet.
    int32_t& cached = inIsRare ? cloneRarePrice : cloneCommonPrice;
    if (cached != -1)
        return cached;
    const JSONNode* items = Child(GameClass::Obj ? GameClass::Obj->ItemData() : nullptr, "items");
    const std::string id = inIsRare ? CLONE_RARE : CLONE_COMMON;
    // Walks backwards, so the last row with the id decides.
    for (size_t i = Count(items); i-- > 0;)
    {
        const JSONNode* row = At(items, i);
        if (TextAt(row, "id") == id)
        {
            cached = IntAt(row, "price");
            return cached;
        }
    }
    // The fallback is not cached, so a later call searches again and can pick up the price once
    // the item data has it.
    return 90;
}

void GameShopClass::AskBuyFishSlot()
{
    using lib::locale::Loc;
    std::vector<ButtonSpecifier> buttons;
    buttons.emplace_back(Loc::T("No", "IDS_NO"), nullptr, true, nullptr);
    // The label shows the price at this moment, while the handler works it out again when pressed.
    // NextFishSlotPrice throws without a price list, in which case no alert appears.
    buttons.emplace_back(
        std::to_string(NextFishSlotPrice()), []() { YesBuySlotButtonTriggeredHandler(); }, false,
        AssetBundles::AssetBundleManager::LoadSprite("qxassets", "pearl", true));
    AlertManager::ShowAlert(Loc::T("You have no more free slots in the koi list. Would you like to unlock one?",
                                   "IDS_NO_MORE_FISH_SLOTS_MESSAGE"),
                            Loc::T("Stop", "IDS_NO_MORE_FISH_SLOTS_TITLE"), AlertClass::Type::ALERT_WARNING,
                            std::move(buttons), nullptr, true);
}

void GameShopClass::YesBuySlotButtonTriggeredHandler()
{
    GameDataClass* data = Data();
    if (data)
        BuyFishSlot(NextFishSlotPrice(), data->FishSlotCount());
}

void GameShopClass::NotEnoughPearlsAskBuyPearls(int32_t inPearlsNeeded)
{
    using lib::locale::Loc;
    const std::string n = std::to_string(inPearlsNeeded);
    AlertManager::ShowAlertYesNo(
        Loc::T("You need " + n + " more pearls. Would you like to get more?", "IDS_NOT_ENOUGH_PEARLS_ASK_BUY", n),
        Loc::T("You need more pearls", "IDS_NOT_ENOUGH_PEARLS_TITLE"), AlertClass::Type::ALERT_STOP,
        []() { YesBuyMorePearlsTriggeredHandler(); }, nullptr, nullptr, true);
}

void GameShopClass::YesBuyMorePearlsTriggeredHandler()
{
    if (auto* popup = PopupManagerClass::GetPopup<PopupGetPearlsClass>())
        popup->Show(0.401f);
}

// Either key is enough to make a product a special offer.
bool GameShopClass::IsSpecialOfferItem(const JSONNode& inProduct)
{
    return Has(&inProduct, "validity_either") || Has(&inProduct, "userflag");
}

// The time limit and the flag are independent, and a product that carries both must pass both.
bool GameShopClass::CheckSpecialOfferProductValid(const JSONNode& inProduct)
{
    if (const JSONNode* validity = Child(&inProduct, "validity_either"))
    {
        const int32_t now = GameClass::Obj ? GameClass::Obj->ServerTimeNow() : 0;
        // The limit is exclusive: at the very second it names, the offer is over.
        if (now >= GetLatestValidServerTime(*validity))
            return false;
    }
    if (Has(&inProduct, "userflag"))
    {
        const GameDataClass* data = Data();
        const int32_t flags = data ? data->PreferenceFlags() : 0;
        // One shared bit is enough to rule the offer out: flags 6 against a userflag of 4 gives 4,
        // so the product is not valid.
        if ((flags & IntAt(&inProduct, "userflag")) != 0)
            return false;
    }
    return true;
}

// The limits are alternatives and the latest one wins. When none applies the result is 0, which
// counts as expired for any later server time.
int32_t GameShopClass::GetLatestValidServerTime(const JSONNode& inValidityEither)
{
    int64_t t = 0;
    if (Has(&inValidityEither, "max_days_after_creation"))
    {
        const GameDataClass* data = Data();
        // Days are turned into seconds in 64 bits. An account created at 1000000 with 3 days
        // allowed gives 1000000 + 259200 = 1259200.
        t = int64_t{data ? data->UserCreatedTime() : 0} +
            int64_t{IntAt(&inValidityEither, "max_days_after_creation")} * 86400;
    }
    if (Has(&inValidityEither, "before_date"))
        t = std::max<int64_t>(t, DateTextToUnixTime(TextAt(&inValidityEither, "before_date")));
    if (Has(&inValidityEither, "between_dates"))
    {
        const std::string text = TextAt(&inValidityEither, "between_dates");
        const std::vector<std::string> dates = Split(text, '-');
        // The range is split at "-", so its two dates must use "/" or "."; dates written with "-"
        // give too many parts and throw.
        if (dates.size() != 2)
            throw RecordParseError("String was not recognized as a valid date range: " + text);
        const int64_t start = DateTextToUnixTime(dates[0]);
        const int64_t end = DateTextToUnixTime(dates[1]);
        const int64_t now = GameClass::Obj ? GameClass::Obj->ServerTimeNow() : 0;
        // A range counts only while it is open, both ends excluded; before or after it, the other
        // limits stand alone.
        if (start < now && now < end && t < end)
            t = end;
    }
    return ClampToInt32(t);
}

int32_t GameShopClass::DateTextToUnixTime(const std::string& inDate)
{
    // The invariant culture's forms: month/day/year or year/month/day (also with "." or "-"),
    // optionally followed by hours, minutes and seconds.
    int a = 0, b = 0, c = 0, hour = 0, minute = 0, second = 0;
    char s1 = 0, s2 = 0;
    int used = 0;
    std::string text = inDate;
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // %n stores how many characters were read but is not part of sscanf's result, so a full match
    // is 5. Both separators must be the same character.
    if (std::sscanf(text.c_str(), "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &used) != 5 || s1 != s2 ||
        (s1 != '/' && s1 != '.' && s1 != '-'))
        throw RecordParseError("String was not recognized as a valid DateTime: " + inDate);
    std::string rest = text.substr(static_cast<size_t>(used));
    // A "T" between date and time is treated like a space.
    if (!rest.empty() && rest[0] == 'T')
        rest[0] = ' ';
    if (!rest.empty())
    {
        int restUsed = 0;
        const int n = std::sscanf(rest.c_str(), " %d:%d%n", &hour, &minute, &restUsed);
        if (n != 2 || rest[0] != ' ')
            throw RecordParseError("String was not recognized as a valid DateTime: " + inDate);
        rest = rest.substr(static_cast<size_t>(restUsed));
        if (!rest.empty())
        {
            int secondUsed = 0;
            // The seconds must use up all the remaining text. For " 14:30:05" the first scan takes
            // 6 characters and this one ":05"; a trailing letter would throw.
            if (std::sscanf(rest.c_str(), ":%d%n", &second, &secondUsed) != 1 ||
                static_cast<size_t>(secondUsed) != rest.size())
                throw RecordParseError("String was not recognized as a valid DateTime: " + inDate);
        }
    }
    int year, month, day;
    // A first number above 31 can only be a year. Both "2024/3/5" and "3/5/2024" become 5 March
    // 2024.
    if (a > 31)
    {
        year = a;
        month = b;
        day = c;
    }
    else
    {
        month = a;
        day = b;
        year = c;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || year < 1 || year > 9999)
        throw RecordParseError("String was not recognized as a valid DateTime: " + inDate);
    const auto date = lib::utils::DateTime::FromParts(year, month, day, hour, minute, second,
                                                      lib::utils::DateTime::Kind::Unspecified);
    return lib::utils::Common::ConvertToUnixTimestampInt(date);
}

bool GameShopClass::HatchReadyEgg(const EggDataClass& inEggData)
{
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    if (!data)
        return false;
    const auto* fish = data->FishList();
    if ((fish ? static_cast<int64_t>(fish->size()) : 0) >= data->FishSlotCount())
    {
        AskBuyFishSlot();
        return false;
    }
    std::shared_ptr<PondSessionClass> session = data->CurrentSession();
    session->AddAction("HATCH|" + std::to_string(inEggData.Egid()));
    // No pearls are spent here, so BuyItem is not involved and the guarantee is set directly. It
    // has to be in place before the tick below.
    session->deliveryType(PondSessionClass::DeliveryType::Guaranteed);
    GameClass::Obj->CommunicationsTickHandler();
    return true;
}
