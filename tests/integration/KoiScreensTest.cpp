// The koi list and the koi details from a real start-up against the stand-in, driven by taps, typed text
// and the back key on the manual clock.

#include "StartUpFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/Tween.h"
#include "pond/FishAnimationClass.h"
#include "pond/FishControlClass.h"
#include "pond/PlayerFishClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemFishSlotClass.h"
#include "screens/ScreenFishDetailsClass.h"
#include "screens/ScreenFishSlotsClass.h"
#include "services/FacebookClass.h"
#include "shell/ui/PulsingButtonClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"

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
}  // namespace

class KoiScreens : public StartUpGame
{
protected:
    // A returning player with koi 1 (current, level 5, agility capped at 2) and koi 2 like it, three slots
    // and one agility boost.
    void StartGame(const std::function<void(standin::PlayerState&)>& inEdit = nullptr)
    {
        StartServer();
        server->EditPlayer(device->deviceId,
                           [&](standin::PlayerState& ioPlayer)
                           {
                               ioPlayer.fishSlots = 3;
                               ioPlayer.boostA = 1;
                               ioPlayer.pearls = 500;
                               standin::Koi& first = ioPlayer.fish.front();
                               first.xp = GeneticsClass::MinXpFromLevel(5) + 1;
                               first.agility = {0, 2, 0};
                               first.speed = {0, 10, 0};
                               first.intelligence = {0, 10, 0};
                               standin::Koi second = first;
                               second.fid = 2;
                               second.base = 2;
                               ioPlayer.fish.push_back(second);
                               ioPlayer.currentFid = 1;
                               if (inEdit)
                                   inEdit(ioPlayer);
                           });
        Launch();
        ASSERT_TRUE(RunToStarted()) << Describe();
        RunFor(1);
    }

    ScreenNavigator& Navigator() const { return *GameController::Obj->screenNavigator(); }
    template <class T>
    T& Screen(const char* inName) const
    {
        return *dynamic_cast<T*>(Navigator().GetScreenReferenceByName(inName));
    }
    ScreenFishSlotsClass& List() const { return Screen<ScreenFishSlotsClass>("FishList"); }
    ScreenFishDetailsClass& Details() const { return Screen<ScreenFishDetailsClass>("FishDetails"); }
    bool Shows(const char* inName) const
    {
        return Navigator().activeScreen() == Navigator().GetScreenReferenceByName(inName);
    }

    // Opens the koi list and waits for its rows.
    void OpenList()
    {
        Navigator().Push("FishList");
        ASSERT_TRUE(RunUntil([&]() { return !Navigator().IsInTransition() && !List().ListCoroutineRunning(); }, 5));
    }
    // Opens the details of a koi as its row on the list does.
    void OpenDetails(int32_t inFid)
    {
        Data().Context = Data().GetFish(inFid);
        Navigator().Push("FishDetails");
        RunFor(0.6);
    }
    const ListItemFishSlotClass& Row(int inIndex) const
    {
        return *static_cast<ListItemFishSlotClass*>(List().ListCollection()->GetItem(inIndex));
    }

    // A tap on the centre of a part: down in the next frame, up in the one after; a ripple's action runs after.
    void Tap(const engine::Component* inPart)
    {
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 centre =
            engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
        engine->systems().input.FingerDown(0, centre);
        engine->systems().input.FingerUp(0);
        Step();
        Step();
        RunFor(0.5);
    }
    // Down and up, without waiting for a ripple.
    void Press(const engine::Component* inPart)
    {
        engine::Canvas::ForceUpdateCanvases();
        engine->systems().input.FingerDown(
            0, engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center());
        engine->systems().input.FingerUp(0);
        Step();
        Step();
    }
    // The back key, once no slide holds the input.
    void Back()
    {
        RunUntil([&]() { return !Navigator().IsInTransition(); }, 1);
        engine->systems().input.BackPressed();
        RunFor(0.6);
    }
};

TEST_F(KoiScreens, ListShowsSlotsBuysOneAndRefillsFromTheFirstEmptySlot)
{
    StartGame();
    OpenList();
    // Two koi in three slots: both koi, an empty slot, and the locked row.
    ListCollectionBaseClass& rows = *List().ListCollection();
    ASSERT_EQ(rows.Count(), 4);
    EXPECT_EQ(Row(0).SlotData()->Genetics->Fid(), 1);
    EXPECT_EQ(Row(1).SlotData()->Genetics->Fid(), 2);
    EXPECT_TRUE(Row(2).SlotData()->Unlocked && !Row(2).SlotData()->Genetics);
    EXPECT_FALSE(Row(3).SlotData()->Unlocked);
    EXPECT_EQ(List().FirstEmptySlot(), 2);
    EXPECT_EQ(Row(0)._nameText->text(), Data().GetFish(1)->DisplayName());
    EXPECT_EQ(Row(2)._emptyText->text(), "Empty");
    // Each row shows the part for what it holds.
    const auto shown = [&](int inRow)
    {
        const ListItemFishSlotClass& row = Row(inRow);
        return std::string(row._slotData->activeSelf() ? "koi" : "") + (row._emptySlot->activeSelf() ? "empty" : "") +
               (row._addSlotButton->gameObject()->activeSelf() ? "locked" : "");
    };
    EXPECT_EQ(shown(0), "koi");
    EXPECT_EQ(shown(2), "empty");
    EXPECT_EQ(shown(3), "locked");
    // The row's koi is drawn at a size of its own, not the pixel of an unsized skeleton.
    const engine::Transform* skeleton = Row(0)._uiKoi->transform()->Find("Skeleton");
    ASSERT_NE(skeleton, nullptr);
    EXPECT_GT(skeleton->lossyScale().x / Row(0).transform()->lossyScale().x, FishControlClass::SKELETON_SCALE * 0.5f);
    EXPECT_EQ(Row(3)._costText->text(), std::to_string(GameShopClass::NextFishSlotPrice()));

    // The locked row's button buys a slot after a question.
    const int32_t pearls = Data().PremiumCurrency();
    Tap(Row(3)._addSlotButton);
    EXPECT_EQ(Answer(1), "Would you like to buy an additional slot in your Koi List?");
    EXPECT_EQ(Answer(0), "You now have an additional free slot in your Koi List.");
    EXPECT_EQ(Data().FishSlotCount(), 4);
    EXPECT_LT(Data().PremiumCurrency(), pearls);
    ASSERT_EQ(rows.Count(), 5);
    EXPECT_TRUE(Row(3).SlotData()->Unlocked);
    EXPECT_FALSE(Row(4).SlotData()->Unlocked);
    Tick("");
    ASSERT_TRUE(RunUntil([&]() { return Acknowledged(); })) << Describe();
    EXPECT_EQ(server->Player(device->deviceId)->fishSlots, 4);

    // A koi from the server while the list is shown: the rows from the first empty slot on are refilled.
    standin::Koi bought = server->Player(device->deviceId)->fish.front();
    bought.fid = 7;
    server->QueueTickKeys({{"BOUGHT_FISH", "SLOTS|" + bought.FullText()}});
    Tick("");
    ASSERT_TRUE(RunUntil([&]() { return Data().GetFish(7) != nullptr && !List().ListCoroutineRunning(); }));
    EXPECT_EQ(Row(2).SlotData()->Genetics->Fid(), 7);
    EXPECT_FALSE(Row(3).SlotData()->Genetics);
    EXPECT_EQ(rows.Count(), 5);

    // A koi's row opens its details; an empty one does nothing.
    Tap(&Row(3));
    EXPECT_TRUE(Shows("FishList"));
    Tap(&Row(1));
    ASSERT_TRUE(RunUntil([&]() { return Shows("FishDetails") && !Navigator().IsInTransition(); }, 2));
    EXPECT_EQ(Details().Koi(), Data().GetFish(2));
}

TEST_F(KoiScreens, WaitingAlertGoesOnceNothingGuaranteedIsQueued)
{
    StartGame();
    // A guaranteed session whose answer brings no koi, with the list opened before the answer.
    Data().CurrentSession()->deliveryType(PondSessionClass::DeliveryType::Guaranteed);
    GameClass::Obj->CommunicationsTickHandler();
    ASSERT_TRUE(Server()->WaitingForGuaranteedMessageResponse());
    Navigator().Push("FishList");
    EXPECT_TRUE(AlertManager::IsWaitingForServer());
    EXPECT_EQ(AlertManager::WaitingForServerAlert()->Message(), "Getting the latest data...");
    ASSERT_TRUE(RunUntil([&]() { return Acknowledged(); })) << Describe();
    RunFor(0.2);
    EXPECT_FALSE(AlertManager::IsWaitingForServer());
    // Nothing waits: no alert at all.
    Back();
    Navigator().Push("FishList");
    EXPECT_FALSE(AlertManager::IsWaitingForServer());
    Back();

    // An answer that does not come while the client goes offline: the alert goes with the connection.
    server->InjectFault("CommunicationsTick", standin::Fault::Hold());
    Data().CurrentSession()->deliveryType(PondSessionClass::DeliveryType::Guaranteed);
    GameClass::Obj->CommunicationsTickHandler();
    Navigator().Push("FishList");
    RunFor(0.5);
    ASSERT_TRUE(AlertManager::IsWaitingForServer());
    // Held so, as a reply on another request would prove the connection again.
    EXPECT_TRUE(RunUntil(
        [&]()
        {
            Server()->ServerIsOffline(true);
            return !AlertManager::IsWaitingForServer();
        },
        0.5))
        << Describe();
    EXPECT_TRUE(Server()->WaitingForGuaranteedMessageResponse());
    server->Release();
}

TEST_F(KoiScreens, PointsUpToTheCapResetAndAreSavedOnBack)
{
    StartGame();
    // Koi 2: not in the pond, so nothing it eats changes its level meanwhile.
    OpenDetails(2);
    ScreenFishDetailsClass& details = Details();
    GeneticsClass& koi = *Data().GetFish(2);
    // The koi view swims with the world while the screen shows.
    EXPECT_TRUE(details._fish->gameObject()->activeSelf());
    EXPECT_EQ(details._fish->ColorBaseIndex(), koi.ColourBaseIndex());
    EXPECT_EQ(details.AbilityPointsLabel->text(), "5");
    EXPECT_FALSE(details.AbilityPointsResetButton->interactable());
    Tap(details.ProgressAddPoint[0]);
    Tap(details.ProgressAddPoint[0]);
    EXPECT_EQ(details.AdjustedAbilityPoints()[0], 2);
    EXPECT_EQ(details.AbilityPointsLabel->text(), "3");
    EXPECT_EQ(details.ProgressValueMax[0]->text(), "<color=#FFFFFFFF>2</color> / 2");
    EXPECT_TRUE(details.AbilityPointsResetButton->interactable());
    // Agility's cap is 2.
    Tap(details.ProgressAddPoint[0]);
    EXPECT_EQ(Answer(0), "You have reached the limit of this attribute for this koi. No more points may be allocated.");
    EXPECT_EQ(details.AdjustedAbilityPoints()[0], 2);
    // Nothing is stored before leaving; the reset drops the adjustment.
    EXPECT_EQ(koi.AgilityAttribute().Value(), 0);
    Tap(details.AbilityPointsResetButton);
    EXPECT_EQ(details.AdjustedAbilityPoints()[0], 0);
    EXPECT_EQ(details.AbilityPointsLabel->text(), "5");
    Tap(details.ProgressAddPoint[1]);
    Tap(details.ProgressAddPoint[2]);

    // An info switch opens its stat's tooltip below the stats; a second tap closes it.
    engine::SceneObject* tooltip = details.TooltipLabel->transform()->parent()->gameObject();
    Tap(details.AbilityInfoButtons[1]);
    EXPECT_EQ(details.InfoButtonIndex(), 1);
    EXPECT_TRUE(tooltip->activeSelf());
    EXPECT_EQ(details.TooltipLabel->text(),
              "Allows you to swim faster and improves your chances of catching the faster targets.");
    EXPECT_EQ(static_cast<engine::RectTransform*>(tooltip->transform())->anchoredPosition().y, -500.0f);
    Tap(details.AbilityInfoButtons[2]);
    EXPECT_EQ(details.InfoButtonIndex(), 2);
    Tap(details.AbilityInfoButtons[2]);
    EXPECT_EQ(details.InfoButtonIndex(), -1);
    EXPECT_FALSE(tooltip->activeSelf());
    Back();
    EXPECT_FALSE(Shows("FishDetails"));
    EXPECT_FALSE(details._fish->gameObject()->activeSelf());
    EXPECT_EQ(koi.AgilityAttribute().Value(), 0);
    EXPECT_EQ(koi.SpeedAttribute().Value(), 1);
    EXPECT_EQ(koi.IntelligenceAttribute().Value(), 1);
    EXPECT_EQ(koi.UnspentAttributePoints(), 3);
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(KoiScreens, BoostOnThePondKoiRefusedAbove1500SecondsAndShopWithoutStock)
{
    StartGame();
    OpenDetails(1);
    ScreenFishDetailsClass& details = Details();
    PlayerFishClass* pondKoi = PondClass::Obj->Fish();
    ASSERT_NE(pondKoi, nullptr);
    ASSERT_EQ(pondKoi->GeneticsRecord(), Data().GetFish(1));
    Tap(details.AbilityBoostButtons[0]);
    EXPECT_EQ(Data().BoostAgility(), 0);
    EXPECT_EQ(details._agilityBoostCountLabel->text(), "0");
    // The pond counts the seconds down as it swims.
    EXPECT_NEAR(Data().GetFish(1)->GetBoostSeconds(GeneticsClass::eAgility), 300, 2);
    EXPECT_NEAR(pondKoi->BoostSecondsLeft(GeneticsClass::eAgility), 300.0f, 2.0f);
    EXPECT_TRUE(pondKoi->AgilityGlowing());
    EXPECT_TRUE(details._fish->FinGlow());
    EXPECT_EQ(details._agilityBoostSecondsLabel->text(), "5:00");

    // More than 1500 seconds left (with room for the pond's countdown): refused, the seconds briefly red
    // and large.
    Data().BoostAgility(1);
    pondKoi->Boost(GeneticsClass::eAgility, 1510.0f - pondKoi->BoostSecondsLeft(GeneticsClass::eAgility));
    engine::Text* seconds = details._agilityBoostSecondsLabel;
    Press(details.AbilityBoostButtons[0]);
    EXPECT_EQ(Data().BoostAgility(), 1);
    EXPECT_GT(Data().GetFish(1)->GetBoostSeconds(GeneticsClass::eAgility), 1500u);
    EXPECT_EQ(seconds->color.g, 0.0f);
    EXPECT_GT(seconds->transform()->localScale().x, 1.0f);
    RunFor(0.5);
    EXPECT_EQ(seconds->color.g, 1.0f);
    EXPECT_FLOAT_EQ(seconds->transform()->localScale().x, 1.0f);

    // No speed boosts: the speed boost shop.
    Tap(details.AbilityBoostButtons[1]);
    EXPECT_TRUE(Shows("ShopSpeedBoost")) << (Errors(true).empty() ? "" : Errors(true).back().message);

    // Back in the pond, the koi glows with its boost.
    Back();
    Back();
    ASSERT_TRUE(ScreenNavigator::IsPondScreen(Navigator().activeScreen()));
    ASSERT_NE(PondClass::Obj->Fish(), nullptr);
    EXPECT_TRUE(PondClass::Obj->Fish()->AgilityGlowing());

    // The boost was sent and the server applied it.
    Tick("");
    ASSERT_TRUE(RunUntil([&]() { return Acknowledged(); })) << Describe();
    EXPECT_TRUE(HasAction(*server, "USE_BOOST|AGILITY|1"));
    EXPECT_EQ(server->Player(device->deviceId)->boostA, 0);
}

TEST_F(KoiScreens, RenameComesBackWithTheNextStartAndShowsAsPlainText)
{
    StartGame();
    OpenDetails(2);
    ScreenFishDetailsClass& details = Details();
    EXPECT_EQ(details.FishNameSubLabel->text(), "Tap name to edit");
    Tap(details.FishNameLabel);
    EXPECT_EQ(details.FishNameLabel->text(), "new name");
    EXPECT_EQ(details.FishNameLabel->fontSize(), 20);
    ASSERT_TRUE(details.FishNameTextInput->isFocused());
    // An empty entry keeps the name.
    engine::OnScreenKeyboard::Enter();
    Step();
    EXPECT_EQ(details.FishNameLabel->text(), Data().GetFish(2)->DisplayDefaultName());
    EXPECT_EQ(details.FishNameLabel->fontSize(), 30);

    // Markup in a name stays text; the field takes 20 characters.
    Tap(details.FishNameLabel);
    engine::OnScreenKeyboard::Type("<b>Sunny</b> the long-finned");
    engine::OnScreenKeyboard::Enter();
    Step();
    const std::string name = "<b>Sunny</b> the lon";
    EXPECT_EQ(Data().GetFish(2)->AltName(), name);
    EXPECT_EQ(details.FishNameLabel->text(), name);
    EXPECT_FALSE(details.FishNameLabel->supportRichText());
    EXPECT_EQ(details.FishNameSubLabel->text(), Data().GetFish(2)->DisplayDefaultName());
    EXPECT_EQ(details.FishNameTextInput->text(), "");
    Tick("");
    ASSERT_TRUE(RunUntil([&]() { return Acknowledged(); })) << Describe();

    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    EXPECT_EQ(Data().GetFish(2)->AltName(), name);
}

TEST_F(KoiScreens, PlayTakesTheKoiIntoThePond)
{
    StartGame();
    OpenList();
    Tap(&Row(1));
    RunFor(0.5);
    Tap(Details().PlayButton);
    RunFor(0.5);
    EXPECT_EQ(Data().CurrentPondFish(), Data().GetFish(2));
    EXPECT_TRUE(ScreenNavigator::IsPondScreen(Navigator().activeScreen()));
    const auto& stack = ScreenNavigator::Stack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0], Navigator().GetScreenReferenceByName("MainMenu"));
}

TEST_F(KoiScreens, ReleasingTheCurrentKoiMakesTheOtherCurrentBeforeTheTick)
{
    StartGame();
    OpenList();
    Tap(&Row(0));
    RunFor(0.5);
    Tap(Details().ReleaseButton);
    const size_t ticks = RequestsFor("CommunicationsTick").size();
    EXPECT_EQ(Answer(1), "This koi will be permanently removed. Do you wish to release this koi?");
    EXPECT_EQ(Data().CurrentPondFish(), Data().GetFish(2));
    EXPECT_EQ(Data().GetFish(1), nullptr);
    ASSERT_TRUE(RunUntil([&]() { return Acknowledged() && RequestsFor("CommunicationsTick").size() > ticks; }))
        << Describe();
    EXPECT_TRUE(HasAction(*server, "NUKE_FISH|1"));
    EXPECT_EQ(server->Player(device->deviceId)->fish.size(), 1u);
    RunFor(0.5);
    EXPECT_TRUE(Shows("FishList"));

    // The last koi stays.
    Tap(&Row(0));
    RunFor(0.5);
    Tap(Details().ReleaseButton);
    EXPECT_EQ(Answer(0), "You cannot release your last koi!");
    Tap(Details().GiftButton);
    EXPECT_EQ(Answer(0), "You cannot give away your last koi!");
}

TEST_F(KoiScreens, GiftRefusalsThroughTheScreen)
{
    StartGame(
        [](standin::PlayerState& ioPlayer)
        {
            ioPlayer.fish[1].giftCount = 2;
            ioPlayer.fish.front().xp = GeneticsClass::MinXpFromLevel(11) + 1;
        });
    OpenDetails(2);
    Tap(Details().GiftButton);
    EXPECT_EQ(Answer(0), "You cannot give away this Koi, it has been given away too many times (and is feeling a "
                         "bit unloved).");
    Back();
    OpenDetails(1);
    Tap(Details().GiftButton);
    AlertClass* alert = AlertManager::TopAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Title(), "Cannot gift this koi");
    EXPECT_EQ(Answer(0), "Only level 10 or lower koi can be gifted!");
    Data().GetFish(1)->SVR_xp(std::to_string(GeneticsClass::MinXpFromLevel(3) + 1));
    Tap(Details().GiftButton);
    EXPECT_EQ(Answer(1), "You need to connect to Facebook to gift koi. Connect now?");
    // Yes starts the sign-in, which the desktop network may already have answered.
    EXPECT_TRUE(FacebookClass::Obj()->Connecting() || FacebookClass::Obj()->Connected());
}

TEST_F(KoiScreens, LevelUpHintOpensTheDetailsOfThePondKoi)
{
    StartGame();
    PondClass::Obj->LevelUpInfoPanelTouched();
    RunFor(0.6);
    EXPECT_TRUE(Shows("FishDetails"));
    EXPECT_EQ(Details().Koi(), Data().CurrentPondFish());
}
