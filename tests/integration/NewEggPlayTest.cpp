// The new egg from a real start-up against the stand-in: a mating's egg shows the popup, the wheel goes
// once it has faded in, and the egg is kept, hatched or released through its buttons.
#include "StartUpFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "pond/EggClass.h"
#include "pond/FishAnimationClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PlayerFishClass.h"
#include "popups/PopupNewEggClass.h"
#include "popups/PossibleOffspringsDiagramClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/TextRiser.h"
#include "state/EggDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"

#include <ctime>

namespace
{
class NewEggPlay : public StartUpGame
{
protected:
    static PopupNewEggClass* Popup() { return PopupManagerClass::GetPopup<PopupNewEggClass>(); }
    static bool Showing() { return Popup() && Popup()->isActiveAndEnabled(); }
    std::size_t EggCount() const { return Data().EggList() ? Data().EggList()->size() : 0; }
    static size_t EggViews()
    {
        size_t n = 0;
        for (EggClass* egg : engine::FindObjectsOfType<EggClass>())
            n += egg->Mode() == EggClass::EggMode::INCUBATING && egg->gameObject()->activeInHierarchy() &&
                 egg != Popup()->_egg;
        return n;
    }
    // The server's player holds inCount eggs of its koi, laid now.
    void GiveEggs(int inCount)
    {
        const auto now = static_cast<int64_t>(std::time(nullptr));
        server->EditPlayer(device->deviceId,
                           [&](standin::PlayerState& ioPlayer)
                           {
                               const std::string koi = ioPlayer.fish.front().FullText();
                               ioPlayer.eggs.clear();
                               for (int i = 0; i < inCount; ++i)
                                   ioPlayer.eggs.push_back({100 + i, koi, koi, now});
                               ioPlayer.nextEgid = 200;
                           });
    }
    // A started pond whose koi mates with the partner the server offers: the wooing is skipped, the
    // koi's MATE goes through the server client and its reply's egg reaches the pond.
    bool MateToNewEgg()
    {
        StartServer();
        return MateAgain();
    }
    bool MateAgain()
    {
        Launch();
        if (!RunToStarted())
            return false;
        if (!RunUntil([]() { return PondClass::Obj->FishPartner() != nullptr && GameClass::Obj->InternetReachable(); },
                      120))
            return false;
        // What the wooing does once its meter is full.
        GeneticsClass* koi = PondClass::Obj->Fish()->Genetics();
        koi->Session()->AddAction("MATE|" + std::to_string(koi->Fid()));
        koi->Session()->deliveryType(PondSessionClass::DeliveryType::Guaranteed);
        GameClass::Obj->CommunicationsTickHandler();
        PondClass::Obj->MateWithMe(PondClass::Obj->FishPartner());
        return RunUntil([]() { return Showing(); }, 60);
    }
};
}  // namespace

TEST_F(NewEggPlay, MatingsEggShowsThePopupThatDropsTheWheelAndAddsTheEgg)
{
    StartServer();
    GiveEggs(6);
    ASSERT_TRUE(MateAgain()) << Describe();
    PopupNewEggClass* popup = Popup();
    EXPECT_EQ(popup->EggData(), Data().NewEgg());
    // The wheel stays until the popup has faded in, then the diagram shows both parents.
    EXPECT_NE(PondClass::Obj->MatingWheel(), nullptr);
    ASSERT_TRUE(RunUntil([]() { return PondClass::Obj->MatingWheel() == nullptr; }, 2)) << Describe();
    RunFor(1.5);
    EXPECT_FALSE(popup->_offspringsDiagram->Permutations().empty());
    EXPECT_TRUE(popup->_offspringsDiagram->ParentFish()[1]->gameObject()->activeSelf());
    EXPECT_EQ(EggViews(), 1u);
    // A refresh while the egg waits makes no second egg view.
    PondClass::Obj->Refresh();
    RunFor(0.5);
    EXPECT_EQ(EggViews(), 1u);
    EXPECT_TRUE(Showing());

    // The seventh egg goes into the list with a riser after the fade.
    TextRiser::ClearDisplayed();
    TapOn(popup->_addToEggListButton);
    RunFor(1);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(EggCount(), 7u);
    EXPECT_EQ(Data().NewEgg(), nullptr);
    EXPECT_EQ(PondClass::Obj->Egg(), nullptr);
    ASSERT_FALSE(TextRiser::Displayed().empty());
    EXPECT_EQ(TextRiser::Displayed().back(), "Your egg has been added to the egg list.");
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

TEST_F(NewEggPlay, TheEighthEggAsksToGoToTheListAndANinthIsRefused)
{
    StartServer();
    GiveEggs(7);
    ASSERT_TRUE(MateAgain()) << Describe();
    RunFor(1);
    const std::shared_ptr<EggDataClass> egg = Data().NewEgg();
    // A full list refuses the egg and the popup stays.
    Data().AddEggToList(
        std::make_shared<EggDataClass>(999, egg->SVR_triggerFishData(), egg->SVR_partnerData(), egg->Created()));
    TapOn(Popup()->_addToEggListButton);
    RunFor(0.5);
    AlertClass* refused = OpenAlert("You have no more slots in the egg list");
    ASSERT_NE(refused, nullptr) << EggCount() << " eggs; " << Describe();
    refused->ButtonClicked(0);
    RunFor(0.5);
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Data().NewEgg(), egg);

    // With room for one, the egg fills the list and the player is asked to go there.
    Data().EggList()->pop_back();
    TapOn(Popup()->_addToEggListButton);
    RunFor(0.5);
    EXPECT_EQ(EggCount(), 8u);
    AlertClass* full = OpenAlert("Your egg has been added to the egg list. Your egg list is now full.");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->Title(), "STOP");
    full->ButtonClicked(0);  // No
    RunFor(1);
    EXPECT_FALSE(Showing());
}

TEST_F(NewEggPlay, HatchNowBuysTheHatchGuaranteedAndTheKoiHatches)
{
    ASSERT_TRUE(MateToNewEgg()) << Describe();
    RunFor(1);
    const int32_t egid = Data().NewEgg()->Egid();
    const size_t koi = Data().FishList()->size();
    Data().FishSlotCount(static_cast<int32_t>(koi) + 1);
    const size_t from = server->Requests().size();
    TapOn(Popup()->_hatchNowButton);
    RunFor(0.5);
    AlertClass* ask = OpenAlert("Confirmation");
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->Message().rfind("Hatch now for ", 0), 0u) << ask->Message();
    ask->ButtonClicked(1);  // Yes
    ASSERT_TRUE(RunUntil([&]() { return Data().FishList()->size() > koi; }, 60)) << Describe();
    bool sent = false;
    for (const auto& r : RequestsFor("CommunicationsTick", from))
        sent |= r.fields.size() > 0 &&
                std::any_of(r.fields.begin(), r.fields.end(),
                            [&](const auto& f)
                            { return f.second.find("HCH|" + std::to_string(egid)) != std::string::npos; });
    EXPECT_TRUE(sent) << "the hatch was bought";
    RunFor(0.5);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Data().NewEgg(), nullptr);
}

TEST_F(NewEggPlay, ReleaseAsksThenNukesTheEggWithARiserAfterTheFade)
{
    ASSERT_TRUE(MateToNewEgg()) << Describe();
    RunFor(1);
    const int32_t egid = Data().NewEgg()->Egid();
    TextRiser::ClearDisplayed();
    TapOn(Popup()->_releaseEggButton);
    RunFor(0.5);
    AlertClass* ask = OpenAlert("This egg will be permanently removed.");
    ASSERT_NE(ask, nullptr);
    ask->ButtonClicked(1);  // Yes
    Step();
    EXPECT_TRUE(TextRiser::Displayed().empty()) << "the riser waits for the fade";
    const auto& actions = Data().CurrentSession()->Actions();
    EXPECT_NE(std::find(actions.begin(), actions.end(), "NUKE_EGG|" + std::to_string(egid)), actions.end());
    RunFor(1);
    EXPECT_FALSE(Showing());
    ASSERT_FALSE(TextRiser::Displayed().empty());
    EXPECT_EQ(TextRiser::Displayed().back(), "Your egg has been released.");
    EXPECT_EQ(Data().NewEgg(), nullptr);
}
