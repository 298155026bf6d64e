/*
 * Runs the server client against a scripted HTTP transport and hand-driven clocks. A test usually
 * goes online, scripts an answer or a silent default, issues commands and advances time, then
 * checks what came out: events, error entries, message history, queue and connection state. Direct
 * commands are answered by stepping time alone, while the outgoing queue is driven by calling the
 * client's FrameUpdate in each frame or by flushing it by hand. An answer has to be scripted
 * before the command that should receive it. The server root belongs to the client class and not
 * to one client, so tests that change it do so through static calls.
 */
#include "ClientFixture.h"
#include "engine/Log.h"
#include "foundation/Base64.h"
#include "foundation/Common.h"

#include <regex>

namespace
{
class ServerClientTest : public ClientFixture
{
protected:
    // Sends a direct command whose reply is the given body and lets it arrive.
    void DirectReply(const std::string& inCommand, const std::string& inBody)
    {
        // The answer is scripted first, so that the transport already has it when the request
        // below goes out.
        Answer(inCommand, inBody, 0.1);
        URLVariables fields;
        fields.AddField("var1", "dev1");
        // Going straight to SendServerRequest bypasses the queue. This lets a test feed a reply to
        // a command that normally is queued, such as GetGameStartData, while the queue is empty or
        // holds something else.
        client->SendServerRequest(fields, inCommand, inCommand, 3, std::nullopt);
        // Five frames of 0.1 s. The client's FrameUpdate is not called here, so the queue is not
        // driven along with the direct reply.
        StepFor(0.5);
    }
    // Like StepFor, but calls the client's FrameUpdate before each step, which is what lets queued
    // messages be sent and retried as time passes.
    void Frames(double inSeconds)
    {
        // Half a frame is taken off so that rounding in the summed 0.1 s steps cannot add a frame:
        // Frames(0.2) runs while less than 0.15 s has passed, which gives exactly two frames.
        const double end = Now() + inSeconds - 0.05;
        while (Now() < end)
        {
            client->FrameUpdate();
            Step(0.1);
        }
    }
    int friendsEvents = 0;
    // Keeps the data of the latest event. A reply that raises no event leaves the earlier value
    // here, so check friendsEvents before trusting it.
    std::optional<URLVariables> lastFriendsReply;
    // Call this once in a test: a second call would add a second handler and count each event
    // twice.
    void ListenToFriends()
    {
        client->ServerResponseGetServerFriendsData.Add(
            [this](ServerInterfaceClass* inSender, const ServerResponseEventArgs& inArgs)
            {
                // The sender is the client itself, and the event name is the command's name with
                // "ServerResponse" put in front.
                EXPECT_EQ(inSender, client.get());
                EXPECT_EQ(inArgs.eventName, "ServerResponseGetServerFriendsData");
                ++friendsEvents;
                lastFriendsReply = inArgs.data;
            });
    }
};

// Anything before "result=" is skipped when the fields are read, yet the history and the log line
// keep the body exactly as it arrived. A value may itself contain "=": in "x=a=b" only the first
// one separates key from value.
TEST_F(ServerClientTest, ReplyIsReadFromResultOn)
{
    GoOnline();
    ListenToFriends();
    DirectReply("GetServerFriendsData", "<html>notice</html>result=ok&friends=[1,2]&x=a=b");
    ASSERT_EQ(friendsEvents, 1);
    EXPECT_EQ(lastFriendsReply->getSingleValue("friends", true), "[1,2]");
    EXPECT_EQ(lastFriendsReply->getSingleValue("x", true), "a=b");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(client->LastMessageReceived(), "<html>notice</html>result=ok&friends=[1,2]&x=a=b");
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(
        logLines.back(),
        "ServerInterfaceClass.Common_CompleteHandler_call Received <html>notice</html>result=ok&friends=[1,2]&x=a=b");
}

// Two good replies fill the history with n=1 and n=2, then each faulty body must give exactly one
// loud error and no event.
TEST_F(ServerClientTest, FaultyRepliesAreLoudAndKeepTheHistory)
{
    GoOnline();
    ListenToFriends();
    DirectReply("GetServerFriendsData", "result=ok&n=1");
    DirectReply("GetServerFriendsData", "result=ok&n=2");
    struct Case
    {
        const char* body;
        // Only the start of the error is compared, as the reported text may go on after it.
        const char* error;
        // True for replies that could be read but had a missing or bad result: they are taken back
        // out of the history. False means the history is not checked. Those rows stand last,
        // because a later row could not count on finding n=2 and n=1 still in place.
        bool historyRestored;
    };
    // The first two bodies also show that the report is URL-decoded: "%20" and "+" become spaces
    // and "%21" becomes "!". The last two fail while the fields are being split, on the empty pair
    // after the closing "&" and on the repeated key, so they arrive as caught exceptions instead
    // of result errors.
    const Case cases[] = {
        {"Fatal%20error: no+result",
         "ServerInterfaceClass.Common_CompleteHandler_call Error: result= is missing! Fatal error: no result", true},
        {"result=failed%21&why=x",
         "ServerInterfaceClass.Common_CompleteHandler_call Error: result is NOT ok result => failed!\r\nwhy => x\r\n",
         true},
        {"result=", "ServerInterfaceClass.Common_CompleteHandler_call Error: result is NOT ok result => \r\n", true},
        {"result=ok&", "[catch Common_CompleteHandler] Error URLVariablesException, stacktrace:, ", false},
        {"result=ok&result=ok",
         "[catch Common_CompleteHandler] Error URLVariablesException, stacktrace:, URLVariables: Multiple values "
         "found in supposedly unique key (result)",
         false},
    };
    for (const Case& c : cases)
    {
        // Without this the errors of earlier rows would add up and the count of one would fail
        // from the second row on.
        errors.clear();
        DirectReply("GetServerFriendsData", c.body);
        ASSERT_EQ(errors.size(), 1u) << c.body;
        // The second half of an error entry is its silent flag; false means the error is loud.
        EXPECT_FALSE(errors[0].second);
        // A match found at position 0 by rfind means that the text starts with c.error.
        EXPECT_EQ(errors[0].first.rfind(c.error, 0), 0u) << errors[0].first;
        if (c.historyRestored)
        {
            // The faulty reply is inside the error text, not in the history the error report sends.
            EXPECT_EQ(client->LastMessageReceived(), "result=ok&n=2");
            EXPECT_EQ(client->PreviousMessageReceived(), "result=ok&n=1");
        }
    }
    // Only the two good replies at the start raised the event.
    EXPECT_EQ(friendsEvents, 2);
}

// Taking a faulty reply back needs earlier messages to fall back on. Here it is the first one
// received, so it remains the last message and the previous one reads as empty.
TEST_F(ServerClientTest, MissingResultWithShortHistoryStaysAsLastReceived)
{
    GoOnline();
    DirectReply("GetServerFriendsData", "nothing here");
    EXPECT_EQ(LoudErrors(), 1);
    EXPECT_EQ(client->LastMessageReceived(), "nothing here");
    EXPECT_EQ(client->PreviousMessageReceived(), "");
}

// Walks one client through three results that are neither plain "ok" nor an error. The parts build
// on each other: the resend left over from the first is aborted to start the second, and the queue
// is reset before the third. In none of them does the tick event fire or a loud error appear.
TEST_F(ServerClientTest, SpecialResults)
{
    GoOnline();
    int tickEvents = 0;
    client->ServerResponseCommunicationsTick.Add([&](ServerInterfaceClass*, const ServerResponseEventArgs&)
                                                 { ++tickEvents; });
    // Requests beyond the scripted answers hang without a reply, so the client stays in its
    // awaiting state and can be examined there.
    http->SetDefaultReply(Reply::Silent());

    // "ok_databaseOffline" for the awaited head: no event, offline, sent again with "offline".
    Answer("CommunicationsTick", "result=ok_databaseOffline&seq=0");
    client->CommunicationsTick("[]", ServerInterfaceClass::DeliveryType::Normal, false, 0);
    Frames(1.5);
    EXPECT_EQ(tickEvents, 0);
    EXPECT_TRUE(client->ServerIsOffline());
    EXPECT_EQ(client->ConnectionState(), ServerInterfaceClass::Communications::Off);
    // The message was not accepted, so it stays at the head of the queue to be sent again.
    EXPECT_EQ(client->QueuedMessagesCount(), 1);
    Frames(8);
    // The resend is out and unanswered. Awaiting takes precedence over the offline flag, so the
    // state is Refreshing and not Off.
    EXPECT_EQ(client->ConnectionState(), ServerInterfaceClass::Communications::Refreshing);
    ASSERT_EQ(Sent("CommunicationsTick").size(), 2u);
    // An empty text means the field is present without a value; a missing field would read
    // "(absent)".
    EXPECT_EQ(Field(*Sent("CommunicationsTick")[1], "offline"), "");

    // "ok_outdatedClient": the update alert, the flag stays set, nothing more leaves.
    Sent("CommunicationsTick")[1]->request->Abort();
    // Lets the client notice the aborted request before the next answer is scripted, which is then
    // met by the following resend.
    Frames(0.2);
    Answer("CommunicationsTick", "result=ok_outdatedClient&seq=0");
    Frames(9);
    EXPECT_EQ(updateAlerts, 1);
    EXPECT_TRUE(client->AwaitingQueuedMessageResponse());
    // The count is taken after the alert and compared again 20 s later, which proves that the
    // awaiting flag holds back further sends.
    const size_t sentSoFar = Sent("CommunicationsTick").size();
    Frames(20);
    EXPECT_EQ(Sent("CommunicationsTick").size(), sentSoFar);
    EXPECT_EQ(tickEvents, 0);

    // "serverResettingClient": no event, the game root resets (emptying the queue).
    client->ResetServerMessageQueue();
    Answer("CommunicationsTick", "result=serverResettingClient&seq=0");
    client->CommunicationsTick("[]", ServerInterfaceClass::DeliveryType::Normal, false, 0);
    Frames(2);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(tickEvents, 0);
    EXPECT_EQ(client->QueuedMessagesCount(), 0);
    EXPECT_FALSE(client->AwaitingQueuedMessageResponse());
    EXPECT_EQ(LoudErrors(), 0);
}

// A "seqReset" is refused in three situations, tried here in turn: in a reply to another command,
// in a start-data reply while the queue is empty, and in a start-data reply while a different
// message is at the head. Each refusal is reported silently and leaves the sequence number alone.
TEST_F(ServerClientTest, MisplacedSeqResetIsSilentAndDropped)
{
    GoOnline();
    ListenToFriends();
    http->SetDefaultReply(Reply::Silent());
    DirectReply("GetServerFriendsData", "result=ok&seqReset=9");
    DirectReply("GetGameStartData", "result=ok&seqReset=9");
    // Puts a tick at the head of the queue, so the same reply as before now fails for the third
    // reason instead of the second.
    client->CommunicationsTick("[]", ServerInterfaceClass::DeliveryType::Normal, false, 0);
    DirectReply("GetGameStartData", "result=ok&seqReset=9");
    const char* texts[] = {
        "ServerInterfaceClass::Common_CompleteHandler_call() seqReset included in a non-GetGameStartData response: ",
        "ServerInterfaceClass::Common_CompleteHandler_call() seqReset included response, but the "
        "_outgoingMessageQueue IsEmpty: ",
        "ServerInterfaceClass::Common_CompleteHandler_call() seqReset included response, but "
        "FirstQueuedMessage.CoreEventName != GetGameStartData: ",
    };
    ASSERT_EQ(errors.size(), 3u);
    // The errors must come in the order of the three replies, which is also the order of texts.
    for (int i = 0; i < 3; ++i)
    {
        // The silent flag is set, unlike in the faulty replies above.
        EXPECT_TRUE(errors[i].second);
        EXPECT_EQ(errors[i].first, std::string(texts[i]) + "result => ok\r\nseqReset => 9\r\n");
    }
    // The friends reply had result=ok, but a misplaced reset drops the whole reply, event
    // included.
    EXPECT_EQ(friendsEvents, 0);
    EXPECT_EQ(client->OutgoingMessageQueue().SequenceId(), 0u);

    // A restore may re-base the numbers at any time.
    DirectReply("RestoreGameOverExistingID", "result=ok&seqReset=40");
    // The number is taken over although the tick is still queued, the very situation in which the
    // start-data reply was refused.
    EXPECT_EQ(client->OutgoingMessageQueue().SequenceId(), 40u);
    EXPECT_EQ(errors.size(), 3u);
}

// While offline, direct commands are dropped without a request or an error, whereas queued ones
// are still sent and carry the "offline" field. The second half starts online and lets an error
// report fail until the client goes offline.
TEST_F(ServerClientTest, OfflineRouting)
{
    gameStarted = true;
    ListenToFriends();
    // Offline from construction: direct commands and error reports leave nothing behind.
    client->GetServerFriendsData();
    client->ReportErrorRequest("name", "text", "", 1);
    Frames(2);
    EXPECT_TRUE(http->Requests().empty());
    EXPECT_TRUE(errors.empty());
    // A queued command still goes, with "offline" and its check value.
    client->CommunicationsTick("[]", ServerInterfaceClass::DeliveryType::Normal, false, 0);
    Frames(1.5);
    ASSERT_EQ(Sent("CommunicationsTick").size(), 1u);
    EXPECT_EQ(Field(*Sent("CommunicationsTick")[0], "offline"), "");
    EXPECT_NE(Field(*Sent("CommunicationsTick")[0], "ctc"), "(absent)");

    // A failing error report marks the server offline.
    client->ResetServerMessageQueue();
    // Reports are dropped while offline, so the flag has to be cleared before the report below can
    // reach the transport.
    client->ServerIsOffline(false);
    http->SetDefaultReply(Reply::Failure("refused"));
    client->ReportErrorRequest("name", "text", "", 2);
    // Long enough for three attempts that are refused at once: with a pause of about 2 s after
    // each failure they start near 0, 2.1 and 4.2 s.
    Frames(6);
    EXPECT_EQ(Sent("ReportError").size(), 3u);
    EXPECT_TRUE(client->ServerIsOffline());
    // Not recorded as a sent message.
    EXPECT_EQ(client->LastMessageSent().find("ReportError"), std::string::npos);
}

// Covers all eight combinations of the three flags. Awaiting a response gives Refreshing whatever
// the other two say; otherwise the state is On only when the internet is reachable and the server
// is not offline.
TEST_F(ServerClientTest, ConnectionStateAndOfflineFlag)
{
    struct Case
    {
        bool awaiting;
        bool reachable;
        bool offline;
        ServerInterfaceClass::Communications state;
    };
    using C = ServerInterfaceClass::Communications;
    const Case cases[] = {
        {false, true, false, C::On},         {false, true, true, C::Off},        {false, false, false, C::Off},
        {false, false, true, C::Off},        {true, true, false, C::Refreshing}, {true, false, true, C::Refreshing},
        {true, false, false, C::Refreshing}, {true, true, true, C::Refreshing},
    };
    // An answered tick would end the awaiting state, so the requests are left hanging.
    http->SetDefaultReply(Reply::Silent());
    gameStarted = true;
    for (const Case& c : cases)
    {
        // Both calls wipe what the previous row left behind: a queued tick with its awaiting flag,
        // and the offline flag.
        client->ResetServerMessageQueue();
        client->ServerIsOffline(false);
        if (c.awaiting)
            client->CommunicationsTick("[]", ServerInterfaceClass::DeliveryType::Normal, false, 0);
        // Written directly, so that "offline" does not clear the flag.
        if (c.offline)
        {
            // Setting the offline flag also clears the awaiting flag. To get both true at once,
            // the awaiting state is read first and the head of the queue is sent again afterwards.
            const bool awaiting = client->AwaitingQueuedMessageResponse();
            client->ServerIsOffline(true);
            if (awaiting)
                client->SendFirstQueuedMessage();
        }
        reachable = c.reachable;
        // On failure the three flags are printed as digits, for example 110 for awaiting,
        // reachable and not offline.
        EXPECT_EQ(client->ConnectionState(), c.state) << c.awaiting << c.reachable << c.offline;
    }

    // Writing true again changes nothing of the offline flag but still clears the awaiting flag.
    client->ResetServerMessageQueue();
    client->CommunicationsTick("[]", ServerInterfaceClass::DeliveryType::Normal, false, 0);
    // The last row left the server offline and a queue reset does not change that; the check makes
    // sure that the write below really repeats the same value.
    ASSERT_TRUE(client->ServerIsOffline());
    ASSERT_TRUE(client->AwaitingQueuedMessageResponse());
    const int before = changes;
    client->ServerIsOffline(true);
    EXPECT_FALSE(client->AwaitingQueuedMessageResponse());
    // One change is reported, for the awaiting flag alone, since the offline flag already had this
    // value.
    EXPECT_EQ(changes, before + 1);
    client->InternetReachableNow(false);
    EXPECT_EQ(changes, before + 2);
}

// The probe retries by itself and calls the handler once, with the final outcome and not once per
// attempt.
TEST_F(ServerClientTest, ProbeOfTheVersionTable)
{
    // The address ends at "?" because the request adds digits after it that differ from call to
    // call. The first attempt is refused and the second answered.
    http->ScriptGet(std::string(ROOT) + "CDN/cache/VersionLookup.json?", Reply::Failure("refused"), 1);
    http->ScriptGet(std::string(ROOT) + "CDN/cache/VersionLookup.json?", Reply::Ok("{\"clientVersions\":{}}"), 1);
    int calls = 0;
    std::string body;
    client->Initialise(
        [&](URLLoader* inLoader)
        {
            ++calls;
            // A failed ASSERT leaves only this lambda, which is enough to keep the next lines from
            // using a null pointer.
            ASSERT_NE(inLoader, nullptr);
            ASSERT_NE(inLoader->www(), nullptr);
            // The text is copied out here because the loader removes itself once it has reported
            // its outcome.
            body = inLoader->www()->Text();
        });
    // Leaves room for the 2 s pause between the refused attempt and the second one.
    StepFor(4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(body, "{\"clientVersions\":{}}");
    ASSERT_EQ(http->Requests().size(), 2u);
    EXPECT_TRUE(std::regex_match(http->Requests()[0].url,
                                 std::regex(R"(http://127\.0\.0\.1:8471/Kelpo/CDN/cache/VersionLookup\.json\?\d+)")));

    // Without a server root the handler hears at once that there is none.
    ServerInterfaceClass::SetServerRoot(std::nullopt);
    // The two getters report a missing root differently: RootURL has no value, while RootCDN_URL
    // gives an empty text.
    EXPECT_FALSE(ServerInterfaceClass::RootURL().has_value());
    EXPECT_EQ(ServerInterfaceClass::RootCDN_URL(), "");
    bool heardNone = false;
    // No time is stepped before the check, so the handler has to be called inside Initialise, with
    // a null loader.
    client->Initialise([&](URLLoader* inLoader) { heardNone = inLoader == nullptr; });
    EXPECT_TRUE(heardNone);
}

// Without a root the direct command is dropped and the tick stays in the queue. The client counts
// as offline even though it was put online first, and this is no loud error.
TEST_F(ServerClientTest, WithoutServerRootNothingIsSent)
{
    ServerInterfaceClass::SetServerRoot(std::nullopt);
    GoOnline();
    client->CommunicationsTick("[]", ServerInterfaceClass::DeliveryType::Normal, false, 0);
    client->GetServerFriendsData();
    // Long enough for several retries, so a late resend would show up as a request.
    Frames(20);
    EXPECT_TRUE(http->Requests().empty());
    EXPECT_TRUE(client->ServerIsOffline());
    EXPECT_EQ(client->QueuedMessagesCount(), 1);
    EXPECT_EQ(LoudErrors(), 0);
}

TEST_F(ServerClientTest, ServerRootComesFromTheSettingWithItsScheme)
{
    // Switches from a root set by hand to the one in the settings store, which is read again at
    // each call: the changes below take effect without another switch.
    ServerInterfaceClass::UseServerRootSetting();
    platform::Services::Settings().SetString(ServerInterfaceClass::SERVER_ROOT_SETTING, "https://example.test");
    EXPECT_EQ(ServerInterfaceClass::RootURL(), "https://example.test/Kelpo/");
    EXPECT_EQ(ServerInterfaceClass::RootCDN_URL(), "https://example.test/Kelpo/CDN/");
    // An empty setting means that there is no server, whereas a deleted key brings back the
    // default local root.
    platform::Services::Settings().SetString(ServerInterfaceClass::SERVER_ROOT_SETTING, "");
    EXPECT_FALSE(ServerInterfaceClass::RootURL().has_value());
    platform::Services::Settings().DeleteKey(ServerInterfaceClass::SERVER_ROOT_SETTING);
    EXPECT_EQ(ServerInterfaceClass::RootURL(), "http://127.0.0.1:8471/Kelpo/");
}

// The missing uid leaves a gap in the error text, but the valid platform uid is still taken over.
TEST_F(ServerClientTest, InvalidPlayerInfoIsLoudButStored)
{
    client->SetPlayerInfo(std::nullopt, std::string("dev9"), "Android");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::make_pair(std::string("ServerInterfaceClass.SetPlayerInfo received invalid data: "
                                                    "inPlayerUid -  inPlayerPlatformUid - dev9"),
                                        false));
    EXPECT_EQ(client->PlayerPlatformUid(), "dev9");
}

// An exception thrown by an event handler does not escape into the frame. It is caught where the
// reply is completed and reported with its type name and message.
TEST_F(ServerClientTest, ListenerErrorIsCaughtAsLoudError)
{
    GoOnline();
    client->ServerResponseGetServerFriendsData.Add([](ServerInterfaceClass*, const ServerResponseEventArgs&)
                                                   { throw std::out_of_range("bad friends"); });
    DirectReply("GetServerFriendsData", "result=ok");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "[catch Common_CompleteHandler] Error std::out_of_range, stacktrace:, bad friends");
}

// ---- Commands: the fields of every command in order ----

TEST_F(ServerClientTest, CommandsCarryTheirFieldsInOrder)
{
    using Fields = std::vector<std::string>;
    using lib::utils::Common;
    GoOnline();
    http->SetDefaultReply(Reply::Silent());
    // The check value is the absolute hash of the device id plus the tick's last argument, here
    // -1234.
    const std::string ctc = std::to_string(Common::Abs(Common::GetServerHash("dev1")) - 1234);
    struct Case
    {
        const char* command;
        std::function<void(ServerInterfaceClass&)> call;
        // The full list of keys in sending order, so a missing, extra or swapped field fails the
        // row.
        Fields keys;
        // Only the values particular to the command; var1 to var3 are checked for each row in the
        // loop.
        std::vector<std::pair<std::string, std::string>> values;
        // Queued commands carry "checkSeq" and "seq" as their last fields; direct ones have
        // neither.
        bool queued;
    };
    // The support text travels as Base64, and the accented letter makes sure that non-ASCII input
    // is covered.
    const std::string support = lib::utils::Base64::encode("héllo", true);
    // Some rows pin down details that are easy to break: RegisterFeedsIveSent sends its second
    // argument in var5 and its first in var6, the friends commands leave the unused id field
    // present but empty, and the gift number 4294967295 must not turn negative.
    const Case cases[] = {
        {"GetGameStartData",
         [](ServerInterfaceClass& s) { s.GetGameStartData(); },
         {"var1", "var2", "var3", "var4", "clientVersion", "var5", "checkSeq", "seq"},
         {{"var4", "Test Model|Android OS 14 ^ fr"}, {"clientVersion", "1.14.2"}, {"var5", "0"}},
         true},
        {"CommunicationsTick",
         [](ServerInterfaceClass& s)
         { s.CommunicationsTick("[{}]", ServerInterfaceClass::DeliveryType::Guaranteed, true, -1234); },
         {"var1", "var2", "var3", "var4", "var5", "clientVersion", "ctc", "XDEBUG_SESSION_START", "checkSeq", "seq"},
         {{"var4", "[{}]"}, {"var5", "live"}, {"ctc", ctc}, {"XDEBUG_SESSION_START", ""}},
         true},
        {"UpdateServerFriendsData",
         [](ServerInterfaceClass& s) { s.UpdateServerFriendsDataAdd("fb5"); },
         {"var1", "var2", "var3", "var4", "var5", "var6", "clientVersion"},
         {{"var4", ""}, {"var5", "fb5"}, {"var6", "add"}},
         false},
        {"UpdateServerFriendsData",
         [](ServerInterfaceClass& s) { s.UpdateServerFriendsDataRemove("f77"); },
         {"var1", "var2", "var3", "var4", "var5", "var6", "clientVersion"},
         {{"var4", "f77"}, {"var5", ""}, {"var6", "remove"}},
         false},
        {"SendGiftRequest",
         [](ServerInterfaceClass& s) { s.SendGiftRequest("fb9", 4294967295u); },
         {"var1", "var2", "var3", "var4", "var5", "clientVersion", "checkSeq", "seq"},
         {{"var4", "fb9"}, {"var5", "4294967295"}},
         true},
        {"GetServerFriendsData",
         [](ServerInterfaceClass& s) { s.GetServerFriendsData(); },
         {"var1", "var2", "var3", "clientVersion"},
         {},
         false},
        {"RegisterFeeds",
         [](ServerInterfaceClass& s) { s.RegisterFeedsIveSent("post1", "story2"); },
         {"var1", "var2", "var3", "var4", "var5", "var6"},
         {{"var4", "register"}, {"var5", "story2"}, {"var6", "post1"}},
         false},
        {"UpdateUserPermissions",
         [](ServerInterfaceClass& s) { s.UpdateUserPermissions(false); },
         {"var1", "var2", "var3", "var4"},
         {{"var4", "0"}},
         false},
        {"RestoreGameOverExistingID",
         [](ServerInterfaceClass& s) { s.RestoreGameOverExistingID("n42"); },
         {"var1", "var2", "var3", "var4"},
         {{"var4", "n42"}},
         false},
        {"GetGamesMatchingSocialIDs",
         [](ServerInterfaceClass& s) { s.GetGamesMatchingSocialIDs(); },
         {"var1", "var2", "var3", "checkSeq", "seq"},
         {},
         true},
        {"SendSupportMessage",
         [](ServerInterfaceClass& s) { s.SendSupportMessage("", "héllo"); },
         {"var1", "var2", "var3", "var4", "var5", "clientVersion"},
         {{"var4", ""}, {"var5", support}},
         false},
        {"GetSupportHistory",
         [](ServerInterfaceClass& s) { s.GetSupportHistory(); },
         {"var1", "var2", "var3"},
         {},
         false},
        {"ReportError",
         [](ServerInterfaceClass& s) { s.ReportErrorRequest("Kim", "boom", "", 2); },
         {"var1", "var2", "var3", "var4", "var5", "var6", "var7", "var8", "var9", "var10", "var11"},
         {{"var4", "Kim"}, {"var5", "v=1.14.2, boom"}, {"var9", ""}, {"var10", "warn"}},
         false},
        {"ResetAccount",
         [](ServerInterfaceClass& s) { s.ResetAccount(); },
         {"var1", "var2", "var3", "var4"},
         {{"var4", "###"}},
         false},
        {"SetPreferenceLanguage",
         [](ServerInterfaceClass& s) { s.SetPreferenceLanguage("de"); },
         {"var1", "var2", "var3", "var4"},
         {{"var4", "de"}},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        // Each row starts with an empty queue and no recorded requests, since the loop expects
        // exactly one of them afterwards.
        client->ResetServerMessageQueue();
        http->ClearRecorded();
        c.call(*client);
        EXPECT_EQ(client->QueuedMessagesCount(), c.queued ? 1 : 0);
        // No frame runs in this loop, so a queued command has to be pushed out by hand; a direct
        // one has already left.
        if (c.queued)
            client->ForceFlushNextMessage();
        ASSERT_EQ(http->Requests().size(), 1u);
        const auto& request = http->Requests()[0];
        EXPECT_EQ(request.url, std::string(ROOT) + c.command + ".php");
        EXPECT_EQ(request.method, platform::HttpMethod::Post);
        Fields keys;
        for (const auto& f : request.fields)
            keys.push_back(f.key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(Field(request, "var1"), "dev1");
        EXPECT_EQ(Field(request, "var2"), "Android");
        EXPECT_EQ(Field(request, "var3"), client->Hash());
        for (const auto& [key, value] : c.values)
            EXPECT_EQ(Field(request, key), value) << key;
    }
    // The session hash is the MD5 of the game time, made once by the first start-data request.
    EXPECT_TRUE(std::regex_match(client->Hash(), std::regex("[0-9a-f]{32}")));
    const std::string hash = client->Hash();
    // Moves the game time on, so a hash made anew by the second request would differ from the
    // first.
    StepFor(1);
    client->GetGameStartData();
    EXPECT_EQ(client->Hash(), hash);
}

TEST_F(ServerClientTest, RestoreLogLineNamesNeitherDeviceNorSession)
{
    GoOnline();
    http->SetDefaultReply(Reply::Silent());
    // Makes the session hash, so that the last check searches the line for a real value.
    client->GetGameStartData();
    // Starting the capture only now keeps the log lines of the start-data request out of the
    // count.
    engine::LogCapture capture;
    client->RestoreGameOverExistingID("n42");
    ASSERT_EQ(capture.entries().size(), 1u);
    const std::string& line = capture.entries()[0].message;
    EXPECT_NE(line.find("var4=n42"), std::string::npos);
    EXPECT_EQ(line.find("dev1"), std::string::npos);
    EXPECT_EQ(line.find(client->Hash()), std::string::npos);
}

// Lengths are counted in UTF-16 units while the text is held as UTF-8. A character made of two
// units is dropped whole when the limit falls between them.
TEST_F(ServerClientTest, ErrorReportCutsTextsWithoutSplittingPairs)
{
    GoOnline();
    http->SetDefaultReply(Reply::Silent());
    const std::string pair = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
    // The pair takes up units 4000 and 4001, so a cut after 4000 units would split it, and the
    // text ends after the 3999 letters.
    const std::string text = std::string(3999, 'a') + pair + "tail";
    client->ReportErrorRequest("", text, "", 1);
    ASSERT_EQ(http->Requests().size(), 1u);
    // The version prefix is added on top of the cut text and does not use up any of its length.
    EXPECT_EQ(Field(http->Requests()[0], "var5"), "v=1.14.2, " + std::string(3999, 'a'));
    EXPECT_EQ(Field(http->Requests()[0], "var10"), "");

    struct Case
    {
        std::string text;
        // The greatest number of UTF-16 units to keep; zero gives an empty text.
        int units;
        std::string cut;
    };
    // "a" plus the pair is three units: a limit of 2 leaves "a" and a limit of 3 keeps everything.
    // The accented letter is two bytes but one unit, so a limit of 1 keeps it whole.
    const Case cases[] = {
        {"abc", 10, "abc"},           {"", 4, ""},    {"a" + pair, 2, "a"}, {"a" + pair, 3, "a" + pair},
        {"\xC3\xA9x", 1, "\xC3\xA9"}, {"abc", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerInterfaceClass::CutUtf16(c.text, c.units), c.cut) << c.text;
    // Indexed by level: 3 and 4 share one text, and levels without a name, including those outside
    // the range, give an empty one.
    const char* levels[] = {"", "", "warn", "info", "info", ""};
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(ServerInterfaceClass::TraceLevelText(level), levels[level]) << level;
}
}  // namespace
