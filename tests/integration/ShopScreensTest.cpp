// The shop from a real start-up against the stand-in: the hub, the boost screens with their confirmations
// and counts, the pattern choice, the random koi and the pearl screen, driven by taps and the back key on
// the manual clock.

#include "StartUpFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/EasyBehaviour.h"
#include "pond/FishAnimationClass.h"
#include "pond/PlayerFishClass.h"
#include "popups/HeaderDragonPointsClass.h"
#include "popups/HeaderPremiumCurrencyClass.h"
#include "popups/PopupGetPearlsClass.h"
#include "popups/infopanels/InfoPanelBoostAgilityAgainClass.h"
#include "popups/infopanels/InfoPanelBoostSpeedAgainClass.h"
#include "popups/infopanels/InfoPanelBuyAgilityBoostClass.h"
#include "popups/lists/ListControlGetPearlsClass.h"
#include "popups/lists/ListItemPearlsClass.h"
#include "popups/lists/ListItemRandomKoiClass.h"
#include "popups/lists/ListItemShopItemClass.h"
#include "screens/ScreenFishDetailsClass.h"
#include "screens/ScreenMainMenuClass.h"
#include "screens/ScreenPondClass.h"
#include "screens/ScreenShopBoostsClass.h"
#include "screens/ScreenShopChoosePatternClass.h"
#include "screens/ScreenShopClass.h"
#include "screens/ScreenShopGetPearlsClass.h"
#include "screens/ScreenShopRandomKoiClass.h"
#include "services/AdsManager.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/FishNamesClass.h"
#include "state/GeneticsClass.h"
#include "support/FakeAnalytics.h"

namespace
{
bool HasAction(const standin::Server& inServer, const std::string& inAction)
{
    for (const auto& applied : inServer.Sessions())
        for (const auto& action : applied.session.actions)
            if (action == inAction)
                return true;
    return false;
}

// Builds one entry of the item data. The defaults make it listed; a 0 for either inShop or inLive
// keeps it out of the shop, which the tests use for unavailable items.
JSONNode Item(const std::string& inId, const std::string& inCategory, int inPrice, int inShop = 1, int inLive = 1)
{
    return JSONNode{{"id", inId},     {"price", inPrice}, {"label", "Label " + inId}, {"category", inCategory},
                    {"shop", inShop}, {"live", inLive}};
}

// StartGame comes first in a test, as the other helpers reach through GameClass::Obj and
// GameController::Obj without a check. Time moves just when a helper or a test runs frames, so a
// state can be read at an exact moment.
class ShopScreens : public StartUpGame
{
protected:
    // A returning player with 500 pearls, no boosts and the given edits.
    void StartGame(const std::function<void(standin::PlayerState&)>& inEdit = nullptr)
    {
        // The player is edited between the server's start and the launch, so the start data the
        // game loads already holds the values. inEdit runs after the defaults and can therefore
        // replace them, for example the 500 pearls.
        StartServer();
        server->EditPlayer(device->deviceId,
                           [&](standin::PlayerState& ioPlayer)
                           {
                               ioPlayer.pearls = 500;
                               ioPlayer.boostA = 0;
                               ioPlayer.boostS = 0;
                               if (inEdit)
                                   inEdit(ioPlayer);
                           });
        Launch();
        // An ASSERT in a helper leaves that helper and not the test: after a failed start the test
        // body still goes on. The same holds for Settle and ToMenu.
        ASSERT_TRUE(RunToStarted()) << Describe();
        RunFor(1);
    }

    // The item data's "items" replaced, before any shop screen has read it.
    static void UseItems(const std::vector<JSONNode>& inItems)
    {
        // Works on a copy so that the other keys of the item data stay as they were, and hands the
        // whole back. It has to come before the first shop screen opens, as the catalogue is read
        // once.
        JSONNode data = *GameClass::Obj->ItemData();
        data["items"] = inItems;
        GameClass::Obj->SetItemData(std::move(data));
    }

    ScreenNavigator& Navigator() const { return *GameController::Obj->screenNavigator(); }
    // The name goes without the screen prefix and must belong to a screen of type T: the result of
    // the cast is dereferenced as it is.
    template <class T>
    T& Screen(const char* inName) const
    {
        return *dynamic_cast<T*>(Navigator().GetScreenReferenceByName(inName));
    }
    // Compares the screen objects themselves, so a screen that is on the stack but covered by
    // another does not count as shown.
    bool Shows(const char* inName) const
    {
        return Navigator().activeScreen() == Navigator().GetScreenReferenceByName(inName);
    }
    // Cuts the length of the prefix from the names without comparing it, so the result can be
    // matched with the short names used by Open. The bottom screen comes first, as in {"MainMenu",
    // "FishList"}.
    std::vector<std::string> StackNames() const
    {
        std::vector<std::string> names;
        for (const ScreenPanelBaseClass* screen : ScreenNavigator::Stack())
            names.push_back(screen->name().substr(std::string(ScreenNavigator::ScreenPrefix).size()));
        return names;
    }
    // Pushes a screen and waits for its rows.
    void Open(const char* inName)
    {
        Navigator().Push(inName);
        Settle();
    }
    // Waits for two things, the end of the transition and the end of the row building. A screen
    // that is no list screen gives null in the cast and needs the first alone. Rows read before
    // this may be incomplete.
    void Settle()
    {
        ASSERT_TRUE(RunUntil(
            [&]()
            {
                auto* list = dynamic_cast<ScreenPanelListClass*>(Navigator().activeScreen());
                return !Navigator().IsInTransition() && (!list || !list->ListCoroutineRunning());
            },
            5));
        RunFor(0.3);
    }
    // A tap on the centre of a part; a ripple's action runs after it.
    void Tap(const engine::Component* inPart)
    {
        // The layout is brought up to date first, since the centre is computed from the part's
        // rectangle and a part that has just appeared or moved would otherwise be missed. The part
        // must not be null and must have a RectTransform.
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 centre =
            engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
        engine->systems().input.FingerDown(0, centre);
        engine->systems().input.FingerUp(0);
        Step();
        Step();
        RunFor(0.5);
    }
    void Back()
    {
        // Gives a running transition up to a second to end, so the key reaches a screen at rest.
        // The result is not checked: the key is pressed in either case, and the callers verify
        // where it led.
        RunUntil([&]() { return !Navigator().IsInTransition(); }, 1);
        engine->systems().input.BackPressed();
        RunFor(0.6);
    }
    static size_t AlertCount() { return AlertManager::OpenAlerts().size(); }
    // A running total since the requests were first recorded. To prove that a new tick went out,
    // take the number before the step and compare afterwards.
    size_t Ticks() const { return RequestsFor("CommunicationsTick").size(); }

    // A row of another type leaves a null at its place, so the positions stay those of the list. A
    // screen without a list gives an empty vector. The rows must have been built, which Settle
    // waits for.
    template <class TCell>
    static std::vector<TCell*> Cells(ScreenPanelListClass& inScreen)
    {
        std::vector<TCell*> cells;
        ListCollectionBaseClass* list = inScreen.ListCollection();
        for (int i = 0; list && i < list->Count(); ++i)
            cells.push_back(dynamic_cast<TCell*>(list->GetItem(i)));
        return cells;
    }
    // Joins name and price into one text, such as "Label BS2 12", so one comparison covers content
    // and order. The rows must be shop item cells, as the pointers are used without a check.
    static std::vector<std::string> Labels(ScreenPanelListClass& inScreen)
    {
        std::vector<std::string> labels;
        for (ListItemShopItemClass* cell : Cells<ListItemShopItemClass>(inScreen))
            labels.push_back(cell->_nameLabel->text() + " " + cell->_priceLabel->text());
        return labels;
    }
    // Reads the flag the screen set on its scroll view rather than trying a drag. The argument
    // true lets the search include inactive children.
    static bool Scrolls(ScreenPanelListClass& inScreen)
    {
        return inScreen.GetComponentInChildren<engine::ScrollRect>(true)->vertical;
    }
    // Out of the pond to the main menu.
    void ToMenu()
    {
        // The game starts on the pond, and a single back press leads from there to the main menu.
        // The second before it lets the pond screen come to rest.
        RunFor(1);
        Back();
        RunFor(0.5);
        ASSERT_TRUE(Shows("MainMenu")) << Describe();
    }
};

// Of the fifteen entries, one speed boost is not live, one agility boost is not in the shop and
// two belong to other categories. That leaves 5 speed and 6 agility rows, 11 together, so five
// rows stay fixed while six and eleven scroll.
TEST_F(ShopScreens, CataloguesFollowTheItemDataAndScrollOnlyBeyondFiveRows)
{
    StartGame();
    UseItems({Item("BS1", "s_boost", 5, 1, 0), Item("BS2", "s_boost", 12), Item("BS2", "s_boost", 13),
              Item("BS3", "s_boost", 35), Item("BS4", "s_boost", 90), Item("BS3", "s_boost", 36),
              Item("BA1", "a_boost", 5), Item("BA2", "a_boost", 12), Item("BA3", "a_boost", 35, 0, 1),
              Item("BA3", "a_boost", 34), Item("BA4", "a_boost", 90), Item("BA2", "a_boost", 11),
              Item("BA1", "a_boost", 4), Item("NKO", "random_koi", 40), Item("SLT", "slots", 50)});
    struct Case
    {
        const char* screen;
        std::vector<std::string> rows;
        bool scrolls;
    };
    // Repeated ids are kept as rows of their own: BS2 is listed at 12 and again at 13. The order
    // is that of the item data and not that of the prices, as BS3 at 36 comes after BS4 at 90.
    const Case cases[] = {
        {"ShopSpeedBoost", {"Label BS2 12", "Label BS2 13", "Label BS3 35", "Label BS4 90", "Label BS3 36"}, false},
        {"ShopAgilityBoost",
         {"Label BA1 5", "Label BA2 12", "Label BA3 34", "Label BA4 90", "Label BA2 11", "Label BA1 4"},
         true},
        {"ShopBoosts",
         {"Label BS2 12", "Label BS2 13", "Label BS3 35", "Label BS4 90", "Label BS3 36", "Label BA1 5", "Label BA2 12",
          "Label BA3 34", "Label BA4 90", "Label BA2 11", "Label BA1 4"},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screen);
        Open(c.screen);
        auto& screen = Screen<ScreenShopBoostsClass>(c.screen);
        EXPECT_EQ(Labels(screen), c.rows);
        EXPECT_EQ(Scrolls(screen), c.scrolls);
        Back();
    }
    // The catalogue is kept for the run: a later change of the item data lists nothing new.
    UseItems({Item("BS1", "s_boost", 5)});
    Open("ShopSpeedBoost");
    // The new data holds one entry, so a catalogue read again would have one row instead of the
    // five kept.
    EXPECT_EQ(Labels(Screen<ScreenShopBoostsClass>("ShopSpeedBoost")).size(), 5u);
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(ShopScreens, ItemDataWithoutItemsGivesAnEmptyShop)
{
    StartGame();
    // Removes the key itself, which is a different case from an empty list: the shop has to cope
    // with "items" not being there.
    JSONNode data = *GameClass::Obj->ItemData();
    data.erase("items");
    GameClass::Obj->SetItemData(std::move(data));
    Open("ShopBoosts");
    EXPECT_TRUE(Shows("ShopBoosts"));
    EXPECT_TRUE(Labels(Screen<ScreenShopBoostsClass>("ShopBoosts")).empty());
    // The absent key is reported, but as an error that appears with the flag true and is left out
    // with false. The shop opens without rows instead of failing.
    EXPECT_FALSE(Errors(true).empty());
    EXPECT_TRUE(Errors(false).empty());
}

// Follows one purchase through its stages: the tapped row asks, Yes changes the local counts at
// once, the tick carries the action to the server, and the offer behind the question leads on to
// the koi list.
TEST_F(ShopScreens, BoostBoughtThroughTheHubPulsesItsCountAndOffersTheKoiList)
{
    StartGame();
    ToMenu();
    Tap(Screen<ScreenMainMenuClass>("MainMenu")._shopButton.get());
    Settle();
    auto& hub = Screen<ScreenShopClass>("Shop");
    ASSERT_TRUE(Shows("Shop"));
    EXPECT_EQ(hub._shopTitleLabel->text(), "Welcome to the Koi Shop");
    EXPECT_EQ(hub._headerProperties->text(), "Shop");
    EXPECT_EQ(hub._shopRandomKoiButtonText->text(), "Random Koi");
    Tap(hub._shopBoostsButton);
    Settle();
    auto& boosts = Screen<ScreenShopBoostsClass>("ShopBoosts");
    ASSERT_TRUE(Shows("ShopBoosts"));
    EXPECT_EQ(boosts._currentBoostLabel->text(), "Current Boosts");
    EXPECT_EQ(boosts._speedBoostCountText->text(), "0");

    // The second row of the shipped item data is "BS2".
    std::vector<ListItemShopItemClass*> cells = Cells<ListItemShopItemClass>(boosts);
    ASSERT_GE(cells.size(), 2u);
    ASSERT_EQ(cells[1]->ShopData()->Id, "BS2");
    Tap(cells[1]);
    // Ticks and pearls are noted while the question is still open, so whatever differs later was
    // caused by the Yes.
    const size_t ticks = Ticks();
    const int32_t pearls = Data().PremiumCurrency();
    AlertClass* question = AlertManager::TopAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), "Buy 3 Speed Boosts?");
    // The button is pressed directly, and no frame runs between this and the checks below. That is
    // how the pulse can be read at its very start, near 1.4.
    question->ButtonClicked(1);
    EXPECT_EQ(Data().BoostSpeed(), 3);
    // The price is taken from the row, so the check holds for whatever price the shipped item data
    // gives BS2.
    EXPECT_EQ(Data().PremiumCurrency(), pearls - cells[1]->ShopData()->Price);
    EXPECT_EQ(boosts._speedBoostCountText->text(), "3");
    EXPECT_EQ(boosts._agilityBoostCountText->text(), "0");
    // The bought kind's count pulses from 1.4 back to 1 in half a second; the other stays.
    // The tween takes its first step as it starts.
    EXPECT_NEAR(boosts._speedBoostCountGroup->scaleXY(), 1.4f, 0.05f);
    // Half of the half second: 1.4 - 0.4 * 0.25 / 0.5 = 1.2.
    RunFor(0.25);
    EXPECT_NEAR(boosts._speedBoostCountGroup->scaleXY(), 1.2f, 0.05f);
    EXPECT_FLOAT_EQ(boosts._agilityBoostCountGroup->scaleXY(), 1.0f);
    // Together 0.55 seconds have now passed, which is beyond the end of the tween, so the size can
    // be compared exactly.
    RunFor(0.3);
    EXPECT_FLOAT_EQ(boosts._speedBoostCountGroup->scaleXY(), 1.0f);
    // The purchase went at once, not with the next timed tick.
    ASSERT_TRUE(RunUntil([&]() { return Ticks() > ticks && Acknowledged(); }, 3)) << Describe();
    // The action carries the item's id and no count. The 3 boosts on the server's side are its own
    // result, and they have to agree with what the game added locally.
    EXPECT_TRUE(HasAction(*server, "BUY|BS2"));
    EXPECT_EQ(server->Player(device->deviceId)->boostS, 3);

    // Yes on the offer: the koi list, with the menu under it.
    AlertClass* offer = AlertManager::TopAlert();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->Title(), "Purchase successful");
    // Answer presses the button with the given index on the top alert and returns the message of
    // that alert, so one line checks the text and goes on.
    EXPECT_EQ(Answer(1),
              "Your boosts can be applied to a Koi from the Koi Details screen. Would you like to select a fish and "
              "apply now?");
    Settle();
    EXPECT_TRUE(Shows("FishList"));
    // The hub and the boost screen have been taken off the stack, so back from the koi list leads
    // to the menu and not into the shop again.
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu", "FishList"}));
    EXPECT_TRUE(Errors(false).empty());
}

// The buttons are tried in one visit. Returning to the hub is checked inside the loop, as the next
// tap needs the hub in front.
TEST_F(ShopScreens, HubButtonsOpenTheirCategoriesAndBackReturns)
{
    StartGame();
    Open("Shop");
    auto& hub = Screen<ScreenShopClass>("Shop");
    const std::pair<RippleButtonClass*, const char*> buttons[] = {
        {hub._shopPearlsButton, "ShopGetPearls"},
        {hub._shopBoostsButton, "ShopBoosts"},
        {hub._shopCollectorsKoiButton, "ShopChooseCollectorsPattern"},
        {hub._shopRandomKoiButton, "ShopChooseNormalPattern"},
    };
    for (const auto& [button, screen] : buttons)
    {
        SCOPED_TRACE(screen);
        Tap(button);
        Settle();
        EXPECT_TRUE(Shows(screen));
        Back();
        EXPECT_TRUE(Shows("Shop"));
    }
}

TEST_F(ShopScreens, AgilityBoughtFromTheKoiDetailsIsConfirmedWithOkOnly)
{
    StartGame();
    // The koi is set as the context before its details open, and it is the one now in the pond,
    // looked up in the player's data by its id.
    Data().Context = Data().GetFish(Data().CurrentPondFish()->Fid());
    Open("FishDetails");
    // No agility boost held: the koi details open the agility shop.
    Tap(Screen<ScreenFishDetailsClass>("FishDetails").AbilityBoostButtons[0]);
    Settle();
    ASSERT_TRUE(Shows("ShopAgilityBoost")) << Describe();
    auto& shop = Screen<ScreenShopBoostsClass>("ShopAgilityBoost");
    EXPECT_EQ(shop._headerProperties->text(), "Agility Boost");
    // This shop shows one kind, so the part for the other kind's count is null here, unlike on the
    // screen of both kinds. Code that touches the counts has to allow for that.
    EXPECT_EQ(shop._speedBoostCountGroup, nullptr);
    std::vector<ListItemShopItemClass*> cells = Cells<ListItemShopItemClass>(shop);
    ASSERT_GE(cells.size(), 2u);
    ASSERT_EQ(cells[1]->ShopData()->Id, "BA2");
    Tap(cells[1]);
    EXPECT_EQ(Answer(1), "Buy 3 Agility Boosts?");
    // Coming from a koi, the player needs no offer to choose one, so the confirmation has a single
    // button, with index 0.
    ASSERT_EQ(AlertManager::TopAlert()->NumButtons(), 1);
    EXPECT_EQ(Answer(0), "You have bought 3 Agility Boosts.");
    EXPECT_EQ(Data().BoostAgility(), 3);
    // Back to the koi details: no info panel is added, as the pond is not under the shop.
    Back();
    EXPECT_TRUE(Shows("FishDetails"));
    EXPECT_EQ(ScreenPondClass::Panels()->GetFirstInfoPanelOfType<InfoPanelBoostAgilityAgainClass>(), nullptr);
}

// The panel needs three things at once: the pond under the shop, a shop of one kind, and at least
// one boost of that kind held on leaving. The steps take these away in turn and expect no panel.
TEST_F(ShopScreens, ShopOpenedOverThePondLeavesTheBoostAgainPanelOnlyForItsKindAndStock)
{
    StartGame();
    RunFor(1);
    ASSERT_TRUE(ScreenNavigator::IsPondScreen(Navigator().activeScreen()));
    InfoPanelControllerClass& panels = *ScreenPondClass::Panels();
    // All boosts and left with none bought: no panel.
    Open("ShopBoosts");
    Back();
    Open("ShopAgilityBoost");
    Back();
    // Two visits without a purchase lie behind this: one to the shop of both kinds and one to the
    // agility shop with a stock of 0.
    EXPECT_EQ(panels.GetFirstInfoPanelOfType<InfoPanelBoostAgilityAgainClass>(), nullptr);

    // The koi's agility boost runs out with none held: the buy panel's tap opens the agility shop.
    PondClass::Obj->Fish()->Boost(GeneticsClass::eAgility, 1.0f);
    // The wait below assigns this inside its condition, so it ends with the pointer set as soon as
    // the panel exists.
    InfoPanelBuyAgilityBoostClass* buy = nullptr;
    ASSERT_TRUE(RunUntil([&]() { return (buy = panels.GetFirstInfoPanelOfType<InfoPanelBuyAgilityBoostClass>()); }, 5))
        << Describe();
    // Triggers the panel's action directly instead of tapping its place on the screen.
    buy->TriggerInfoPanel();
    Settle();
    ASSERT_TRUE(Shows("ShopAgilityBoost")) << Describe();
    // Bought and left by back: the agility-again panel, and no speed one.
    std::vector<ListItemShopItemClass*> cells =
        Cells<ListItemShopItemClass>(Screen<ScreenShopBoostsClass>("ShopAgilityBoost"));
    ASSERT_FALSE(cells.empty());
    // The first row holds a single boost, which also covers the singular: "1 Agility Boost"
    // against "3 Agility Boosts" for the second row.
    Tap(cells[0]);
    Answer(1);
    EXPECT_EQ(Answer(0), "You have bought 1 Agility Boost.");
    Back();
    EXPECT_TRUE(ScreenNavigator::IsPondScreen(Navigator().activeScreen()));
    EXPECT_NE(panels.GetFirstInfoPanelOfType<InfoPanelBoostAgilityAgainClass>(), nullptr);
    EXPECT_EQ(panels.GetFirstInfoPanelOfType<InfoPanelBoostSpeedAgainClass>(), nullptr);
    // Boosts held, but the screen of both kinds adds nothing.
    Data().BoostSpeed(2);
    Open("ShopBoosts");
    Back();
    // Two speed boosts and the agility boost bought above are in stock, so a missing stock cannot
    // be the reason that no panel appears.
    EXPECT_EQ(panels.GetFirstInfoPanelOfType<InfoPanelBoostSpeedAgainClass>(), nullptr);
}

// The checks for pearls and network come after the Yes: the question opens in both cases, and the
// refusal takes the place of the purchase.
TEST_F(ShopScreens, RefusedPurchasesShowOnlyTheirAlertAndLeaveTheCounts)
{
    StartGame();
    Open("ShopSpeedBoost");
    auto& shop = Screen<ScreenShopBoostsClass>("ShopSpeedBoost");
    std::vector<ListItemShopItemClass*> cells = Cells<ListItemShopItemClass>(shop);
    ASSERT_EQ(cells.size(), 4u);
    ASSERT_EQ(cells[3]->ShopData()->Id, "BS4");

    // Too few pearls: only the question to get more.
    Data().PremiumCurrency(cells[3]->ShopData()->Price - 1);
    Tap(cells[3]);
    Answer(1);
    // One open alert means that no success message was opened along with the refusal. The balance
    // was set to the price less 1, which is why exactly 1 pearl is missing.
    ASSERT_EQ(AlertCount(), 1u);
    EXPECT_EQ(AlertManager::TopAlert()->Message(), "You need 1 more pearls. Would you like to get more?");
    EXPECT_FLOAT_EQ(shop._speedBoostCountGroup->scaleXY(), 1.0f);
    // Declines the offer of more pearls, so the shop stays in front for the second case.
    Answer(0);

    // No network: only the no-connection alert, nothing taken.
    Data().PremiumCurrency(500);
    Tap(cells[3]);
    // The loopback stand-in counts as reachable; the device's answer is taken away just for this press.
    GameClass::Obj->InternetReachable(false);
    // The question was already open when the network went away, so the state has to be looked at
    // when Yes is pressed and not when the row is tapped.
    Answer(1);
    ASSERT_EQ(AlertCount(), 1u);
    EXPECT_EQ(AlertManager::TopAlert()->Title(), "Connection failed");
    EXPECT_EQ(Data().PremiumCurrency(), 500);
    EXPECT_EQ(Data().BoostSpeed(), 0);
    EXPECT_EQ(shop._speedBoostCountText->text(), "0");
    // A size of exactly 1 shows that the pulse was not started, which would have set it near 1.4.
    EXPECT_FLOAT_EQ(shop._speedBoostCountGroup->scaleXY(), 1.0f);
}

TEST_F(ShopScreens, PatternListsFollowTheCollectionAndThePondData)
{
    // Patterns 2 and 5 collected, and 21 (a collector's pattern) and 30 beyond the normal range.
    StartGame(
        [](standin::PlayerState& ioPlayer)
        {
            // The second number is a set of bits, one for an owned colour. 0x1 has one bit and
            // gives "1/32", 0x30 has two and gives "2/32".
            ioPlayer.collection = {{2, 0x1u}, {5, 0x30u}, {21, 0x10u}, {30, 0x1u}};
            ioPlayer.dragonPoints = 120;
        });
    Open("ShopChooseNormalPattern");
    auto& normal = Screen<ScreenShopChooseNormalPatternClass>("ShopChooseNormalPattern");
    EXPECT_FALSE(normal._dragonPointsBox->gameObject()->activeSelf());
    std::vector<std::string> rows;
    // The text of the label ends with a space, which the expected rows therefore contain too.
    for (auto* cell : Cells<ListItemRandomKoiBaseClass>(normal))
        rows.push_back(std::to_string(cell->ShopData()->PatternIndex) + " " + cell->_subLabel->text());
    EXPECT_EQ(rows, (std::vector<std::string>{"2 1/32 ", "5 2/32 "}));
    Back();

    // The pond data's order, the first open by dragon points, the second by an owned colour.
    Open("ShopChooseCollectorsPattern");
    auto& collectors = Screen<ScreenShopChooseCollectorsPatternClass>("ShopChooseCollectorsPattern");
    EXPECT_TRUE(collectors._dragonPointsBox->gameObject()->activeSelf());
    std::vector<ListItemRandomKoiCollectorsClass*> cells = Cells<ListItemRandomKoiCollectorsClass>(collectors);
    ASSERT_EQ(cells.size(), 4u);
    std::vector<std::string> shown;
    for (auto* cell : cells)
        shown.push_back(std::to_string(cell->ShopData()->PatternIndex) + " " +
                        (cell->IsUnlocked() ? cell->_subLabel->text() : cell->_requiredLabel->text()));
    // With 120 dragon points the limits of 500 and 1000 are out of reach, so 22 and 23 stay
    // locked. Pattern 21 is open because its entry in the collection has a colour bit set, 0x10.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"20 Unlocked!", "21 Unlocked!", "22 required: 500", "23 required: 1000"}));
    // The row shows its state by swapping two images: the lock stands for a refused tap, the arrow
    // for one that leads on.
    EXPECT_TRUE(cells[2]->_lockImage->activeSelf());
    EXPECT_FALSE(cells[2]->_arrowImage->activeSelf());

    // A locked pattern is refused; an open one goes on to the random koi.
    Tap(cells[2]);
    EXPECT_EQ(Answer(0), "You do not have enough Dragon Points.");
    EXPECT_TRUE(Shows("ShopChooseCollectorsPattern"));
    Tap(cells[1]);
    Settle();
    ASSERT_TRUE(Shows("ShopRandomKoi"));
    auto& koi = Screen<ScreenShopRandomKoiClass>("ShopRandomKoi");
    // The tapped row hands its pattern to the next screen, which serves normal and collector's
    // patterns alike and picks its title from it.
    EXPECT_EQ(koi.PatternDetails()->PatternIndex, 21);
    EXPECT_EQ(koi._headerProperties->text(), "Collector's Koi");
}

TEST_F(ShopScreens, PatternDataOutsideTheCollectionIsSkipped)
{
    StartGame([](standin::PlayerState& ioPlayer) { ioPlayer.collection = {{1, 0x1u}, {99, 0x1u}}; });
    JSONNode pond = *GameClass::Obj->PondData();
    // Moves the start of the collector's range far up, so that pattern 99 counts as a normal one
    // and reaches the check of the index itself.
    pond["firstCollectorsSkinIndex"] = 500;
    // The three entries lie at the edges: -1 and 100 are left out and 99 is kept. With 0 points
    // needed, no entry can be locked for lack of points.
    pond["collectorsKoi"] = JSONNode::array(
        {{{"pattern", -1}, {"d_points", 0}}, {{"pattern", 100}, {"d_points", 0}}, {{"pattern", 99}, {"d_points", 0}}});
    GameClass::Obj->SetPondData(std::move(pond));
    Open("ShopChooseNormalPattern");
    std::vector<int32_t> normal;
    for (auto* cell : Cells<ListItemRandomKoiBaseClass>(Screen<ScreenPanelListClass>("ShopChooseNormalPattern")))
        normal.push_back(cell->ShopData()->PatternIndex);
    EXPECT_EQ(normal, (std::vector<int32_t>{1, 99}));
    Back();
    Open("ShopChooseCollectorsPattern");
    std::vector<int32_t> collectors;
    for (auto* cell : Cells<ListItemRandomKoiBaseClass>(Screen<ScreenPanelListClass>("ShopChooseCollectorsPattern")))
        collectors.push_back(cell->ShopData()->PatternIndex);
    EXPECT_EQ(collectors, (std::vector<int32_t>{99}));
    // The skipped values are reported, yet none of the reports appears with the flag false: bad
    // pattern data costs its row and not the screen.
    EXPECT_GE(Errors(true).size(), 3u);
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(ShopScreens, RandomKoiIsBoughtGuaranteedAndArrivesInTheInbox)
{
    // The mask 0x8000000F has bits 0 to 3 and bit 31 set. The lower 16 bits are the common colours
    // and the upper 16 the rare ones, so the screen shows "4/16" and "1/16".
    StartGame([](standin::PlayerState& ioPlayer) { ioPlayer.collection = {{3, 0x8000000Fu}}; });
    Open("ShopChooseNormalPattern");
    std::vector<ListItemRandomKoiBaseClass*> patterns =
        Cells<ListItemRandomKoiBaseClass>(Screen<ScreenPanelListClass>("ShopChooseNormalPattern"));
    ASSERT_EQ(patterns.size(), 1u);
    Tap(patterns[0]);
    Settle();
    ASSERT_TRUE(Shows("ShopRandomKoi"));
    auto& koi = Screen<ScreenShopRandomKoiClass>("ShopRandomKoi");
    const std::string name = FishNamesClass::PatternName(3);
    EXPECT_EQ(koi._headerProperties->text(), "Random Koi");
    EXPECT_EQ(koi._fishPatternLabel->text(), name);
    EXPECT_EQ(koi._commonColorsNameLabel->text(), "Random common " + name);
    EXPECT_EQ(koi._rareColorsNameLabel->text(), "Random rare " + name);
    EXPECT_EQ(koi._commonColorsCountLabel->text(), "4/16");
    EXPECT_EQ(koi._rareColorsCountLabel->text(), "1/16");
    EXPECT_EQ(koi._commonColorsPriceLabel->text(), "40");
    EXPECT_EQ(koi._rareColorsPriceLabel->text(), "80");
    EXPECT_EQ(koi._fish->ColorBaseIndex(), 0);

    // One pearl too few asks for exactly that one.
    Data().PremiumCurrency(79);
    Tap(koi._rareKoiButton);
    // Here the balance is checked at the tap, before a confirmation is shown, whereas the boost
    // shop asks first. 79 pearls against a price of 80 leave 1 missing.
    EXPECT_EQ(Answer(0), "You need 1 more pearls. Would you like to get more?");
    EXPECT_EQ(AlertCount(), 0u);

    // Exactly enough: the confirmation, the guaranteed purchase and the offer of the inbox.
    Data().PremiumCurrency(80);
    Tap(koi._rareKoiButton);
    // The title is read before the question is answered, as the answer puts the next alert on top.
    EXPECT_EQ(AlertManager::TopAlert()->Title(), "Random rare " + name);
    EXPECT_EQ(Answer(1), "You are about to purchase a random rare " + name +
                             ". The colour combination given will be random. Do you wish to proceed?");
    EXPECT_EQ(Data().PremiumCurrency(), 0);
    // Declines the way to the inbox, which is why the random koi screen is still in front at the
    // end.
    EXPECT_EQ(Answer(0), "Your new koi will be delivered to your Inbox. Would you like to go to your Inbox now?");
    ASSERT_TRUE(RunUntil([&]() { return HasAction(*server, "BUY|NRK|3") && Data().Inbox().length() > 0; }, 10))
        << Describe();
    // The balances of 79 and 80 were set in the game alone. The server still had the 500 from the
    // start and takes the price from that, leaving 420.
    EXPECT_EQ(server->Player(device->deviceId)->pearls, 500 - 80);
    EXPECT_TRUE(Shows("ShopRandomKoi"));
}

TEST_F(ShopScreens, RandomKoiOfflineIsQueuedWithANoticeAndAMissingHalfIsHidden)
{
    StartGame([](standin::PlayerState& ioPlayer) { ioPlayer.collection = {{3, 0x1u}}; });
    // The common koi is not live, so its half has nothing to sell. The rare one is listed twice,
    // and the first entry, at 80, is the one used.
    UseItems({Item("NKO", "random_koi", 40, 1, 0), Item("NRK", "random_koi", 80), Item("NRK", "random_koi", 70)});
    Open("ShopChooseNormalPattern");
    // Uses at(), so an empty list ends the test with an exception instead of reading beyond the
    // vector.
    Tap(Cells<ListItemRandomKoiBaseClass>(Screen<ScreenPanelListClass>("ShopChooseNormalPattern")).at(0));
    Settle();
    auto& koi = Screen<ScreenShopRandomKoiClass>("ShopRandomKoi");
    EXPECT_FALSE(koi._commonKoiButton->gameObject()->activeSelf());
    EXPECT_EQ(koi._commonColorsPriceLabel->text(), "");
    EXPECT_TRUE(koi._rareKoiButton->gameObject()->activeSelf());
    EXPECT_EQ(koi._rareColorsPriceLabel->text(), "80");
    EXPECT_FALSE(Errors(true).empty());

    server->InjectFault("CommunicationsTick", standin::Fault::Hold());
    Server()->ServerIsOffline(true);
    Tap(koi._rareKoiButton);
    Answer(1);
    EXPECT_EQ(Answer(0), "There is no connection to the Server at the moment. Your new Koi will be delivered as soon "
                         "as we get a connection again.");
    // Held, the purchase stays queued for delivery and goes once the server answers again.
    server->Release();
    // Up to 20 seconds are allowed, as the purchase has to wait for the exchange with the server
    // to start again.
    EXPECT_TRUE(RunUntil([&]() { return HasAction(*server, "BUY|NRK|3"); }, 20)) << Describe();
    EXPECT_TRUE(Errors(false).empty());
}

// Visits the screen twice through the hub, once leaving by the back key and once by the list's own
// request, to show that the cells last and the listener does not.
TEST_F(ShopScreens, PearlScreenChecksItsListOnEveryVisitAndLeavesOnExitStore)
{
    StartGame();
    ToMenu();
    Tap(Screen<ScreenMainMenuClass>("MainMenu")._shopButton.get());
    Settle();
    Tap(Screen<ScreenShopClass>("Shop")._shopPearlsButton);
    Settle();
    ASSERT_TRUE(Shows("ShopGetPearls"));
    auto& screen = Screen<ScreenShopGetPearlsClass>("ShopGetPearls");
    ListControlGetPearlsClass* list = screen.PearlsList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(screen._headerProperties->text(), "Pearls");
    EXPECT_TRUE(list->HasInitialisedPearlsList());
    // Settle looks at the coroutine of a list screen. The pearls list is a control with a building
    // state of its own, so it is waited for separately.
    ASSERT_TRUE(RunUntil([&]() { return !list->Building(); }, 3));
    // One cell per group of the shipped pearls entries, each its group's first free entry.
    ASSERT_EQ(list->Count(), 3);
    auto* free = dynamic_cast<ListItemPearlsClass*>(list->GetItem(0));
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(free->IsVideoItem());
    EXPECT_EQ(free->_nameText->text(), "Watch Ad");
    EXPECT_EQ(free->_descriptionText->text(), "(Reward: 1 Pearl)");
    EXPECT_EQ(dynamic_cast<ListItemPearlsClass*>(list->GetItem(1))->PearlsData()->Index, 1);
    EXPECT_EQ(dynamic_cast<ListItemPearlsClass*>(list->GetItem(1))->_bannerLabel->text(), "200% extra!");
    Back();
    EXPECT_TRUE(Shows("Shop"));

    // A second visit reuses the cells; the list asking to leave the shop leaves as back does.
    Tap(Screen<ScreenShopClass>("Shop")._shopPearlsButton);
    Settle();
    // Cells added again on the second visit would make this 6 instead of 3.
    EXPECT_EQ(list->Count(), 3);
    list->ExitStoreNow();
    RunFor(0.6);
    EXPECT_TRUE(Shows("Shop"));
    // The screen takes its listener off when it leaves. A listener left behind would be called for
    // a hidden screen and be joined by another on the next visit.
    EXPECT_FALSE(list->ExitStore.HasListeners());
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(ShopScreens, FreeCellsTurnReadyWithTheLoadedVideoAndLogTheirPrompt)
{
    // The fake is put in place before the game starts, so that events are recorded from the
    // beginning.
    platform::FakeAnalytics& analytics = test_support::FakeAnalyticsInPlace();
    StartGame();
    ASSERT_TRUE(RunUntil([]() { return AdsManager::Obj() && AdsManager::Obj()->RewardVideoAvailable(); }, 20))
        << Describe();
    // Drops what was logged during the start, so the prompts counted below belong to this visit to
    // the shop.
    analytics.events.clear();
    Open("ShopGetPearls");
    ListControlGetPearlsClass* list = Screen<ScreenShopGetPearlsClass>("ShopGetPearls").PearlsList();
    ASSERT_TRUE(RunUntil([&]() { return !list->Building(); }, 3));
    // The cells get half a second after they are built to take up the state of the loaded video.
    RunFor(0.5);
    ASSERT_EQ(list->Count(), 3);
    for (int i = 0; i < list->Count(); ++i)
    {
        SCOPED_TRACE(i);
        auto* cell = dynamic_cast<ListItemPearlsClass*>(list->GetItem(i));
        // A ready cell shows the video marker in place of both its price and the status text, so
        // these are checked together with the button and the full opacity.
        EXPECT_TRUE(cell->VideoButtonShouldBeActive());
        EXPECT_TRUE(cell->ButtonInteractable());
        EXPECT_FLOAT_EQ(cell->alpha(), 1.0f);
        EXPECT_FALSE(cell->_longPriceOrVideoStatusText->gameObject()->activeSelf());
        EXPECT_FALSE(cell->_priceText->gameObject()->activeSelf());
        EXPECT_TRUE(cell->_videoAdsMarker->activeSelf());
    }
    // One prompt per free cell shown ready, each from the shop.
    int prompts = 0;
    for (const auto& event : analytics.events)
        if (event.name == "ad_prompt")
        {
            ++prompts;
            EXPECT_EQ(test_support::Flat(event), (std::vector<std::string>{"source", "0"}));
        }
    // Three cells and three prompts: a cell that logged again on a later update would raise the
    // number.
    EXPECT_EQ(prompts, 3);

    // A video opening elsewhere puts the cells back to waiting, dimmed and not to be pressed.
    AdsManager::Obj()->OnVideoOpening.Invoke(AdsManager::Obj());
    // The event was raised on the ads manager directly, with no video played. The cells have to
    // react to the event itself, and they get half a second to do so.
    RunFor(0.5);
    auto* free = dynamic_cast<ListItemPearlsClass*>(list->GetItem(0));
    EXPECT_FALSE(free->ButtonInteractable());
    EXPECT_FLOAT_EQ(free->alpha(), ListItemPearlsClass::DISABLED_ALPHA);
    EXPECT_EQ(free->_longPriceOrVideoStatusText->text(), "Waiting for video");
    EXPECT_TRUE(free->_longPriceOrVideoStatusText->gameObject()->activeSelf());
}

// The popup uses the same kind of list as the shop's pearl screen, but it is reached by a tap on
// the pond's pearl box and closes itself when the list asks to leave.
TEST_F(ShopScreens, PearlPopupFromTheHeaderShowsItsListOnce)
{
    StartGame();
    RunFor(2);
    auto* popup = PopupManagerClass::GetPopup<PopupGetPearlsClass>();
    ASSERT_NE(popup, nullptr);
    Tap(ScreenPondClass::Obj->PearlBox());
    // An active popup may still be building its list, so both conditions are waited for before the
    // cells are counted.
    ASSERT_TRUE(RunUntil([&]() { return popup->isActiveAndEnabled() && !popup->_listControl->Building(); }, 3));
    EXPECT_EQ(popup->_listControl->Count(), 3);
    EXPECT_TRUE(popup->_listControl->ExitStore.HasListeners());
    // The list asking to leave hides the popup.
    popup->_listControl->ExitStoreNow();
    // Leaves time for the popup to finish hiding, as it is expected to be inactive afterwards and
    // not just on its way out.
    RunFor(0.8);
    EXPECT_FALSE(popup->isActiveAndEnabled());
    // The listener exists while the popup is shown and is gone once it is hidden, so opening it
    // again does not make one request count twice.
    EXPECT_FALSE(popup->_listControl->ExitStore.HasListeners());
}
}  // namespace
