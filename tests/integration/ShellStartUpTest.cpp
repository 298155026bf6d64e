// The shell through the real start-up: the device's canvases and drag threshold, the slow-start report,
// alerts handed over by the loading screen, a stored deep link and popups open across a refresh.
#include "StartUpFixture.h"
#include "engine/ui/EventSystem.h"
#include "pond/PondClass.h"
#include "screens/ScreenMainMenuClass.h"
#include "shell/ScreenLoadingClass.h"
#include "shell/device/DeviceCanvasScaler.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/ui/DeepLinkStackProcessor.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/ScreenNavigator.h"

namespace
{
// Passing position 0 to rfind allows a match at index 0 alone, so this is a prefix test. The tail
// of a message, such as the list of phases after the colon, stays free to vary. An empty inErrors
// gives false.
bool Reported(const std::vector<GameClass::ReportedError>& inErrors, const std::string& inStart)
{
    for (const auto& e : inErrors)
        if (e.message.rfind(inStart, 0) == 0)
            return true;
    return false;
}
}  // namespace

// One server serves the three launches. The static canvas values and GameController::Obj are read
// after RunToStarted has succeeded, as the start-up has to set them first.
TEST_F(StartUpGame, ATallPhoneGetsTheTallerCanvasAndEveryScreenItsScaledDragThreshold)
{
    const struct
    {
        int width, height;
        // Height over width is about 1.78, 2.22 and 1.94 for the three sizes, and the expected
        // canvas height grows in the same order: 760, 860, 835.
        float referenceHeight;
    } cases[] = {{720, 1280, 760.0f}, {1080, 2400, 860.0f}, {1080, 2100, 835.0f}};
    StartServer();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Launch(c.width, c.height);
        ASSERT_TRUE(RunToStarted()) << Describe();
        EXPECT_NEAR(DeviceCanvasScaler::Height(), c.referenceHeight, 0.5f);
        // The scale is the canvas height measured against 760, so 860 gives about 1.132, 835 about
        // 1.099 and the first size exactly 1.
        EXPECT_NEAR(DeviceCanvasScaler::Scale(), c.referenceHeight / 760.0f, 0.001f);
        for (engine::RectTransform* canvas :
             {GameController::Obj->ScreenCanvas.get(), GameController::Obj->PopupCanvas.get(),
              GameController::Obj->AlertCanvas.get()})
        {
            const auto* scaler = canvas->gameObject()->GetComponent<engine::CanvasScaler>();
            ASSERT_NE(scaler, nullptr);
            EXPECT_NEAR(scaler->referenceResolution.y, c.referenceHeight, 0.5f) << canvas->gameObject()->name();
        }
        const auto* events = engine::FindObjectOfType<engine::EventSystem>(false);
        ASSERT_NE(events, nullptr);
        // The cast drops the fraction, as the threshold is a whole number of pixels: a scale
        // factor of 1.27 would give 12, not 13.
        EXPECT_EQ(events->pixelDragThreshold, static_cast<int>(10 * DeviceDetailsClass::Obj->ScaleFactor()));
    }
}

// Both passes run a complete start against a server of their own. The sole difference is the
// network flag, so the report and the stored count must follow from it.
TEST_F(StartUpGame, AStartPastNinetySecondsIsReportedOnlyWhileTheDeviceHasANetwork)
{
    for (const bool reachable : {true, false})
    {
        SCOPED_TRACE(reachable ? "reachable" : "no network");
        StartServer();
        device->networkReachable = reachable;
        // The start data is slow: the start is still loading when the time comes.
        server->InjectFault("GetGameStartData", standin::Fault::Hold());
        Launch();
        // The single request shows that the start has got as far as the held reply, so the long
        // frame below falls into a load that cannot finish.
        ASSERT_TRUE(RunUntil(
            [&]() { return GameClass::Obj && ScreenLoadingClass::Obj && RequestsFor("GetGameStartData").size() == 1; }))
            << Describe();
        // One long frame takes the game past the 90 seconds before anything else can stop the count.
        engine::Time::maximumDeltaTime(100.0f);
        // The frame cap was raised to 100 because a longer frame is cut to the cap, and 91 seconds
        // have to arrive whole to cross the limit of 90.
        Step(91.0);
        EXPECT_EQ(Reported(Errors(true), "Loading screen incomplete phases after 90 seconds: "), reachable)
            << Describe();
        EXPECT_EQ(settings->GetInt(ScreenLoadingClass::NUM_SLOW_LOADS_KEY, 0), reachable ? 1 : 0);
        // Clears the count of the first pass, so that the 0 expected without a network does not
        // depend on what came before.
        settings->DeleteKey(ScreenLoadingClass::NUM_SLOW_LOADS_KEY);
        // The held reply is let go before the run ends, and the server is stopped and dropped
        // after that, which leaves the next pass to start with a new one.
        server->Release();
        EndRun();
        server->Stop();
        server.reset();
    }
}

// Both alerts are raised before the game's own start is done. The same two pointers are used again
// afterwards, so the alerts themselves must move to the game's alert canvas rather than be made
// anew.
TEST_F(StartUpGame, AlertsFromTheLoadingScreenKeepTheirOrderAndTheBackKeyAnswersTheNewest)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunUntil([&]() { return GameClass::Obj && ScreenLoadingClass::Obj; })) << Describe();
    // The button callbacks hold this vector by reference, so it is declared ahead of them and
    // records the order of the presses.
    std::vector<std::string> pressed;
    AlertClass* older = AlertManager::ShowAlertOk(
        "older", std::nullopt, AlertClass::Type::ALERT_INFO, [&]() { pressed.push_back("older"); }, nullptr, true);
    AlertClass* newer = AlertManager::ShowAlertOk(
        "newer", std::nullopt, AlertClass::Type::ALERT_INFO, [&]() { pressed.push_back("newer"); }, nullptr, true);
    ASSERT_TRUE(RunUntil([&]() { return GameStartUp::Started(); })) << Describe();
    engine::Transform* canvas = GameController::Obj->AlertCanvas.get();
    ASSERT_EQ(older->transform()->parent(), canvas);
    ASSERT_EQ(newer->transform()->parent(), canvas);
    // Later siblings are drawn over earlier ones, so the newer alert has to keep the higher index
    // to stay on top.
    EXPECT_LT(older->transform()->GetSiblingIndex(), newer->transform()->GetSiblingIndex());
    engine->systems().input.BackPressed();
    Step();
    // Comparing the whole vector also shows that one press of the key answers one alert: a second
    // entry "older" would fail here.
    EXPECT_EQ(pressed, std::vector<std::string>{"newer"});
}

TEST_F(StartUpGame, ADeepLinkStoredWhileLoadingOpensItsScreenOnceTheLoadingScreenIsGone)
{
    StartServer();
    Launch();
    StackProcessor::ScreenStack("mm");
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(0.5);
    // The stored stack is used up when its screen opens, so the same link does not open again.
    EXPECT_FALSE(StackProcessor::ScreenStack());
    ASSERT_NE(GameController::Obj->screenNavigator(), nullptr);
    // The cast gives null for a screen of another type as well as for no screen, so this one check
    // covers both.
    EXPECT_NE(dynamic_cast<ScreenMainMenuClass*>(GameController::Obj->screenNavigator()->activeScreen()), nullptr);
}

TEST_F(StartUpGame, ARefreshHidesThePopupsOpenBeforeItAndThePondRunsOn)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    PopupManagerClass* popups = PopupManagerClass::Obj;
    ASSERT_NE(popups, nullptr);
    // The object has to hang under the holder, with its component, before Initialise runs. The
    // manager then finds it by its name without the "Popup_" part.
    engine::SceneObject* object = engine::SceneObject::CreateUI("Popup_Left", popups->_fishPopupsHolder->transform());
    object->AddComponent<PopupBaseClass>();
    popups->Initialise();
    PopupBaseClass* popup = popups->GetPopup("Left");
    ASSERT_NE(popup, nullptr);
    popup->ShowImmediate();
    RunFor(0.5);
    // Makes sure that the popup counts as open before the refresh, as the 0 expected later would
    // otherwise prove nothing.
    ASSERT_EQ(popups->NumActivePopups(), 1);

    GameClass::Obj->RequestGameRefresh();
    ASSERT_TRUE(RunUntil([&]() { return !AlertManager::IsWaitingForServer(); })) << Describe();
    RunFor(1);
    EXPECT_EQ(popups->NumActivePopups(), 0);
    EXPECT_FALSE(PondClass::Paused());
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}
