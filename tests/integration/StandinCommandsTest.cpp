// Every command of the server client goes from the client through libcurl to the stand-in in its rules
// mode, with its effect checked on both sides. The stand-in checks every form as a strict server does,
// so a field the client sends out of order, or a sequence number that does not match, fails here.
#include "StartUpFixture.h"
#include "foundation/Base64.h"
#include "standin/StandinFixture.h"

#include <map>

namespace
{
// Sends one client's commands over HTTP to a server running in the same process, and compares the
// reply events with the server's own record of requests and players. The fixture stores each reply
// under its command name, and Sent runs frames until a new request, and usually its reply, has
// been seen. The one test is a single story whose steps build on each other: the friend must exist
// before it is added, the koi is played before it is given away, and the gift is still in the
// friend's inbox when that game is taken over. A step moved or removed can therefore break later
// ones.
const char* const kDevice = "dev1";
const char* const kFriend = "friend1";

class StandinCommands : public StartUpGame
{
protected:
    StandinCommands()
    {
        // No returning player is prepared here, so the device's first GetGameStartData creates the
        // player and is answered with ok_newUser.
        StartServer(false, standin::Mode::Rules);
        ServerInterfaceClass::GameRootLinks links = ServerInterfaceClass::DefaultGameRootLinks();
        // No game root or pond is launched in this fixture, so the client is told that the pond
        // exists and the internet is reachable.
        links.IsPondCreated = []() { return true; };
        links.InternetReachable = []() { return true; };
        // Error reports are gathered with their silent flag rather than failing at once; the
        // test's last check requires that there were none, silent or not.
        client = std::make_unique<ServerInterfaceClass>([this](const std::string& inMessage, bool inSilent)
                                                        { errors.emplace_back(inMessage, inSilent); },
                                                        [](const std::string&, uint32_t) {}, links);
        client->SetPlayerInfo(std::string("n") + kDevice, std::string(kDevice), "Android");
        client->ServerIsOffline(false);
        // The handler keeps the pointer, not a copy of the name, so it must be given string
        // literals or other text that outlives the client. Each name must equal the command name
        // passed to Sent, which looks the reply up by it.
        const auto keep = [this](const char* inName) {
            return [this, inName](ServerInterfaceClass*, const ServerResponseEventArgs& e)
            { replies[inName] = e.data; };
        };
        client->ServerResponseGetGameStartData.Add(keep("GetGameStartData"));
        client->ServerResponseCommunicationsTick.Add(keep("CommunicationsTick"));
        client->ServerResponseUpdateServerFriendsData.Add(keep("UpdateServerFriendsData"));
        client->ServerResponseSendGiftRequest.Add(keep("SendGiftRequest"));
        client->ServerResponseGetServerFriendsData.Add(keep("GetServerFriendsData"));
        client->ServerResponseRestoreGameOverExistingID.Add(keep("RestoreGameOverExistingID"));
        client->ServerResponseGetGamesMatchingSocialIDs.Add(keep("GetGamesMatchingSocialIDs"));
        client->ServerResponseSendSupportMessage.Add(keep("SendSupportMessage"));
        client->ServerResponseGetSupportHistory.Add(keep("GetSupportHistory"));
        client->ServerResponseResetAccount.Add(keep("ResetAccount"));
        client->ServerResponseSetPreferenceLanguage.Add(keep("SetPreferenceLanguage"));
    }
    // The client goes first because its callbacks write to errors and replies. Both are declared
    // after it, so without this reset they would be destroyed before it. The base destructor then
    // takes down the engine, the transport and the server.
    ~StandinCommands() override { client.reset(); }

    // Frames (transport, client, clocks) until the stand-in has answered the command once more and,
    // for a command with a reply event, the client has raised it.
    bool Sent(const std::string& inCommand, bool inReplyEvent = true)
    {
        // Some commands are sent more than once in the test, so a request counts only if it raises
        // this number. A record from an earlier step is not enough.
        const std::size_t before = RequestsFor(inCommand).size();
        // An earlier reply to the same command would end the wait too soon and leave Reply reading
        // old data.
        replies.erase(inCommand);
        // Two bounds: 30 s of game time, about 600 frames of 0.05 s, and 20 s of real time for a
        // machine on which frames run slowly.
        const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (double t = 0; t < 30; t += FRAME)
        {
            // Commands without a recorder, such as RegisterFeeds, pass false: waiting for their
            // reply entry would run into the time limit.
            if (RequestsFor(inCommand).size() > before && (!inReplyEvent || replies.count(inCommand)))
                return true;
            if (std::chrono::steady_clock::now() > wallEnd)
                break;
            http->Pump();
            // With no game running, nothing else in the fixture gives the client its frames.
            client->FrameUpdate();
            Step();
        }
        return false;
    }
    // Gives the newest request of that command. At least one must have been recorded, so call it
    // after Sent has returned true.
    standin::RequestRecord Last(const std::string& inCommand) const { return RequestsFor(inCommand).back(); }
    std::string Reply(const std::string& inCommand, const std::string& inKey)
    {
        return replies[inCommand].getSingleValue(inKey, false).value_or("<none>");
    }
    // A second player, made and changed through the stand-in directly.
    void MakeFriend()
    {
        // These fields open both forms, and the command's own fields are appended after them,
        // because the server checks the order of fields.
        const standin::Pairs common{{"var1", kFriend}, {"var2", "Android"}, {"var3", "0123abcd"}};
        standin::Pairs start = common;
        start.insert(start.end(), {{"var4", "desk ^ en"}, {"clientVersion", "1.14.2"}, {"var5", "0"}});
        // This must come before the tick: it makes the player that the tick then changes.
        server->AnswerCommand("GetGameStartData", start);
        standin::Pairs tick = common;
        // The action gives the friend the social id 77, by which the client later adds it and
        // sends it the gift.
        tick.insert(tick.end(),
                    {{"var4", "[" + standin::test::SessionJson(1, 0, 1, "[]", R"(["SET_FACEBOOK_ID|77"])") + "]"},
                     {"var5", "live"},
                     {"clientVersion", "1.14.2"},
                     {"ctc", "1"},
                     {"checkSeq", "1"},
                     {"seq", "1"}});
        // The reply only has to begin with result=ok. A failure here leaves MakeFriend but does
        // not by itself stop the test that called it.
        ASSERT_EQ(server->AnswerCommand("CommunicationsTick", tick).rfind("result=ok", 0), 0u);
    }

    std::unique_ptr<ServerInterfaceClass> client;
    std::vector<std::pair<std::string, bool>> errors;
    std::map<std::string, URLVariables> replies;
};

TEST_F(StandinCommands, EveryCommandReachesTheStandinAndItsAnswerTheClient)
{
    MakeFriend();

    client->GetGameStartData();
    ASSERT_TRUE(Sent("GetGameStartData"));
    EXPECT_EQ(Reply("GetGameStartData", "result"), "ok_newUser");
    // A copy, not a reference: its xp is the baseline for the growth check, and its fid is needed
    // for the gift.
    const auto koi = server->Player(kDevice)->fish.at(0);

    // Forty sessions of one koi in one tick, each acknowledged, their prey counted on the server.
    std::string sessions = "[";
    std::vector<std::string> ids;
    for (int i = 0; i < 40; ++i)
    {
        // Session i runs from i * 1000 to i * 1000 + 900, so no two overlap. For i = 3 that is
        // 3000 to 3900, and the id expected back is "1700^3000".
        sessions += (i ? "," : "") + standin::test::SessionJson(1700, i * 1000, i * 1000 + 900,
                                                                R"([{"Count":2,"Type":3}])", "[]", koi.FullText());
        ids.push_back("1700^" + std::to_string(i * 1000));
    }
    client->CommunicationsTick(sessions + "]", ServerInterfaceClass::DeliveryType::Guaranteed, false, 0);
    ASSERT_TRUE(Sent("CommunicationsTick"));
    // The acknowledgement must name the sessions in the order sent: "1700^0~1700^1000~" and so on
    // up to "1700^39000".
    EXPECT_EQ(Reply("CommunicationsTick", "sessions"), standin::Join(ids, "~"));
    const auto applied = server->Sessions();
    // Only this player's sessions are counted, since MakeFriend has sent one for the friend too.
    EXPECT_EQ(std::count_if(applied.begin(), applied.end(),
                            [](const standin::AppliedSession& s) { return s.uid == kDevice; }),
              40);
    EXPECT_GT(server->Player(kDevice)->fish.at(0).xp, koi.xp);

    // Adding names the friend by social id, while the removal below uses the public uid that the
    // server answered with.
    client->UpdateServerFriendsDataAdd("77");
    ASSERT_TRUE(Sent("UpdateServerFriendsData"));
    const std::string friendUid = server->Player(kFriend)->publicUid;
    EXPECT_EQ(Reply("UpdateServerFriendsData", "friends_uid"), friendUid);
    EXPECT_EQ(server->Player(kDevice)->friends, std::vector<std::string>{friendUid});
    client->UpdateServerFriendsDataRemove(friendUid);
    ASSERT_TRUE(Sent("UpdateServerFriendsData"));
    EXPECT_EQ(Last("UpdateServerFriendsData").Field("var6"), "remove");
    EXPECT_TRUE(server->Player(kFriend)->friends.empty()) << "a removal ends the friendship on both sides";

    // The friendship has just ended, yet the gift is accepted by social id. It was the player's
    // one koi, so the sender's list must be empty afterwards, and the koi waits in the friend's
    // inbox.
    client->SendGiftRequest("77", static_cast<uint32_t>(koi.fid));
    ASSERT_TRUE(Sent("SendGiftRequest"));
    EXPECT_EQ(Reply("SendGiftRequest", "result"), "ok");
    EXPECT_TRUE(server->Player(kDevice)->fish.empty());
    ASSERT_EQ(server->Player(kFriend)->inbox.size(), 1u);
    EXPECT_EQ(standin::InboxItem::FromText(server->Player(kFriend)->inbox[0]).senderUid,
              server->Player(kDevice)->publicUid);

    client->GetServerFriendsData();
    ASSERT_TRUE(Sent("GetServerFriendsData"));
    EXPECT_EQ(Reply("GetServerFriendsData", "friends"), "[]");

    client->RegisterFeedsIveSent("post9", "story3");
    ASSERT_TRUE(Sent("RegisterFeeds", false));
    EXPECT_EQ(Last("RegisterFeeds").Field("var6"), "post9");
    client->UpdateUserPermissions(true);
    ASSERT_TRUE(Sent("UpdateUserPermissions", false));
    EXPECT_EQ(Last("UpdateUserPermissions").Field("var4"), "1");

    // This gives the player the friend's social id, without which the search below would have
    // nothing in common to match. The session starts at 50000, after the last of the forty ended
    // at 39900.
    client->CommunicationsTick("[" + standin::test::SessionJson(1700, 50000, 50001, "[]", R"(["SET_FACEBOOK_ID|77"])") +
                                   "]",
                               ServerInterfaceClass::DeliveryType::Normal, false, 50000);
    ASSERT_TRUE(Sent("CommunicationsTick"));
    client->GetGamesMatchingSocialIDs();
    ASSERT_TRUE(Sent("GetGamesMatchingSocialIDs"));
    EXPECT_EQ(Reply("GetGamesMatchingSocialIDs", "list").rfind(friendUid + "^", 0), 0u);

    client->SendSupportMessage("me@example.org", "Help, mon koi!");
    ASSERT_TRUE(Sent("SendSupportMessage"));
    EXPECT_EQ(Reply("SendSupportMessage", "result"), "ok");
    ASSERT_EQ(server->Player(kDevice)->support.size(), 1u);
    const std::string text = server->Player(kDevice)->support[0].text;
    // The server holds the message in base64, so it is decoded for comparison here, while the
    // history below is searched for the encoded form.
    EXPECT_EQ(lib::utils::Base64::decode(text, true), "Help, mon koi!");
    client->GetSupportHistory();
    ASSERT_TRUE(Sent("GetSupportHistory"));
    EXPECT_NE(Reply("GetSupportHistory", "data").find(text), std::string::npos);

    client->ReportErrorRequest("me", "boom", "", ServerInterfaceClass::TRACE_LEVEL_WARNING);
    ASSERT_TRUE(Sent("ReportError", false));
    // The client puts its version in front of the message it was given, and sends the warning
    // level as the word "warn".
    EXPECT_EQ(Last("ReportError").Field("var5"), "v=1.14.2, boom");
    EXPECT_EQ(Last("ReportError").Field("var10"), "warn");

    // A device id names no game to restore; taking over the friend's game, which shares the social id,
    // brings its inbox, with the gift, to this device.
    client->RestoreGameOverExistingID(kFriend);
    ASSERT_TRUE(Sent("RestoreGameOverExistingID"));
    EXPECT_EQ(Reply("RestoreGameOverExistingID", "result"), "ok_gameNotFound");
    client->RestoreGameOverExistingID(friendUid);
    ASSERT_TRUE(Sent("RestoreGameOverExistingID"));
    EXPECT_NE(Reply("RestoreGameOverExistingID", "seqReset"), "<none>");
    EXPECT_EQ(server->Player(kDevice)->inbox.size(), 1u);

    client->ResetAccount();
    ASSERT_TRUE(Sent("ResetAccount"));
    client->SetPreferenceLanguage("fr");
    ASSERT_TRUE(Sent("SetPreferenceLanguage"));
    EXPECT_EQ(Last("SetPreferenceLanguage").Field("var4"), "fr");

    // The strict server found nothing wrong with any request, and the client nothing with any reply.
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.problem, "") << request.target;
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().first;
}
}  // namespace
