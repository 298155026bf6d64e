/*
 * Shows one half of a pattern as a grid of colour cells and sells clones of the collected ones.
 * Activation reads pattern, mask and rarity from the game's context, and the list coroutine turns
 * them into cells. A tap on a collected cell stores its colour index and asks for confirmation;
 * the Yes callback builds the purchase from that stored index and the current pattern. These
 * fields must therefore stay unchanged while the question is open.
 */
#include "screens/ScreenCollectionColoursClass.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "popups/lists/CollectionColours.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemCollectionColourClass.h"
#include "screens/PatternColoursContext.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/ScreenNavigator.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"
#include "state/server/ServerInterfaceClass.h"

#include <algorithm>

using lib::locale::Loc;

namespace
{
// Null without a game object, so each caller tests the result.
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}
}  // namespace

void ScreenCollectionColoursClass::SetActive(bool inActive)
{
    if (inActive)
    {
        // Read before the base class activates, so the new pattern, mask and rarity are in place
        // for whatever it starts.
        SetGameContext();
        if (_headerProperties)
            _headerProperties->text(_headerTitle);
    }
    ScreenPanelListClass::SetActive(inActive);
}

void ScreenCollectionColoursClass::SetGameContext()
{
    GameDataClass* data = Data();
    // The current _rare is the fallback: without a row the screen keeps the rarity it had.
    const PatternColoursContext context =
        PatternColoursContext::Read(data, data ? &data->CollectionsRecentlyCompleted : nullptr, _rare);
    _patternIndex = context.patternIndex;
    _patternMask = context.patternMask;
    _rare = context.rare;
    _headerTitle = context.title;
    _maxColourCombos = context.maxColourCombos;
}

engine::Routine ScreenCollectionColoursClass::RefreshListItems(float inDelayTime)
{
    // The loop pauses for CONSTANTDELAY before its first cell; taking it off here lets that cell
    // appear after inDelayTime in all.
    co_await engine::WaitForSeconds(inDelayTime - CONSTANTDELAY);
    for (int32_t n = 0; n < _maxColourCombos; ++n)
    {
        co_await engine::WaitForSeconds(CONSTANTDELAY);
        // The place in the grid and the colour index are different numbers. The mask is tested by
        // colour index: colour 10 uses bit 10, value 1024.
        const int32_t colour = CollectionColours::GridColourIndex(n, _rare);
        auto cellData =
            std::make_shared<ListItemDataColourClass>(_patternIndex, colour, (_patternMask & (1u << colour)) != 0);
        // Fetched again after every pause instead of being held across it; the fill ends if the
        // list is gone.
        ListCollectionBaseClass* collection = ListCollection();
        if (!collection)
            co_return;
        // A place equal to the count has no cell yet. Cells left from an earlier fill only get new
        // data and keep the click listener from their creation, so a tap is not handled twice.
        if (n == collection->Count())
        {
            CreateListItem(std::move(cellData));
        }
        else
        {
            collection->ReplaceData(n, std::move(cellData));
            collection->ShowItem(n, true);
        }
    }
}

void ScreenCollectionColoursClass::CreateListItem(std::shared_ptr<ListItemDataColourClass> inData)
{
    ListCollectionBaseClass* collection = ListCollection();
    engine::SceneObject* object =
        TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemCollectionColour() : nullptr;
    auto* cell = object ? object->GetComponent<ListItemCollectionColourClass>() : nullptr;
    if (!cell || !collection)
        return;
    object->transform()->SetParent(collection->transform(), false);
    cell->Data(std::move(inData));
    // The listener holds the cell, not its data, so a refilled cell is cloned in the colour it
    // shows now.
    if (engine::Button* clone = cell->CloneButton())
        clone->onClick.AddListener([this, cell]() { ButtonTriggeredHandler(cell); });
    collection->AddItem(cell, false, true);
}

bool ScreenCollectionColoursClass::HaveKoiLike(const GameDataClass::FishList_t* inFish, int32_t inPatternIndex,
                                               int32_t inBase, int32_t inSpot)
{
    // Null entries and ascended koi do not count, and a null list gives false.
    return inFish && std::any_of(inFish->begin(), inFish->end(),
                                 [&](const std::shared_ptr<GeneticsClass>& inKoi)
                                 {
                                     return inKoi && !inKoi->Ascended() && inKoi->ColourBaseIndex() == inBase &&
                                            inKoi->ColourSpotIndex() == inSpot &&
                                            inKoi->SkinPatternIndex() == inPatternIndex;
                                 });
}

void ScreenCollectionColoursClass::ButtonTriggeredHandler(ListItemCollectionColourClass* inItem)
{
    const ListItemDataColourClass* data = inItem ? inItem->ColourData() : nullptr;
    if (!data || !data->Collected)
        return;
    // Kept for the Yes callback, which gets no arguments. The index is base * 8 + spot: 19 gives
    // base 2 and spot 3.
    _cloneColourIndex = data->ColourIndex;
    const int32_t base = data->ColourIndex / 8;
    const int32_t spot = data->ColourIndex % 8;
    GameDataClass* game = Data();
    // A koi already in the list only changes the question to a warning; Yes leads to the same
    // purchase.
    if (HaveKoiLike(game ? game->FishList() : nullptr, _patternIndex, base, spot))
    {
        AlertManager::ShowAlertYesNo(
            Loc::T("You already have a Koi of this pattern and colour in your Koi list, are "
                   "you sure you wish to buy another?",
                   "IDS_CLONE_KOI_ALREADY_HAVE_ONE"),
            std::nullopt, AlertClass::Type::ALERT_WARNING, [this]() { yesCloneFishButton_triggeredHandler(); }, nullptr,
            nullptr, false);
        return;
    }
    AlertManager::ShowAlertYesNo(
        Loc::T("Clone this Koi?", "IDS_CLONE_KOI_COMFIRMATION"),
        GeneticsClass::IsRareColour(spot) ? Loc::T("Clone rare Koi", "IDS_ITEM_LABEL_CLR")
                                          : Loc::T("Clone common Koi", "IDS_ITEM_LABEL_CLC"),
        AlertClass::Type::ALERT_INFO, [this]() { yesCloneFishButton_triggeredHandler(); }, nullptr, nullptr, false);
}

void ScreenCollectionColoursClass::yesCloneFishButton_triggeredHandler()
{
    const int32_t base = _cloneColourIndex / 8;
    const int32_t spot = _cloneColourIndex % 8;
    const int32_t price = GameShopClass::ClonePrice(_rare);
    // Tested before BuyItem, so nothing is ordered while the internet is out of reach.
    if (!GameClass::Obj || !GameClass::Obj->InternetReachable())
    {
        ScreenNavigator::ShowNoInternetReachabilityAlert(nullptr);
        return;
    }
    // Pattern, base and spot, each after a bar: pattern 5 with colour index 19 gives "|5|2|3".
    const std::string extra =
        "|" + std::to_string(_patternIndex) + "|" + std::to_string(base) + "|" + std::to_string(spot);
    // When BuyItem returns false, no delivery message may follow.
    if (!GameShopClass::BuyItem(_rare ? GameShopClass::CLONE_RARE : GameShopClass::CLONE_COMMON, extra, price, -1,
                                GameShopClass::DeliveryType::Guaranteed))
        return;
    const ServerInterfaceClass* server = GameClass::Obj->ServerPhp();
    // BuyItem has already succeeded here; an offline server changes only the message, which then
    // promises later delivery and does not offer the inbox.
    if (server && server->ServerIsOffline())
    {
        AlertManager::ShowAlertOk(Loc::T("There is no connection to the Server at the moment. Your new Koi will be "
                                         "delivered as soon as we get a connection again.",
                                         "IDS_BUY_KOI_NO_CONNECTION_MESSAGE"),
                                  std::nullopt, AlertClass::Type::ALERT_INFO, nullptr, nullptr, false);
        return;
    }
    AlertManager::ShowAlertYesNo(
        Loc::T("Your new koi will be delivered to your Inbox. Would you like to go to your Inbox now?",
               "IDS_BUY_KOI_GOTO_INBOX_MESSAGE"),
        std::nullopt, AlertClass::Type::ALERT_SUCCESS, [this]() { yesGotoInboxButton_triggeredHandler(); }, nullptr,
        nullptr, false);
}

void ScreenCollectionColoursClass::yesGotoInboxButton_triggeredHandler()
{
    if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
    {
        // The stack is rewritten after the push, so that only the main menu lies beneath the inbox
        // and the collection screens drop out.
        navigator->Push("Inbox");
        navigator->RewriteStack({"MainMenu", "Inbox"});
    }
}
