/*
 * Runs shop purchases against a freshly started game and checks what they leave behind: the pearl
 * count, the session queued for the server, the tick asked for, the analytics event and the alert
 * on screen. A test calls Restart to set the pearls and slots, then calls the shop's static
 * methods and reads the results back through Data() and LastSent(). Prices and offers come from
 * the item data, so some tests swap that data in a running game to see which values are read
 * afresh and which are cached. The offer checks also depend on the server clock, which the test
 * sets through the start reply.
 */
#include "StateFixture.h"
#include "engine/archive/ArchiveWriter.h"
#include "popups/PopupGetPearlsClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/PopupManagerClass.h"
#include "state/EggDataClass.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/content/AssetBundleManager.h"
#include "support/FakeAnalytics.h"

namespace
{
using Delivery = GameShopClass::DeliveryType;

class ShopTest : public StateTest
{
protected:
    // Builds a new game, so pearls, sessions and tick counts from an earlier round cannot leak
    // into the next. The three data sets go in before Start, which works on them. The analytics
    // events live outside the game and are cleared last, so a test counts from zero after the
    // start.
    void Restart(int inPearls, int inSlots = 3)
    {
        game = std::make_unique<GameClass>();
        game->SetPondData(state_fixture::PondData());
        game->SetGemsData(state_fixture::GemsData());
        game->SetItemData(state_fixture::ItemData());
        Start(MinimalReply(inPearls, inSlots));
        test_support::FakeAnalyticsInPlace().events.clear();
    }

    // A purchase ticks at once: its session is the newest one handed to the server.
    std::shared_ptr<PondSessionClass> LastSent() { return Data().SentSessionQueue()->back(); }

    // Works back from the wanted remainder to a start time: 4 hours are 14400 seconds, so with
    // inRemaining at 3600 the egg began 14400 - 3600 = 10800 seconds ago. Both parents are the
    // same koi, which gives the pattern pair 0 and 0 that the 14400 relies on.
    std::shared_ptr<EggDataClass> EggWithSecondsLeft(int inEgid, int inRemaining)
    {
        const std::string koi = "1~0~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2~0";
        // Patterns 0 and 0 incubate for 4 hours.
        return std::make_shared<EggDataClass>(inEgid, koi, koi, game->ServerTimeNow() - 14400 + inRemaining);
    }
};

TEST_F(ShopTest, EachPurchaseActionDeliveryAndPearls)
{
    struct Case
    {
        const char* id;
        // Joined to the id as it stands, so it must bring its own leading bar: "HCH" with "|4|2"
        // is sent as "BUY|HCH|4|2". With nullopt the action ends after the id.
        std::optional<std::string> extra;
        int price;
        // The delivery the session must end up with, not the one asked for; the call below passes
        // Normal in each row.
        Delivery delivery;
        const char* action;
        const char* analyticsItem;
    };
    // Rows with an extra part change a particular egg, fish or the like and must end up
    // Guaranteed, while the plain ids stay Normal. SLT is the one row whose analytics name differs
    // from its id: the same 3 is passed for each row, but it is appended only there, giving
    // "SLT3".
    const Case cases[] = {
        {"SLT", std::nullopt, 50, Delivery::Normal, "BUY|SLT", "SLT3"},
        {"HCH", "|4|2", 2, Delivery::Guaranteed, "BUY|HCH|4|2", "HCH"},
        {"CLC", "|3|1|2", 40, Delivery::Guaranteed, "BUY|CLC|3|1|2", "CLC"},
        {"CLR", "|3|2|5", 70, Delivery::Guaranteed, "BUY|CLR|3|2|5", "CLR"},
        {"NKO", "|6", 30, Delivery::Guaranteed, "BUY|NKO|6", "NKO"},
        {"NRK", "|6", 60, Delivery::Guaranteed, "BUY|NRK|6", "NRK"},
        {"CKO", "|10", 80, Delivery::Guaranteed, "BUY|CKO|10", "CKO"},
        {"CRK", "|11", 99, Delivery::Guaranteed, "BUY|CRK|11", "CRK"},
        {"BS1", std::nullopt, 5, Delivery::Normal, "BUY|BS1", "BS1"},
        {"BS4", std::nullopt, 100, Delivery::Normal, "BUY|BS4", "BS4"},
        {"BA2", std::nullopt, 12, Delivery::Normal, "BUY|BA2", "BA2"},
        {"BA3", std::nullopt, 25, Delivery::Normal, "BUY|BA3", "BA3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        // 100 pearls cover the dearest row exactly: BS4 costs 100 and leaves 0. A row with a
        // higher price would fail at BuyItem.
        Restart(100);
        int pearlEvents = 0;
        // Added after Restart, so the count starts from the running game and a purchase must raise
        // the event exactly once, not once per step of the spending.
        Data().EVENT_PREMIUM_CURRENCY_UPDATE.Add([&](void*) { ++pearlEvents; });
        // The caller asks for Normal delivery: the shop itself guarantees the purchases that must be.
        EXPECT_TRUE(GameShopClass::BuyItem(c.id, c.extra, c.price, 3, Delivery::Normal));
        EXPECT_EQ(Data().PremiumCurrency(), 100 - c.price);
        EXPECT_EQ(pearlEvents, 1);
        // Stops here on a wrong size, because LastSent() calls back() on the queue, which is
        // undefined when it is empty.
        ASSERT_EQ(Data().SentSessionQueue()->size(), 1u);
        auto session = LastSent();
        EXPECT_EQ(session->Actions(), std::vector<std::string>{c.action});
        EXPECT_EQ(session->deliveryType(), c.delivery);
        EXPECT_EQ(game->CommunicationsTicksRequested(), 1);
        ASSERT_EQ(test_support::FakeAnalyticsInPlace().events.size(), 1u);
        EXPECT_EQ(test_support::Flat(test_support::FakeAnalyticsInPlace().events[0]),
                  (std::vector<std::string>{"item_name", c.analyticsItem, "virtual_currency_name", "PearlSpend",
                                            "value", std::to_string(c.price)}));
    }
}

TEST_F(ShopTest, TooFewPearlsAsksToBuyMore)
{
    // The price equals the balance, so the purchase must pass and leave 0; a strict comparison in
    // the shop would refuse it.
    Restart(10);
    EXPECT_TRUE(GameShopClass::BuyItem("BS1", std::nullopt, 10, -1, Delivery::Normal));
    EXPECT_EQ(Data().PremiumCurrency(), 0);

    Restart(5);
    // A refused purchase must leave no trace: the pearls stay at 5, the open session gets no
    // action and no tick is asked for. The alert names the shortfall, 12 - 5 = 7, and not the
    // price.
    EXPECT_FALSE(GameShopClass::BuyItem("BA1", std::nullopt, 12, -1, Delivery::Normal));
    EXPECT_EQ(Data().PremiumCurrency(), 5);
    EXPECT_TRUE(Data().CurrentSession()->IsActionless());
    EXPECT_EQ(game->CommunicationsTicksRequested(), 0);
    AlertClass* alert = AlertManager::TopAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->AlertType(), AlertClass::Type::ALERT_STOP);
    EXPECT_EQ(alert->Title(), "You need more pearls");
    EXPECT_EQ(alert->Message(), "You need 7 more pearls. Would you like to get more?");
    ASSERT_EQ(alert->Buttons().size(), 2u);

    // The popup scene is put together before the click, because answering the alert is what opens
    // Popup_GetPearls. The popup is placed under the manager's holder before Initialise runs, and
    // that order should be kept.
    auto* canvas = engine::SceneObject::CreateUI("PopupCanvas");
    auto* manager = canvas->AddComponent<PopupManagerClass>();
    manager->_nonFishPopupsHolder = engine::SceneObject::CreateUI("Popups", canvas->transform());
    auto* popup = engine::SceneObject::CreateUI("Popup_GetPearls", manager->_nonFishPopupsHolder->transform())
                      ->AddComponent<PopupGetPearlsClass>();
    manager->Initialise();
    alert->ButtonClicked(1);  // "No" comes first
    EXPECT_FALSE(alert->IsOpen());
    // Shown with the standard fade: still transparent at first, fully shown after it.
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_LT(popup->Alpha(), 1.0f);
    // 25 steps are enough for the fade to end; a longer fade would need more steps here.
    harness.Steps(25);
    EXPECT_FLOAT_EQ(popup->Alpha(), 1.0f);
}

TEST_F(ShopTest, GuaranteedDeliveryIsNeverDowngraded)
{
    Restart(500);
    GameShopClass::BuyItem("BS1", std::nullopt, 5, -1, Delivery::Normal);
    EXPECT_EQ(LastSent()->deliveryType(), Delivery::Normal);
    // A session that already must not be lost keeps its guarantee through a normal purchase.
    auto session = Data().CurrentSession();
    // Puts the open session by hand into the state of one that holds a guaranteed action. The
    // shared pointer is taken before the purchase so it can be compared with the queued session
    // afterwards.
    session->AddAction("HATCH|4");
    session->deliveryType(Delivery::Guaranteed);
    GameShopClass::BuyItem("BA1", std::nullopt, 5, -1, Delivery::Normal);
    // Compares the pointers: the purchase joined the open session instead of starting its own, so
    // its action follows "HATCH|4" in the same list and the guarantee covers both.
    EXPECT_EQ(LastSent(), session);
    EXPECT_EQ(session->deliveryType(), Delivery::Guaranteed);
    EXPECT_EQ(session->Actions(), (std::vector<std::string>{"HATCH|4", "BUY|BA1"}));
}

TEST_F(ShopTest, SlotsAndHatchNow)
{
    Restart(500, 2);
    EXPECT_EQ(GameShopClass::NextFishSlotPrice(), 200);
    // The price follows the number of slots owned: 50 for the first, and 200 from two slots on,
    // with 5 slots giving the same 200 as 2.
    Data().FishSlotCount(5);
    EXPECT_EQ(GameShopClass::NextFishSlotPrice(), 200);
    Data().FishSlotCount(0);
    EXPECT_EQ(GameShopClass::NextFishSlotPrice(), 50);
    Data().FishSlotCount(1);
    // With one slot owned the next costs 100, as the balance shows: 500 - 100 = 400. The count
    // goes back to 2, which the two fish below fill.
    EXPECT_TRUE(GameShopClass::BuyFishSlot(GameShopClass::NextFishSlotPrice(), 1));
    EXPECT_EQ(Data().FishSlotCount(), 2);
    EXPECT_EQ(Data().PremiumCurrency(), 400);

    // With every slot taken, hatching at once asks for a slot first.
    Data().AddFishToSlots(GeneticsClass::MakeFromString("1~0~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2~0"));
    Data().AddFishToSlots(GeneticsClass::MakeFromString("2~0~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2~0"));
    // The alert's buy button shows a pearl icon, so a bundle with a sprite named "pearl" is loaded
    // first. Without it the IconImage check below would have nothing to find.
    engine::archive::ArchiveWriter assets("qxassets.2x");
    assets.Add("pearl", engine::archive::SpriteData{});
    AssetBundles::AssetBundleManager::OnServerAssetBundleLoaded("qxassets.2x", assets.Bytes(),
                                                                WWWCacheLoader::FileLoadOutcome::SUCCESS, "");
    // The bundle becomes available over later steps, so the test waits for it before the alert is
    // made.
    harness.StepUntil([] { return AssetBundles::AssetBundleManager::IsAssetBundleLoaded("qxassets.2x"); }, 20);
    auto egg = EggWithSecondsLeft(4, 3600);
    // Returns false because nothing has been hatched yet, even though the alert may still lead to
    // a slot being bought.
    EXPECT_FALSE(GameShopClass::BuyHatchNow(*egg));
    AlertClass* ask = AlertManager::TopAlert();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->AlertType(), AlertClass::Type::ALERT_WARNING);
    EXPECT_EQ(ask->Title(), "Stop");
    EXPECT_EQ(ask->Message(), "You have no more free slots in the koi list. Would you like to unlock one?");
    ASSERT_EQ(ask->Buttons().size(), 2u);
    EXPECT_EQ(ask->Buttons()[0].Label, "No");
    EXPECT_TRUE(ask->Buttons()[0].BackButtonDefault);
    EXPECT_EQ(ask->Buttons()[1].Label, "200");
    EXPECT_NE(ask->Buttons()[1].IconImage, nullptr);
    EXPECT_EQ(ask->Buttons()[0].IconImage, nullptr);
    // Buys the slot alone: 2 slots become 3 and 400 - 200 leaves 200 pearls. The egg is not
    // hatched by this click, so BuyHatchNow has to be called again.
    ask->ButtonClicked(1);
    EXPECT_EQ(Data().FishSlotCount(), 3);
    EXPECT_EQ(Data().PremiumCurrency(), 200);

    EXPECT_TRUE(GameShopClass::BuyHatchNow(*egg));
    // An hour left costs 4 pearls, 200 - 4 = 196. The egg's id is also 4, which is why the action
    // below ends in two fours.
    EXPECT_EQ(Data().PremiumCurrency(), 196);
    EXPECT_EQ(LastSent()->Actions().back(), "BUY|HCH|4|4");
    EXPECT_EQ(LastSent()->deliveryType(), Delivery::Guaranteed);

    // A hatch-now price the item data cannot give stops the purchase.
    JSONNode items = state_fixture::ItemData();
    items.erase("Hatch_intervalSeconds");
    game->SetItemData(items);
    // Adds a slot so that a full koi list cannot be the reason for the refusal; what remains is
    // the price that cannot be worked out.
    Data().FishSlotCount(4);
    EXPECT_FALSE(GameShopClass::BuyHatchNow(*egg));
    EXPECT_EQ(Data().PremiumCurrency(), 196);
}

TEST_F(ShopTest, ClonePrices)
{
    Restart(0);
    EXPECT_EQ(GameShopClass::ClonePrice(false), 40);
    EXPECT_EQ(GameShopClass::ClonePrice(true), 70);
    JSONNode items = state_fixture::ItemData();
    // Empties the item rows after both prices have been read once, so a 70 now can come only from
    // the cached value.
    items["items"] = JSONNode::array();
    game->SetItemData(items);
    EXPECT_EQ(GameShopClass::ClonePrice(true), 70);  // cached

    // -1 marks a price as not yet read. The fields are static and outlive a game, so they are
    // reset by hand here. With no row to read, the rare price falls back to 90.
    GameShopClass::cloneCommonPrice = -1;
    GameShopClass::cloneRarePrice = -1;
    EXPECT_EQ(GameShopClass::ClonePrice(true), 90);
    game->SetItemData(state_fixture::ItemData());
    EXPECT_EQ(GameShopClass::ClonePrice(true), 70);  // a missing row is not cached
}

TEST_F(ShopTest, SpecialOffers)
{
    Restart(0);
    URLVariables reply = MinimalReply();
    reply.setSingleValue("t", "1700000000");
    // 604800 seconds are 7 days, so the account is 10 seconds short of a week old when the game
    // starts.
    reply.AddField("created", std::to_string(1700000000 - 604800 + 10));
    Start(reply);
    const int now = game->ServerTimeNow();
    // The times below are worked out from this moment, so a different clock would make their
    // failures meaningless.
    ASSERT_EQ(now, 1700000000);

    auto offer = [](const char* json) { return JSONNode::parse(json); };
    EXPECT_TRUE(GameShopClass::IsSpecialOfferItem(offer(R"({"userflag": 32})")));
    EXPECT_FALSE(GameShopClass::IsSpecialOfferItem(offer(R"({"price": "1"})")));

    // Creation time plus 7 days is (now - 604800 + 10) + 604800, or now + 10.
    EXPECT_EQ(GameShopClass::GetLatestValidServerTime(offer(R"({"max_days_after_creation": 7})")), now + 10);
    EXPECT_TRUE(
        GameShopClass::CheckSpecialOfferProductValid(offer(R"({"validity_either": {"max_days_after_creation": 7}})")));
    // Moves the clock exactly onto the limit. The offer is already invalid there, so the last
    // valid second is the one before it.
    harness.AdvanceRealTime(10.0);
    EXPECT_FALSE(
        GameShopClass::CheckSpecialOfferProductValid(offer(R"({"validity_either": {"max_days_after_creation": 7}})")));

    // A window that holds the present keeps the offer until its end, even with an earlier date.
    EXPECT_EQ(GameShopClass::DateTextToUnixTime("12/25/2019"), 1577232000);
    // The time of day is added to midnight UTC: 10:30 is 37800 seconds, and 1577232000 + 37800 =
    // 1577269800. Slashes or hyphens, and a space or a T, give the same result.
    EXPECT_EQ(GameShopClass::DateTextToUnixTime("2019/12/25 10:30:00"), 1577269800);
    EXPECT_EQ(GameShopClass::DateTextToUnixTime("2019-12-25T10:30"), 1577269800);
    const JSONNode window = offer(R"({"before_date": "01/01/2000", "between_dates": "01/01/2001-12/31/2037"})");
    EXPECT_EQ(GameShopClass::GetLatestValidServerTime(window), GameShopClass::DateTextToUnixTime("12/31/2037"));
    const JSONNode past = offer(R"({"before_date": "01/01/2000", "between_dates": "01/01/2001-01/02/2001"})");
    // The window closed in 2001, so it no longer counts and the before_date remains: 946684800 is
    // 1 January 2000, UTC.
    EXPECT_EQ(GameShopClass::GetLatestValidServerTime(past), 946684800);
    EXPECT_THROW(GameShopClass::DateTextToUnixTime("soon"), RecordParseError);
    // A hyphen also separates the two dates of a window, so dates written with hyphens cannot be
    // split into two and are rejected.
    EXPECT_THROW(GameShopClass::GetLatestValidServerTime(offer(R"({"between_dates": "2019-12-25-2020-01-01"})")),
                 RecordParseError);

    // An offer whose flag the player holds is gone, whatever its dates.
    Data().SetFlag(true, 32);
    JSONNode owned = offer(R"({"userflag": 32, "validity_either": {"before_date": "12/31/2037"}})");
    EXPECT_FALSE(GameShopClass::CheckSpecialOfferProductValid(owned));

    JSONNode items = state_fixture::ItemData();
    // Only one of the three entries can light the dot. The first has no userflag and is no special
    // offer, the second needs flag 32, which the player holds, and the third has flag 16 still
    // free and no dates to end it.
    items["pearls_18_27"] = JSONNode::array(
        {JSONNode::array({offer(R"({"id": "a"})"), owned}), JSONNode::array({offer(R"({"userflag": 16})")})});
    game->SetItemData(items);
    Data().PrepareOnStartGame();
    EXPECT_TRUE(Data().SpecialOffersRedDotVisible());
    Data().SpecialOffersSeen(true);
    EXPECT_FALSE(Data().SpecialOffersRedDotVisible());
    // Holding flag 16 uses up the last open offer. The seen mark is cleared first, so the dot can
    // stay dark only because the validation found nothing left to show.
    Data().SetFlag(true, 16);
    Data().SpecialOffersSeen(false);
    Data().ValidateSpecialOfferSeenOnGameStart();
    EXPECT_FALSE(Data().SpecialOffersRedDotVisible());
}
}  // namespace
