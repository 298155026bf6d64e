// Alerts built from their templates on the alert canvas, pressed by taps, on the manual clock.
#include "UiFixture.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/archive/ArchiveWriter.h"
#include "foundation/EasyBehaviour.h"
#include "shell/ScreenLoadingClass.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
using Type = AlertClass::Type;

// Only an exact match counts, so a sound whose name merely contains the wanted one is left out.
size_t Count(const std::vector<std::string>& inList, const std::string& inName)
{
    return static_cast<size_t>(std::count(inList.begin(), inList.end(), inName));
}

// Each test gets its own instance with its own world and an empty list of runs. The alert tests
// share one pattern: show an alert through AlertManager, step the harness, press something, then
// read what the recorded actions and the played sounds say about the order of events.
class AlertTest : public ::testing::Test, public ui_fixture::UiWorld
{
public:
    // What a button's action saw when it ran: whether its alert was still open and the alert sound had played.
    struct Run
    {
        std::string button;
        bool alertOpen;
        // How often "buttonDown" had been played at that moment. Zero means the action came before
        // the sound.
        size_t alertSounds;
    };
    // Builds a button action that takes its snapshot while the press is still being handled, which
    // is the only time the order of action, sound and close can be seen. The label is copied into
    // the action, but the fixture is held by pointer, so the action must not run after the test
    // object is gone.
    lib::utils::BasicCallback Record(const std::string& inButton)
    {
        return [this, inButton]()
        {
            AlertClass* top = AlertManager::TopAlert();
            runs.push_back({inButton, top != nullptr, Count(AudioClass::Played(), "buttonDown")});
        };
    }
    // Grows by one entry for each action run, in the order they ran. A test that presses several
    // alerts in turn has to clear it between them.
    std::vector<Run> runs;
};

// Goes through each usual alert once per button, with a fresh alert for every press. YesNo, for
// example, is shown twice: pressing index 0 must record "No", pressing index 1 must record "Yes".
TEST_F(AlertTest, TheUsualSetsHaveTheirOrderAndBackKeyDefaultAndRunTheActionBeforeTheSoundAndTheClose)
{
    struct Case
    {
        const char* name;
        // Takes the fixture as an argument because the table's lambdas capture nothing, yet need
        // Record to make their actions.
        std::function<AlertClass*(AlertTest&)> show;
        // In button index order, with the declining button first and the confirming one last.
        std::vector<std::string> labels;
        // Runs parallel to the labels, so both lists need the same length. In the sets of two the
        // declining button is the back key's default; the lone Ok is not marked as one.
        std::vector<bool> backDefaults;
    };
    const std::vector<Case> cases = {
        {"Ok",
         [](AlertTest& t)
         { return AlertManager::ShowAlertOk("m", "t", Type::ALERT_INFO, t.Record("Ok"), nullptr, true); },
         {"Ok"},
         {false}},
        {"YesNo",
         [](AlertTest& t) {
             return AlertManager::ShowAlertYesNo("m", "t", Type::ALERT_INFO, t.Record("Yes"), t.Record("No"), nullptr,
                                                 true);
         },
         {"No", "Yes"},
         {true, false}},
        {"OkCancel",
         [](AlertTest& t)
         {
             return AlertManager::ShowAlertOkCancel("m", "t", Type::ALERT_INFO, t.Record("Ok"), t.Record("Cancel"),
                                                    nullptr, true);
         },
         {"Cancel", "Ok"},
         {true, false}},
    };
    for (const Case& c : cases)
        for (size_t pressed = 0; pressed < c.labels.size(); ++pressed)
        {
            SCOPED_TRACE(std::string(c.name) + " pressing " + c.labels[pressed]);
            // Runs and sounds pile up over the loop, so both are emptied here; otherwise the
            // counts of one below would fail from the second press on.
            runs.clear();
            AudioClass::ClearPlayed();
            AlertClass* alert = c.show(*this);
            // Stops the test on a wrong count, because the loop below dereferences a button for
            // every expected label.
            ASSERT_EQ(alert->NumButtons(), static_cast<int>(c.labels.size()));
            for (size_t i = 0; i < c.labels.size(); ++i)
            {
                EXPECT_EQ(alert->GetButton(static_cast<int>(i))->Label(), c.labels[i]);
                EXPECT_EQ(alert->GetButton(static_cast<int>(i))->BackButtonDefault(), c.backDefaults[i]);
            }
            // An index just outside either end gives null instead of a button, so callers can
            // probe without checking the count first.
            EXPECT_EQ(alert->GetButton(-1), nullptr);
            EXPECT_EQ(alert->GetButton(alert->NumButtons()), nullptr);
            harness.Step();

            TapOn(alert->GetButton(static_cast<int>(pressed))->Button());
            // Has to be fatal, since the next lines read the first entry.
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs[0].button, c.labels[pressed]);
            EXPECT_TRUE(runs[0].alertOpen);
            // No sound when the action ran and exactly one afterwards, together with an alert
            // still open during the action, pins the order: action, then sound, then close.
            EXPECT_EQ(runs[0].alertSounds, 0u);
            EXPECT_EQ(Count(AudioClass::Played(), "buttonDown"), 1u);
            EXPECT_EQ(AlertManager::TopAlert(), nullptr);
            // The manager forgetting the alert is not enough; its object must have left the canvas
            // too.
            EXPECT_EQ(canvas->transform()->childCount(), 0);
        }
}

TEST_F(AlertTest, AnOkWithoutAHandlerStillSoundsAndCloses)
{
    // Both the title and the action are absent here. The press must cope with an empty action and
    // still do the rest of its work.
    AlertClass* alert = AlertManager::ShowAlertOk("Saved", std::nullopt, Type::ALERT_SUCCESS, nullptr, nullptr, true);
    harness.Step();
    TapOn(alert->GetButton(0)->Button());
    EXPECT_EQ(Count(AudioClass::Played(), "buttonDown"), 1u);
    EXPECT_EQ(AlertManager::TopAlert(), nullptr);
}

TEST_F(AlertTest, ASecondPressInTheFrameThatClosesTheAlertDoesNothing)
{
    AlertClass* alert =
        AlertManager::ShowAlertYesNo("m", "t", Type::ALERT_INFO, Record("Yes"), Record("No"), nullptr, true);
    harness.Step();
    // A tap released in the frame of a back-key press: both reach the alert before it goes.
    alert->GetButton(1)->Press();
    // Presses are made directly on the buttons, with no step between them, so all three fall in
    // one frame. The first one settles the alert: neither the same button again nor the other one
    // may run an action or play a sound.
    alert->GetButton(1)->Press();
    alert->GetButton(0)->Press();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].button, "Yes");
    EXPECT_EQ(Count(AudioClass::Played(), "buttonDown"), 1u);
    harness.Step();
    EXPECT_EQ(AlertManager::TopAlert(), nullptr);
}

TEST_F(AlertTest, AMissingTitleIsTheTypesOwnAndOnlyTroubleSoundsTheError)
{
    // One row per type, plus the value 9, which stands for a type the title lookup does not know:
    // it gets an empty title and no error sound.
    const struct
    {
        Type type;
        const char* title;
        bool errorSound;
    } cases[] = {
        {Type::ALERT_ERROR, "Error", true},      {Type::ALERT_STOP, "Stop", true},
        {Type::ALERT_WARNING, "Warning", true},  {Type::ALERT_INFO, "Information", false},
        {Type::ALERT_SUCCESS, "Success", false}, {static_cast<Type>(9), "", false},
    };
    int shown = 0;
    // The event is static and outlives this test, while the listener writes to a local variable.
    // It therefore has to be removed before the function ends.
    const auto listener = AlertManager::OnAlertWithButtonShown.Add([&](void*, const auto&) { ++shown; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        AudioClass::ClearPlayed();
        // No title and no buttons are passed, so the title can only come from the type. The alerts
        // are not closed between rows; they simply pile up.
        AlertClass* alert = AlertManager::ShowAlert("m", std::nullopt, c.type, {}, nullptr, false);
        EXPECT_EQ(alert->Title(), c.title);
        EXPECT_EQ(alert->Message(), "m");
        EXPECT_EQ(alert->NumButtons(), 0);
        EXPECT_EQ(Count(AudioClass::Played(), "Ondu_UI_Error"), c.errorSound ? 1u : 0u);
    }
    // All six alerts had no buttons, yet each raised the event: it fires per alert shown, whatever
    // the number of its buttons.
    EXPECT_EQ(shown, 6);
    AlertManager::OnAlertWithButtonShown.Remove(listener);
    // A given title stays as it is.
    EXPECT_EQ(AlertManager::ShowAlert("m", "Mine", Type::ALERT_ERROR, {}, nullptr, false)->Title(), "Mine");
}

// Covers the choice of parent. Ordinary alerts go to the loading screen's canvas while that screen
// is registered, and to the main alert canvas once it is not.
TEST_F(AlertTest, AlertsStackOnTheLoadingScreenWhileItLivesAndFillTheirCanvas)
{
    engine::SceneObject* loadingCanvas = engine::SceneObject::CreateUI("LoadingAlerts");
    loadingCanvas->AddComponent<engine::Canvas>();
    {
        // The inner scope ends the loading screen's life before the last alert is shown. The
        // static pointer refers to this local object, so it must be reset before the scope closes.
        ScreenLoadingClass loading;
        ScreenLoadingClass::Obj = &loading;
        loading._alertCanvas = static_cast<engine::RectTransform*>(loadingCanvas->transform());
        AlertClass* first = AlertManager::ShowAlertOk("first", std::nullopt, Type::ALERT_INFO, nullptr, nullptr, true);
        AlertClass* second =
            AlertManager::ShowAlertOk("second", std::nullopt, Type::ALERT_INFO, nullptr, nullptr, true);
        EXPECT_EQ(first->transform()->parent(), loadingCanvas->transform());
        // The second alert is the later sibling, so the child order agrees with the stack order
        // that TopAlert reports.
        EXPECT_EQ(loadingCanvas->transform()->GetChild(1), second->transform());
        EXPECT_EQ(AlertManager::TopAlert(), second);
        auto* rect = static_cast<engine::RectTransform*>(second->transform());
        // Zero offsets with the upper anchor at (1, 1) mean the alert's edges follow its parent's,
        // whatever size the canvas has.
        EXPECT_EQ(rect->offsetMin(), (engine::Vector2{0, 0}));
        EXPECT_EQ(rect->offsetMax(), (engine::Vector2{0, 0}));
        EXPECT_EQ(rect->anchorMax(), (engine::Vector2{1, 1}));
        // The waiting alert prefers the main scene once its driver exists.
        EXPECT_EQ(AlertManager::ShowWaitingForServerAlert()->transform()->parent(), canvas->transform());
        ScreenLoadingClass::Obj = nullptr;
    }
    AlertClass* later = AlertManager::ShowAlertOk("later", std::nullopt, Type::ALERT_INFO, nullptr, nullptr, true);
    EXPECT_EQ(later->transform()->parent(), canvas->transform());
    // These are first, second and later. The waiting alert is still up as well but is not counted
    // among the open alerts.
    EXPECT_EQ(AlertManager::OpenAlerts().size(), 3u);
}

TEST_F(AlertTest, TheShadeTakesEveryTapSoNothingUnderTheAlertIsReached)
{
    auto* under = engine::SceneObject::CreateUI("Under", canvas->transform());
    auto* button = under->AddComponent<engine::Button>();
    // The image gives the button something a tap can hit, so that zero clicks speak for the alert
    // covering it and not for a button that could never be reached.
    button->targetGraphic(under->AddComponent<engine::Image>());
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Shown after the button was made, so the alert lies over it on the same canvas.
    AlertManager::ShowAlertOk("m", std::nullopt, Type::ALERT_INFO, nullptr, nullptr, true);
    harness.Step();
    TapOn(button);
    EXPECT_EQ(clicks, 0);
}

TEST_F(AlertTest, AButtonWithAnIconMovesItsCaptionAndShowsTheIcon)
{
    auto pearl = std::make_shared<engine::Sprite>();
    std::vector<ButtonSpecifier> buttons;
    // The arguments are the label, the action, whether the back key picks this button, and the
    // icon. A null icon is the plain case the second button is compared with.
    buttons.emplace_back("No", nullptr, true, nullptr);
    buttons.emplace_back("200", nullptr, false, pearl);
    // The list is moved into the call, so it must not be used afterwards; the buttons are read
    // back through the alert.
    AlertClass* alert = AlertManager::ShowAlert("m", "t", Type::ALERT_WARNING, std::move(buttons), nullptr, true);
    const AlertButtonClass* plain = alert->GetButton(0);
    const AlertButtonClass* priced = alert->GetButton(1);
    EXPECT_FALSE(plain->_iconImage->enabled());
    EXPECT_EQ(plain->_labelText->rectTransform()->anchoredPosition().x, 0.0f);
    EXPECT_TRUE(priced->_iconImage->enabled());
    EXPECT_EQ(priced->_iconImage->sprite, pearl);
    // With an icon the caption moves 15 units to the left, while without one it stays centred at
    // 0.
    EXPECT_EQ(priced->_labelText->rectTransform()->anchoredPosition().x, -15.0f);
}

TEST_F(AlertTest, TheWaitingAlertWithoutATimeOutStaysAndIsReTexted)
{
    // Without a message the default text is used. The callback is null, so the 10 seconds given
    // have nothing to call.
    AlertWithDistractorClass* alert = AlertManager::ShowWaitingForServerAlert(std::nullopt, nullptr, 10.0f);
    EXPECT_EQ(alert->Title(), "Connecting");
    EXPECT_EQ(alert->Message(), "Waiting for server...");
    EXPECT_TRUE(AlertManager::IsWaitingForServer());
    // A second request while one is showing returns the same object with a new text; waiting
    // alerts do not stack.
    EXPECT_EQ(AlertManager::ShowWaitingForServerAlert("Sending"), alert);
    EXPECT_EQ(alert->Message(), "Sending");
    // The seconds alone start no timer.
    harness.Steps(1000);
    EXPECT_TRUE(AlertManager::IsWaitingForServer());

    int closing = 0;
    // Adds one only when the sender is this very alert, so a total of 1 proves both a single event
    // and the right sender.
    alert->Closing.Add([&](AlertWithDistractorClass* inSender, const auto&) { closing += inSender == alert; });
    AlertManager::HideWaitingForServerAlert();
    EXPECT_EQ(closing, 1);
    EXPECT_FALSE(AlertManager::IsWaitingForServer());
    // Hiding when nothing is shown must be harmless, as callers may hide without knowing whether
    // the alert is up.
    AlertManager::HideWaitingForServerAlert();
    harness.Step();
    EXPECT_EQ(canvas->transform()->childCount(), 0);
}

TEST_F(AlertTest, ATimeOutHidesTheWaitingAlertThenRunsItsCallback)
{
    // Records what IsWaitingForServer says inside the callback. The value false shows that the
    // alert was hidden before the callback ran, so a callback may put up a new waiting alert.
    std::vector<bool> waitingWhenCalled;
    AlertManager::ShowWaitingForServerAlert(
        "m", [&] { waitingWhenCalled.push_back(AlertManager::IsWaitingForServer()); }, 10.0f);
    // 499 steps of 0.02 s are 9.98 s, just short of the time-out; the two steps after that reach
    // 10.02 s and pass it.
    harness.Steps(499);
    EXPECT_TRUE(AlertManager::IsWaitingForServer());
    harness.Steps(2);
    EXPECT_EQ(waitingWhenCalled, std::vector<bool>{false});

    // A hide before the time-out stops it: its callback never runs, and it hides no later alert.
    AlertManager::ShowWaitingForServerAlert(
        "m", [&] { waitingWhenCalled.push_back(true); }, 1.0f);
    AlertManager::HideWaitingForServerAlert();
    AlertManager::ShowWaitingForServerAlert("again");
    // Runs for 4 s, well past the 1 s of the hidden alert, so a timer left behind would show up as
    // a second entry or as the new alert vanishing.
    harness.Steps(200);
    EXPECT_EQ(waitingWhenCalled.size(), 1u);
    EXPECT_TRUE(AlertManager::IsWaitingForServer());

    // An alert gone with its scene still takes its time-out with it when the alerts are cleared.
    AlertManager::HideWaitingForServerAlert();
    AlertWithDistractorClass* gone = AlertManager::ShowWaitingForServerAlert(
        "m", [&] { waitingWhenCalled.push_back(true); }, 1.0f);
    // Removes the object behind the manager's back, as a scene change would, and the step lets the
    // destruction take effect.
    engine::Destroy(gone->gameObject());
    harness.Step();
    AlertManager::DestroyAll();
    // Another 4 s in which the 1 s timer would have fired had DestroyAll left it running.
    harness.Steps(200);
    EXPECT_EQ(waitingWhenCalled.size(), 1u);
}

TEST_F(AlertTest, ANewTimeOutReplacesTheOneBefore)
{
    std::vector<std::string> called;
    AlertManager::ShowWaitingForServerAlert(
        "first", [&] { called.push_back("first"); }, 10.0f);
    // Puts the replacement at 5 s, so the new deadline is 15 s. The next 300 steps lead to 11 s,
    // past the first deadline but short of the second.
    harness.Steps(250);
    AlertManager::ShowWaitingForServerAlert(
        "second", [&] { called.push_back("second"); }, 10.0f);
    harness.Steps(300);
    // The first would have run out at 10 s: replaced, it neither hides the second nor calls back.
    EXPECT_TRUE(called.empty());
    EXPECT_TRUE(AlertManager::IsWaitingForServer());
    EXPECT_EQ(AlertManager::WaitingForServerAlert()->Message(), "second");
    // The total is now 751 steps, or 15.02 s: the second time-out counts its full 10 s from its
    // own call, not from the first one.
    harness.Steps(201);
    EXPECT_EQ(called, std::vector<std::string>{"second"});
    EXPECT_FALSE(AlertManager::IsWaitingForServer());
}

TEST_F(AlertTest, TheAlternatingAlertSwitchesEveryEightSecondsUntilHidden)
{
    AlertWithDistractorClass* alert = AlertManager::ShowWaitingForServerAlternatingMessageAlert("one", "two");
    EXPECT_EQ(alert->Message(), "one");
    // Eight seconds are 400 steps, and the extra one carries the clock past the switch. The next
    // 400 steps end at 16.02 s, just after the switch back.
    harness.Steps(401);
    EXPECT_EQ(alert->Message(), "two");
    harness.Steps(400);
    EXPECT_EQ(alert->Message(), "one");
    AlertManager::HideWaitingForServerAlert();
    harness.Step();
    AlertWithDistractorClass* next = AlertManager::ShowWaitingForServerAlert("plain");
    // 18 s is long enough for two switches, so an alternation that survived the hide would
    // overwrite the plain text.
    harness.Steps(900);
    EXPECT_EQ(next->Message(), "plain");
}

// The speed depends on the current angle, so each row sets an angle, takes one short step and
// measures the turn.
TEST_F(AlertTest, TheDistractorTurnsFastestAtNoughtAndSlowestAtHalfATurn)
{
    AlertWithDistractorClass* alert = AlertManager::ShowWaitingForServerAlert();
    EasyBehaviour* spinner = alert->_distractorEasy.get();
    const struct
    {
        float from;
        // A quarter turn lies halfway between the extremes: (650 + 195) / 2 = 422.5. The last row
        // is a full turn plus a half and must behave like 180.
        float degreesPerSecond;
    } cases[] = {{0.0f, 650.0f}, {180.0f, 195.0f}, {90.0f, 422.5f}, {360.0f + 180.0f, 195.0f}};
    for (const auto& c : cases)
    {
        spinner->rotationDegrees(c.from);
        const float before = spinner->rotationDegrees();
        // A step of 0.01 s keeps the turn small, 6.5 degrees at the fastest, so the speed hardly
        // changes within it.
        harness.Step(0.01);
        float turned = spinner->rotationDegrees() - before;
        // Brings the difference into the range from -1 to 359, in case the angle wrapped during
        // the step. Going from 540 to 181.95 gives -358.05, which becomes 1.95. The added 1 keeps
        // a tiny negative rounding error from turning into nearly a full turn.
        turned -= 360.0f * std::floor((turned + 1.0f) / 360.0f);
        EXPECT_NEAR(turned, c.degreesPerSecond * 0.01f, 0.05f) << c.from;
    }
    // A long frame counts as the longest the engine allows.
    spinner->rotationDegrees(0.0f);
    harness.Step(5.0);
    // The whole frame turns at the speed belonging to its starting angle. With the full 5 s the
    // turn would be 3250 degrees.
    EXPECT_NEAR(spinner->rotationDegrees(), 650.0f * engine::Time::maximumDeltaTime(), 0.5f);
}

TEST_F(AlertTest, TheAccountDeletionKeywordIsTrimmedButMatchesCase)
{
    // Blanks are removed at the ends only, including some that take several bytes; a blank inside
    // the keyword, an extra letter or another case makes it fail. A byte that is not a blank stops
    // the trimming, so the \xFF row does not match.
    const struct
    {
        const char* typed;
        bool matches;
    } cases[] = {
        {"QuilloDeleteForever", true},
        {"  QuilloDeleteForever\t ", true},
        {"\xC2\xA0QuilloDeleteForever\xE3\x80\x80", true},
        {"quillodeleteforever", false},
        {"QuilloDeleteForeverr", false},
        {"Quillo DeleteForever", false},
        {"", false},
        {"   ", false},
        {"\xFF QuilloDeleteForever", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlertAccountDeletion::MatchesKeyword(c.typed), c.matches) << c.typed;
}

TEST_F(AlertTest, TheAccountDeletionAlertDeletesOnlyAfterTheKeyword)
{
    std::vector<AlertAccountDeletion::ButtonType> actions;
    AudioClass::ClearPlayed();
    AlertAccountDeletion* alert = AlertManager::ShowAlertAccountDeletion([&](AlertAccountDeletion::ButtonType inButton)
                                                                         { actions.push_back(inButton); });
    EXPECT_EQ(Count(AudioClass::Played(), "Ondu_UI_Error"), 1u);
    EXPECT_EQ(alert->_keywordInputTitleText->text(), "Please type keyword: QuilloDeleteForever");
    EXPECT_EQ(alert->_deleteButtonTitleText->text(), "Delete");
    EXPECT_EQ(alert->_cancelButtonTitleText->text(), "Cancel");
    // Delete starts locked and is unlocked only by the text, so the tap below must not reach the
    // handler.
    EXPECT_FALSE(alert->_deleteButton->interactable());
    harness.Step();

    TapOn(alert->_deleteButton.get());
    EXPECT_TRUE(actions.empty());

    TapOn(alert->_keywordInputField.get());
    ASSERT_TRUE(alert->_keywordInputField->isFocused());
    // While the field has focus the content hangs from the top edge, with anchor and pivot both at
    // y = 1; it returns to the middle when the focus goes.
    EXPECT_EQ(alert->_content->anchorMin(), (engine::Vector2{0, 1}));
    EXPECT_EQ(alert->_content->pivot(), (engine::Vector2{0.5f, 1}));
    // The blanks would be trimmed, so it is the small first letter alone that keeps the button
    // locked.
    engine::OnScreenKeyboard::Type(" quilloDeleteForever ");
    EXPECT_FALSE(alert->_deleteButton->interactable());
    // Setting the text from code has to run the same check as typing does.
    alert->_keywordInputField->text(" QuilloDeleteForever ");
    EXPECT_TRUE(alert->_deleteButton->interactable());
    alert->_keywordInputField->DeactivateInputField();
    harness.Step();
    EXPECT_EQ(alert->_content->anchorMin(), (engine::Vector2{0, 0.5f}));

    TapOn(alert->_deleteButton.get());
    EXPECT_EQ(actions, std::vector{AlertAccountDeletion::ButtonType::DELETE});
    EXPECT_EQ(Count(AudioClass::Played(), "buttonDown"), 1u);
    EXPECT_EQ(canvas->transform()->childCount(), 0);

    // With no handler the cancel button must still play its sound and close the alert.
    AlertAccountDeletion* again = AlertManager::ShowAlertAccountDeletion(nullptr);
    harness.Step();
    TapOn(again->_cancelButton.get());
    EXPECT_EQ(canvas->transform()->childCount(), 0);
    // The sounds were not cleared in between: one is from Delete, one from Cancel.
    EXPECT_EQ(Count(AudioClass::Played(), "buttonDown"), 2u);
}

TEST_F(AlertTest, AlertsComeFromTheArchiveWhenItIsLoaded)
{
    // Without the archive the registered factories serve.
    AlertClass* plain = AlertManager::ShowAlertOk("m", std::nullopt, Type::ALERT_INFO, nullptr, nullptr, true);
    EXPECT_EQ(plain->gameObject()->name(), "Alert");
    EXPECT_EQ(plain->GetButton(0)->transform()->parent(), plain->_buttonPanel.get());

    // With it, its template asset names the factory.
    engine::Templates::Register({"PlainAlert", [](engine::Transform* inParent)
                                 {
                                     // Builds a bare root with only the alert component, so the
                                     // alert has to manage without the parts a full template
                                     // supplies.
                                     auto* root = engine::SceneObject::CreateUI("PlainAlert", inParent);
                                     root->AddComponent<AlertClass>();
                                     return root;
                                 }});
    engine::archive::ArchiveWriter archive(AlertManager::QX_ALERT_AB_NAME);
    // The asset is stored under the name the manager asks for, while its content names the
    // registered factory. This indirection is what the object name checked below proves.
    archive.Add("Alert", engine::archive::TemplateData{"PlainAlert"});
    AssetBundles::AssetBundleManager::OnServerAssetBundleLoaded(AlertManager::QX_ALERT_AB_NAME, archive.Bytes(),
                                                                WWWCacheLoader::FileLoadOutcome::SUCCESS, "");
    // Loading is spread over frames, so the alert may be requested only once the archive reports
    // itself loaded; 20 limits the wait.
    harness.StepUntil([] { return AssetBundles::AssetBundleManager::IsAssetBundleLoaded("qxalertprefabs"); }, 20);
    AlertClass* fromArchive = AlertManager::ShowAlertOk("m", "t", Type::ALERT_INFO, nullptr, nullptr, true);
    // The archive state is static, so it is reset here to keep it from later tests. The alert
    // already built is still used afterwards.
    AssetBundles::AssetBundleManager::Reset();
    EXPECT_EQ(fromArchive->gameObject()->name(), "PlainAlert");
    // A template without button panel or texts still keeps them.
    EXPECT_EQ(fromArchive->Title(), "t");
    ASSERT_EQ(fromArchive->NumButtons(), 1);
    // Lacking a button panel, the button hangs directly from the alert's own transform.
    EXPECT_EQ(fromArchive->GetButton(0)->transform()->parent(), fromArchive->transform());
}

TEST_F(AlertTest, DestroyAllLeavesNoAlert)
{
    AlertManager::ShowAlertOk("m", std::nullopt, Type::ALERT_INFO, nullptr, nullptr, true);
    AlertManager::ShowWaitingForServerAlert(
        "m", [] { FAIL() << "no time-out after DestroyAll"; }, 1.0f);
    AlertManager::DestroyAll();
    EXPECT_EQ(AlertManager::TopAlert(), nullptr);
    EXPECT_FALSE(AlertManager::IsWaitingForServer());
    // Two seconds pass, twice the time-out, and the objects get the frames they need to leave the
    // canvas.
    harness.Steps(100);
    EXPECT_EQ(canvas->transform()->childCount(), 0);
}

}  // namespace
