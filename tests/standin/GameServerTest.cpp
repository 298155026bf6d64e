/*
 * Checks the command protocol of the test server: start data, numbered commands, direct commands,
 * session acknowledgements, scripted replies and the request log. Start data sets the number from
 * which the sequence goes on. A queued command is processed if it carries the next number, gets
 * the stored reply if it repeats the last one, and is otherwise told to reset. Whole reply bodies
 * are compared in many places, so the order of the keys matters as much as their values.
 */
#include "StandinFixture.h"

namespace standin::test
{
namespace
{

using namespace std::chrono_literals;

std::string Value(const std::string& inReply, const std::string& inKey)
{
    // The marker tells a missing key from one that is present with an empty value.
    return Find(ParseReply(inReply), inKey).value_or("<none>");
}

TEST_F(StandinTest, StartDataIsAlwaysFreshWithSeqReset)
{
    Server& server = StartServer();
    server.SetSeqReset(500);
    const auto first = StartData(0);
    ASSERT_TRUE(first.ok);
    // rfind from position 0 is a prefix test; the body cannot be compared whole because the time
    // after "t=" varies.
    EXPECT_EQ(first.body.rfind("result=ok_newUser&seqReset=500&t=", 0), 0u) << first.body;
    for (const char* key : {"flags", "dp", "pc", "fishSlots", "fishList", "currentFishID", "inboxData"})
        EXPECT_NE(Value(first.body, key), "<none>") << key;
    EXPECT_EQ(Value(first.body, "fishSlots"), "2");
    EXPECT_EQ(Value(first.body, "currentFishID"), "1");
    // The same request again (its reply lost) is not a repeat: it is answered afresh.
    server.SetSeqReset(std::nullopt);
    const auto again = StartData(0);
    // Without a scripted number the server moves on from 500 to 501, and a device it has already
    // seen gets "ok" instead of "ok_newUser".
    EXPECT_EQ(again.body.rfind("result=ok&seqReset=501&", 0), 0u) << again.body;
}

TEST_F(StandinTest, ScriptedStartDataFollowsSeqReset)
{
    Server& server = StartServer();
    // A fixed clock makes t predictable, so the whole body can be compared.
    server.SetNow(1700000000);
    server.SetStartData({{"dp", "5"}, {"pc", "7"}, {"fishSlots", "3"}}, "ok");
    EXPECT_EQ(StartData(4).body, "result=ok&seqReset=4&t=1700000000&dp=5&pc=7&fishSlots=3");
    // The scripted t replaces the server's clock but keeps its place after seqReset. The number
    // goes from 4 to 5 although the same 4 was passed in again.
    server.SetStartData({{"t", "12"}, {"dp", "1"}}, "ok_unauthorized");
    EXPECT_EQ(StartData(4).body, "result=ok_unauthorized&seqReset=5&t=12&dp=1");
}

TEST_F(StandinTest, QueuedCommandsFollowTheSequence)
{
    Server& server = StartServer();
    server.SetSeqReset(500);
    // The reset to 500 makes 501 the first number accepted.
    StartData(0);
    const std::string one = "[" + SessionJson(1700, 0, 4000) + "]";
    const std::string two = "[" + SessionJson(1700, 4000, 9000) + "]";
    const auto processed = Tick(501, one);
    EXPECT_EQ(processed.body, "result=ok&seq=501&sessions=1700^0");
    struct Case
    {
        std::uint32_t seq;
        std::string sessions;
        std::string reply;
    };
    // The cases build on each other. The refused 503 and 500 must leave the expected number at
    // 502; once 502 is accepted, sending it again is a repeat. That last case carries other
    // sessions and still gets the old reply, so a repeat is known by its number, not its content.
    const std::vector<Case> cases = {
        {501, two, processed.body},                          // sent again: the same bytes, nothing applied
        {503, two, "result=serverResettingClient&seq=503"},  // ahead of the expected one
        {500, two, "result=serverResettingClient&seq=500"},  // behind the last one
        {502, two, "result=ok&seq=502&sessions=1700^4000"},  // the expected one
        {502, one, "result=ok&seq=502&sessions=1700^4000"},  // its repeat
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tick(c.seq, c.sessions).body, c.reply) << c.seq;
    // Six ticks were sent, but only the first 501 and the first 502 were applied.
    ASSERT_EQ(server.Sessions().size(), 2u);
    EXPECT_EQ(server.Sessions()[1].session.Id(), "1700^4000");
    EXPECT_EQ(server.Sessions()[1].uid, "device1");
}

TEST_F(StandinTest, CommandsWithoutSeqAreDirectExceptThoseAlwaysQueued)
{
    StartServer();
    StartData(0);
    // A direct command has no sequence number, so its reply has no seq key either.
    EXPECT_EQ(Command("GetServerFriendsData", {{"clientVersion", "1.14.2"}}).body, "result=ok&friends=[]");
    EXPECT_EQ(Command("ReportError", {{"var4", "me"},
                                      {"var5", "v=1.14.2, boom"},
                                      {"var6", ""},
                                      {"var7", ""},
                                      {"var8", ""},
                                      {"var9", ""},
                                      {"var10", "warn"},
                                      {"var11", ""}})
                  .body,
              "result=ok");
    EXPECT_EQ(Command("UpdateUserPermissions", {{"var4", "0"}}).body, "result=ok");
    EXPECT_EQ(Command("GetSupportHistory").body, "result=ok&offline=false&data=[]");
    EXPECT_EQ(
        Command("UpdateServerFriendsData", {{"var4", ""}, {"var5", "99"}, {"var6", "add"}, {"clientVersion", "1.14.2"}})
            .body,
        "result=ok&friends_uid=no_match_found&friends_fbid=99");
    // Ticks always belong to the queue, so one without a number is answered with a reset, again
    // without a seq key.
    EXPECT_EQ(
        Command("CommunicationsTick", {{"var4", "[]"}, {"var5", "live"}, {"clientVersion", "1.14.2"}, {"ctc", "1"}})
            .body,
        "result=serverResettingClient");
    // Guaranteed delivery puts any command in the queue: seq 1 is the expected one after the start data.
    EXPECT_EQ(Command("SendSupportMessage", {{"var4", ""}, {"var5", "aGk"}, {"clientVersion", "1.14.2"}}, 1).body,
              "result=ok&seq=1");
    EXPECT_EQ(Command("NoSuchCommand").body, "result=error_unknownCommand");
}

TEST_F(StandinTest, SequenceNumbersWrapAt32Bits)
{
    Server& server = StartServer();
    // 4294967295 is the largest 32-bit number, so the next one expected is 0, which must count as
    // a real number and not as a missing one.
    server.SetSeqReset(4294967295u);
    StartData(0);
    EXPECT_EQ(Tick(0, "[" + SessionJson(1, 0, 1) + "]").body, "result=ok&seq=0&sessions=1^0");
}

TEST_F(StandinTest, SessionsAreAcknowledgedByIdAndAppliedOnce)
{
    Server& server = StartServer();
    StartData(0);
    const auto a = SessionJson(1700, 0, 100, "[]", R"(["BUY|SLT"])");
    // Each session starts where the one before ends; with the same first number, the start alone
    // tells their ids apart.
    const auto b = SessionJson(1700, 100, 200);
    const auto c = SessionJson(1700, 200, 300);
    EXPECT_EQ(Value(Tick(1, "[" + a + "," + b + "]").body, "sessions"), "1700^0~1700^100");
    // A session the client did not see acknowledged comes again with a new one.
    EXPECT_EQ(Value(Tick(2, "[" + b + "," + c + "]").body, "sessions"), "1700^100~1700^200");
    const auto applied = server.Sessions();
    // Four sessions were sent, but b came twice: it is acknowledged both times and stored once.
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_EQ(applied[0].session.actions, (std::vector<std::string>{"BUY|SLT"}));
    EXPECT_EQ(applied[2].session.Id(), "1700^200");
    // Sessions that cannot be read are refused as a whole.
    EXPECT_EQ(Tick(3, "[{\"nope\":1}]").body, "result=error_malformedSessions&seq=3");
}

TEST_F(StandinTest, QueuedTickKeysGoOutOncePerReplyInOrder)
{
    Server& server = StartServer();
    StartData(0);
    const std::string partner = "0~0~2~2~1^8^8~1^10^6~0^0^0~3^6^4~0~100~0~0~1-0^0-0^0-0^0-0~0|1";
    // Each call queues one batch and each reply takes one, so the second batch waits for the
    // second tick.
    server.QueueTickKeys({{"partner", partner}, {"GEMS", "1|2-0^0-0"}, {"flags", "4"}});
    server.QueueTickKeys({{"sessions", "9^9"}, {"MATE", "a"}, {"MATE", "b"}});
    const std::string s = "[" + SessionJson(1, 0, 1) + "]";
    // Queued keys follow the server's own in the order given, and their separators are not
    // escaped.
    EXPECT_EQ(Tick(1, s).body, "result=ok&seq=1&sessions=1^0&partner=" + partner + "&GEMS=1|2-0^0-0&flags=4");
    // A queued key replaces the server's own; repeated keys stay repeated.
    EXPECT_EQ(Tick(2, s).body, "result=ok&seq=2&sessions=9^9&MATE=a&MATE=b");
    // The queue is empty again, so the server's own sessions key returns. The session is the same
    // as before and is still acknowledged.
    EXPECT_EQ(Tick(3, s).body, "result=ok&seq=3&sessions=1^0");
}

TEST_F(StandinTest, CommandRepliesCanBeScripted)
{
    Server& server = StartServer();
    StartData(0);
    server.SetCommandReply("SendGiftRequest", "ok_inbox_full");
    server.SetCommandReply("GetGamesMatchingSocialIDs", "ok", {{"list", "n1^5^7^60~n2^0^0^1"}});
    // Scripted replies still go through the sequence: seq comes right after the result and before
    // any scripted keys.
    EXPECT_EQ(Command("SendGiftRequest", {{"var4", "77"}, {"var5", "1"}, {"clientVersion", "1.14.2"}}, 1).body,
              "result=ok_inbox_full&seq=1");
    EXPECT_EQ(Command("GetGamesMatchingSocialIDs", {}, 2).body, "result=ok&seq=2&list=n1^5^7^60~n2^0^0^1");
}

TEST_F(StandinTest, RequestsAreLoggedInOrderWithTheirFields)
{
    Server& server = StartServer();
    StartData(0);
    Command("GetSupportHistory");
    Get("CDN/nothing");
    const auto log = server.Requests();
    // The start data request counts as the first entry, and the request for an unknown file is
    // logged with its 404.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].index, 0u);
    EXPECT_EQ(log[0].target, "GetGameStartData");
    EXPECT_EQ(log[0].Field("var4"), "desk|linux ^ en");
    EXPECT_EQ(log[0].fields[0].first, "var1");
    EXPECT_EQ(log[1].reply, "result=ok&offline=false&data=[]");
    EXPECT_EQ(log[2].status, 404);
    // The argument is the index to start from: of entries 0 to 2, asking from 2 gives one and from
    // 3 gives none, without an error.
    ASSERT_EQ(server.Requests(2).size(), 1u);
    EXPECT_EQ(server.Requests(2)[0].index, 2u);
    EXPECT_TRUE(server.Requests(3).empty());
    // Requests logged earlier count, so the wait for one is already met; the wait for a second
    // runs out after 20 ms.
    ASSERT_TRUE(server.WaitForRequest("GetSupportHistory", 1, 10ms));
    EXPECT_FALSE(server.WaitForRequest("GetSupportHistory", 2, 20ms));
    server.ClearLog();
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace standin::test
