// Gifting a koi, the inbox and the friends ranking from a real start-up against the stand-in, the social
// network signed in with three friends who play, driven by taps and the back key on the manual clock.

#include "StartUpFixture.h"
#include "engine/Picture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "platform/sdk/FakeSdks.h"
#include "pond/FishAnimationClass.h"
#include "pond/FishControlClass.h"
#include "popups/PopupAddFriendsClass.h"
#include "popups/lists/AddFriendsLink.h"
#include "popups/lists/ListCollectionFriendsClass.h"
#include "popups/lists/ListItemFriendBaseClass.h"
#include "popups/lists/ListItemInboxItemClass.h"
#include "popups/lists/ListItemRanking.h"
#include "popups/lists/ProfilePicture.h"
#include "screens/ScreenFishDetailsClass.h"
#include "screens/ScreenGiftingKoiClass.h"
#include "screens/ScreenInboxClass.h"
#include "screens/ScreenRankingClass.h"
#include "services/FacebookClass.h"
#include "services/GameFriendsClass.h"
#include "services/GameServicesClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "standin/Rules.h"
#include "state/GeneticsClass.h"
#include "state/InboxClass.h"

#include <httplib.h>
#include <thread>

namespace
{
// Friends' pictures on loopback: "good.png" a 3 x 2 picture, "broken.png" a body that is no picture;
// anything else is not found.
class PictureServer
{
public:
    // Encodes a tiny picture, registers the two routes, binds, and then serves from its own
    // thread, so that the game can download while the test steps it. The routes must be in place
    // before the thread starts serving.
    PictureServer()
    {
        // Four bytes a pixel: 3 x 2 x 4 = 24 bytes. The odd size lets a test tell this picture
        // from the default one.
        const engine::Texture picture{"good", 3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200)};
        const std::vector<std::uint8_t> png = engine::picture::EncodePng(picture);
        // The handler holds its own copy of the encoded bytes, since the local vector is gone by
        // the time a request comes.
        _server.Get("/good.png", [body = std::string(png.begin(), png.end())](const httplib::Request&,
                                                                              httplib::Response& outResponse)
                    { outResponse.set_content(body, "image/png"); });
        // Answers as a successful download with an image content type, so the failure is left to
        // the decoding and not to the request.
        _server.Get("/broken.png", [](const httplib::Request&, httplib::Response& outResponse)
                    { outResponse.set_content("\x89PNG cut short", "image/png"); });
        // One request a connection: a stop does not wait out a kept-alive one.
        _server.set_keep_alive_max_count(1);
        // The system picks a free port, so the number is known only from here on and the links
        // have to be built through Url.
        _port = _server.bind_to_any_port("127.0.0.1");
        // Bound and listening already: a request made before the thread runs waits in the backlog.
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }
    ~PictureServer()
    {
        // The stop comes before the join, because the thread stays in its listening loop until the
        // server is stopped. The join cannot be left out: destroying a std::thread that is still
        // joinable ends the program.
        _server.stop();
        _thread.join();
    }
    std::string Url(const std::string& inName) const
    {
        return "http://127.0.0.1:" + std::to_string(_port) + "/" + inName;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

// True when an action in a session of whichever device begins with inStart. rfind with position 0
// tests the beginning alone, so the text further inside an action does not count.
bool HasAction(const standin::Server& inServer, const std::string& inStart)
{
    for (const auto& applied : inServer.Sessions())
        for (const auto& action : applied.session.actions)
            if (action.rfind(inStart, 0) == 0)
                return true;
    return false;
}

// How many interface pixels a unit of the koi's skeleton covers: about the koi control's scale where the
// koi is drawn as large as the cell or screen means it, a pixel's worth where nothing sized it.
float KoiScaleIn(const FishAnimationClass* inKoi, const engine::Component* inPanel)
{
    // Dividing by the panel's own world scale takes out the scaling both share: a skeleton at 30
    // under a panel at 0.5 gives 60. A koi without a skeleton gives 0, which fails the callers'
    // lower bound.
    const engine::Transform* skeleton = inKoi->transform()->Find("Skeleton");
    return skeleton ? skeleton->lossyScale().x / inPanel->transform()->lossyScale().x : 0.0f;
}

class SocialScreens : public StartUpGame
{
protected:
    SocialScreens()
    {
        platform::Services::UseSocial(social);
        platform::Services::UseGames(games);
        // These services are reached through statics that outlive a fixture, so they are reset
        // here and again in the destructor to keep one test's sign-in and friends out of the next.
        GameFriendsClass::Reset();
        FacebookClass::Reset();
        GameServicesClass::Reset();
        social->loggedIn = true;
        social->userId = "501";
        // Tests that change an answer do it by position, before StartGame: graph[0] is the profile
        // and graph[1] the friends. The markup in Bo's name is there to show whether a label
        // prints it as typed or takes it for formatting.
        social->graph = {{"/me", R"({"id":"501","name":"Ada","picture":{"data":{"url":""}}})"},
                         {"501/friends", R"({"data":[{"id":"602","name":"Bo <b>","picture":{"data":{"url":""}}},)"
                                         R"({"id":"603","name":"Cy","picture":{"data":{"url":""}}},)"
                                         R"({"id":"604","name":"Di","picture":{"data":{"url":""}}}]})"}};
        games->playerIdOnSignIn = "g77";
    }
    ~SocialScreens() override
    {
        GameFriendsClass::Reset();
        FacebookClass::Reset();
        GameServicesClass::Reset();
    }

    // A returning player linked to the three friends, with two koi of level 3 and five slots; inEdit
    // changes the player before the start.
    void StartGame(const std::function<void(standin::PlayerState&)>& inEdit = nullptr)
    {
        // The server's players are complete before Launch, because the start is what brings them
        // to the game. The ASSERTs in here leave this helper but not the calling test.
        StartServer();
        std::vector<std::string> friends;
        for (const char* id : {"602", "603", "604"})
        {
            const std::string device = std::string("friend") + id;
            server->EditPlayer(device,
                               [&](standin::PlayerState& ioPlayer)
                               {
                                   ioPlayer.facebookUid = id;
                                   ioPlayer.dragonPoints = 10;
                               });
            // Filled in the order of the ids, so friendUids[0] is the player linked to "602".
            friendUids.push_back(server->Player(device)->publicUid);
        }
        // inEdit runs last, so it can override the values set here, and friendUids is already full
        // when it reads them.
        server->EditPlayer(device->deviceId,
                           [&](standin::PlayerState& ioPlayer)
                           {
                               ioPlayer.facebookUid = "501";
                               ioPlayer.friends = friendUids;
                               ioPlayer.fishSlots = 5;
                               GiveASecondKoi(ioPlayer);
                               if (inEdit)
                                   inEdit(ioPlayer);
                           });
        Launch();
        ASSERT_TRUE(RunToStarted()) << Describe();
        // Having three profiles is not enough: the names come from the social network's answer, so
        // the first one is awaited too. The size is checked before the first profile is read.
        ASSERT_TRUE(RunUntil(
            [&]
            {
                const auto& known = Data().FriendsProfiles();
                return FacebookClass::Obj()->Connected() && known.size() == 3 && !known[0]->_name.empty();
            }))
            << Describe();
        RunFor(1);
    }

    ScreenNavigator& Navigator() const { return *GameController::Obj->screenNavigator(); }
    template <class T>
    T& Screen(const char* inName) const
    {
        // inName has to name an existing screen of type T, as the result of the cast is
        // dereferenced without a check.
        return *dynamic_cast<T*>(Navigator().GetScreenReferenceByName(inName));
    }
    ScreenGiftingKoiClass& Gifting() const { return Screen<ScreenGiftingKoiClass>("GiftingKoi"); }
    ScreenInboxClass& Inbox() const { return Screen<ScreenInboxClass>("Inbox"); }
    ScreenRankingClass& Ranking() const { return Screen<ScreenRankingClass>("Ranking"); }
    bool Shows(const char* inName) const
    {
        // Compares the active screen itself, so a screen that exists but is not on top does not
        // count as shown.
        return Navigator().activeScreen() == Navigator().GetScreenReferenceByName(inName);
    }

    void Tap(const engine::Component* inPart, double inAfter = 0.5)
    {
        // The layout is brought up to date first, or the centre could be taken from where the part
        // stood before the last change.
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 centre =
            engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
        // The touch goes in as a position, not as a call on the button, so the part has to be in
        // view and uncovered to receive it. Down and up are both given before the two frames that
        // follow.
        engine->systems().input.FingerDown(0, centre);
        engine->systems().input.FingerUp(0);
        Step();
        Step();
        RunFor(inAfter);
    }
    // Hides the base version and fixes its wait at 0.6 seconds. The text returned is the message
    // of the alert that was answered, which tests compare directly.
    std::string Answer(size_t inButton) { return StartUpGame::Answer(inButton, 0.6); }

    // The koi details of koi 2 (unless shown), then its Gift: the gifting screen with its friend list built.
    void OpenGifting()
    {
        // After a refused gift the details are showing again, so a loop of gifts can call this
        // repeatedly without pushing the screen twice.
        if (!Shows("FishDetails"))
        {
            // The details screen is told which koi to show through Context, so it is set before
            // the push.
            Data().Context = Data().GetFish(2);
            Navigator().Push("FishDetails");
            RunFor(0.6);
        }
        // The result is not looked at here: if the transition hangs, the check on the gifting
        // screen below fails instead.
        RunUntil([&] { return !Navigator().IsInTransition(); }, 2);
        Tap(Screen<ScreenFishDetailsClass>("FishDetails").GiftButton);
        RunUntil([&] { return Shows("GiftingKoi"); }, 3);
        // The messages of open alerts are gathered for the failure text, since an alert is a
        // likely reason for the screen not to open.
        std::string alerts;
        for (AlertClass* alert : AlertManager::OpenAlerts())
            alerts += alert->Message() + "|";
        ASSERT_TRUE(Shows("GiftingKoi")) << alerts << Navigator().activeScreen()->name();
        // The list is built over several frames; reading it sooner could give part of the rows.
        ASSERT_TRUE(
            RunUntil([&] { return !Gifting()._listCollection->IsUpdating() && !Navigator().IsInTransition(); }, 5));
    }
    // Includes the "Add a friend" rows, which carry friend data as well. Cells of another type and
    // cells without data are left out, so an index here need not be the index in the list.
    std::vector<ListItemAddFriendClass*> FriendRows() const
    {
        std::vector<ListItemAddFriendClass*> rows;
        ListCollectionGiftFriendsClass& list = *Gifting()._listCollection;
        for (int i = 0; i < list.Count(); ++i)
            if (auto* cell = dynamic_cast<ListItemAddFriendClass*>(list.GetItem(i)); cell && cell->FriendData())
                rows.push_back(cell);
        // In the order drawn.
        std::sort(rows.begin(), rows.end(),
                  [](auto* a, auto* b)
                  { return a->transform()->GetSiblingIndex() < b->transform()->GetSiblingIndex(); });
        return rows;
    }
    // Returns null when no row has the name. The tests use the result at once, so the name has to
    // match in full, markup included.
    ListItemAddFriendClass* FriendRow(const std::string& inName) const
    {
        for (ListItemAddFriendClass* row : FriendRows())
            if (row->FriendData()->Name == inName)
                return row;
        return nullptr;
    }
    // Counts what reached the server since it started, so tests compare it with a number taken
    // before the tap.
    size_t GiftRequests() const { return RequestsFor("SendGiftRequest").size(); }

    std::shared_ptr<platform::FakeSocialNetwork> social =
        std::make_shared<platform::FakeSocialNetwork>(platform::Services::Answers());
    std::shared_ptr<platform::FakeGamesService> games =
        std::make_shared<platform::FakeGamesService>(platform::Services::Answers());
    std::vector<std::string> friendUids;
};

TEST_F(SocialScreens, GiftListShowsTheFriendsInOrderThenAddRowsToTwenty)
{
    StartGame();
    OpenGifting();
    const auto rows = FriendRows();
    // Three friends and 17 rows that offer to add one; the friends take indices 0 to 2 and the
    // first add row is index 3.
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[0]->FriendData()->Name, "Bo <b>");
    EXPECT_EQ(rows[0]->_nameLabel->text(), "Bo <b>");
    // With rich text off the tag in the name stays visible and cannot change how the label is
    // drawn.
    EXPECT_FALSE(rows[0]->_nameLabel->supportRichText());
    EXPECT_EQ(rows[0]->_actionButtonText->text(), "Gift");
    EXPECT_EQ(rows[2]->FriendData()->Name, "Di");
    EXPECT_EQ(rows[3]->_nameLabel->text(), "Add a friend");
    EXPECT_EQ(rows[3]->_actionButtonText->text(), "Add");
    // An empty UserProfile is what tells an add row from a friend's row.
    EXPECT_FALSE(rows[3]->FriendData()->UserProfile);
    EXPECT_EQ(Gifting()._giftNameLabelText->text(), Data().GetFish(2)->DisplayName());
    EXPECT_EQ(Gifting().HeaderTitle(), "Gift your koi");
    // Half the control's scale leaves room for the layout's own sizing, yet still fails for a koi
    // that nothing sized.
    EXPECT_GT(KoiScaleIn(Gifting()._fish, &Gifting()), FishControlClass::SKELETON_SCALE * 0.5f);
}

TEST_F(SocialScreens, TheAddRowAsksTheAddFriendsPopupAndSendsNothing)
{
    StartGame();
    OpenGifting();
    // Taken before the tap, so an add row handled like a friend's row would show as one more gift
    // request.
    const size_t before = GiftRequests();
    Tap(FriendRows()[3]->_actionButton, 1.0);
    // The popup shows, or says that the friends list may not be read.
    EXPECT_TRUE(add_friends::IsShown() || OpenAlert("Facebook friends list permission") != nullptr);
    EXPECT_EQ(GiftRequests(), before);
}

TEST_F(SocialScreens, EachGiftResultHasItsMessageAndOnlyDeliveryTakesTheKoi)
{
    StartGame();
    struct Case
    {
        const char* result;
        const char* message;
    };
    // Each of these replies begins with "ok", as the reply for a delivery does, so the whole text
    // has to decide. A test of the beginning alone would take a refusal for a delivery and remove
    // the koi.
    const Case refusals[] = {
        {"ok_inbox_full", "Your friends inbox is full."},
        {"ok_pattern_locked", "Your friend has not unlocked this pattern yet."},
        {"ok_fail_maxTimesFishCanBeGifted_exceeded", "The Koi has been gifted too many times."},
        {"ok_fail_maxLevelFishCanBeGifted_exceeded", "This Koi's Level is now too high for it to be gifted."},
        {"ok_fail_friendNotFound", "Your friend's Inbox was not found."},
    };
    for (const Case& c : refusals)
    {
        server->SetCommandReply("SendGiftRequest", c.result);
        OpenGifting();
        // A failed ASSERT inside OpenGifting returns from that helper alone; without this check
        // the loop would go on and use a missing row.
        ASSERT_FALSE(HasFatalFailure());
        // Read after the screen is open and just before the tap, so the one extra tick can be put
        // down to the gift.
        const int32_t ticks = GameClass::Obj->CommunicationsTicksRequested();
        Tap(FriendRow("Cy")->_actionButton, 0.1);
        EXPECT_EQ(GameClass::Obj->CommunicationsTicksRequested(), ticks + 1) << c.result << ": the tick goes first";
        ASSERT_TRUE(RunUntil([&] { return OpenAlert(c.message) != nullptr; }, 10)) << c.result;
        EXPECT_FALSE(AlertManager::IsWaitingForServer()) << c.result;
        // The koi is looked up again for every refusal, because the next round gifts the same one.
        EXPECT_NE(Data().GetFish(2), nullptr) << c.result;
        Answer(0);
        EXPECT_TRUE(Shows("FishDetails")) << c.result << ": Ok goes back";
    }
    const auto sent = RequestsFor("SendGiftRequest");
    ASSERT_FALSE(sent.empty());
    // The last request comes from the last refusal: var4 carries Cy's social id and var5 the koi's
    // id.
    EXPECT_EQ(sent.back().Field("var4"), "603");
    EXPECT_EQ(sent.back().Field("var5"), "2");

    server->SetCommandReply("SendGiftRequest", "ok");
    OpenGifting();
    Tap(FriendRow("Bo <b>")->_actionButton, 0.1);
    ASSERT_TRUE(RunUntil([&] { return OpenAlert("The koi was successfully delivered") != nullptr; }, 10));
    // Checked before the alert is answered: the koi goes with the server's reply, not with the
    // player's Ok.
    EXPECT_EQ(Data().GetFish(2), nullptr);
    Answer(0);
    EXPECT_TRUE(Shows("FishList"));
    const auto& stack = ScreenNavigator::Stack();
    // Guards the index below, which needs at least two screens on the stack.
    ASSERT_GE(stack.size(), 2u);
    // The screen directly under the koi list is the main menu, so the details of the koi that has
    // gone are not left there to return to.
    EXPECT_EQ(stack[stack.size() - 2], Navigator().GetScreenReferenceByName("MainMenu"));
}

TEST_F(SocialScreens, GiftingTheCurrentKoiThatIsRefusedMakesAKoiCurrentAgain)
{
    StartGame();
    server->SetCommandReply("SendGiftRequest", "ok_inbox_full");
    // The gift has to be the current koi here, so that sending it leaves the pond without one.
    Data().CurrentPondFish(Data().GetFish(2));
    OpenGifting();
    Tap(FriendRow("Cy")->_actionButton, 0.1);
    EXPECT_EQ(Data().CurrentPondFish(), nullptr) << "the gifted koi is not current while it is on its way";
    ASSERT_TRUE(RunUntil([&] { return OpenAlert("Your friends inbox is full.") != nullptr; }, 10));
    // Asks for a current koi and not for koi 2 in particular.
    EXPECT_NE(Data().CurrentPondFish(), nullptr);
}

TEST_F(SocialScreens, WaitingAlertSwapsItsMessagesAndAWaitForServerEndsAfterThirtySeconds)
{
    StartGame();
    // Held, then answered that the server is still busy.
    standin::Fault held = standin::Fault::Hold();
    held.result = "ok_waitForServer";
    // Injected before the screen opens, so the gift request is the one that is held.
    server->InjectFault("SendGiftRequest", held);
    OpenGifting();
    Tap(FriendRow("Cy")->_actionButton, 0.1);
    ASSERT_TRUE(AlertManager::IsWaitingForServer());
    EXPECT_EQ(AlertManager::WaitingForServerAlert()->Message(), "Sending koi to your friend...");
    // With the 0.1 seconds of the tap about 8.3 seconds have passed, and the message has changed
    // from three dots to two.
    RunFor(8.2);
    EXPECT_EQ(AlertManager::WaitingForServerAlert()->Message(), "Sending koi to your friend..");
    server->Release();
    // By now over 33 seconds have passed since the tap and the alert still stands, so the thirty
    // seconds run from the server's answer and not from the sending. Six more make 31 since the
    // answer, and it is gone.
    RunFor(25);
    EXPECT_TRUE(AlertManager::IsWaitingForServer()) << "a wait for the server keeps the alert for a while";
    RunFor(6);
    EXPECT_FALSE(AlertManager::IsWaitingForServer());
    EXPECT_NE(Data().GetFish(2), nullptr) << "the koi stays, so the player can try again";
    EXPECT_TRUE(Shows("GiftingKoi"));
}

TEST_F(SocialScreens, WithoutNetworkNothingIsSent)
{
    StartGame();
    OpenGifting();
    const size_t before = GiftRequests();
    // Cut only after the friend list is built, so the refusal comes from the gift tap and not from
    // opening the screen.
    device->networkReachable = false;
    Tap(FriendRow("Cy")->_actionButton);
    EXPECT_NE(OpenAlert("Cannot connect to game server."), nullptr);
    RunFor(2);
    EXPECT_EQ(GiftRequests(), before);
    // The koi in the pond must survive a gift that was not sent.
    EXPECT_NE(Data().CurrentPondFish(), nullptr);
}

// ---- the inbox

class SocialInbox : public SocialScreens
{
protected:
    // Inbox items from "" (bought), "BVG" (prize) and the first friend, then more bought ones to inCount.
    void StartWithInbox(size_t inCount)
    {
        // The lambda reads friendUids when it runs, which is after StartGame has filled it;
        // copying the first uid before this call would read an empty vector.
        StartGame(
            [&](standin::PlayerState& ioPlayer)
            {
                const std::string senders[] = {"", "BVG", friendUids[0]};
                for (size_t i = 0; i < inCount; ++i)
                {
                    standin::InboxItem item;
                    // The first three items take the three senders in order; from the fourth on
                    // they are bought ones. Only the third also carries a social id, that of the
                    // first friend.
                    item.senderUid = i < 3 ? senders[i] : "";
                    item.senderFbid = i == 2 ? "602" : "";
                    item.koi = ioPlayer.fish.front();
                    // Item i gets koi id 100 + i, pattern i modulo 3 and sent time 1000 + i. For i
                    // = 4 that is 104, 1 and 1004, so a test can recognise an item by its sent
                    // time.
                    item.koi.fid = static_cast<std::int32_t>(100 + i);
                    item.koi.pattern = static_cast<int>(i % 3);
                    item.sentTime = static_cast<std::int64_t>(1000 + i);
                    ioPlayer.inbox.push_back(item.ToText());
                }
            });
        // Checks that each item written as text was read back by the game, before a test relies on
        // their positions.
        ASSERT_EQ(Data().Inbox().length(), static_cast<int32_t>(inCount));
    }
    void OpenInbox()
    {
        Navigator().Push("Inbox");
        // Both have to end: the list goes on filling in a coroutine of its own, and a row read too
        // early may be missing.
        ASSERT_TRUE(RunUntil([&] { return !Navigator().IsInTransition() && !Inbox().ListCoroutineRunning(); }, 5));
    }
    // Rows come in list order. A cell the list keeps but has emptied has no data and is left out,
    // so the result is what the player is offered.
    std::vector<ListItemInboxItemClass*> Rows() const
    {
        std::vector<ListItemInboxItemClass*> rows;
        ListCollectionBaseClass* list = Inbox().ListCollection();
        for (int i = 0; i < list->Count(); ++i)
            if (auto* cell = dynamic_cast<ListItemInboxItemClass*>(list->GetItem(i)); cell && cell->Data())
                rows.push_back(cell);
        return rows;
    }
};

TEST_F(SocialInbox, EachKindOfItemIsLaidOutAsItsKind)
{
    StartWithInbox(3);
    OpenInbox();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    // A bought koi has no sender, so the name label is switched off and the other label carries
    // the whole sentence.
    EXPECT_FALSE(rows[0]->_senderNameLabel->gameObject()->activeSelf());
    EXPECT_EQ(rows[0]->_sentYouAKoiLabel->text(), "Your purchased Koi ");
    EXPECT_EQ(rows[1]->_senderNameLabel->text(), "Pebblerun Games");
    // The prize row names the koi by its genetics, where the friend's row has a fixed sentence.
    EXPECT_EQ(rows[1]->_sentYouAKoiLabel->text(), rows[1]->Item()->Genetics()->DisplayDefaultName() + " ");
    EXPECT_EQ(rows[2]->_senderNameLabel->text(), "Bo <b>");
    EXPECT_FALSE(rows[2]->_senderNameLabel->supportRichText());
    EXPECT_EQ(rows[2]->_sentYouAKoiLabel->text(), "has sent you a koi  ");
    EXPECT_EQ(Inbox()._slotCounter->text(), "3/8");
    for (const auto* row : rows)
        EXPECT_GT(KoiScaleIn(row->_uiKoi, row), FishControlClass::SKELETON_SCALE * 0.5f);
    EXPECT_FALSE(Inbox()._emptyInboxMessage->gameObject()->activeSelf());
    // Opening the inbox is what clears the mark for a new gift.
    EXPECT_FALSE(Data().NewGift());
}

TEST_F(SocialInbox, EightItemsWithTwoPendingShowFullAndSixRows)
{
    StartWithInbox(8);
    // Marked before the screen opens, so the first fill already has to pass over these two.
    Data().Inbox().ItemAt(1)->PendingResponse(true);
    Data().Inbox().ItemAt(4)->PendingResponse(true);
    OpenInbox();
    // The slide's second start of the fill goes on from where the first got to.
    RunFor(1);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    std::vector<int32_t> sent;
    for (const auto* row : rows)
        sent.push_back(row->Item()->SentTime());
    // The times 1001 and 1004 are missing: they belong to the items at positions 1 and 4, which
    // wait for an answer.
    EXPECT_EQ(sent, (std::vector<int32_t>{1000, 1002, 1003, 1005, 1006, 1007}));
    // Two counts differ on purpose in this check: the warning goes by the eight items held,
    // pending ones included, while the hidden counter still reads 8 - 2 = 6.
    EXPECT_TRUE(Inbox()._slotFullWarning->gameObject()->activeSelf());
    EXPECT_FALSE(Inbox()._slotCounter->gameObject()->activeSelf());
    EXPECT_EQ(Inbox()._slotFullWarning->text(), "FULL");
    EXPECT_EQ(Inbox()._slotCounter->text(), "6/8");
}

TEST_F(SocialInbox, AcceptClaimsTheKoiAndRemoveDropsIt)
{
    StartWithInbox(3);
    OpenInbox();
    // Taken before the claim, so the koi can be seen to arrive with the server's answer.
    const size_t koiBefore = Data().FishList()->size();
    Tap(Rows()[2]->_acceptButton);
    EXPECT_EQ(Answer(0), "Your new koi will added to your koi list. \nDo you want to see your koi list now?");
    // The counter drops at once, before the claim has been answered.
    EXPECT_EQ(Inbox()._slotCounter->text(), "2/8");
    ASSERT_TRUE(RunUntil([&] { return Data().FishList()->size() == koiBefore + 1; }, 10)) << Describe();
    EXPECT_TRUE(HasAction(*server, "CLAIM_INBOX_ITEM|"));
    // The list refills after the claim, so the cells are fetched again below; a row kept from
    // before could show another item by then.
    ASSERT_TRUE(RunUntil([&] { return Rows().size() == 2 && !Inbox().ListCoroutineRunning(); }, 5));

    Tap(Rows()[0]->_deleteButton);
    // Removal is confirmed with button 1, whereas the question after accepting was answered with
    // button 0.
    EXPECT_EQ(Answer(1), "This koi will be permanently removed from your inbox. Do you want to remove this koi?");
    EXPECT_EQ(Data().Inbox().length(), 1);
    // The removal is already done in the game and waits in the session; a tick carries it to the
    // server.
    Tick("");
    ASSERT_TRUE(RunUntil([&] { return HasAction(*server, "NUKE_INBOX_ITEM|"); }, 10));
    RunFor(1);
    // Three items less the claimed and the removed one leave one.
    EXPECT_EQ(server->Player(device->deviceId)->inbox.size(), 1u);
}

TEST_F(SocialInbox, AnInboxShrinkingOnTheServerRefillsAndHidesTheRowLeftOver)
{
    StartWithInbox(3);
    OpenInbox();
    ASSERT_EQ(Rows().size(), 3u);
    // Takes the oldest item, sent at 1000, from the server alone, so the game learns of it with
    // the next tick.
    server->EditPlayer(device->deviceId,
                       [](standin::PlayerState& ioPlayer) { ioPlayer.inbox.erase(ioPlayer.inbox.begin()); });
    const int updates = Inbox().Updates();
    Tick("");
    ASSERT_TRUE(RunUntil([&] { return Data().Inbox().length() == 2; }, 10)) << Describe();
    // One change must bring exactly one update of the screen; more would restart the fill for
    // nothing.
    EXPECT_EQ(Inbox().Updates(), updates + 1);
    ASSERT_TRUE(RunUntil([&] { return !Inbox().ListCoroutineRunning(); }, 5));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u) << "the third row would offer an item the inbox no longer holds";
    // The item sent at 1001 has moved up into the first row, so the cells were filled anew and not
    // merely cut off at the end.
    EXPECT_EQ(rows[0]->Item()->SentTime(), 1001);
    EXPECT_EQ(Inbox()._slotCounter->text(), "2/8");
}

TEST_F(SocialInbox, OpenedWhileAClaimIsUnansweredWaitsThenFills)
{
    StartWithInbox(2);
    // Holds the tick that carries the claim, so the game stays between sending and being answered.
    server->InjectFault("CommunicationsTick", standin::Fault::Hold());
    Data().CurrentSession()->AddAction("CLAIM_INBOX_ITEM|" + Data().Inbox().ItemAt(0)->ToString());
    // Guaranteed delivery is what makes the game wait for this answer, the state that the next
    // check polls for.
    Data().CurrentSession()->deliveryType(PondSessionClass::DeliveryType::Guaranteed);
    GameClass::Obj->CommunicationsTickHandler();
    ASSERT_TRUE(RunUntil([&] { return Server()->WaitingForGuaranteedMessageResponse(); }, 5));
    // Pushed directly and not through OpenInbox, because the point is to look at the screen before
    // its list has filled.
    Navigator().Push("Inbox");
    RunFor(1);
    EXPECT_TRUE(AlertManager::IsWaitingForServer());
    EXPECT_TRUE(Rows().empty());
    // The fault is cleared before the release, so the ticks that follow are not held in their
    // turn.
    server->ClearFaults();
    server->Release();
    ASSERT_TRUE(RunUntil([&] { return !AlertManager::IsWaitingForServer(); }, 10));
    ASSERT_TRUE(RunUntil([&] { return !Inbox().ListCoroutineRunning() && Rows().size() == 1; }, 5))
        << "the claimed item left with the answer; the other fills in";
}

TEST_F(SocialInbox, AnEmptyInboxAsksToConnectOnlyWithoutASocialId)
{
    StartWithInbox(0);
    OpenInbox();
    EXPECT_TRUE(Inbox()._emptyInboxMessage->gameObject()->activeSelf());
    EXPECT_EQ(Inbox()._emptyInboxMessage->text(),
              "Your inbox is empty. \nSend koi to your friends \nto prompt them to send some to you!");
    // The text is chosen when the count is updated, so after taking the id away the update is
    // called by hand.
    Data().PlayerProfile()->_platformId.reset();
    Inbox().UpdateInboxCount();
    EXPECT_EQ(Inbox()._emptyInboxMessage->text(), "You must connect to Facebook \nto receive gifts from friends");
}

TEST_F(SocialInbox, CaptionsOfTheInboxAndTheRankingFollowThePlayersLanguage)
{
    // Set before the launch, so the captions are already in that language when the screens are
    // made.
    device->defaultLocale = "fr_FR";
    StartWithInbox(1);
    OpenInbox();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0]->_acceptButtonText->text(), "Accepter");
    EXPECT_EQ(Rows()[0]->_deleteButton->GetComponentInChildren<engine::Text>()->text(), "Retirer");
    std::vector<std::string> captions;
    // Passing true includes inactive objects, needed because the ranking screen has not been
    // opened. Comparing the whole vector also shows that there is one such button.
    for (auto* button : Ranking().GetComponentsInChildren<engine::Button>(true))
        if (button->gameObject()->name() == "LeaderboardsButton")
            captions.push_back(button->GetComponentInChildren<engine::Text>(true)->text());
    EXPECT_EQ(captions, (std::vector<std::string>{"Classements"}));
}

// ---- the ranking

TEST_F(SocialScreens, RankingListsFriendsByDragonPointsAndOpensTheLeaderboards)
{
    // The player gets the same 10 points as the friends, so the order is decided by how a tie is
    // handled.
    StartGame([](standin::PlayerState& ioPlayer) { ioPlayer.dragonPoints = 10; });
    Navigator().Push("Ranking");
    ListCollectionBaseClass* list = Ranking().ListCollection();
    // Five rows: three friends, the player and the row to add a friend.
    ASSERT_TRUE(RunUntil([&] { return list->Count() == 5 && !AlertManager::IsWaitingForServer(); }, 10)) << Describe();
    RunFor(0.5);
    std::vector<std::string> labels;
    for (int i = 0; i < list->Count(); ++i)
        labels.push_back(static_cast<ListItemRanking*>(list->GetItem(i))->_nameLabel->text());
    // Friends of the player's score stand above the player.
    EXPECT_EQ(labels, (std::vector<std::string>{"Bo <b>", "Cy", "Di", "You", "Add a friend"}));
    const auto* add = static_cast<ListItemRanking*>(list->GetItem(4));
    EXPECT_TRUE(add->_actionButton->gameObject()->activeSelf());
    EXPECT_FALSE(add->_scoreText->gameObject()->activeSelf());
    EXPECT_EQ(Ranking()._headingLabel->text(), "Friends Ranking");

    const size_t shown = games->script.Count("ShowLeaderboards");
    engine::Button* leaderboards = nullptr;
    // Passing false leaves out inactive objects, so the button found is one that can be tapped.
    for (auto* button : Ranking().GetComponentsInChildren<engine::Button>(false))
        if (button->gameObject()->name() == "LeaderboardsButton")
            leaderboards = button;
    ASSERT_NE(leaderboards, nullptr);
    Tap(leaderboards);
    RunFor(1);
    EXPECT_EQ(games->script.Count("ShowLeaderboards"), shown + 1);
}

TEST_F(SocialScreens, RankingWithoutAnAnswerInFifteenSecondsShowsThePlayerAlone)
{
    StartGame();
    // Injected after the start, so just the ranking's own request is held.
    server->InjectFault("GetServerFriendsData", standin::Fault::Hold());
    Navigator().Push("Ranking");
    // Fourteen seconds, then two more: the checks stand on either side of the fifteen-second
    // limit.
    RunFor(14);
    EXPECT_TRUE(AlertManager::IsWaitingForServer());
    RunFor(2);
    EXPECT_FALSE(AlertManager::IsWaitingForServer());
    ListCollectionBaseClass* list = Ranking().ListCollection();
    // The player's own row and the add row do not depend on the answer, so they are shown without
    // it.
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(static_cast<ListItemRanking*>(list->GetItem(0))->_nameLabel->text(), "You");
    EXPECT_TRUE(static_cast<ListItemRanking*>(list->GetItem(1))->RankingData()->HasAddButton);
    server->ClearFaults();
    server->Release();
}

TEST_F(SocialScreens, RankingAsksAgainWhenAFriendIsAddedAndGivesUpAfterSevenSeconds)
{
    // Eve plays and is a social friend, not yet a game friend.
    social->graph[1].second.insert(social->graph[1].second.size() - 2,
                                   R"(,{"id":"605","name":"Eve","picture":{"data":{"url":""}}})");
    // The permission is reported as granted so that the add row opens the popup and not the alert
    // about reading the friends list.
    social->graph[0].second = R"({"id":"501","name":"Ada","picture":{"data":{"url":""}},)"
                              R"("permissions":{"data":[{"permission":"user_friends","status":"granted"}]}})";
    StartGame();
    server->EditPlayer("friend605", [](standin::PlayerState& ioPlayer) { ioPlayer.facebookUid = "605"; });
    Navigator().Push("Ranking");
    ListCollectionBaseClass* list = Ranking().ListCollection();
    // Still five rows: Eve is known to the social network, but the ranking goes by the game's
    // friends.
    ASSERT_TRUE(RunUntil([&] { return list->Count() == 5 && !AlertManager::IsWaitingForServer(); }, 10)) << Describe();
    // The add row stands below the list's view: a finger draws the list up first.
    RunFor(0.5);
    // The finger goes from 400 to 800 in eight moves of 50 with a frame after each, so the list
    // sees a drag and not a single jump or a tap.
    engine->systems().input.FingerDown(0, {360, 400});
    Step();
    for (int i = 1; i <= 8; ++i)
    {
        engine->systems().input.FingerMove(0, {360, 400.0f + 50.0f * static_cast<float>(i)});
        Step();
    }
    engine->systems().input.FingerUp(0);
    // Lets the list come to rest, since the tap below aims at where the row stands at that moment.
    RunFor(1.0);
    Tap(static_cast<ListItemRanking*>(list->GetItem(4))->_actionButton, 1.0);
    ASSERT_TRUE(add_friends::IsShown());
    ListItemAddFriendClass* eve = nullptr;
    engine::Transform* rows =
        static_cast<PopupAddFriendsClass*>(add_friends::Popup())->_friendSelectorList->transform();
    // Inactive cells and cells without data are passed over, so the match is a row the player can
    // see.
    for (int i = 0; i < rows->childCount(); ++i)
        if (auto* cell = rows->GetChild(i)->gameObject()->GetComponent<ListItemAddFriendClass>();
            cell && cell->gameObject()->activeSelf() && cell->FriendData() && cell->FriendData()->Name == "Eve")
            eve = cell;
    ASSERT_NE(eve, nullptr);
    Tap(eve->_actionButton);
    ASSERT_TRUE(RunUntil([&] { return OpenAlert("Success!") != nullptr; }, 10)) << Describe();

    // The answer to the new ask is held: the waiting alert gives up at 7 seconds, not 15.
    server->InjectFault("GetServerFriendsData", standin::Fault::Hold());
    // The number of requests is taken after this wait, so the ask counted next is the one that
    // follows the answer to the alert.
    RunFor(3.5);
    const size_t asked = RequestsFor("GetServerFriendsData").size();
    Answer(0);
    ASSERT_TRUE(RunUntil([&] { return RequestsFor("GetServerFriendsData").size() == asked + 1; }, 2));
    EXPECT_TRUE(AlertManager::IsWaitingForServer());
    // Answer has run for 0.6 seconds already: 0.6 + 5.8 is about 6.4 and the alert stands, one
    // second more makes about 7.4 and it is gone.
    RunFor(5.8);
    EXPECT_TRUE(AlertManager::IsWaitingForServer());
    RunFor(1.0);
    EXPECT_FALSE(AlertManager::IsWaitingForServer());
    // The rows of the last answer stand again.
    ASSERT_EQ(list->Count(), 5);
    EXPECT_EQ(static_cast<ListItemRanking*>(list->GetItem(3))->_nameLabel->text(), "You");
    server->ClearFaults();
    server->Release();
}

TEST_F(SocialScreens, RankingPicturesAreDownloadedAndOneThatFailsKeepsTheDefaultQuietly)
{
    // Has to exist before the friends' answer is written, since its port is part of the links.
    PictureServer pictures;
    // One link for each outcome: a picture that decodes, a body that does not, and a path that the
    // server has no route for.
    social->graph[1].second =
        R"({"data":[{"id":"602","name":"Bo","picture":{"data":{"url":")" + pictures.Url("good.png") +
        R"("}}},{"id":"603","name":"Cy","picture":{"data":{"url":")" + pictures.Url("broken.png") +
        R"("}}},{"id":"604","name":"Di","picture":{"data":{"url":")" + pictures.Url("missing.png") + R"("}}}]})";
    StartGame();
    Navigator().Push("Ranking");
    ListCollectionBaseClass* list = Ranking().ListCollection();
    ASSERT_TRUE(RunUntil([&] { return list->Count() == 5 && !AlertManager::IsWaitingForServer(); }, 10)) << Describe();
    const auto picture = [&](int inRow)
    {
        // An image without a sprite gives an empty one instead of null, so the polling below can
        // read a name from the first frame on.
        const engine::Image* image = static_cast<ListItemRanking*>(list->GetItem(inRow))->_friendImage;
        return image->sprite ? image->sprite : std::make_shared<engine::Sprite>();
    };
    // A downloaded sprite carries its link as its name, which tells it from the default.
    ASSERT_TRUE(RunUntil([&] { return picture(0)->name == pictures.Url("good.png"); }, 5));
    // Gives the other two downloads time to fail, so the checks on them see the outcome and not
    // the state before it.
    RunFor(1);
    // The size made by the picture server comes back, so the picture was decoded and not just
    // fetched.
    EXPECT_EQ(picture(0)->texture->width, 3);
    EXPECT_EQ(picture(0)->texture->height, 2);
    const std::string fallback = profile_picture::DefaultSprite()->name;
    EXPECT_EQ(picture(1)->name, fallback) << "a body that is no picture";
    EXPECT_EQ(picture(2)->name, fallback) << "a picture not found";
    // A failed picture must reach neither the player as an alert nor the error log.
    EXPECT_TRUE(AlertManager::OpenAlerts().empty());
    EXPECT_TRUE(Errors(false).empty());
}

}  // namespace
