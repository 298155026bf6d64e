// The rewards of a completed collection from a real start-up against the stand-in: a koi from the
// server that completes a rare half shows "Rewards", its Continue the collector's pattern popup when
// the reward's dragon points unlocked one, and that popup's answers lead on; awards announced at the
// start come as info panels; an ascension's rewards give the pond back what its cutscene took.
#include "StartUpFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "pond/CutsceneAscensionClass.h"
#include "pond/FishAnimationClass.h"
#include "popups/DragonImageClass.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "popups/PopupRewardsClass.h"
#include "popups/PopupShareClass.h"
#include "popups/PopupUnlockCollectorsPatternClass.h"
#include "popups/infopanels/InfoPanelNewAchievementClass.h"
#include "screens/ScreenPondClass.h"
#include "screens/ScreenPondHeaderClass.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/RewardsObjectClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/DataRewardClass.h"
#include "state/FishNamesClass.h"
#include "state/GeneticsClass.h"
#include "state/content/AssetBundleManager.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Pattern 0's rare half lacks only base colour 0 with spot colour 4.
constexpr uint32_t kRareHalfButOne = GameDataClass::RARE_HALF_MASK & ~(1u << 4);
// The first collector's pattern unlocks at 100 dragon points; "patternRare00" gives 25.
constexpr int32_t kPointsBefore = 90;
// An index in the same numbering as pattern 0. The reward takes the player from 90 to 115 points,
// past the 100 this pattern needs.
constexpr int32_t kFirstCollectorsPattern = 20;

// Unlike a fixture that launches in SetUp, this one leaves the start to each test, because the
// player on the server has to be edited between StartServer and Launch.
class RewardsPlay : public StartUpGame
{
protected:
    // Taps once the popup's buttons have slid into place.
    void TapOn(const engine::Component* inPart)
    {
        RunFor(1.0);
        // Done after the wait, so that the centre is where the button came to rest and not a point
        // on its way there.
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 at =
            engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
        engine->systems().input.FingerDown(0, at);
        Step();
        engine->systems().input.FingerUp(0);
        Step();
    }
    // Fully there: a popup that is missing, switched off or still fading in does not count, since
    // its buttons are not yet ready for a tap.
    template <class T>
    static bool Showing()
    {
        T* popup = PopupManagerClass::GetPopup<T>();
        return popup && popup->isActiveAndEnabled() && popup->Alpha() > 0.99f;
    }
    // Not the opposite of Showing: a popup in the middle of a fade is neither, and one that was
    // never made is not hidden either. Waiting for this therefore waits for the end of the
    // closing.
    template <class T>
    static bool Hidden()
    {
        T* popup = PopupManagerClass::GetPopup<T>();
        return popup && !popup->isActiveAndEnabled();
    }
    // Also gives the popup while it is hidden, which lets a test call Show on it without a reward
    // before it.
    static PopupUnlockCollectorsPatternClass* Unlock()
    {
        return PopupManagerClass::GetPopup<PopupUnlockCollectorsPatternClass>();
    }
    // The dragon's skin of that pattern, as the server's archive holds it.
    static std::shared_ptr<engine::Sprite> DragonSkin(int32_t inPatternIndex)
    {
        return AssetBundles::AssetBundleManager::LoadAssetVariant<engine::Sprite>(
            "server_qxskins", CutsceneAscensionClass::DragonSkinName(inPatternIndex));
    }
    // For failure messages only, so a missing dragon or a missing image is put into words and not
    // followed. A visible dragon without its pattern reads "shown base no skin".
    static std::string DescribeDragon(const DragonImageClass* inDragon)
    {
        if (!inDragon)
            return "no dragon";
        const engine::Image* base = inDragon->Base();
        const engine::Image* pattern = inDragon->Pattern();
        return std::string(inDragon->isActiveAndEnabled() ? "shown" : "hidden") +
               (base && base->sprite ? " base" : " no base") + (pattern && pattern->sprite ? " skin" : " no skin");
    }
    static ScreenNavigator& Navigator() { return *GameController::Obj->screenNavigator(); }
    // From the bottom of the stack to the top, so the last name is the screen in front and the
    // ones before it are where the back key leads.
    static std::vector<std::string> Stack()
    {
        std::vector<std::string> names;
        for (ScreenPanelBaseClass* screen : ScreenNavigator::Stack())
            names.push_back(screen->gameObject()->name());
        return names;
    }
    // A started pond whose player is one koi short of pattern 0's rare half.
    bool StartNearlyComplete()
    {
        StartServer();
        // The edit comes before the launch because the client takes its player from the server at
        // the start.
        server->EditPlayer(device->deviceId,
                           [](standin::PlayerState& ioPlayer)
                           {
                               // Bit 4 stands for base colour 0 with spot colour 4. It is the only
                               // one of the half left clear, so that one koi completes it.
                               ioPlayer.collection[0] = kRareHalfButOne;
                               ioPlayer.dragonPoints = kPointsBefore;
                               // Leaves room for the koi that the test has the server add.
                               ioPlayer.fishSlots = 3;
                           });
        Launch();
        // The second wait only runs when the start worked. The result is returned and not asserted
        // here, because a fatal assertion needs a function without a return value.
        return RunToStarted() && RunUntil([]() { return GameClass::Obj->InternetReachable(); }, 60);
    }
};
}  // namespace

TEST_F(RewardsPlay, ARareHalfCompletedShowsRewardsThenTheCollectorsPatternWhoseYesOpensItsShop)
{
    ASSERT_TRUE(StartNearlyComplete()) << Describe();
    // A copy of the player's own koi keeps the remaining values valid; only the id and the three
    // values that decide the collection entry are changed.
    standin::Koi koi = server->Player(device->deviceId)->fish.front();
    koi.fid = 50;
    koi.pattern = 0;
    koi.base = 0;
    koi.spot = 4;
    server->QueueTickKeys({{"BOUGHT_FISH", "SLOTS|" + koi.FullText()}});
    Tick("");
    ASSERT_TRUE(RunUntil([]() { return Showing<PopupRewardsClass>(); }, 30)) << Describe();
    auto* rewards = PopupManagerClass::GetPopup<PopupRewardsClass>();
    // The reward is tested before its type is read; without one the next line would follow a null
    // pointer.
    ASSERT_TRUE(rewards->Reward());
    EXPECT_EQ(rewards->Reward()->Type, "patternRare00");
    const std::string name = FishNamesClass::PatternName(0);
    EXPECT_EQ(rewards->_subtitle->text(), "The '" + name + "' collection is now complete.");
    // 90 and the reward's 25 make 115. The points are already added while the popup shows, before
    // Continue is tapped.
    EXPECT_EQ(Data().DragonPoints(), kPointsBefore + 25);
    // The reward's icons with their amounts.
    for (const auto& [icon, amount] : {std::pair{rewards->_rewardsPanel->_rewardDragon.get(), "+25"},
                                       std::pair{rewards->_rewardsPanel->_rewardPearl.get(), "+15"}})
    {
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->gameObject()->activeInHierarchy()) << amount;
        EXPECT_EQ(icon->GetComponentInChildren<engine::Text>(true)->text(), amount);
    }

    // The pattern waits in this list until Continue is tapped; its being filled is what makes the
    // pattern's popup come next.
    EXPECT_EQ(Data().CollectorsPatternIndexRecentlyUnlocked, std::vector<int32_t>{kFirstCollectorsPattern});
    TapOn(rewards->_continueButton);
    ASSERT_TRUE(RunUntil([]() { return Showing<PopupUnlockCollectorsPatternClass>(); }, 5)) << Describe();
    EXPECT_EQ(Unlock()->_fishNameLabel->text(), FishNamesClass::PatternName(kFirstCollectorsPattern));
    EXPECT_EQ(Unlock()->_subtitle->text(), "You have unlocked a Collector's Koi pattern.");
    EXPECT_TRUE(Unlock()->_fish->gameObject()->activeSelf());
    // Showing the popup uses the list up, so the same unlock is not announced a second time.
    EXPECT_TRUE(Data().CollectorsPatternIndexRecentlyUnlocked.empty());
    // The first popup may still be fading out when the second is fully in, so its end is waited
    // for separately.
    EXPECT_TRUE(RunUntil([]() { return Hidden<PopupRewardsClass>(); }, 2));

    TapOn(Unlock()->_yesButton);
    // The popup's closing and the change of screen run side by side, and the stack is only settled
    // when both are done.
    ASSERT_TRUE(
        RunUntil([]() { return Hidden<PopupUnlockCollectorsPatternClass>() && !Navigator().IsInTransition(); }, 3))
        << Describe();
    // The shop lies beneath the pattern chooser, so going back from there passes through the shop
    // and then the menu.
    EXPECT_EQ(Stack(),
              (std::vector<std::string>{"Screen_MainMenu", "Screen_Shop", "Screen_ShopChooseCollectorsPattern"}));
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

// No leads on from an ascension or a dragon collection only; two patterns at once show the last.
TEST_F(RewardsPlay, TheCollectorsPatternsNoGoesToTheKoiListOnlyAfterADragon)
{
    // One start serves all the cases below, since each of them sets up its own reward and screen
    // stack.
    ASSERT_TRUE(StartNearlyComplete()) << Describe();
    struct Case
    {
        const char* rewardType;
        std::vector<std::string> stack;
    };
    const Case cases[] = {
        {"patternRare00", {"Screen_Pond"}},
        {"", {"Screen_Pond"}},
        {"ascension", {"Screen_MainMenu", "Screen_FishList"}},
        {"dragonCommon03", {"Screen_MainMenu", "Screen_FishList"}},
    };
    for (const Case& c : cases)
    {
        // The case before may have ended on the koi list, so each begins again with the pond alone
        // on the stack.
        Navigator().ResetStackToScreen("Pond");
        ASSERT_TRUE(RunUntil([]() { return !Navigator().IsInTransition(); }, 3));
        auto reward = std::make_shared<DataRewardClass>();
        reward->Type = c.rewardType;
        // The popup learns from the context what led to it, so the reward must be in place before
        // Show, as No decides by its type.
        Data().Context = reward;
        Data().CollectorsPatternIndexRecentlyUnlocked = {kFirstCollectorsPattern, kFirstCollectorsPattern + 1};
        Unlock()->Show(0.0f);
        // Of 20 and 21 the popup takes 21, and it has done so by the time Show returns. The list
        // is emptied as a whole, so 20 does not follow in a popup of its own.
        EXPECT_EQ(Unlock()->PatternIndex(), kFirstCollectorsPattern + 1) << c.rewardType;
        EXPECT_TRUE(Data().CollectorsPatternIndexRecentlyUnlocked.empty()) << c.rewardType;
        ASSERT_TRUE(RunUntil([]() { return Showing<PopupUnlockCollectorsPatternClass>(); }, 3)) << c.rewardType;

        // Both outcomes use the same tap: either the pond stays where it was, or the menu and the
        // koi list replace it.
        TapOn(Unlock()->_noButton);
        ASSERT_TRUE(
            RunUntil([]() { return Hidden<PopupUnlockCollectorsPatternClass>() && !Navigator().IsInTransition(); }, 3))
            << c.rewardType;
        EXPECT_EQ(Stack(), c.stack) << c.rewardType;
    }
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

// The awards that the start data announces come as panels once the pond screen has its info button.
TEST_F(RewardsPlay, AwardsAnnouncedByTheStartDataComeAsPanelsOverThePond)
{
    StartServer();
    // Each bit is one achievement: 0b101 sets bits 0 and 2, so two panels are expected, with
    // achievement 1 left out between them.
    server->EditPlayer(device->deviceId,
                       [](standin::PlayerState& ioPlayer) { ioPlayer.achievementsJustUnlocked = 0b101; });
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    InfoPanelControllerClass* panels = ScreenPondClass::Panels();
    ASSERT_NE(panels, nullptr);
    ASSERT_TRUE(
        RunUntil([&]() { return panels->GetAllInfoPanelsOfType<InfoPanelNewAchievementClass>().size() == 2; }, 5))
        << Describe();
    std::vector<int32_t> shown;
    for (const InfoPanelNewAchievementClass* panel : panels->GetAllInfoPanelsOfType<InfoPanelNewAchievementClass>())
        shown.push_back(panel->AchievementIndex());
    // The comparison is of whole lists, so the order counts as well: the lower index comes first.
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(Data().GetAchievementProgress(0), 1.0f);
    // The bit that was not set must leave its achievement untouched, which shows that the mask is
    // read bit by bit.
    EXPECT_EQ(Data().GetAchievementProgress(1), 0.0f);
    EXPECT_EQ(Data().GetAchievementProgress(2), 1.0f);
}

// After an ascension's share, "Rewards" shows; its Continue gives the pond back its header, panels and gem
// button and opens the koi list.
TEST_F(RewardsPlay, AnAscensionsRewardsCloseIntoTheKoiListWithThePondRestored)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(2.0);
    // As the last portal's opening leaves the pond: the header slid away with the panels, no gem button.
    ScreenPondHeaderClass* header = ScreenPondClass::Obj->header();
    // These two calls take away what the rewards must later bring back; without them the checks at
    // the end would hold even if nothing was restored.
    header->Hide(true);
    PondClass::Obj->GemCraftingButtonController()->GameplayVisible(false);
    PondClass::Obj->StartAscension();
    // The cutscene plays out before the share popup appears, hence the longer limit.
    ASSERT_TRUE(RunUntil([]() { return Showing<PopupShareClass>(); }, 20)) << Describe();
    TapOn(PopupManagerClass::GetPopup<PopupShareClass>()->_continueButton);
    ASSERT_TRUE(RunUntil([]() { return Showing<PopupRewardsClass>(); }, 5)) << Describe();
    auto* rewards = PopupManagerClass::GetPopup<PopupRewardsClass>();
    ASSERT_TRUE(rewards->Reward());
    EXPECT_EQ(rewards->Reward()->Type, "ascension");
    // Text is looked for in the icon's children, as the amount is a part of the icon and not of
    // the panel.
    EXPECT_EQ(rewards->_rewardsPanel->_rewardDragon->GetComponentInChildren<engine::Text>(true)->text(), "+50");

    TapOn(rewards->_continueButton);
    // Waits for the popup and the screen change together, so the pond's parts are read in their
    // final state.
    ASSERT_TRUE(RunUntil([]() { return Hidden<PopupRewardsClass>() && !Navigator().IsInTransition(); }, 3))
        << Describe();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Screen_MainMenu", "Screen_FishList"}));
    // The header slides back, so its height is compared with half a unit of slack.
    EXPECT_NEAR(header->y(), header->ShownHeight(), 0.5f) << "the header is back";
    EXPECT_TRUE(ScreenPondClass::Panels()->InfoPanelHolder()->activeSelf());
    EXPECT_TRUE(PondClass::Obj->GemCraftingButtonController()->ButtonImageShown());
    EXPECT_FALSE(PondClass::Obj->IsAscending());
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

// The dragon an ascension makes is the koi's, as interface pictures: in the cutscene over the pond screen,
// in "Rewards", and in "DragonCollectionRewards" when it completes a dragon collection.
TEST_F(RewardsPlay, AnAscensionsDragonCarriesTheKoisSkinAndColoursThroughCutsceneAndRewards)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(2.0);
    // Holding the koi itself keeps its pattern and colours readable to the end of the test,
    // whatever the ascension puts in the pond.
    const std::shared_ptr<GeneticsClass> koi = Data().CurrentPondFish();
    ASSERT_TRUE(koi);
    const int32_t pattern = koi->SkinPatternIndex();
    const std::shared_ptr<engine::Sprite> skin = DragonSkin(pattern);
    ASSERT_TRUE(skin) << CutsceneAscensionClass::DragonSkinName(pattern);
    const bool rare = GeneticsClass::IsRareColour(koi->ColourSpotIndex());
    // Each pattern has two dragon collections, the common one at twice its index and the rare one
    // right after it: pattern 3 has 6 and 7. The entry is set by hand so that
    // "DragonCollectionRewards" follows "Rewards".
    Data().DragonCollectionsRecentlyCompleted = {pattern * 2 + (rare ? 1 : 0)};
    PondClass::Obj->StartAscension();
    // Taken right after the start, while the cutscene is the active one; its picture is examined
    // once the share popup is up.
    auto* cutscene = dynamic_cast<CutsceneAscensionClass*>(PondClass::Obj->ActiveCutscene());
    ASSERT_NE(cutscene, nullptr);
    ASSERT_TRUE(RunUntil([]() { return Showing<PopupShareClass>(); }, 20)) << Describe();

    DragonImageClass* drawn = cutscene->_dragonImageClass.get();
    ASSERT_NE(drawn, nullptr) << "the cutscene's picture is a dragon image";
    EXPECT_EQ(drawn->gameObject(), cutscene->_dragonImageObj.get());
    EXPECT_TRUE(drawn->transform()->isRect()) << "drawn as interface images";
    // The dragon hangs directly under the pond screen, so it is laid out with the interface and
    // not with the pond's own objects.
    EXPECT_EQ(drawn->transform()->parent(), ScreenPondClass::Obj->transform());
    EXPECT_TRUE(drawn->isActiveAndEnabled());
    EXPECT_FLOAT_EQ(drawn->alpha(), 1.0f) << "faded in";
    // The cutscene's two image members must be the dragon's own images and not further copies, or
    // colouring one would leave the visible one unchanged.
    EXPECT_EQ(cutscene->_dragonSkin.get(), drawn->Pattern());
    EXPECT_EQ(cutscene->_dragonSkinMask.get(), drawn->Base());
    EXPECT_EQ(drawn->Pattern()->sprite, skin);
    // The spot colour goes to the pattern and the base colour to the body beneath it; swapped, the
    // dragon would not match its koi.
    EXPECT_EQ(drawn->Pattern()->color, koi->ColourSpot());
    EXPECT_EQ(drawn->Base()->color, koi->ColourBase());
    EXPECT_TRUE(drawn->Base()->sprite) << DescribeDragon(drawn);
    EXPECT_EQ(cutscene->DragonTexture(), skin);

    TapOn(PopupManagerClass::GetPopup<PopupShareClass>()->_continueButton);
    ASSERT_TRUE(RunUntil([]() { return Showing<PopupRewardsClass>(); }, 5)) << Describe();
    auto* rewards = PopupManagerClass::GetPopup<PopupRewardsClass>();
    // The reward carries the sprite from the cutscene to the popup, which is how "Rewards" can
    // draw a dragon it did not make.
    ASSERT_EQ(rewards->Reward()->DragonTexture, skin);
    const DragonImageClass* shown = rewards->_dragon;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isActiveAndEnabled()) << DescribeDragon(shown);
    EXPECT_EQ(shown->Pattern()->sprite, skin);
    EXPECT_EQ(shown->Pattern()->color, koi->ColourSpot());
    EXPECT_EQ(shown->Base()->color, koi->ColourBase());
    EXPECT_TRUE(shown->Base()->sprite) << DescribeDragon(shown);
    // The popup has a place for a koi and one for a dragon; only the dragon may show after an
    // ascension.
    EXPECT_FALSE(rewards->_fish->gameObject()->activeSelf());

    TapOn(rewards->_continueButton);
    ASSERT_TRUE(RunUntil([]() { return Showing<PopupDragonCollectionRewardsClass>(); }, 3)) << Describe();
    const DragonImageClass* collected = PopupManagerClass::GetPopup<PopupDragonCollectionRewardsClass>()->_dragon;
    ASSERT_NE(collected, nullptr);
    EXPECT_TRUE(collected->isActiveAndEnabled()) << DescribeDragon(collected);
    EXPECT_EQ(collected->Pattern()->sprite, skin);
    // This popup stands for the whole collection, so its colours are fixed ones and not the koi's:
    // spot 7 on base 3 for a rare collection, spot 3 on base 0 for a common one.
    EXPECT_EQ(collected->Pattern()->color, GeneticsClass::SPOT_COLOURS[rare ? 7 : 3]);
    EXPECT_EQ(collected->Base()->color, GeneticsClass::BASE_COLOURS[rare ? 3 : 0]);
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}
