// The real start-up, from the loading scene to the pond, against the stand-in server.
#include "StartUpFixture.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "pond/DamageFrameClass.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/FlowerTreasureClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PreyManagerClass.h"
#include "pond/TreasureManagerClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/ScreenLoadingClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/DeepLinkStackProcessor.h"
#include "shell/ui/Gauge.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>

namespace
{
// The pond screen's ring gauge is showing in that mode.
bool RingShows(FullScreenCircularGaugeClass::GaugeType inMode)
{
    // Obj is dereferenced without a check, so call this only while a pond exists, which the tests
    // make sure of by reaching the started state first.
    const FullScreenCircularGaugeClass* ring = PondClass::Obj->RingGauge();
    // A missing ring counts as not showing. The mode alone would not do: a hidden ring may still
    // hold the mode it last had, so it must also be active and enabled.
    return ring && ring->isActiveAndEnabled() && ring->GaugeMode() == inMode;
}

// The object names of the screen stack, bottom first; empty without a navigator.
std::vector<std::string> StackNames()
{
    std::vector<std::string> names;
    // The controller is tested before its navigator is asked for, so a call without a controller
    // gives the empty list instead of a null access.
    if (GameController::Obj && GameController::Obj->screenNavigator())
        for (const ScreenPanelBaseClass* screen : ScreenNavigator::Stack())
            names.push_back(screen->gameObject()->name());
    return names;
}

// Play through the touch, as a player steers the koi.
class StartUpPlay : public StartUpGame
{
protected:
    // A missing egg list counts as no eggs, so a comparison with 0 passes both for a null list and
    // for an empty one.
    std::size_t EggCount() const { return Data().EggList() ? Data().EggList()->size() : 0; }

    // The touch held on what inTarget gives and moved with it each frame (left where it is while it gives none),
    // until inDone holds or inSeconds of game time have gone; the touch is lifted at the end.
    bool SteerUntil(const std::function<engine::Transform*()>& inTarget, const std::function<bool()>& inDone,
                    double inSeconds = 60)
    {
        // Kept outside the lambda because it must last across frames: the first frame with a
        // target presses the finger down, the later ones move it. A move without a press before it
        // would steer nothing.
        bool down = false;
        const bool done = RunUntil(
            [&]()
            {
                // The end is tested before the target is asked for. Flags that inDone sets are
                // therefore up to date when inTarget reads them in the same frame, and no touch is
                // sent in the frame that ends the steering.
                if (inDone())
                    return true;
                engine::Transform* target = inTarget();
                // Without a target the frame sends no input. A finger already down stays pressed
                // at its last point, and one not yet down waits for the first target.
                if (!target)
                    return false;
                // Touches are given in screen coordinates, so the target's world position is
                // projected through the main camera again in each frame; both may have moved since
                // the last one.
                const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(target->position());
                if (down)
                    engine->systems().input.FingerMove(0, {at.x, at.y});
                else
                    engine->systems().input.FingerDown(0, {at.x, at.y});
                down = true;
                return false;
            },
            inSeconds);
        // Lifted on success and on time-out alike, so that a held finger does not go on steering
        // the koi in the rest of the test. The result tells the two apart: false means the time
        // ran out.
        engine->systems().input.FingerUp(0);
        return done;
    }

    // Chases the nearest edible prey, as a player does to feed the koi.
    bool ChasePreyUntil(PlayerFishClass& inKoi, const std::function<bool()>& inDone)
    {
        // The prey is chosen anew in each frame, so the chase passes to another one when its
        // target is eaten or a nearer one swims by. The default limit of 60 s of game time
        // applies.
        return SteerUntil(
            [&]() -> engine::Transform*
            {
                // Stays null when there is no prey list or nothing edible and alive in it;
                // SteerUntil then leaves the touch where it is.
                PreyBaseClass* nearest = nullptr;
                float best = 0;
                if (const auto* prey = PondClass::Obj->PreyManager()->InUsePreys())
                    for (PreyBaseClass* p : *prey)
                    {
                        const float d = (p->transform()->position() - inKoi.transform()->position()).magnitude();
                        // best starts at 0, which no distance can undercut, so the first edible
                        // prey is taken through !nearest. With distances 50, 30 and 40 the choice
                        // goes to 50, then to 30, and 40 is refused.
                        if (p->Edible() && !p->IsDead() && (!nearest || d < best))
                            nearest = p, best = d;
                    }
                return nearest ? nearest->transform() : nullptr;
            },
            inDone);
    }
};
}  // namespace

// Three complete starts, one for each device kind, with the same checks on the loaded archives,
// the language, the screen stack and the pond. A pass has its own server and run, so nothing it
// loaded or asked for can satisfy the next one.
TEST_F(StartUpGame, ReachesThePondOnEachDeviceKind)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        const char* locale;
        const char* variant;
        const char* language;
    };
    // The expected variant goes with the window size: 720x1280 is to give 1x and 1536x2048 is to
    // give 2x. The Japanese case differs from the English one in its locale alone, so a failure
    // there points to the language and not to the pictures.
    const Case cases[] = {{"1x English", 720, 1280, "en_US", "1x", "en"},
                          {"2x French", 1536, 2048, "fr_FR", "2x", "fr"},
                          {"1x Japanese", 720, 1280, "ja_JP", "1x", "ja"}};
    for (const Case& c : cases)
    {
        // Adds the case's name to the failure messages of this pass, since the three passes share
        // the same assertion lines.
        SCOPED_TRACE(c.name);
        StartServer();
        // Set before Launch, so that the locale is in place when the start-up picks its language.
        device->defaultLocale = c.locale;
        // Created before Launch so that it covers the whole start; a capture opened later could
        // miss the line that is checked for below.
        engine::LogCapture log;
        Launch(c.width, c.height);
        // A 2x device's loading screen shows the package's own pictures.
        ASSERT_TRUE(RunUntil([]() { return ScreenLoadingClass::Obj != nullptr; }, 5));
        const bool twice = std::string(c.variant) == "2x";
        // On a 1x device the expected name is empty, which an image without a sprite meets as well
        // as one whose sprite has no name.
        for (const auto* image : {ScreenLoadingClass::Obj->_fillImage.get(), ScreenLoadingClass::Obj->_bgImage.get()})
            EXPECT_EQ(image->sprite ? image->sprite->name : "", twice ? "circle_2x" : "");
        EXPECT_EQ(ScreenLoadingClass::Obj->_loadingScreenBg->sprite != nullptr, twice);
        ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();

        EXPECT_EQ(GameClass::CurrentCStep(), 9);
        // Errors(true) gives the silent errors and Errors(false) the loud ones. A start without
        // trouble may report neither kind.
        EXPECT_TRUE(Errors(true).empty() && Errors(false).empty()) << GameStartUp::Describe();
        // The start's timings go to the channel log, which this build keeps quiet.
        EXPECT_FALSE(log.Contains(engine::LogSeverity::Info, "panelIconCollectionAlert"));
        EXPECT_EQ(lib::locale::Loc::Language(), c.language);
        // value_or turns a variant that was not set into an empty text, so that case fails the
        // comparison instead of throwing.
        EXPECT_EQ(AssetBundles::AssetBundleManager::ActiveVariant().value_or(""), c.variant);
        // An archive is registered under its name with the variant as suffix, for example
        // qxpond.2x for the French case.
        for (const char* archive : {"qxassets", "qxpond", "server_qxshop", "server_qxskins"})
            EXPECT_TRUE(AssetBundles::AssetBundleManager::IsAssetBundleLoaded(std::string(archive) + "." + c.variant))
                << archive;
        // The stack is MainMenu under Pond, the pond runs the current koi.
        EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Pond"}));
        // These are ASSERTs because the lines after them go through the pointers; an EXPECT would
        // carry on into a null access.
        ASSERT_NE(PondClass::Obj, nullptr);
        ASSERT_NE(PondClass::Obj->Fish(), nullptr);
        ASSERT_NE(Data().CurrentPondFish(), nullptr);
        EXPECT_FALSE(PondClass::Paused());
        // The loading scene is gone.
        EXPECT_EQ(engine::SceneManager::GetSceneByName("loadingScreen"), nullptr);
        const std::string language = c.language;
        // English needs no language file from the server, so Kelpo_en.xml is asked for 0 times,
        // while Kelpo_fr.xml and Kelpo_ja.xml are fetched once in their own passes.
        EXPECT_EQ(RequestsFor("Kelpo_" + language + ".xml").size(), language == "en" ? 0u : 1u);
        if (language == "fr")
        {
            EXPECT_EQ(lib::locale::Loc::T("Populating the pond...", "IDS_LOADING_MESSAGE"), "Peuplement de l'étang...");
        }
        if (language == "ja")
        {
            EXPECT_EQ(lib::locale::Loc::T("Populating the pond...", "IDS_LOADING_MESSAGE"), "池の生物を生成中…");
            // A text not translated yet is in English.
            EXPECT_EQ(lib::locale::Loc::T("Quit Game?", "IDS_QUIT_GAME_TITLE"), "Quit Game?");
        }
        // The run ends while its server is still up, and the server goes after it. Resetting the
        // pointer lets the next pass begin with a new server, whose request list does not hold
        // this pass's requests.
        EndRun();
        server->Stop();
        server.reset();
    }
}

// Two starts that must halt for good, at different depths: the outdated client is stopped at step
// 4, before the start data is asked for, and the unauthorised player at step 5, by the reply to
// that request.
TEST_F(StartUpGame, StopsForAnOutdatedClientAndAnUnauthorisedPlayer)
{
    struct Case
    {
        const char* name;
        // Applied to the server between its start and the launch, so that the first request of the
        // game already meets the changed answers.
        std::function<void(standin::Server&)> script;
        const char* alertStart;
        int step;
        bool startDataAsked;
    };
    const Case cases[] = {
        {"client older than the minimum", [](standin::Server& s) { s.SetMinClientVersion("1.14.3"); },
         "Please download the newest version", 4, false},
        {"not authorised", [](standin::Server& s) { s.SetStartData({}, "ok_unauthorized"); },
         "You are not authorised to use this game server.", 5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartServer();
        c.script(*server);
        Launch();
        ASSERT_TRUE(RunUntil([&]() { return GameStartUp::Stopped(); })) << GameStartUp::Describe();
        // Runs on after the stop, so the checks below also show that the start does not creep on
        // to a later step and that the alert stays open.
        RunFor(3);
        AlertClass* alert = OpenAlert(c.alertStart);
        ASSERT_NE(alert, nullptr) << GameStartUp::Describe();
        EXPECT_EQ(GameClass::CurrentCStep(), c.step);
        EXPECT_FALSE(GameStartUp::Started());
        // Both sides say that nothing was asked: for the outdated client the list is empty and
        // !false is true, for the unauthorised player the list has entries and !true is false.
        EXPECT_EQ(RequestsFor("GetGameStartData").empty(), !c.startDataAsked);
        if (!c.startDataAsked)
        {
            // Nothing past the version table; the update alert cannot be left.
            EXPECT_TRUE(RequestsFor("PondData.json").empty());
            // The button opens a link outside the game and leaves the alert in place, so the
            // player cannot get past it with the old client.
            alert->ButtonClicked(0);
            EXPECT_NE(OpenAlert(c.alertStart), nullptr);
            EXPECT_FALSE(device->openedLinks.empty());
        }
        else
            EXPECT_TRUE(alert->Buttons().empty());
        // Both halts are told to the player through an alert of their own and are not reported as
        // loud errors, which would bring the reset and its refresh.
        EXPECT_TRUE(Errors(false).empty()) << GameStartUp::Describe();
        EndRun();
        server->Stop();
        server.reset();
    }
}

// Follows a loud error through its three stages: the reset within one frame, the wait behind the
// alert, and the refresh that the alert's button starts.
TEST_F(StartUpGame, LoudErrorResetsBehindItsAlertAndItsButtonRefreshes)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();
    // Requests are counted from this index on, so those of the start-up do not mix with what the
    // error and the refresh send.
    const size_t from = server->Requests().size();
    int starts = 0;
    // Added after the first start, so that start is not counted and the refresh brings the number
    // to 1.
    GameClass::Obj->StartGameEvent.Add([&](GameClass*) { ++starts; });

    // The second argument false makes the error a loud one; a silent error is recorded without
    // resetting the game.
    GameClass::HandleError("something broke", false);
    Step();
    EXPECT_TRUE(PondClass::Paused());
    // The reset drops the player's state, so the fish list is null until the refresh has loaded
    // new start data.
    EXPECT_EQ(Data().FishList(), nullptr);
    AlertClass* alert = OpenAlert("We've encountered an error.");
    ASSERT_NE(alert, nullptr) << GameStartUp::Describe();
    EXPECT_EQ(alert->AlertType(), AlertClass::Type::ALERT_ERROR);
    // Behind the alert nothing more is sent than the report.
    RunFor(2);
    EXPECT_TRUE(RequestsFor("GetGameStartData", from).empty());
    EXPECT_EQ(RequestsFor("ReportError", from).size(), 1u);

    alert->ButtonClicked(0);
    // The player waits for the new start data; the game starts again behind the waiting alert.
    EXPECT_TRUE(AlertManager::IsWaitingForServer());
    ASSERT_TRUE(RunUntil([&]() { return starts == 1; })) << GameStartUp::Describe();
    EXPECT_FALSE(AlertManager::IsWaitingForServer());
    RunFor(1);
    EXPECT_EQ(RequestsFor("GetGameStartData", from).size(), 1u);
    // A refreshed game stands at step 8, whereas a first start ends at 9, as the other tests
    // check. Do not align the two numbers.
    EXPECT_EQ(GameClass::CurrentCStep(), 8);
    EXPECT_FALSE(PondClass::Paused());
    ASSERT_NE(Data().FishList(), nullptr);
    EXPECT_NE(PondClass::Obj->Fish(), nullptr);
    // The refresh must leave the same two screens, neither a second pond on top nor the main menu
    // alone.
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Pond"}));
    // The error count starts again with the refresh.
    EXPECT_EQ(GameClass::Obj->LiveReportErrorCount(), 0);
}

// The reply to the start data is held back until the retry alert has come and been answered, then
// released. The start must go on from that one late reply.
TEST_F(StartUpGame, SlowStartDataAndARetryDoNotResetTheGame)
{
    StartServer();
    // The start data takes longer than the 10 s after which the retry alert comes.
    server->InjectFault("GetGameStartData", standin::Fault::Hold().Times(1));
    Launch();
    ASSERT_TRUE(RunUntil([&]() { return OpenAlert("Some files are taking longer") != nullptr; }, 60))
        << GameStartUp::Describe();
    // Read before the button is pressed, so the check below measures what the retry adds, whatever
    // number was sent before it.
    const size_t asked = RequestsFor("GetGameStartData").size();
    OpenAlert("Some files are taking longer")->ButtonClicked(0);
    RunFor(3);
    // The request in flight is only slow: it is not asked again (its reply would be out of sequence).
    EXPECT_EQ(RequestsFor("GetGameStartData").size(), asked);
    server->Release("GetGameStartData");
    ASSERT_TRUE(RunToStarted(60)) << GameStartUp::Describe();
    EXPECT_TRUE(Errors(false).empty()) << GameStartUp::Describe();
    // The alert came once: neither the retry nor the further wait of 3 s raised it again.
    EXPECT_EQ(GameClass::Obj->LoadingScreenDataLoadAlertCount(), 1);
}

// Three ways of leaving the game, with one rule for them all: an action still in the open session
// must reach the server before the quit flush ends.
TEST_F(StartUpGame, PauseAndQuitSendTheOpenSession)
{
    struct Case
    {
        const char* name;
        std::function<void(engine::Engine&)> leave;
    };
    const Case cases[] = {
        {"to the background", [](engine::Engine& e) { e.SetApplicationPaused(true); }},
        {"window closed", [](engine::Engine& e) { e.Quit(); }},
        {"interrupt or end of the run", [](engine::Engine&) { GameStartUp::BeginQuit(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartServer();
        Launch();
        ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();
        RunFor(2);
        // c is a reference into cases, so &c - cases is its index and the actions are
        // FRAMERATE|40, 41 and 42. Looping over copies would break this, as the address would no
        // longer lie in the array.
        const std::string action = std::string("FRAMERATE|") + std::to_string(40 + (&c - cases));
        // The action is put in the open session and the test asks for no tick, so the leaving
        // itself is expected to send it.
        Data().CurrentSession()->AddAction(action);
        c.leave(*engine);
        // The wait is bounded by the game's own flush limit, so a flush that takes longer than the
        // game allows itself fails here.
        ASSERT_TRUE(RunUntil([&]() { return !GameStartUp::QuitFlushPending(); }, GameStartUp::QUIT_FLUSH_SECONDS))
            << GameStartUp::Describe();
        EXPECT_TRUE(ServerApplied(action)) << GameStartUp::Describe();
        EXPECT_TRUE(Errors(false).empty()) << GameStartUp::Describe();
        EndRun();
        server->Stop();
        server.reset();
    }
}

TEST_F(StartUpGame, PurchaseRightBeforeQuittingReachesTheServer)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();
    // Remembered from the first run, because the second run is compared with it after the game has
    // been started anew.
    const int32_t pearls = Data().PremiumCurrency();
    ASSERT_TRUE(GameShopClass::BuyItem("BS1", std::nullopt, 5, 0, PondSessionClass::DeliveryType::Guaranteed));
    // No frame runs between the purchase and the quit, so the purchase has to go out with the
    // flush and not with an ordinary tick.
    GameStartUp::BeginQuit();
    ASSERT_TRUE(RunUntil([&]() { return !GameStartUp::QuitFlushPending(); }, GameStartUp::QUIT_FLUSH_SECONDS))
        << GameStartUp::Describe();
    EXPECT_TRUE(ServerApplied("BUY|BS1")) << GameStartUp::Describe();
    // Only the run ends here; the server is kept, unlike in the loops above, because it holds the
    // player's state that the next run must load.
    EndRun();

    // The next run finds the purchase kept by the server.
    Launch();
    ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();
    // The price of 5 pearls is taken off once. A purchase applied twice would give pearls - 10 and
    // a second speed boost.
    EXPECT_EQ(Data().PremiumCurrency(), pearls - 5);
    EXPECT_EQ(Data().BoostSpeed(), 1);
}

TEST_F(StartUpGame, FirstTimePlayerStartsOnceThePurchaseInformationIsRead)
{
    StartServer(false);
    Launch();
    const std::string title = lib::locale::Loc::T("In-App Purchases", "IDS_IAP_WARNING_TITLE");
    ASSERT_TRUE(RunUntil([&]() { return OpenAlert(title) != nullptr; })) << GameStartUp::Describe();
    RunFor(1);
    // The start waits at step 8 while the purchase information is open and reaches 9 after its
    // button is pressed. The second run before this check gives it time to go wrong.
    EXPECT_EQ(GameClass::CurrentCStep(), 8);
    EXPECT_FALSE(GameStartUp::Started());
    OpenAlert(title)->ButtonClicked(0);
    ASSERT_TRUE(RunUntil([&]() { return GameStartUp::Started(); })) << GameStartUp::Describe();
    RunFor(2);
    EXPECT_EQ(GameClass::CurrentCStep(), 9);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Pond"}));
    EXPECT_TRUE(Errors(false).empty()) << GameStartUp::Describe();
}

TEST_F(StartUpGame, NewPlayersIntroHatchesTheFirstKoiInAFurnishedPond)
{
    StartServer(false);
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    ASSERT_NE(PondClass::Obj, nullptr);
    // For a new player, being started does not mean having a koi. Code that uses Fish() right
    // after the start must allow for null here.
    EXPECT_EQ(PondClass::Obj->Fish(), nullptr) << "the intro's two parents swim before the first koi hatches";
    // The floor is furnished from the main scene's templates.
    ASSERT_NE(DecoratorManagerClass::Obj, nullptr);
    EXPECT_FALSE(DecoratorManagerClass::Obj->RockList().empty());
    EXPECT_FALSE(DecoratorManagerClass::Obj->HidingPlants().empty());
    EXPECT_FALSE(DecoratorManagerClass::Obj->FlowerTreasureList().empty());

    // These states come and go during the intro, so each frame adds what it sees to the flags. A
    // check after the hatching would find them over.
    bool mated = false, laid = false, ring = false;
    ASSERT_TRUE(RunUntil(
        [&]()
        {
            mated |= PondClass::Obj->IsMating();
            laid |= PondClass::Obj->Egg() != nullptr;
            ring |= RingShows(FullScreenCircularGaugeClass::GaugeType::HATCHING);
            return PondClass::Obj->Fish() != nullptr;
        },
        60))
        << Describe();
    EXPECT_TRUE(mated);
    EXPECT_TRUE(laid);
    EXPECT_TRUE(ring) << "the ring showed the hatching";
    RunFor(2);
    const auto* prey = PondClass::Obj->PreyManager()->InUsePreys();
    EXPECT_TRUE(prey && !prey->empty()) << "prey swim in for the new koi";
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

TEST_F(StartUpGame, KoiSwimsToWhereThePlayerTouches)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();
    RunFor(1);
    PlayerFishClass* koi = PondClass::Obj->Fish();
    ASSERT_NE(koi, nullptr);
    const float startX = koi->x();
    // A touch held on the right of the screen, as the window's mouse button gives it.
    engine->systems().input.FingerDown(0, engine::Vector2{680, 640});
    RunFor(2);
    engine->systems().input.FingerUp(0);
    RunFor(0.5);
    // The margin of 20 units asks for a real swim to the right; a small drift of the koi does not
    // pass.
    EXPECT_GT(koi->x(), startX + 20) << GameStartUp::Describe();
    EXPECT_TRUE(Errors(false).empty()) << GameStartUp::Describe();
}

TEST_F(StartUpPlay, KoiEatsWhereThePlayerSteersItAndKeepsItsExperienceForTheNextRun)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(1);
    PlayerFishClass* koi = PondClass::Obj->Fish();
    ASSERT_NE(koi, nullptr);
    const int32_t startXp = koi->Genetics()->Xp();
    const bool ate = ChasePreyUntil(*koi, [&]() { return koi->Genetics()->Xp() > startXp; });
    ASSERT_TRUE(ate) << Describe();
    // Read just before the quit: this is the value the next run must bring back from the server.
    const int32_t xp = koi->Genetics()->Xp();
    GameStartUp::BeginQuit();
    ASSERT_TRUE(RunUntil([&]() { return !GameStartUp::QuitFlushPending(); }, GameStartUp::QUIT_FLUSH_SECONDS))
        << Describe();
    EndRun();

    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    // The koi is fetched again through PondClass::Obj, because the pointer from before belongs to
    // the run that has ended.
    ASSERT_NE(PondClass::Obj->Fish(), nullptr);
    EXPECT_EQ(PondClass::Obj->Fish()->Genetics()->Xp(), xp) << "the server kept what the koi ate";
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

TEST_F(StartUpPlay, KoiLevelsUpFromWhatItEats)
{
    StartServer();
    // One point short of level 3, so the first meal worth at least one point lifts the koi from 2
    // to 3. It is set before Launch, as the start loads it.
    ReturningPlayer(GeneticsClass::MinXpFromLevel(3) - 1);
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(1);
    PlayerFishClass* koi = PondClass::Obj->Fish();
    ASSERT_NE(koi, nullptr);
    ASSERT_EQ(koi->Genetics()->Level(), 2);
    engine::Transform* skeleton = koi->transform()->Find("Skeleton");
    ASSERT_NE(skeleton, nullptr);
    const float size = skeleton->localScale().x;
    ASSERT_TRUE(ChasePreyUntil(*koi, [&]() { return koi->Genetics()->Level() == 3; })) << Describe();
    // Leaves time for the growth to show before the scale is compared with the one taken at level
    // 2.
    RunFor(5);
    EXPECT_GT(skeleton->localScale().x, size) << "the koi grows with its level";
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

TEST_F(StartUpPlay, FirstKoiFindsTheStartingTreasureInAFlowerAndGetsItsBoost)
{
    StartServer(false);
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    ASSERT_TRUE(RunUntil([]() { return PondClass::Obj->Fish() != nullptr; }, 60)) << Describe();
    PlayerFishClass* koi = PondClass::Obj->Fish();
    // The starting treasure waits half a minute of pond time.
    RunFor(31);
    // Steered to the nearest closed flower until one opens with the treasure, then to the treasure it shows.
    const auto& flowers = DecoratorManagerClass::Obj->FlowerTreasureList();
    // The three targets are tried from the last stage to the first: a treasure in sight, then the
    // flower that bears it, then the nearest closed flower. In another order the koi would swim
    // off to a closed flower with the treasure already showing.
    const auto target = [&]() -> engine::Transform*
    {
        if (engine::SceneObject* treasure = TreasureManagerClass::Obj->Treasure())
            return treasure->transform();
        if (FlowerTreasureClass* holder = TreasureManagerClass::Obj->TreasureBearingFlower())
            return holder->transform();
        engine::Transform* nearest = nullptr;
        float best = 0;
        for (const auto& flower : flowers)
        {
            // Open flowers are passed over because they have been visited, which moves the search
            // on to the next one; empty entries and flowers not active in the scene cannot be
            // steered to.
            if (!flower || flower->IsOpen() || !flower->gameObject()->activeInHierarchy())
                continue;
            const float d = (flower->transform()->position() - koi->transform()->position()).magnitude();
            if (!nearest || d < best)
                nearest = flower->transform(), best = d;
        }
        return nearest;
    };
    bool shown = false;
    const bool boosted = SteerUntil(target,
                                    [&]()
                                    {
                                        // The treasure is gone once the koi has taken it, so its
                                        // showing is noted frame by frame while the boost is
                                        // awaited.
                                        shown |= TreasureManagerClass::Obj->Treasure() != nullptr;
                                        return koi->Genetics()->GetBoostSeconds(GeneticsClass::eSpeed) > 0;
                                    });
    ASSERT_TRUE(boosted) << Describe();
    EXPECT_TRUE(shown) << "the speed energy showed above the flower";
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

TEST_F(StartUpPlay, KoiWoosThePartnerTheServerSendsAndTheirEggIsKeptForTheNextRun)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    PlayerFishClass* koi = PondClass::Obj->Fish();
    ASSERT_NE(koi, nullptr);
    // The server offers a partner in its reply to the first tick, which comes after a tick interval.
    ASSERT_TRUE(RunUntil([]() { return PondClass::Obj->FishPartner() != nullptr; }, 120)) << Describe();
    // With no eggs at the outset, the one egg counted in the next run can only come from this
    // mating.
    ASSERT_EQ(EggCount(), 0u);
    // The koi is steered onto the partner until the wooing is done and the wheel turns. A partner the koi
    // comes too close to flees, and may get away: the server then offers another at a later tick.
    bool mated = false, wooed = false;
    const bool laid = SteerUntil(
        [&]() -> engine::Transform*
        {
            PartnerFishClass* partner = PondClass::Obj->FishPartner();
            // Once the mating has begun there is no target any more, so the touch rests where it
            // was. inDone sets mated earlier in the same frame, so the change takes effect at
            // once.
            return partner && !mated ? partner->transform() : nullptr;
        },
        [&]()
        {
            mated |= PondClass::Obj->IsMating();
            // The ring and the music have to be seen together in one frame; one after the other
            // does not count.
            wooed |= RingShows(FullScreenCircularGaugeClass::GaugeType::WOOING) &&
                     AudioClass::MusicState() == AudioClass::MUSIC_WOO_;
            return Data().NewEgg() != nullptr;
        },
        300);
    EXPECT_TRUE(mated);
    EXPECT_TRUE(wooed) << "the ring showed the wooing with its music";
    ASSERT_TRUE(laid) << "the mating's egg came back from the server; " << Describe();
    // The wheel runs out without a connection alert.
    ASSERT_TRUE(RunUntil([]() { return !PondClass::Obj->IsMating(); }, 30)) << Describe();
    EXPECT_EQ(OpenAlert("Connection Lost"), nullptr);
    EXPECT_TRUE(Errors(false).empty()) << Describe();
    EndRun();

    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    EXPECT_EQ(EggCount(), 1u) << "the egg is in the next run's egg list";
}

TEST_F(StartUpGame, BackKeyLeavesThePondThenAsksWhetherToQuit)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();
    RunFor(1);
    engine->systems().input.BackPressed();
    RunFor(1);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu"}));
    // The first back key only takes the pond off the stack. The question belongs to the second,
    // pressed when the main menu alone is left.
    EXPECT_EQ(OpenAlert("Quit Game?"), nullptr);
    engine->systems().input.BackPressed();
    RunFor(0.1);
    EXPECT_NE(OpenAlert("Quit Game?"), nullptr);
    EXPECT_TRUE(Errors(false).empty()) << GameStartUp::Describe();
}

TEST_F(StartUpPlay, LevelUpHintOkShowsTheKoiDetailsAndThePondRunsOnAfterThem)
{
    StartServer();
    ReturningPlayer(GeneticsClass::MinXpFromLevel(2) - 1);
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(1);
    PlayerFishClass* koi = PondClass::Obj->Fish();
    ASSERT_NE(koi, nullptr);
    ASSERT_EQ(koi->Genetics()->Fid(), 1);
    ASSERT_TRUE(ChasePreyUntil(*koi, [&]() { return koi->Genetics()->Level() == 2; })) << Describe();

    // The hint's alert comes 25 s of pond time after the level-up and pauses the pond.
    AlertClass* hint = nullptr;
    // The condition also stores the alert, so hint is the one that was found when the wait ends.
    // The limit of 40 s leaves room for the hint's 25 s.
    ASSERT_TRUE(RunUntil([&]() { return (hint = OpenAlert(lib::locale::Loc::T("Hint", "IDS_HINT"))) != nullptr; }, 40))
        << Describe();
    EXPECT_TRUE(PondClass::Paused());
    hint->ButtonClicked(0);
    RunFor(1);
    ASSERT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Pond", "Screen_FishDetails"}));
    const ScreenPanelBaseClass* details = ScreenNavigator::Stack().back();
    ASSERT_NE(details->_headerProperties, nullptr);
    EXPECT_EQ(details->_headerProperties->text(), "Koi Details");
    // any_cast throws when the context holds another type, which fails the test too. The raw
    // pointers are compared, so it must be the very same object and not an equal copy.
    EXPECT_EQ(std::any_cast<std::shared_ptr<GeneticsClass>>(Data().Context).get(), koi->Genetics())
        << "the details show the koi that levelled up";

    // Back to the pond: it runs again and takes touches.
    engine->systems().input.BackPressed();
    RunFor(1);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Pond"}));
    EXPECT_FALSE(PondClass::Paused());
    EXPECT_TRUE(GameController::Obj->InputEnabled());
    const int32_t before = PondClass::GetCurrentTime();
    RunFor(0.5);
    EXPECT_GT(PondClass::GetCurrentTime(), before);
    EXPECT_TRUE(Errors(false).empty()) << Describe();
    // Silent errors as such are let through here; only one whose message contains "Push" fails the
    // test.
    for (const auto& error : Errors(true))
        EXPECT_EQ(error.message.find("Push"), std::string::npos) << error.message;
}

TEST_F(StartUpGame, LeavingThePondWhileHurtFadesTheWarningSoundOut)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(1);
    DamageFrameClass* frame = DamageFrameClass::Obj();
    ASSERT_NE(frame, nullptr);
    // Hurt at the moment the koi details cover the pond.
    frame->alpha(0.5f);
    // The hurt state is set directly on the frame, so the test needs no attacker and the pond is
    // covered at a known moment.
    frame->Triggered = true;
    // Stopped() keeps a running record of stopped sounds, so the test counts the entries before
    // and after and looks for a difference of one.
    const auto stops = []
    {
        return std::count(AudioClass::Stopped().begin(), AudioClass::Stopped().end(),
                          std::string(DamageFrameClass::SOUND));
    };
    const auto before = stops();
    GameController::Obj->screenNavigator()->PushImmediate("FishDetails");
    EXPECT_FALSE(PondClass::Obj->PondActive());
    RunFor(1);
    EXPECT_EQ(stops(), before + 1) << "the warning sound fades out instead of looping";
}

TEST_F(StartUpGame, PreyComeToAKoiAtThePondsCentreOnEveryWindowShape)
{
    StartServer();
    for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{960, 960}, std::pair{1280, 720}})
    {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Launch(width, height);
        ASSERT_TRUE(RunToStarted()) << Describe();
        ASSERT_NE(PondClass::Obj->Fish(), nullptr);
        // The koi stays where it entered, in the middle of the smallest pond.
        RunFor(3);
        const auto* prey = PondClass::Obj->PreyManager()->InUsePreys();
        EXPECT_TRUE(prey && prey->size() >= 3) << (prey ? prey->size() : 0) << " prey";
        // The position's length is its distance from the origin, the pond's centre. A koi that has
        // left it would make the prey count say nothing about the centre.
        EXPECT_LT(PondClass::Obj->Fish()->Position().length(), 100.0f);
    }
}

// Every screen that a deep link or a button names is in the main scene and shows its header; a deep link
// to the shop's pearls replays onto the stack.
TEST_F(StartUpGame, EveryScreenThatCodeOpensIsRegisteredWithItsHeader)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    ScreenNavigator* navigator = GameController::Obj->screenNavigator();
    // Beside the deep links' screens, those the pond and the main menu push.
    std::vector<std::string> names{"FishDetails", "DragonsPatterns", "Awards", "Ranking", "Settings", "Help", "News"};
    for (const char* code : {"mm", "po", "ab", "ck", "cr", "el", "kl", "in", "sb", "sa", "ss", "sc", "sn", "sh", "sp"})
    {
        // A code without a screen gives an empty optional; the assertion ends the test there,
        // before the value is read.
        const std::optional<std::string> name = StackProcessor::ProcessAcronym(code);
        ASSERT_TRUE(name) << code;
        names.push_back(*name);
    }
    for (const std::string& name : names)
    {
        ScreenPanelBaseClass* screen = nullptr;
        // An expectation and not an assertion: a name that is missing from the scene is reported,
        // screen stays null, and the loop goes on to the remaining names.
        EXPECT_NO_THROW(screen = navigator->GetScreenReferenceByName(name)) << name;
        if (!screen || name == "MainMenu" || name == "Pond")
            continue;
        navigator->PushImmediate(name);
        ASSERT_NE(screen->_headerProperties, nullptr) << name;
        EXPECT_FALSE(screen->_headerProperties->text().empty()) << name;
        EXPECT_NE(screen->_backButton, nullptr) << name;
        // Takes the screen off again so that the next name is pushed onto the same stack.
        navigator->Pop(true);
    }
    // The text is read as two-letter codes, mm, sh and sp, which give the main menu, the shop and
    // its pearls page in that order. The pond, on the stack since the start, is not in the result:
    // the replay replaces the stack.
    StackProcessor::ScreenStack("mmshsp");
    StackProcessor::TryProcessScreenStack();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Shop", "Screen_ShopGetPearls"}));
    RunFor(0.5);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors(true).empty()) << Errors(true).front().message;
}
