// The egg list and the egg details from a real start-up against the stand-in, reached from the main menu
// and the pond's egg-ready panel, driven by taps and the back key on the manual clock.

#include "PlayScreensSupport.h"
#include "engine/ui/Text.h"
#include "foundation/Common.h"
#include "pond/PondClass.h"
#include "popups/infopanels/InfoPanelEggReadyClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemEggsClass.h"
#include "screens/ScreenEggDetailsClass.h"
#include "screens/ScreenEggsClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/EggDataClass.h"

using lib::utils::Common;

namespace
{
class EggScreens : public PlayScreens
{
protected:
    // inCount eggs of the player's koi, egids from 100; those before inReady laid long ago.
    void GiveEggs(int inCount, int inReady, int inFishSlots)
    {
        const auto now = static_cast<int64_t>(std::time(nullptr));
        server->EditPlayer(device->deviceId,
                           [&](standin::PlayerState& ioPlayer)
                           {
                               const std::string koi = ioPlayer.fish.front().FullText();
                               ioPlayer.eggs.clear();
                               for (int i = 0; i < inCount; ++i)
                                   ioPlayer.eggs.push_back({100 + i, koi, koi, i < inReady ? 1000 : now});
                               ioPlayer.nextEgid = 200;
                               ioPlayer.fishSlots = inFishSlots;
                               ioPlayer.pearls = 500;
                           });
    }
    // Starts twice: the first start tells how long the eggs incubate, the second has the first egg ready
    // inSeconds after its start.
    void LaunchWithFirstEggReadyIn(int inSeconds)
    {
        Launch();
        ASSERT_TRUE(RunToStarted()) << Describe();
        const int incubation = Data().EggList()->front()->IncubationSeconds();
        const std::int64_t now = GameClass::Obj->ServerTimeNow();
        server->EditPlayer(device->deviceId, [&](standin::PlayerState& ioPlayer)
                           { ioPlayer.eggs.front().created = now - incubation + inSeconds; });
        Launch();
        ASSERT_TRUE(RunToStarted()) << Describe();
    }
    ScreenEggsClass& List() const { return Screen<ScreenEggsClass>("EggList"); }
    ScreenEggDetailsClass& Details() const { return Screen<ScreenEggDetailsClass>("EggDetails"); }
    ListItemEggsClass& Row(int inIndex) const
    {
        return *static_cast<ListItemEggsClass*>(List().ListCollection()->GetItem(inIndex));
    }
    void OpenList(ScreenMainMenuClass& inMenu)
    {
        Tap(inMenu._eggsButton.get());
        ASSERT_TRUE(RunUntil([&]() { return Shows("EggList") && !List().ListCoroutineRunning(); }, 5)) << Describe();
    }
    void OpenDetails(int inRow)
    {
        Tap(&Row(inRow));
        ASSERT_TRUE(RunUntil([&]() { return Shows("EggDetails"); }, 3)) << Describe();
    }
    static bool Visible(const engine::Component* inPart) { return inPart->gameObject()->activeInHierarchy(); }
};
}  // namespace

TEST_F(EggScreens, ListCountsTheEggsAndADetailCountsDownWithTheServerClockThenHatches)
{
    StartServer();
    GiveEggs(7, 0, 5);
    LaunchWithFirstEggReadyIn(30);

    OpenList(ToMenu());
    EXPECT_EQ(List()._slotCounter->text(), "7/8");
    EXPECT_FALSE(List()._slotFullWarning->gameObject()->activeSelf());
    ASSERT_EQ(List().ListCollection()->Count(), 8);
    EXPECT_EQ(Row(0).EggData()->Egid(), 100);
    EXPECT_TRUE(Row(0)._slotDataCountdown->activeSelf());
    EXPECT_EQ(Row(0)._slotDataCountdownText->text().rfind("Hatch in ", 0), 0u);
    EXPECT_EQ(Row(7).EggData(), nullptr);
    EXPECT_TRUE(Row(7)._slotEmpty->activeSelf());
    EXPECT_FALSE(Row(7)._slotData->activeSelf());
    EXPECT_EQ(Row(7)._emptyText->text(), "Empty");
    EXPECT_EQ(Row(7)._leftBracketText->text(), "[8.");

    OpenDetails(0);
    ScreenEggDetailsClass& details = Details();
    ASSERT_EQ(details.EggData()->Egid(), 100);
    EXPECT_EQ(details._statusLabel->text(), "This egg will hatch in");
    EXPECT_TRUE(Visible(details._buyHatchNowButton));
    EXPECT_FALSE(Visible(details._hatchReadyKoiButton));
    const auto remaining = [&]() { return details.EggData()->ClientSecondsRemainingUntilHatch(); };
    EXPECT_EQ(details._hatchCountdownLabel->text(), Common::DelayToFullString(remaining() + 1));
    EXPECT_EQ(details._buyHatchNowText->text(),
              "Hatch now for " + std::to_string(details.EggData()->HatchNowCost()) + " ");
    // In its last second the countdown reads 1, then the egg is ready.
    ASSERT_TRUE(RunUntil([&]() { return remaining() == 0; }, 40));
    EXPECT_EQ(details._hatchCountdownLabel->text(), Common::DelayToFullString(1));
    EXPECT_FALSE(details.IsEggReady());
    ASSERT_TRUE(RunUntil([&]() { return details.IsEggReady(); }, 2));
    EXPECT_EQ(details._statusLabel->text(), "This egg is ready to hatch");
    EXPECT_FALSE(Visible(details._buyHatchNowButton));
    EXPECT_FALSE(Visible(details._hatchCountdownLabel));
    EXPECT_TRUE(Visible(details._hatchReadyKoiButton));
    EXPECT_EQ(details._hatchReadyKoiText->text(), "Hatch Koi");

    // The ready egg hatches: the guaranteed HATCH goes at once and the pond hatches the koi.
    const size_t koi = Data().FishList()->size();
    Tap(details._hatchReadyKoiButton);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Pond"}));
    EXPECT_EQ(Data().GetEgg(100), nullptr);
    ASSERT_TRUE(RunUntil([&]() { return ServerApplied("HATCH|100"); }, 10)) << Describe();
    ASSERT_TRUE(RunUntil([&]() { return Data().FishList()->size() == koi + 1; }, 40)) << Describe();
}

TEST_F(EggScreens, FullListReadyEggWithFullSlotsIsOfferedASlotAndAReleaseTakesItsPanel)
{
    StartServer();
    GiveEggs(8, 0, 1);
    LaunchWithFirstEggReadyIn(5);
    // The egg that gets ready puts its panel in the pond; its tap opens the egg.
    InfoPanelControllerClass& panels = *ScreenPondClass::Obj->InfoPanelController();
    ASSERT_TRUE(RunUntil([&]() { return panels.GetFirstInfoPanelOfType<InfoPanelEggReadyClass>() != nullptr; }, 20));
    InfoPanelEggReadyClass* panel = panels.GetFirstInfoPanelOfType<InfoPanelEggReadyClass>();
    EXPECT_EQ(panel->ReadyEggId(), 100);
    panel->TriggerInfoPanel();
    ASSERT_TRUE(RunUntil([&]() { return Shows("EggDetails"); }, 3)) << Describe();
    ScreenEggDetailsClass& details = Details();
    EXPECT_TRUE(details.IsEggReady());
    // Opening the egg has taken its panel.
    EXPECT_EQ(panels.GetFirstInfoPanelOfType<InfoPanelEggReadyClass>(), nullptr);

    // All slots taken: the hatch offers a slot instead.
    Tap(details._hatchReadyKoiButton);
    EXPECT_EQ(Answer(0), "You have no more free slots in the koi list. Would you like to unlock one?");
    EXPECT_NE(Data().GetEgg(100), nullptr);
    EXPECT_TRUE(Shows("EggDetails"));
    Back();

    // The list from the menu: eight eggs and FULL.
    Back();
    RunFor(1);
    OpenList(Screen<ScreenMainMenuClass>("MainMenu"));
    EXPECT_EQ(List()._slotCounter->text(), "8/8");
    EXPECT_TRUE(List()._slotFullWarning->gameObject()->activeSelf());
    EXPECT_EQ(List()._slotFullWarning->text(), "FULL");
    EXPECT_TRUE(Row(0)._slotDataReady->activeSelf());
    EXPECT_FALSE(Row(0)._slotDataProgress->activeSelf());
    EXPECT_FALSE(Row(1)._slotDataReady->activeSelf());

    // A release, after a warning: the egg goes for good and the list shows again.
    OpenDetails(1);
    Tap(Details()._releaseEggButton);
    EXPECT_EQ(Answer(1), "This egg will be permanently removed. Do you want to release egg?");
    RunFor(1);
    EXPECT_EQ(Data().GetEgg(101), nullptr);
    EXPECT_TRUE(Shows("EggList"));
    ASSERT_TRUE(RunUntil([&]() { return !List().ListCoroutineRunning(); }, 3));
    EXPECT_EQ(List()._slotCounter->text(), "7/8");
    Tick("");
    ASSERT_TRUE(RunUntil([&]() { return ServerApplied("NUKE_EGG|101"); }, 10)) << Describe();
    EXPECT_EQ(server->Player(device->deviceId)->eggs.size(), 7u);
}

TEST_F(EggScreens, HatchNowIsRefusedWhileAPartnerWoosThenBoughtAndHatchedByThePond)
{
    StartServer();
    GiveEggs(2, 0, 5);
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    ASSERT_TRUE(RunUntil([]() { return PondClass::Obj->FishPartner() != nullptr; }, 120)) << Describe();
    OpenList(ToMenu());
    OpenDetails(0);
    const int32_t pearls = Data().PremiumCurrency();
    Tap(Details()._buyHatchNowButton);
    const int32_t price = Details().EggData()->HatchNowCost();
    EXPECT_EQ(Answer(1), "Hatch now for " + std::to_string(price) + " pearls");
    EXPECT_EQ(Answer(0), "Cannot hatch while a potential mate is in the pond.");
    EXPECT_EQ(Data().PremiumCurrency(), pearls);

    // Without the partner the purchase goes through: pearls taken, the guaranteed HCH, the pond hatches.
    PondClass::Obj->RemovePartnerFish();
    RunFor(0.5);
    const size_t koi = Data().FishList()->size();
    Tap(Details()._buyHatchNowButton);
    Answer(1);
    EXPECT_EQ(Data().PremiumCurrency(), pearls - price);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Pond"}));
    ASSERT_TRUE(RunUntil([&]() { return ServerApplied("BUY|HCH|100|" + std::to_string(price)); }, 10)) << Describe();
    ASSERT_TRUE(RunUntil([&]() { return Data().FishList()->size() == koi + 1; }, 40)) << Describe();
    EXPECT_EQ(server->Player(device->deviceId)->pearls, 500 - price);
}
