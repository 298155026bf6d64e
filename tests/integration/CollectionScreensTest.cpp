// The pattern and colour collections, the dragon pages and the awards from a real start-up against the
// stand-in, reached from the main menu, driven by taps, drags and the back key on the manual clock.

#include "PlayScreensSupport.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "platform/Services.h"
#include "platform/sdk/FakeSdks.h"
#include "popups/infopanels/InfoPanelCollectionAlertClass.h"
#include "popups/infopanels/InfoPanelNewAchievementClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemAchievementsClass.h"
#include "popups/lists/ListItemCollectionColourClass.h"
#include "popups/lists/ListItemCollectionPatternClass.h"
#include "popups/lists/ListItemDragonClasses.h"
#include "screens/ScreenAwardsClass.h"
#include "screens/ScreenCollectionColoursClass.h"
#include "screens/ScreenCollectionPatternsClass.h"
#include "screens/ScreenDragonsColoursClass.h"
#include "screens/ScreenDragonsPatternsClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/SnapScrollViewClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "shell/ui/ToggleIndicator.h"
#include "state/FishNamesClass.h"
#include "state/GameShopClass.h"
#include "support/PlainPictures.h"

namespace
{
class CollectionScreens : public PlayScreens
{
protected:
    // Patterns 0 to 14 collected; pattern 1 (rows 2 and 3) holds base 0 spots 0-3, base 1 spot 1 (9) and
    // the rare half whole; the player's first koi is pattern 1, base 1, spot 1.
    void StartWithCollection(const std::function<void(standin::PlayerState&)>& inEdit = nullptr)
    {
        StartServer();
        // The record is edited between StartServer and Launch, so the start-up already reads this
        // collection.
        server->EditPlayer(device->deviceId,
                           [&](standin::PlayerState& ioPlayer)
                           {
                               // Bit 0 is base 0, spot 0, a single common colour. That is enough
                               // to list a pattern, and 15 patterns with two halves each give the
                               // 30 rows the first test counts.
                               for (int p = 0; p < 15; ++p)
                                   ioPlayer.collection[p] = 1u;
                               // 0x20F sets bits 0 to 3 and 9, five common colours. Each F of
                               // 0xF0F0F0F0 is spots 4 to 7 of one base, 16 rare colours. Hence
                               // the labels 5/16 and 16/16.
                               ioPlayer.collection[1] = 0x0000020Fu | 0xF0F0F0F0u;
                               ioPlayer.pearls = 500;
                               standin::Koi& koi = ioPlayer.fish.front();
                               koi.pattern = 1;
                               koi.base = 1;
                               koi.spot = 1;
                               // A test's own edit runs last, so it wins over the values above.
                               // The default is an empty function, which would throw if it were
                               // called.
                               if (inEdit)
                                   inEdit(ioPlayer);
                           });
        Launch();
        ASSERT_TRUE(RunToStarted()) << Describe();
    }
    template <class T>
    T& Cell(ScreenPanelListClass& inScreen, int inIndex) const
    {
        // The cast is unchecked: T must be the row class of this very screen, and inIndex must lie
        // below the list's Count().
        return *static_cast<T*>(inScreen.ListCollection()->GetItem(inIndex));
    }
    bool Filled(ScreenPanelListClass& inScreen) const
    {
        // A screen can be on show while its rows are still being added one by one, so both the
        // transition and the list coroutine must have ended.
        return !Navigator().IsInTransition() && !inScreen.ListCoroutineRunning();
    }
    ScreenCollectionPatternsClass& Patterns() const
    {
        return Screen<ScreenCollectionPatternsClass>("CollectionPatterns");
    }
    ScreenCollectionColoursClass& Colours() const { return Screen<ScreenCollectionColoursClass>("CollectionColours"); }
    void OpenPatterns(ScreenMainMenuClass& inMenu)
    {
        Tap(inMenu._collectionsButton.get());
        // Shows comes first in the condition, so the filling is looked at only once the screen is
        // up.
        ASSERT_TRUE(RunUntil([&]() { return Shows("CollectionPatterns") && Filled(Patterns()); }, 10)) << Describe();
    }
    void OpenColours(int inRow)
    {
        Tap(&Cell<ListItemCollectionPatternClass>(Patterns(), inRow));
        ASSERT_TRUE(RunUntil([&]() { return Shows("CollectionColours") && Filled(Colours()); }, 5)) << Describe();
    }
    const ListItemDataColourClass& ColourAt(int inCell)
    {
        // inCell is the position in the 16-cell grid of the open half, not the colour number.
        // ColourIndex gives the latter.
        return *Cell<ListItemCollectionColourClass>(Colours(), inCell).ColourData();
    }
    void AddCollectionAlert(int inPattern, int inSpot)
    {
        // The half follows from inSpot: spots 5 and 6 make rare alerts, spot 1 a common one.
        TemplateInstantiator::Obj->MakeInfoPanel()->AddComponent<InfoPanelCollectionAlertClass>()->Initialise(
            GameDataClass::COLLECTION_FIRST_FOR_PATTERN_COMMON, inPattern, inSpot, 0);
    }
};
}  // namespace

TEST_F(CollectionScreens, PatternListRefillsOutwardFromTheRowLeftOnTopAndGridsMapTheirHalves)
{
    StartWithCollection();
    ScreenMainMenuClass& menu = ToMenu();
    OpenPatterns(menu);
    ScreenCollectionPatternsClass& patterns = Patterns();
    ListCollectionBaseClass& rows = *patterns.ListCollection();
    ASSERT_EQ(rows.Count(), 30);
    EXPECT_EQ(Cell<ListItemCollectionPatternClass>(patterns, 3).PatternData()->Index, 1);
    EXPECT_TRUE(Cell<ListItemCollectionPatternClass>(patterns, 3).PatternData()->Rare);
    EXPECT_EQ(Cell<ListItemCollectionPatternClass>(patterns, 3)._views._completionLabel->text(), "16/16");
    EXPECT_EQ(Cell<ListItemCollectionPatternClass>(patterns, 2)._views._completionLabel->text(), "5/16");

    // The player drags the list up and lets it rest with row 12 on top.
    const engine::Vector2 middle = Centre(patterns.ListCollection()->GetItem(3));
    // The drag only has to show that the list scrolls by touch; the exact resting place is set by
    // hand below.
    Drag(middle, middle + engine::Vector2{0, 300});
    RunFor(1);
    EXPECT_GT(patterns._patternListScrollContent->anchoredPosition().y, 0.0f);
    // Rows are 128 high, so 1546 lies 10 units into row 12, and 1546 / 128 rounds down to 12.
    patterns._patternListScrollContent->anchoredPosition({0, 12 * 128.0f + 10.0f});
    Back();
    EXPECT_EQ(patterns.IndexOfCollectionItemAtTopOfScreen(), 12);

    // Back again: the rows that show first fill first, then below and above alternate.
    std::vector<const void*> before;
    // Each row's data object is remembered by address. A refill gives the row a new object, so a
    // changed address shows that the row has been filled again.
    for (int i = 0; i < rows.Count(); ++i)
        before.push_back(rows.GetItem(i)->Data().get());
    Tap(menu._collectionsButton.get(), 0);
    std::vector<int> order;
    // One frame at a time, because a longer run would let several rows change unseen and lose
    // their order. The 8 seconds bound the loop if fewer than 30 rows refill.
    for (double t = 0; t < 8 && order.size() < 30; t += FRAME)
    {
        Step();
        for (int i = 0; i < rows.Count(); ++i)
            if (rows.GetItem(i)->Data().get() != before[static_cast<size_t>(i)])
            {
                // The new address replaces the old one, so the same refill is not counted again in
                // the next frame.
                before[static_cast<size_t>(i)] = rows.GetItem(i)->Data().get();
                order.push_back(i);
            }
    }
    // Guards the begin() + 11 below, which would run past the end of a shorter vector.
    ASSERT_GE(order.size(), 11u);
    // Rows 12 to 18 are the seven from the top row down. After them come 11 above, 19 below, 10
    // above and 20 below.
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 11),
              (std::vector<int>{12, 13, 14, 15, 16, 17, 18, 11, 19, 10, 20}));
    ASSERT_TRUE(RunUntil([&]() { return Filled(patterns); }, 5));

    // Pattern 1's common grid shows its cell 5 as colour 9, the rare grid as 13.
    patterns._patternListScrollContent->anchoredPosition({0, 0});
    // The content is moved back by hand and given time to settle, so that row 2 can be tapped.
    RunFor(0.2);
    OpenColours(2);
    EXPECT_EQ(Colours().HeaderTitle(), FishNamesClass::PatternName(1));
    ASSERT_EQ(Colours().ListCollection()->Count(), 16);
    // Cell 5 is 1 * 4 + 1, so base 1 and the second spot of the half. In the common half that is
    // spot 1: 1 * 8 + 1 = 9.
    EXPECT_EQ(ColourAt(5).ColourIndex, 9);
    EXPECT_TRUE(ColourAt(5).Collected);
    EXPECT_FALSE(ColourAt(6).Collected);
    Back();
    OpenColours(3);
    // The same cell in the rare half starts from spot 4, so it is spot 5: 1 * 8 + 5 = 13.
    EXPECT_EQ(ColourAt(5).ColourIndex, 13);
    EXPECT_TRUE(ColourAt(5).Collected);
}

TEST_F(CollectionScreens, CloneWarnsOfAKoiAlreadyOwnedAndTheServerDeliversItToTheInbox)
{
    StartWithCollection();
    OpenPatterns(ToMenu());
    OpenColours(2);
    // Colour 9 is the player's own koi: the warning first.
    Tap(Cell<ListItemCollectionColourClass>(Colours(), 5).CloneButton());
    EXPECT_EQ(Answer(0), "You already have a Koi of this pattern and colour in your Koi list, are you sure you wish "
                         "to buy another?");
    const int32_t pearls = Data().PremiumCurrency();
    EXPECT_EQ(Data().PremiumCurrency(), pearls);

    // Offline, only the no-connection alert.
    Tap(Cell<ListItemCollectionColourClass>(Colours(), 1).CloneButton());
    ASSERT_NE(AlertManager::TopAlert(), nullptr);
    EXPECT_EQ(AlertManager::TopAlert()->Message(), "Clone this Koi?");
    // The connection goes while the question is still open, so the check has to happen on the
    // confirming answer and not on the tap of the clone button.
    GameClass::Obj->InternetReachable(false);
    Answer(1);
    EXPECT_EQ(AlertManager::TopAlert()->Message(),
              "Cannot connect to game server. Please check your internet connection and retry.");
    Answer(0);
    EXPECT_EQ(Data().PremiumCurrency(), pearls);
    // The game finds the connection again by itself; the next purchase must wait for it or it
    // would meet the same alert.
    ASSERT_TRUE(RunUntil([]() { return GameClass::Obj->InternetReachable(); }, 5));

    // Colour 1 is not in the koi list: a plain question, then the clone goes out for the pearls.
    Tap(Cell<ListItemCollectionColourClass>(Colours(), 1).CloneButton());
    EXPECT_EQ(Answer(1), "Clone this Koi?");
    const int32_t price = GameShopClass::ClonePrice(false);
    // The client's pearls drop with the answer, before the server is known to have applied the
    // purchase.
    EXPECT_EQ(Data().PremiumCurrency(), pearls - price);
    EXPECT_EQ(Answer(0), "Your new koi will be delivered to your Inbox. Would you like to go to your Inbox now?");
    // The command ends in pattern 1, base 0, spot 1, which is colour 1 split up again.
    ASSERT_TRUE(RunUntil([&]() { return ServerApplied("BUY|CLC|1|0|1"); }, 10)) << Describe();
    EXPECT_EQ(server->Player(device->deviceId)->pearls, 500 - price);
    // The koi is in the server's inbox first. The client's own inbox is awaited separately, after
    // the tick.
    ASSERT_EQ(server->Player(device->deviceId)->inbox.size(), 1u);
    Tick("");
    ASSERT_TRUE(RunUntil([&]() { return Data().Inbox().length() == 1; }, 10)) << Describe();
}

TEST_F(CollectionScreens, OpeningAJustCompletedRareHalfLowersTheMenuDotAndTakesOnlyItsPanels)
{
    StartWithCollection();
    // The entries are row numbers: 3 is pattern 1's rare half (2 * 1 + 1), 4 is pattern 2's common
    // half (2 * 2).
    Data().CollectionsRecentlyCompleted = {3, 4};
    AddCollectionAlert(1, 5);
    AddCollectionAlert(1, 1);
    AddCollectionAlert(1, 6);
    InfoPanelControllerClass& panels = *ScreenPondClass::Obj->InfoPanelController();
    // All three panels must exist beforehand, or the single one left at the end would prove
    // nothing about which were taken.
    ASSERT_EQ(panels.GetAllInfoPanelsOfType<InfoPanelCollectionAlertClass>().size(), 3u);
    ScreenMainMenuClass& menu = ToMenu();
    EXPECT_EQ(menu._redDotFishCollectionText->text(), "2");
    OpenPatterns(menu);
    EXPECT_TRUE(Cell<ListItemCollectionPatternClass>(Patterns(), 3)._views._redDot->activeSelf());
    EXPECT_FALSE(Cell<ListItemCollectionPatternClass>(Patterns(), 2)._views._redDot->activeSelf());
    OpenColours(3);
    // Opening row 3 strikes out its own entry and leaves the one for row 4, which was not opened.
    EXPECT_EQ(Data().CollectionsRecentlyCompleted, std::vector<int32_t>{4});
    const auto left = panels.GetAllInfoPanelsOfType<InfoPanelCollectionAlertClass>();
    ASSERT_EQ(left.size(), 1u);
    // The panel left is the one for spot 1: same pattern, but the common half.
    EXPECT_FALSE(left.front()->Rare());
    Back();
    Back();
    EXPECT_EQ(menu._redDotFishCollectionText->text(), "1");
}

TEST_F(CollectionScreens, DragonPagesSwipeTrackTheirDotsShareAndRestoreTheDragThreshold)
{
    // The fake sheet records what is shared, and the test keeps its own pointer to read the text
    // back.
    auto sheet = std::make_shared<platform::FakeShareSheet>(platform::Services::Answers());
    platform::Services::UseShare(sheet);
    test_support::PlainPictures renderer;

    // First no dragon at all: the message and no rows.
    StartWithCollection();
    ScreenMainMenuClass& menu = ToMenu();
    auto& dragons = Screen<ScreenDragonsPatternsClass>("DragonsPatterns");
    Tap(menu._dragonsButton.get());
    ASSERT_TRUE(RunUntil([&]() { return Shows("DragonsPatterns") && Filled(dragons); }, 5));
    EXPECT_TRUE(dragons._noDragonsMessageLabel->gameObject()->activeSelf());
    EXPECT_EQ(dragons._noDragonsMessageLabel->text(),
              "You do not have any Dragons yet.\nAscend a Koi to attain a Dragon.");
    EXPECT_EQ(dragons.ListCollection()->Count(), 0);
    Back();

    // A rare dragon of pattern 5, base 1, spot 6 (colour 14: page 6 of the rare half).
    Data().DragonCollection()->at(5) = 1u << 14;
    Tap(menu._dragonsButton.get());
    ASSERT_TRUE(RunUntil([&]() { return Shows("DragonsPatterns") && Filled(dragons); }, 5));
    EXPECT_FALSE(dragons._noDragonsMessageLabel->gameObject()->activeSelf());
    // Both halves get a row although just the rare one holds a dragon; row 1 is the rare half.
    ASSERT_EQ(dragons.ListCollection()->Count(), 2);
    // Read before the pages open, because they lower the global threshold to 1 and must put this
    // value back on leaving.
    const int threshold = engine::EventSystem::current()->pixelDragThreshold;
    Tap(dragons.ListCollection()->GetItem(1));
    auto& pages = Screen<ScreenDragonsColoursClass>("DragonsColours");
    ASSERT_TRUE(RunUntil([&]() { return Shows("DragonsColours") && pages.ListItemsPopulated(); }, 5)) << Describe();
    EXPECT_EQ(engine::EventSystem::current()->pixelDragThreshold, 1);
    ASSERT_EQ(pages.ListCollection()->Count(), 16);
    // Colour 14 is base 1, spot 6, so its page is 1 * 4 + (6 - 4) = 6.
    EXPECT_TRUE(pages._pageToggleIndicator[6]->isCollected());
    EXPECT_FALSE(pages._pageToggleIndicator[5]->isCollected());
    EXPECT_TRUE(pages._pageToggleIndicator[0]->isSelected());
    // Page 0 has no dragon, so there is nothing to share yet.
    EXPECT_FALSE(pages._shareButton->gameObject()->activeSelf());

    // Six swipes to the left: page 6, its dot and the share button.
    const engine::Vector2 centre =
        Centre(pages.ListCollection()->transform()->parent()->gameObject()->GetComponent<engine::ScrollRect>());
    for (int i = 0; i < 6; ++i)
    {
        Drag(centre + engine::Vector2{250, 0}, centre - engine::Vector2{250, 0});
        // The time lets the page snap into place before the next swipe, so that six drags move
        // exactly six pages.
        RunFor(1.2);
    }
    EXPECT_EQ(pages.CurrentListItemIndex(), 6);
    EXPECT_TRUE(pages._pageToggleIndicator[6]->isSelected());
    EXPECT_FALSE(pages._pageToggleIndicator[0]->isSelected());
    EXPECT_TRUE(pages._shareButton->gameObject()->activeSelf());
    Tap(pages._shareButton);
    ASSERT_TRUE(RunUntil([&]() { return !sheet->shares.empty(); }, 5)) << Describe();
    // rfind from position 0 returns 0 only if the text begins with this sentence; whatever follows
    // it is left open.
    EXPECT_EQ(sheet->shares.front().text.rfind("I have collected a " + FishNamesClass::Name(5, 1, 6) + " dragon.", 0),
              0u)
        << sheet->shares.front().text;

    // A tap on the last dot glides to the last page.
    Tap(pages._pageToggleIndicator[15], 0);
    ASSERT_TRUE(RunUntil([&]() { return pages.CurrentListItemIndex() == 15; }, 5));
    // It comes to rest on the last page.
    RunFor(1.5);
    const float pageWidth =
        static_cast<const engine::RectTransform*>(pages.ListCollection()->GetItem(0)->transform())->rect().width;
    // Pages lie side by side to the right, so the content moves left by one width a page. One unit
    // of play allows for the end of the glide.
    EXPECT_NEAR(pages.SnapScroll()->ContentX(), -15 * pageWidth, 1.0f);
    EXPECT_TRUE(pages._pageToggleIndicator[15]->isSelected());
    EXPECT_FALSE(pages._shareButton->gameObject()->activeSelf());

    Back();
    EXPECT_EQ(engine::EventSystem::current()->pixelDragThreshold, threshold);
}

TEST_F(CollectionScreens, AwardsShowEveryAchievementAndClearTheNewMarksOnlyAfterTheLastRow)
{
    // Bits 0 and 2 are unlocked on the server from the start; the marks added below are bits 1 and
    // 2.
    StartWithCollection([](standin::PlayerState& ioPlayer) { ioPlayer.achievements = 0b101; });
    const size_t achievements =
        RecordText::Count(RecordText::Child(GameClass::Obj->GameServicesData(), "achievements"));
    ASSERT_EQ(achievements, 6u);
    // A tick's achievements mark two as new and put their panels in the pond.
    Data().AddNewlyUnlockedAchievements(0b110, false);
    InfoPanelControllerClass& panels = *ScreenPondClass::Obj->InfoPanelController();
    RunFor(0.5);
    ScreenMainMenuClass& menu = ToMenu();
    auto& awards = Screen<ScreenAchievementsClass>("Awards");

    // Left early: the marks stay.
    Tap(menu._achievementsButton.get(), 0);
    ASSERT_TRUE(RunUntil([&]() { return awards.ListCoroutineRunning(); }, 3));
    // The panels go as soon as the screen opens, while the marks wait for the complete list.
    EXPECT_TRUE(panels.GetAllInfoPanelsOfType<InfoPanelNewAchievementClass>().empty());
    ASSERT_TRUE(RunUntil([&]() { return awards.NextAddListItemIndex() >= 3; }, 3));
    Back();
    EXPECT_EQ(Data().GetAchievementsRecentlyUnlocked(), 0b110);

    Tap(menu._achievementsButton.get(), 0);
    // Catches the moment when six rows are in but the coroutine has not yet made its closing step.
    ASSERT_TRUE(RunUntil([&]() { return awards.NextAddListItemIndex() == 6 && awards.ListCoroutineRunning(); }, 5));
    // Six rows; the mask goes at the seventh step.
    EXPECT_EQ(Data().GetAchievementsRecentlyUnlocked(), 0b110);
    ASSERT_TRUE(RunUntil([&]() { return !awards.ListCoroutineRunning(); }, 1));
    // The index counts that closing step too, so it ends one above the number of rows.
    EXPECT_EQ(awards.NextAddListItemIndex(), 7);
    EXPECT_EQ(Data().GetAchievementsRecentlyUnlocked(), 0);
    ASSERT_EQ(awards.ListCollection()->Count(), 6);
    const auto row = [&](int i)
    { return static_cast<ListItemAchievementsClass*>(awards.ListCollection()->GetItem(i)); };
    // 0b101 and 0b110 together tick rows 0 to 2, so row 3 is the first without a tick.
    EXPECT_TRUE(row(0)->_tickImage->enabled());
    EXPECT_TRUE(row(1)->_tickImage->enabled());
    EXPECT_FALSE(row(3)->_tickImage->enabled());
    // The row took its dot when it was added, so the dot stays although the mask is now 0.
    EXPECT_TRUE(row(1)->_redDotImage->gameObject()->activeSelf());
    EXPECT_FALSE(row(0)->_redDotImage->gameObject()->activeSelf());
    EXPECT_EQ(row(0)->_nameText->text(), "First Date");
}
