// The pond screen's overlay from a real start-up against the stand-in: the prey hint follows the koi's
// recipe, the gem button opens the crafting popup whose rows turn prey into gems and the portal, and the
// header's counters show the pearls, the dragon points and the connection to the server.
#include "StartUpFixture.h"
#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "pond/PlayerFishClass.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "popups/HeaderDragonPointsClass.h"
#include "popups/HeaderPremiumCurrencyClass.h"
#include "popups/HeaderPreyHintClass.h"
#include "popups/HeaderWifiIconClass.h"
#include "popups/PopupLevelUnlockClass.h"
#include "popups/infopanels/InfoPanelBoostAgilityAgainClass.h"
#include "popups/infopanels/InfoPanelEggReadyClass.h"
#include "popups/infopanels/InfoPanelExpandPondClass.h"
#include "popups/infopanels/InfoPanelLevelUpClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/PulsingButtonClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"

#include <algorithm>
#include <cmath>

namespace
{
// The first level's recipe: 5 of prey 1 make gem 1, 5 of prey 3 make gem 2, both gems make the portal.
constexpr int32_t kFirstPrey = 1;
constexpr int32_t kSecondPrey = 3;

// Each test starts from a running pond with the two widgets already looked up. The helpers act as
// the player does or boil the screen down to short strings, so that a test can compare a whole
// state at once.
class PondOverlay : public StartUpGame
{
protected:
    void SetUp() override
    {
        // The counter's shared state is static and outlives a game, so it is cleared before the
        // launch and again in TearDown; otherwise one test's connection state could show in the
        // next one's header.
        HeaderPremiumCurrencyClass::ResetShared();
        StartServer();
        Launch();
        // A failed assertion in SetUp keeps the test's body from running, so the tests can rely on
        // a started game and on both pointers below.
        ASSERT_TRUE(RunToStarted()) << Describe();
        // The header is in and the hint chosen 3 s after the koi entered.
        RunFor(3.5);
        button = PondClass::Obj->GemCraftingButtonController();
        hint = ScreenPondClass::Obj->header()->PreyHintWidget();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(hint, nullptr);
    }
    void TearDown() override { HeaderPremiumCurrencyClass::ResetShared(); }

    // Looked up anew on each call, so it is the progress of the koi in the pond at that moment.
    // Nothing on the way is checked for null: a koi must be in the pond.
    GemProgressDataClass& Gems() const { return *PondClass::Obj->Fish()->Genetics()->Gems(); }
    // The koi eats a prey of that kind, as the pond counts it.
    void Eat(int32_t inPrey, int inTimes = 1)
    {
        // A frame runs after each prey, so the hint and the button see the count grow one at a
        // time and not in a single jump.
        for (int i = 0; i < inTimes; ++i)
        {
            Data().CurrentSession()->Eat(inPrey);
            Step();
        }
    }
    // What the header shows, as one string: "name" for the game's name, "nothing" when that is
    // hidden too, or the hinted prey's id and its label. Prey 1 with none of 5 eaten gives
    // "1:0/5".
    std::string HintText() const
    {
        if (!hint->PreyHintVisible())
            return hint->_gameNameLabel->gameObject()->activeSelf() ? "name" : "nothing";
        return std::to_string(hint->LastHintedPreyId()) + ":" + hint->_preyLabel->text();
    }
    void TapOn(const engine::Component* inPart)
    {
        // The layout is brought up to date first, because the centre is read from the part's
        // rectangle and a stale one would put the finger elsewhere.
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 at =
            engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
        engine->systems().input.FingerDown(0, at);
        // Down and up fall in different frames so that the input system sees a press and then a
        // release. No time runs after that: callers wait for whatever the tap sets going.
        Step();
        engine->systems().input.FingerUp(0);
        Step();
    }
    // Can be null, so the test checks it before use.
    static PopupLevelUnlockClass* Popup() { return PopupManagerClass::GetPopup<PopupLevelUnlockClass>(); }
    // The text of one count in a crafting row. A gem row has its prey in Count02, read with
    // inFirst false; the portal's row uses both, one for each gem. The row index must exist in the
    // popup's list.
    static std::string Count(const PopupLevelUnlockClass* inPopup, int inRow, bool inFirst)
    {
        const CraftPanelClass* row = inPopup->_unlockEquationRowList[static_cast<size_t>(inRow)];
        return (inFirst ? row->Count01 : row->Count02)->text();
    }

    // Both belong to the running game and are only borrowed here; SetUp fills them again for each
    // test.
    GemCraftingButtonControllerClass* button = nullptr;
    HeaderPreyHintClass* hint = nullptr;
};
}  // namespace

// One long run, because each stage needs the one before: the prey fill the hint, the full counts
// allow the gems, the gems allow the portal, and only then is there something for the server to
// keep.
TEST_F(PondOverlay, TheHintCountsTheRecipesPreyAndTheCraftedRowsOpenThePortal)
{
    EXPECT_EQ(HintText(), "1:0/5");
    EXPECT_TRUE(button->ButtonImageShown());

    // A ball sets out from the koi's place on the screen.
    Eat(kFirstPrey);
    const engine::Vector3 koiOnScreen =
        engine::Camera::main()->WorldToScreenPoint(PondClass::Obj->Fish()->transform()->position());
    const auto* ball = engine::SceneObject::Find("PreyEatenEnergyBall");
    ASSERT_NE(ball, nullptr);
    // Eat has already run one frame, so the ball and the koi may both have moved a little; hence a
    // distance of up to 60 and not an exact match.
    EXPECT_LT(
        std::hypot(ball->transform()->position().x - koiOnScreen.x, ball->transform()->position().y - koiOnScreen.y),
        60.0f);
    // With the one eaten above this makes four of five, the last count before the recipe's first
    // half is full.
    Eat(kFirstPrey, 3);
    EXPECT_EQ(HintText(), "1:4/5");
    EXPECT_GT(button->BallsInFlight(), 0) << "each counted prey sends a ball to the button";
    Eat(kFirstPrey);
    EXPECT_EQ(HintText(), "1:5/5") << "the full count shows";
    // The two waits lie on either side of the hold's end: after 0.9 s the full count must still be
    // there, after 1.1 s in all the hint must have moved on.
    RunFor(0.9);
    EXPECT_EQ(HintText(), "1:5/5") << "and holds for a second";
    RunFor(0.2);
    EXPECT_EQ(HintText(), "3:0/5") << "then the next wanted prey";
    RunFor(1.0);
    EXPECT_EQ(button->BallsInFlight(), 0);
    EXPECT_LE(button->BallsMade(), 5) << "balls are reused";

    Eat(kSecondPrey, 5);
    // Longer than the one-second hold of a full count, so the hint has settled on what follows it.
    RunFor(1.2);
    EXPECT_EQ(HintText(), "name") << "no prey is wanted any more";
    EXPECT_TRUE(button->GemsNeedToBeCrafted()) << "the button pulses until the gems are crafted";

    TapOn(button);
    RunFor(0.8);
    PopupLevelUnlockClass* popup = Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->gameObject()->activeSelf()) << Describe();
    EXPECT_TRUE(PondClass::Paused());
    EXPECT_FALSE(button->GemsNeedToBeCrafted() && button->PulseTween() && button->PulseTween()->isRunning() &&
                 button->PulseTween()->currentTime() <= 0.0f)
        << "the tap ends the endless pulse";
    // The first gem's prey are complete, but neither gem is crafted yet, so both counts of the
    // portal's row are still at none of one.
    EXPECT_EQ(Count(popup, 0, false), "5/5");
    EXPECT_EQ(Count(popup, 2, true), "0/1");
    EXPECT_EQ(Count(popup, 2, false), "0/1");
    EXPECT_FALSE(popup->_unlockEquationRowList[3]->gameObject()->activeSelf()) << "only the recipe's rows show";

    // Press acts on the button directly and lets no frame pass, so the gem is still on its way
    // when it is counted on the next line. The tick, by contrast, is there at once.
    popup->_unlockEquationRowList[0]->CraftButton->Press();
    EXPECT_EQ(popup->GemsInFlight(), 1u) << "the crafted gem flies to the portal row";
    EXPECT_TRUE(popup->_unlockEquationRowList[0]->ImageTick->activeSelf());
    RunFor(0.6);
    EXPECT_EQ(Count(popup, 2, true), "1/1") << "its count goes up when it lands";
    popup->_unlockEquationRowList[1]->CraftButton->Press();
    RunFor(1.1);
    EXPECT_EQ(popup->GemsInFlight(), 0u);
    // Once both gems have landed, the portal row's button is the one named "Activate".
    PulsingButtonClass* activate = popup->_unlockEquationRowList[2]->CraftButton;
    EXPECT_EQ(activate->gameObject()->name(), "Activate");

    activate->Press();
    // Read without a frame in between: the portal counts as crafted from the press itself, not
    // from the end of the popup's closing.
    EXPECT_TRUE(Gems().PortalCrafted());
    EXPECT_NE(std::find(AudioClass::Played().begin(), AudioClass::Played().end(), "Ondu_SFX_Activate"),
              AudioClass::Played().end());
    RunFor(1.0);
    EXPECT_FALSE(popup->gameObject()->activeSelf()) << "the popup closes itself";
    EXPECT_FALSE(button->ButtonImageShown()) << "the portal's gems leave the button for the koi";
    EXPECT_NE(ScreenPondClass::Obj->InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelExpandPondClass>(),
              nullptr);

    // Marks the end of the request log, so that only ticks sent from here on are searched for the
    // actions.
    const size_t before = server->Requests().size();
    // The session that was open while crafting carries the actions; the next one the koi's new progress.
    for (int tick = 0; tick < 2; ++tick)
    {
        Tick("");
        ASSERT_TRUE(RunUntil([&] { return Acknowledged(); }, 10)) << Describe();
    }
    std::string actions;
    // The values of all fields are joined whatever their key, so the search does not depend on
    // which field carries the actions.
    for (const auto& request : RequestsFor("CommunicationsTick", before))
        for (const auto& [key, value] : request.fields)
            actions += value;
    // The numbers match the rows pressed above: 0 and 1 for the gems, 2 for the portal.
    for (const char* craft : {"CRAFT|0", "CRAFT|1", "CRAFT|2"})
        EXPECT_NE(actions.find(craft), std::string::npos) << craft;
    const auto player = server->Player(device->deviceId);
    ASSERT_TRUE(player.has_value());
    // Built from what the server stores and not from the game's own object, so it shows what a
    // later start would receive. LoadData has to run before the progress is asked for.
    GemProgressDataClass kept(player->fish.front().gems);
    kept.LoadData();
    EXPECT_TRUE(kept.PortalCrafted()) << "the server keeps the crafted portal for the next start";
}

TEST_F(PondOverlay, CountersShowThePlayersPearlsAndPointsAndTheConnection)
{
    // The pearl counter is the one followed through the connection's states below, since it holds
    // both the plus button and the connection icon.
    HeaderPremiumCurrencyClass* pearls = ScreenPondClass::Obj->PearlBox();
    ASSERT_NE(pearls, nullptr);
    EXPECT_EQ(pearls->_label->text(), std::to_string(Data().PremiumCurrency()));
    EXPECT_EQ(ScreenPondClass::Obj->_dragonPointsBox->_label->text(), std::to_string(Data().DragonPoints()));
    // A change in the data alone must reach the label within one frame; nothing tells the counter
    // directly.
    Data().PremiumCurrency(Data().PremiumCurrency() + 7);
    Step();
    EXPECT_EQ(pearls->_label->text(), std::to_string(Data().PremiumCurrency()));
    EXPECT_TRUE(pearls->_plusButton->gameObject()->activeSelf());

    server->RefuseConnections(true);
    // The client notices the refusal by trying to send, so a tick is needed to bring the state to
    // Off.
    Tick("");
    ASSERT_TRUE(RunUntil(
        [&] { return HeaderPremiumCurrencyClass::SharedState() == ServerInterfaceClass::Communications::Off; }, 20))
        << Describe();
    // One more frame after the state has changed, so that the header has taken it over before its
    // parts are read.
    Step();
    HeaderWifiIconClass* icon = pearls->WifiIcon();
    ASSERT_NE(icon, nullptr);
    // The plus button and the icon take turns: without a connection the button goes and the icon
    // comes.
    EXPECT_FALSE(pearls->_plusButton->gameObject()->activeSelf());
    EXPECT_TRUE(icon->gameObject()->activeSelf());
    EXPECT_EQ(icon->ShownSprite(), HeaderWifiIconClass::OffSprite());

    // No tick is sent by the test this time: the client has to find the server again by itself,
    // which is why the wait is longer.
    server->RefuseConnections(false);
    ASSERT_TRUE(RunUntil(
        [&] { return HeaderPremiumCurrencyClass::SharedState() == ServerInterfaceClass::Communications::Refreshing; },
        30))
        << Describe();
    Step();
    EXPECT_EQ(icon->ShownSprite(), HeaderWifiIconClass::RefreshSprite());
    // Taken a frame after the refresh was first seen, so the measured spin is slightly short; the
    // 0.03 s taken off below allows for that, making 1.17 s enough.
    const double spinStart = engine::Time::timeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return pearls->_plusButton->gameObject()->activeSelf(); }, 30)) << Describe();
    EXPECT_GE(engine::Time::timeAsDouble() - spinStart, 1.2 - 0.03) << "the refresh spins at least 1.2 s";
}

TEST_F(PondOverlay, PanelsComeUnderTheHolderAndLeadOnWhenTapped)
{
    InfoPanelControllerClass& panels = *ScreenPondClass::Obj->InfoPanelController();
    // Presses the panel's own button once the panel is far enough in to accept it.
    auto tapWhenShown = [&](InfoPanelClass* inPanel)
    {
        RunFor(1.0);  // more than half of the fade in
        inPanel->GetComponent<engine::Button>()->Press();
    };

    AudioClass::ClearPlayed();
    // The event is raised by hand, with the data as its sender, so the panel can be tested without
    // waiting for an egg.
    Data().EVENT_EGG_READY.Invoke(&Data());
    auto* egg = panels.GetFirstInfoPanelOfType<InfoPanelEggReadyClass>();
    ASSERT_NE(egg, nullptr) << "a ready egg brings its panel";
    EXPECT_EQ(egg->transform()->parent(), panels.InfoPanelHolder()->transform());
    EXPECT_NE(std::find(AudioClass::Played().begin(), AudioClass::Played().end(), "Ondu_UI_NewEgg"),
              AudioClass::Played().end());
    EXPECT_EQ(egg->GetComponent<InfoPanelComponentLookupClass>()->title->text(), "Egg hatched!");
    // IsProcessing is one state for all panels, so the next panel is only asked for when this one
    // has finished coming in.
    ASSERT_TRUE(RunUntil([] { return !InfoPanelClass::IsProcessing(); }, 20));
    panels.DestroyPanel(egg);

    // With no boost held, "Boost Again?" only fades.
    Data().BoostAgility(0);
    auto* again = panels.InitialiseUniqueInfoPanel<InfoPanelBoostAgilityAgainClass>(3.0f);
    tapWhenShown(again);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // an action begins with "USE_BOOST".
    for (const std::string& action : Data().CurrentSession()->Actions())
        EXPECT_EQ(action.rfind("USE_BOOST", 0), std::string::npos) << action;
    RunFor(0.5);
    EXPECT_EQ(panels.GetFirstInfoPanelOfType<InfoPanelBoostAgilityAgainClass>(), nullptr) << "it faded out";
    ASSERT_TRUE(RunUntil([] { return !InfoPanelClass::IsProcessing(); }, 20));

    // The level-up panel opens the koi's details.
    auto* levelUp = panels.InitialiseUniqueInfoPanel<InfoPanelLevelUpClass>(3.0f);
    tapWhenShown(levelUp);
    RunFor(1.0);
    // The top of the stack is its last entry, and an empty stack has none to read.
    ASSERT_FALSE(ScreenNavigator::Stack().empty());
    EXPECT_EQ(ScreenNavigator::Stack().back()->name(), "Screen_FishDetails") << Describe();
}

// The info button carries its panels' controller: its tap ripples, opens the list with its own sound and
// never the plain button sound.
TEST_F(PondOverlay, TheInfoButtonRipplesAndOpensItsPanelsWithItsOwnSound)
{
    InfoPanelControllerClass* panels = ScreenPondClass::Obj->InfoPanelController();
    ASSERT_NE(panels, nullptr);
    // The ripple button sits on the same object as the controller, so tapping the one works the
    // other.
    auto* ripple = panels->GetComponent<RippleButtonClass>();
    ASSERT_NE(ripple, nullptr);
    EXPECT_EQ(panels->gameObject()->name(), "InfoButton");
    EXPECT_EQ(panels->InfoPanelHolder()->name(), "InfoPanelHolder");

    panels->InitialiseUniqueInfoPanel<InfoPanelLevelUpClass>(0.5f);
    // The button has to accept taps before the finger comes down, or the tap would open nothing.
    ASSERT_TRUE(RunUntil([&] { return !InfoPanelClass::IsProcessing() && panels->InfoButtonInteractable(); }, 20));
    // The sound setting belongs to the class and not to this game, so its value is kept here and
    // put back after the tap.
    const bool soundOn = AudioClass::SoundOn();
    AudioClass::SoundOn(true);
    // Gives the plain click a single known name, so that its absence can be looked up in the list
    // of played sounds.
    AudioClass::SetAudioGroup(AudioClass::BUTTON_AUDIO_GROUP, {"plainButtonClick"});
    AudioClass::ClearPlayed();
    TapOn(ripple);
    // Read straight after the tap and kept in a flag, because the ripple may be over by the time
    // the list is extended.
    const Tween* rippling = ripple->GetTween();
    const bool ran = rippling && rippling->isRunning();
    ASSERT_TRUE(
        RunUntil([&] { return panels->ButtonState() == InfoPanelControllerClass::PanelControllerState::Extended; }, 5));
    AudioClass::SoundOn(soundOn);
    EXPECT_TRUE(ran) << "the tap ripples";
    const auto& played = AudioClass::Played();
    EXPECT_NE(std::find(played.begin(), played.end(), "Ondu_UI_WhatsUp"), played.end());
    EXPECT_EQ(std::find(played.begin(), played.end(), "plainButtonClick"), played.end());
}
