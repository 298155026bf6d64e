/*
 * Sells boost packs and shows how many boosts the player holds. The base class collects the rows
 * through IsShopItem, and RefreshListItems puts them on screen one after another. A tapped row is
 * remembered and confirmed in an alert; on yes, the base class's PurchaseItem buys it, then the
 * counts are rewritten and the count of the bought kind pulses. The remembered row links the tap
 * to the later answer, and the two tweens are kept so that hiding the screen can stop them.
 */
#include "screens/ScreenShopBoostsClass.h"

#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/Tween.h"
#include "popups/infopanels/InfoPanelBoostAgilityAgainClass.h"
#include "popups/infopanels/InfoPanelBoostSpeedAgainClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemShopItemClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"

#include <typeinfo>

using lib::locale::Loc;
using lib::utils::Common;
using namespace RecordText;

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

// The pond's panel that offers to use one more boost of the kind on the current koi.
constexpr float kAgainPanelDelay = 3.0f;
}  // namespace

// Constructor and destructor are defined here because the header only declares Tween, and a
// unique_ptr needs the complete type to delete it.
ScreenShopBoostsClass::ScreenShopBoostsClass() = default;
ScreenShopBoostsClass::~ScreenShopBoostsClass() = default;

// Takes both kinds; the two subclasses narrow this to one, which is all that changes their row
// lists.
bool ScreenShopBoostsClass::IsShopItem(const JSONNode& inItemData)
{
    const std::string category = TextAt(&inItemData, "category");
    return category == "s_boost" || category == "a_boost";
}

bool ScreenShopSpeedBoostClass::IsShopItem(const JSONNode& inItemData)
{
    return TextAt(&inItemData, "category") == "s_boost";
}

bool ScreenShopAgilityBoostClass::IsShopItem(const JSONNode& inItemData)
{
    return TextAt(&inItemData, "category") == "a_boost";
}

void ScreenShopBoostsClass::Initialise()
{
    // The comparison is with the exact type, so a class derived further from either subclass would
    // get the general title.
    if (typeid(*this) == typeid(ScreenShopSpeedBoostClass))
        _headerTitle = Loc::T("Speed Boost", "IDS_SHOP_SPEED_BOOST_HEADER");
    else if (typeid(*this) == typeid(ScreenShopAgilityBoostClass))
        _headerTitle = Loc::T("Agility Boost", "IDS_SHOP_AGILITY_BOOST_HEADER");
    else
        _headerTitle = Loc::T("Boosts", "IDS_SHOP_BOOSTS_HEADER");
    ScreenShopCategoryBaseClass::Initialise();
    if (_moreBoostLabel)
        _moreBoostLabel->text(Loc::T("Get more boosts", "IDS_GET_MORE_BOOSTS_LABEL"));
    if (_currentBoostLabel)
        _currentBoostLabel->text(Loc::T("Current Boosts", "IDS_CURRENT_BOOSTS_LABEL"));
    // The rows exist only once the base Initialise has run, so the count is checked after it. Five
    // rows switch vertical scrolling off; with six the scene's setting stands.
    if (_shopItemDatas.size() <= ROWS_WITHOUT_SCROLLING)
        if (auto* scroll = GetComponentInChildren<engine::ScrollRect>(true))
            scroll->vertical = false;
}

void ScreenShopBoostsClass::SetActive(bool inActive)
{
    ScreenShopCategoryBaseClass::SetActive(inActive);
    if (inActive)
    {
        UpdateBoostCounts();
        return;
    }
    // A pulse cut off by hiding would leave its count enlarged, so each tween is stopped and its
    // group put back to normal size, ready for the next showing.
    for (auto [group, pulse] :
         {std::pair{_speedBoostCountGroup, &_speedPulse}, std::pair{_agilityBoostCountGroup, &_agilityPulse}})
    {
        if (*pulse)
            (*pulse)->Deactivate();
        if (group)
            group->scaleXY(BOOST_GROUP_START_SCALE);
    }
}

void ScreenShopBoostsClass::UpdateBoostCounts()
{
    const GameDataClass* data = Data();
    if (!data)
        return;
    if (_agilityBoostCountText)
        _agilityBoostCountText->text(std::to_string(data->BoostAgility()));
    if (_speedBoostCountText)
        _speedBoostCountText->text(std::to_string(data->BoostSpeed()));
}

engine::Routine ScreenShopBoostsClass::RefreshListItems(float inDelayTime)
{
    // One row delay is taken off here because the loop waits once before every row, the first
    // included. With a delay of 0.5 and a row delay of 0.1, the rows come at about 0.5, 0.6 and
    // 0.7 seconds.
    co_await engine::WaitForSeconds(inDelayTime - CONSTANTDELAY);
    for (size_t i = 0; i < _shopItemDatas.size(); ++i)
    {
        co_await engine::WaitForSeconds(CONSTANTDELAY);
        MakeOrRefreshRow(static_cast<int>(i));
    }
}

void ScreenShopBoostsClass::MakeOrRefreshRow(int inIndex)
{
    ListCollectionBaseClass* collection = ListCollection();
    if (!collection)
        return;
    const Row& row = _shopItemDatas[static_cast<size_t>(inIndex)];
    // Rows are handled in index order, so on the first showing each index equals the number of
    // cells so far and a cell is made. On later showings the cells are already there and get their
    // data replaced in place.
    if (inIndex == collection->Count())
    {
        engine::SceneObject* object =
            TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemBoost() : nullptr;
        ListItemShopItemClass* cell = object ? object->GetComponent<ListItemShopItemClass>() : nullptr;
        if (!cell)
            return;
        object->transform()->SetParent(collection->transform(), false);
        cell->Data(row);
        // The tap passes the cell, not the row: the base overload reads the cell's data at that
        // moment and calls the overridden ItemTriggered with it.
        if (cell->_button)
            cell->_button->RippleEndEvent = [this, cell]() { ItemTriggered(cell); };
        collection->AddItem(cell, false, true);
    }
    else
    {
        collection->ReplaceData(inIndex, row);
        collection->ShowItem(inIndex, true);
    }
}

void ScreenShopBoostsClass::ItemTriggered(const Row& inItemData)
{
    // Kept because the purchase happens only when the alert is answered, after this call has
    // returned.
    _lastItemData = inItemData;
    if (!inItemData)
        return;
    const std::string pack = GetBoostString(inItemData->Id);
    AlertManager::ShowAlertYesNo(
        Loc::T("Buy " + pack + "?", "IDS_BUY_BOOST_COMFIRMATION", pack), std::nullopt, AlertClass::Type::ALERT_INFO,
        [this]() { yesBuyBoostButton_triggeredHandler(); }, nullptr, nullptr, true);
}

void ScreenShopBoostsClass::yesBuyBoostButton_triggeredHandler()
{
    // PurchaseItem refuses a null row, so a true result also means that the Id read below exists.
    // A failed purchase leaves the counts unpulsed.
    if (!PurchaseItem(_lastItemData))
        return;
    UpdateBoostCounts();
    PulseBoughtKind(_lastItemData->Id);
}

void ScreenShopBoostsClass::PulseBoughtKind(const std::string& inId)
{
    if (IsSpeedBoost(inId))
        Pulse(_speedBoostCountGroup, _speedPulse);
    else if (IsAgilityBoost(inId))
        Pulse(_agilityBoostCountGroup, _agilityPulse);
}

void ScreenShopBoostsClass::Pulse(EasyBehaviour* inGroup, std::unique_ptr<Tween>& ioTween)
{
    if (!inGroup)
        return;
    // Jumps to the big size and shrinks evenly from there, passing 1.2 after a quarter of a
    // second. A second purchase during the pulse starts it again from the top.
    inGroup->scaleXY(BOOST_GROUP_BIG_SCALE);
    Tween& tween = Tween::MakeOrReset(ioTween, inGroup, BOOST_GROUP_PULSE_SECONDS, Common::Transitions::LINEAR, true);
    tween.scaleTo(BOOST_GROUP_START_SCALE);
    tween.Activate();
}

void ScreenShopBoostsClass::BackButtonTriggeredHandler()
{
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    const GameDataClass* data = Data();
    InfoPanelControllerClass* panels = ScreenPondClass::Panels();
    // The offer is made only on the way back to the pond, from a shop of a single kind, and with
    // at least one such boost held. The shop for both kinds offers nothing.
    if (navigator && data && panels && navigator->CheckPreviousScreenType<ScreenPondClass>())
    {
        if (typeid(*this) == typeid(ScreenShopAgilityBoostClass) && data->BoostAgility() > 0)
            panels->InitialiseUniqueInfoPanel<InfoPanelBoostAgilityAgainClass>(kAgainPanelDelay);
        else if (typeid(*this) == typeid(ScreenShopSpeedBoostClass) && data->BoostSpeed() > 0)
            panels->InitialiseUniqueInfoPanel<InfoPanelBoostSpeedAgainClass>(kAgainPanelDelay);
    }
    ScreenShopCategoryBaseClass::BackButtonTriggeredHandler();
}
