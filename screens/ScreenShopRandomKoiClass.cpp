/*
 * Offers a common and a rare random koi of one pattern and leads a tap to the purchase. SetActive
 * takes the pattern row from the game data's Context, and ButtonFactory then fills each half from
 * the item data. A tap looks the item up again, compares its price with the player's pearls and
 * asks for confirmation. Yes hands the row kept in _purchaseDetailsObject to the inherited
 * ItemTriggered. _patternDetails and _patternName must be set before the halves are built.
 */
#include "screens/ScreenShopRandomKoiClass.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/Common.h"
#include "pond/FishAnimationClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/FishNamesClass.h"
#include "state/GameDataClass.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"

#include <any>

using lib::locale::Loc;
using lib::utils::Common;
using namespace RecordText;

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}
}  // namespace

// These ids are compared with the "id" of the server's items, so a change here must match the item
// data.
const char* ScreenShopRandomKoiClass::ItemId(bool inIsCollectorsPattern, bool inIsRare)
{
    if (inIsCollectorsPattern)
        return inIsRare ? "CRK" : "CKO";
    return inIsRare ? "NRK" : "NKO";
}

// For the mask 0x00000113 the common half keeps 0x0103, three set bits, and the rare half 0x10,
// one bit. With 16 pairs a half that reads "3/16" and "1/16". The totals come from the genetics
// tables but the masks are fixed at four bits a half, so the two must change together.
std::string ScreenShopRandomKoiClass::CountText(uint32_t inPatternData, bool inIsRare)
{
    const size_t bases = GeneticsClass::BASE_COLOURS.size();
    const size_t combinations =
        inIsRare ? bases * (GeneticsClass::SPOT_COLOURS.size() - GeneticsClass::NUMBER_COMMON_SPOT_COLOURS)
                 : bases * GeneticsClass::NUMBER_COMMON_SPOT_COLOURS;
    const uint32_t held = inPatternData & (inIsRare ? RARE_MASK : COMMON_MASK);
    return std::to_string(Common::NumberOfSetBits(held)) + "/" + std::to_string(combinations);
}

void ScreenShopRandomKoiClass::SetActive(bool inActive)
{
    ScreenShopCategoryBaseClass::SetActive(inActive);
    if (!inActive)
        return;
    GameDataClass* data = Data();
    // The pointer form of any_cast gives null instead of throwing when Context is empty or holds
    // another type.
    const auto* handed = data ? std::any_cast<Row>(&data->Context) : nullptr;
    // Copying the shared pointer keeps the row alive after Context is given something else.
    _patternDetails = handed ? *handed : nullptr;
    if (!_patternDetails)
    {
        GameClass::HandleError("ScreenShopRandomKoiClass: no pattern was handed over", true);
        return;
    }
    const bool collectors = _patternDetails->IsCollectorsPattern;
    _headerTitle = collectors ? Loc::T("Collector's Koi", "IDS_SHOP_COLLECTORS_KOI_HEADER")
                              : Loc::T("Random Koi", "IDS_SHOP_RANDOM_KOI_HEADER");
    // The header is otherwise written only on the first activation.
    if (_headerProperties)
        _headerProperties->text(_headerTitle);
    if (_koiPatternLabel)
        _koiPatternLabel->text(Loc::T("Koi Pattern ", "IDS_LABEL_PATTERN_NAME"));
    // Needed before ButtonFactory runs, since HalfName builds the button names from it.
    _patternName = FishNamesClass::PatternName(_patternDetails->PatternIndex);
    if (_fishPatternLabel)
        _fishPatternLabel->text(_patternName);
    if (_commonColorsLabel)
        _commonColorsLabel->text(Loc::T("Possible common colours", "IDS_LABEL_POSSIBLE_COMMON_COLOURS"));
    if (_rareColorsLabel)
        _rareColorsLabel->text(Loc::T("Possible rare colours", "IDS_LABEL_POSSIBLE_RARE_COLOURS"));
    // Stops at the shorter of the two arrays and skips images the scene leaves unset.
    for (size_t i = 0; i < _spotColors.size() && i < GeneticsClass::SPOT_COLOURS.size(); ++i)
        if (_spotColors[i])
            _spotColors[i]->color = GeneticsClass::SPOT_COLOURS[i];
    if (_fish)
        _fish->Initialise(_patternDetails->PatternIndex, 0, 3, false, false, true, 0.0f);
    ButtonFactory(false, _commonKoiButton, _commonColorsPriceLabel, _commonColorsCountLabel);
    ButtonFactory(true, _rareKoiButton, _rareColorsPriceLabel, _rareColorsCountLabel);
}

// Serves both as the button's name and as the title of the confirmation. The pattern name is built
// into the text and also passed beside the key.
std::string ScreenShopRandomKoiClass::HalfName(bool inIsRare) const
{
    return inIsRare ? Loc::T("Random rare " + _patternName, "IDS_BTN_BUY_RANDOM_RARE", _patternName)
                    : Loc::T("Random common " + _patternName, "IDS_BTN_BUY_RANDOM_COMMON", _patternName);
}

// Without a matching item the price is blank and the button hidden, while name and count are still
// written. Needs _patternDetails, which it reads unchecked.
void ScreenShopRandomKoiClass::ButtonFactory(bool inIsRare, RippleButtonClass* inButton, engine::Text* inPriceText,
                                             engine::Text* inCountText)
{
    const Row details = GetPurchaseDetails(inIsRare);
    // A half the item data does not sell cannot be bought; the other half still can.
    if (!details)
        GameClass::HandleError(std::string("ScreenShopRandomKoiClass: no live shop item ") +
                                   ItemId(_patternDetails->IsCollectorsPattern, inIsRare),
                               true);
    if (inPriceText)
        inPriceText->text(details ? std::to_string(details->Price) : "");
    if (engine::Text* name = inIsRare ? _rareColorsNameLabel : _commonColorsNameLabel)
        name->text(HalfName(inIsRare));
    if (inCountText)
        inCountText->text(CountText(_patternDetails->PatternData, inIsRare));
    if (!inButton)
        return;
    // Set both ways on each visit, so a button hidden earlier returns once its item is on sale.
    inButton->gameObject()->SetActive(details != nullptr);
    inButton->RippleEndEvent = [this, inIsRare]() { RandomKoiButtonTriggeredHandler(inIsRare); };
}

// Scans the items in order and takes the first with the right id whose "shop" and "live" are both
// 1. The item gives only id and price; the pattern index comes from the chosen row, because one
// item serves all patterns of its kind.
ScreenShopCategoryBaseClass::Row ScreenShopRandomKoiClass::GetPurchaseDetails(bool inIsRare) const
{
    if (!_patternDetails)
        return nullptr;
    const std::string id = ItemId(_patternDetails->IsCollectorsPattern, inIsRare);
    const JSONNode* items = Child(GameClass::Obj ? GameClass::Obj->ItemData() : nullptr, "items");
    for (size_t i = 0; i < Count(items); ++i)
    {
        const JSONNode* item = At(items, i);
        if (IntAt(item, "shop") != 1 || IntAt(item, "live") != 1 || TextAt(item, "id") != id)
            continue;
        auto row = std::make_shared<ListItemDataShopItemClass>();
        row->Id = id;
        row->Price = IntAt(item, "price");
        row->PatternIndex = _patternDetails->PatternIndex;
        return row;
    }
    return nullptr;
}

void ScreenShopRandomKoiClass::RandomKoiButtonTriggeredHandler(bool inIsRare)
{
    // Looked up afresh, so the price tested is the one in the item data now and not the one drawn
    // on the button. The row stays in the member because the answer to the alert arrives later.
    _purchaseDetailsObject = GetPurchaseDetails(inIsRare);
    const GameDataClass* data = Data();
    if (!_purchaseDetailsObject || !data)
        return;
    // A balance equal to the price is enough. With a price of 50 and 30 pearls, the player is
    // asked to buy the missing 20. The subtraction is done in 64 bits and clamped afterwards.
    if (data->PremiumCurrency() < _purchaseDetailsObject->Price)
    {
        GameShopClass::NotEnoughPearlsAskBuyPearls(
            ClampToInt32(int64_t{_purchaseDetailsObject->Price} - data->PremiumCurrency()));
        return;
    }
    const std::string message =
        inIsRare ? Loc::T("You are about to purchase a random rare " + _patternName +
                              ". The colour combination given will be random. Do you wish to proceed?",
                          "IDS_CONFIRM_BUY_RANDOM_RARE", _patternName)
                 : Loc::T("You are about to purchase a random common " + _patternName +
                              ". The colour combination given will be random. Do you wish to proceed?",
                          "IDS_CONFIRM_BUY_RANDOM_COMMON", _patternName);
    // Nothing is bought until yes is chosen. The handlers hold a plain pointer to this screen, so
    // it must outlive the alert.
    AlertManager::ShowAlertYesNo(
        message, HalfName(inIsRare), AlertClass::Type::ALERT_INFO, [this]() { yesPurchased_triggeredHandler(); },
        [this]() { noButton_triggeredHandler(); }, nullptr, true);
}

void ScreenShopRandomKoiClass::yesPurchased_triggeredHandler()
{
    ItemTriggered(_purchaseDetailsObject);
}

// The screen has no list to reveal; co_return makes this a coroutine that finishes at once.
engine::Routine ScreenShopRandomKoiClass::RefreshListItems(float)
{
    co_return;
}
