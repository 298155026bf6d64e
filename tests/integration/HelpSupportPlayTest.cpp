// Help, the support chat, the feedback offer and the about and credits screens from a real start-up against
// the stand-in, entered as a player does: the main menu's footer, taps, typed text and the back key.
#include "StartUpFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/Base64.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/OpenURL.h"
#include "popups/PopupSupportClass.h"
#include "popups/infopanels/InfoPanelPlayerFeedbackClass.h"
#include "screens/ExternalLinks.h"
#include "screens/ScreenCreditsClass.h"
#include "screens/ScreenHelpClass.h"
#include "screens/ScreenMainMenuClass.h"
#include "screens/ScreenPebblerunClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/ui/PopupManagerClass.h"

#include <ctime>

namespace
{
// Each test drives the whole started game. StartAtMenu brings it to the main menu, Open goes on to
// a screen through one of the footer texts, and Top and Chat fetch what is there now. These
// helpers return nullptr instead of failing, so a test has to assert on the result before it uses
// it.
class HelpSupportPlay : public StartUpGame
{
protected:
    // The shown screen is the last one on the navigator's stack. An empty stack gives nullptr,
    // which the dynamic_casts in StartAtMenu and Open pass on unchanged.
    static ScreenPanelBaseClass* Top()
    {
        return ScreenNavigator::Stack().empty() ? nullptr : ScreenNavigator::Stack().back();
    }
    void TapOn(const engine::Component* inPart)
    {
        // The part's rectangle is read right after this, so the layout has to be current; a stale
        // one could put the finger beside the part.
        engine::Canvas::ForceUpdateCanvases();
        // The cast is unchecked: only parts whose transform is a RectTransform may be passed in.
        const engine::Vector2 at =
            engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
        engine->systems().input.FingerDown(0, at);
        // Press and release need a frame of their own each, so that the input code sees the finger
        // go down before it goes up. The second step lets the release take effect.
        Step();
        engine->systems().input.FingerUp(0);
        Step();
    }
    ScreenMainMenuClass* StartAtMenu()
    {
        // The server and the device's app schemes are set up before Launch, so the start-up
        // already runs against them.
        StartServer();
        device->appSchemes = lib::utils::OpenURL::KnownAppSchemes();
        Launch();
        if (!RunToStarted())
            return nullptr;
        // The start-up ends on another screen than the menu. Once that has settled, the back key
        // leads from it to the main menu.
        RunFor(1.5);
        engine->systems().input.BackPressed();
        RunFor(1);
        return dynamic_cast<ScreenMainMenuClass*>(Top());
    }
    // Taps a footer text, leaves 1.5 s for the change of screen and then casts the top screen. If
    // the tap led nowhere or to a screen of another type, the result is nullptr.
    template <class TScreen>
    TScreen* Open(const engine::Ref<engine::Text>& inFooterText)
    {
        TapOn(inFooterText.get());
        RunFor(1.5);
        return dynamic_cast<TScreen*>(Top());
    }
    static PopupSupportClass* Chat() { return PopupManagerClass::GetPopup<PopupSupportClass>(); }
    static bool ChatShown()
    {
        PopupSupportClass* chat = Chat();
        // Faded in: input is given back.
        return chat && chat->gameObject()->activeSelf() && chat->Alpha() > 0.99f && GameController::Obj->InputEnabled();
    }
    // Looks for an action that begins with the prefix in all sessions the server lists. rfind with
    // position 0 matches at the start only: "SET_USER_FLAGS|" finds "SET_USER_FLAGS|8" but not
    // "A|SET_USER_FLAGS|8". An action from an earlier tick counts as well.
    bool HasAction(const std::string& inPrefix) const
    {
        for (const auto& applied : server->Sessions())
            for (const auto& action : applied.session.actions)
                if (action.rfind(inPrefix, 0) == 0)
                    return true;
        return false;
    }
    // Sends a tick without an action of its own and waits for the acknowledgement. Whatever the
    // game has queued is on the server only after this returns true, so checks of the server's
    // data come after it.
    bool SendTick()
    {
        Tick("");
        return RunUntil([&] { return Acknowledged(); }, 20);
    }
};
}  // namespace

TEST_F(HelpSupportPlay, AMessageIsSentAnsweredFlaggedAndShownAtTheNextOpening)
{
    ScreenMainMenuClass* menu = StartAtMenu();
    ASSERT_NE(menu, nullptr) << Describe();
    auto* help = Open<ScreenHelpClass>(menu->_footerHelpText);
    ASSERT_NE(help, nullptr) << Describe();
    // Nothing has been answered yet, so the dot has to be off; otherwise the check after the tick
    // would prove nothing.
    EXPECT_FALSE(help->_redDotHelp->gameObject()->activeSelf());

    TapOn(help->_supportButton);
    ASSERT_TRUE(RunUntil([] { return ChatShown(); }, 5)) << Describe();
    PopupSupportClass* chat = Chat();
    ASSERT_TRUE(RunUntil([&] { return chat->_sendButton->interactable(); }, 10)) << "the history arrived";
    EXPECT_TRUE(chat->LastHistoryOkAndOnline());

    // The tags show that markup typed by the player reaches the server unchanged: the stored text
    // is Base64 and is decoded again for the comparison below.
    chat->_inputField->text("My koi <b>vanished</b>");
    TapOn(chat->_sendButton);
    // The emptied field is the sign that the message went through; a failed send leaves the text
    // standing, as the next test shows.
    ASSERT_TRUE(RunUntil([&] { return chat->_inputField->text().empty(); }, 10)) << Describe();
    EXPECT_NE(chat->_logText->text().find("You (Recently)"), std::string::npos);
    // This has to be an assertion that ends the test, since the next check reads element 0.
    ASSERT_EQ(server->Player(device->deviceId)->support.size(), 1u);
    EXPECT_EQ(lib::utils::Base64::decode(server->Player(device->deviceId)->support[0].text, true),
              "My koi <b>vanished</b>");

    // The next tick brings the answer's flag; the dot shows on the next entry.
    chat->StartHide(PopupBaseClass::BACKGROUND_FADE_OUT_TIME);
    // The chat's fade-out has to end before the back key is used to leave the help screen.
    RunFor(1);
    ASSERT_TRUE(SendTick()) << Describe();
    EXPECT_TRUE(GameClass::Obj->FlagNewSupportMessages());
    engine->systems().input.BackPressed();
    RunFor(1);
    // Screens are reused: the second visit gives the same object, so the pointer taken on the
    // first visit stays good for the checks that follow.
    ASSERT_EQ(Open<ScreenHelpClass>(menu->_footerHelpText), help);
    EXPECT_TRUE(help->_redDotHelp->gameObject()->activeSelf());

    // Opening clears the flag (sent as a user-flags action) and shows the answer; the dot stays.
    TapOn(help->_supportButton);
    // In the log "Support (" starts an answer, as "You (" starts the player's own message.
    ASSERT_TRUE(RunUntil([&] { return chat->_logText->text().find("Support (") != std::string::npos; }, 10));
    EXPECT_NE(chat->_logText->text().find("Thanks for writing!"), std::string::npos);
    EXPECT_FALSE(GameClass::Obj->FlagNewSupportMessages());
    EXPECT_TRUE(help->_redDotHelp->gameObject()->activeSelf());
    // Opening the chat cleared the flag in the game; the server learns of it with this tick, so
    // the action is looked for afterwards.
    ASSERT_TRUE(SendTick()) << Describe();
    EXPECT_TRUE(HasAction("SET_USER_FLAGS|"));
}

TEST_F(HelpSupportPlay, WithTheServerGoneSendKeepsTheTextAndSupportIsRefused)
{
    ScreenMainMenuClass* menu = StartAtMenu();
    ASSERT_NE(menu, nullptr) << Describe();
    auto* help = Open<ScreenHelpClass>(menu->_footerHelpText);
    ASSERT_NE(help, nullptr) << Describe();
    TapOn(help->_supportButton);
    PopupSupportClass* chat = Chat();
    // The history is awaited while the server still answers, so that the failure below belongs to
    // the send alone.
    ASSERT_TRUE(RunUntil([&] { return ChatShown() && chat->_sendButton->interactable(); }, 10)) << Describe();

    server->Stop();
    chat->_inputField->text("Still there?");
    TapOn(chat->_sendButton);
    // The limit is wider than for the other waits, because the client first has to give up on the
    // connection.
    ASSERT_TRUE(RunUntil([&] { return OpenAlert("There is no connection") != nullptr; }, 60)) << Describe();
    EXPECT_EQ(chat->_inputField->text(), "Still there?");
    EXPECT_EQ(chat->_logText->text().find("You ("), std::string::npos) << "nothing shows as sent";
    // A failed send must not leave the chat waiting for a reply.
    EXPECT_FALSE(chat->SendPending());
    // The alert is closed here because the same text is looked for again below; one left open
    // would satisfy that check without a new refusal.
    OpenAlert("There is no connection")->ButtonClicked(0);
    chat->StartHide(PopupBaseClass::BACKGROUND_FADE_OUT_TIME);
    RunFor(1);

    // Offline now: the support button refuses without opening the chat.
    ASSERT_TRUE(Server()->ServerIsOffline());
    TapOn(help->_supportButton);
    RunFor(1);
    EXPECT_NE(OpenAlert("There is no connection"), nullptr);
    EXPECT_FALSE(ChatShown());
}

TEST_F(HelpSupportPlay, TheForumOpensItsWebPageOnceOrFallsBackFromTheApp)
{
    ScreenMainMenuClass* menu = StartAtMenu();
    ASSERT_NE(menu, nullptr) << Describe();
    auto* help = Open<ScreenHelpClass>(menu->_footerHelpText);
    ASSERT_NE(help, nullptr) << Describe();
    const std::string id = ExternalLinks::Configuration().QUILLO_FACEBOOK_PAGE_ID;
    const std::string web = "https://www.facebook.com/" + id;

    // No app is installed at first, so the web page opens directly. Running for a whole second,
    // longer than the fallback's delay, would also reveal a second opening.
    TapOn(help->_forumButton);
    RunFor(1);
    EXPECT_EQ(device->openedLinks, (std::vector<std::string>{web}));

    // With the app: the app link, then the web page half a second later.
    device->openedLinks.clear();
    device->installedApps.insert("com.facebook.katana");
    TapOn(help->_forumButton);
    RunFor(1);
    EXPECT_EQ(device->openedLinks, (std::vector<std::string>{"fb://page/" + id, web}));

    // Leaving within the half second opens nothing more.
    device->openedLinks.clear();
    // The tap takes only two frames, so the back key comes well within the half second. The app
    // link has already opened by then; leaving the screen cancels the web page that was to follow.
    TapOn(help->_forumButton);
    engine->systems().input.BackPressed();
    RunFor(1);
    EXPECT_EQ(device->openedLinks, (std::vector<std::string>{"fb://page/" + id}));
}

TEST_F(HelpSupportPlay, TheFeedbackOfferComesADayAfterTheLastAskAndRatingIsSent)
{
    StartServer();
    device->appSchemes = lib::utils::OpenURL::KnownAppSchemes();
    const auto now = static_cast<int64_t>(std::time(nullptr));
    // A day has 86400 seconds: the first case lies one second short of it, the second a minute
    // past it.
    struct Case
    {
        int64_t sinceLastAsk;
        bool offered;
    } cases[] = {{86399, false}, {86400 + 60, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sinceLastAsk);
        // The time of the last ask is set on the server before Launch, so the game gets it with
        // its start data. Both cases use the same server, and each launches the game anew.
        server->EditPlayer(device->deviceId, [&](standin::PlayerState& ioPlayer)
                           { ioPlayer.lastAskPlayerRateUsTime = now - c.sinceLastAsk; });
        Launch();
        ASSERT_TRUE(RunToStarted()) << Describe();
        RunFor(1.5);
        ASSERT_NE(ScreenPondClass::Obj, nullptr);
        // Looks the panel up again at each call, since it is absent until the offer is made.
        auto panel = [] {
            return ScreenPondClass::Obj->InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelPlayerFeedbackClass>();
        };
        // The check only starts a delay. After 14 s there must be no panel in either case; 2 s
        // more make 16 s, past the 15 s mark, and only the second case has one.
        GameClass::Obj->CheckCanAskForPlayerFeedback();
        RunFor(14);
        EXPECT_EQ(panel(), nullptr) << "not before 15 s";
        RunFor(2);
        EXPECT_EQ(panel() != nullptr, c.offered);
        if (c.offered)
        {
            GameClass::Obj->AskForPlayerFeedback();
            RunFor(0.5);
            AlertClass* alert = OpenAlert("Do you need any help");
            ASSERT_NE(alert, nullptr);
            ASSERT_EQ(alert->NumButtons(), 3);
            // Button 1 is the one that rates: it opens the store page and sets the rated flag.
            alert->ButtonClicked(1);
            RunFor(0.5);
            EXPECT_EQ(device->openedLinks,
                      (std::vector<std::string>{ExternalLinks::Configuration().STORE_APP_PAGE_URL}));
            EXPECT_TRUE(GameClass::Obj->FlagAppRated());
            ASSERT_TRUE(SendTick()) << Describe();
            EXPECT_TRUE(HasAction("SET_USER_FLAGS|"));
            // The stored flags carry the rating as the bit of value 8: 8 or 9 would pass, 7 would
            // not.
            EXPECT_NE(server->Player(device->deviceId)->flags & 8, 0);
            // Rated: never offered again.
            GameClass::Obj->GameData()->SetNowAsLastAskPlayerRateUsTime();
            GameClass::Obj->CheckCanAskForPlayerFeedback();
        }
        EndRun();
    }
}

TEST_F(HelpSupportPlay, AboutLinksOnceEachAndTheCreditsRollRestartsOnEachVisit)
{
    ScreenMainMenuClass* menu = StartAtMenu();
    ASSERT_NE(menu, nullptr) << Describe();
    auto* about = Open<ScreenPebblerunClass>(menu->_footerPebblerunText);
    ASSERT_NE(about, nullptr) << Describe();
    const ExternalLinks& links = ExternalLinks::Configuration();
    // Pairs each handler with the one link it has to open. The handlers are called directly,
    // without a tap, and the expected links are built from the same configuration the game reads.
    const struct
    {
        void (ScreenPebblerunClass::*handler)();
        std::string link;
    } cases[] = {
        {&ScreenPebblerunClass::Quillo2BannerHandler, links.QUILLO_2_URL},
        {&ScreenPebblerunClass::QuilloProBannerHandler, links.QXP_URL},
        {&ScreenPebblerunClass::TwitterButtonHandler, "https://twitter.com/" + links.QUILLO_TWITTER_USER_NAME},
        {&ScreenPebblerunClass::InstagramButtonHandler,
         "https://www.instagram.com/" + links.QUILLO_INSTAGRAM_USER_NAME},
        {&ScreenPebblerunClass::FacebookButtonHandler, "https://www.facebook.com/" + links.QUILLO_FACEBOOK_PAGE_ID},
        {&ScreenPebblerunClass::PebblerunButtonHandler, links.PEBBLERUN_GAMES_WEBSITE_URL},
        {&ScreenPebblerunClass::PrivacyPolicyButtonHandler, links.PRIVACY_POLICY_URL},
        {&ScreenPebblerunClass::TermsOfServiceButtonHandler, links.TERMS_OF_SERVICE_URL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.link);
        // Emptied for each case, so that comparing the whole list proves a single opening.
        device->openedLinks.clear();
        (about->*c.handler)();
        RunFor(1);
        EXPECT_EQ(device->openedLinks, (std::vector<std::string>{c.link}));
    }

    TapOn(about->_developerCreditsButton);
    RunFor(1.5);
    auto* credits = dynamic_cast<ScreenCreditsClass*>(Top());
    ASSERT_NE(credits, nullptr) << Describe();
    // The roll moves upwards: y grows from InitY until it reaches END_Y.
    const float start = credits->InitY();
    RunFor(10);
    EXPECT_GT(credits->RollElement()->y(), start);
    engine->systems().input.BackPressed();
    RunFor(1);
    TapOn(about->_developerCreditsButton);
    RunFor(0.05);
    // The tolerance covers what the roll has moved since the tap. Without a restart, y would go on
    // from where the first visit left it.
    EXPECT_NEAR(credits->RollElement()->y(), start, 50.0f) << "the roll starts again";
    RunFor(51);
    // Exact equality: the roll comes to rest on END_Y and does not run past it.
    EXPECT_FLOAT_EQ(credits->RollElement()->y(), ScreenCreditsClass::END_Y);
}
