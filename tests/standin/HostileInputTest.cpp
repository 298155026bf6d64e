/*
 * Sends the server malformed, oversized, repeated and unsaveable input over HTTP and checks both
 * the reply and the state left behind. The helpers build one valid tick form and derive changed
 * copies from it, so a broken form can differ from the valid one in a single place. A refused or
 * failed tick must leave the player record as it was and its sequence number unused, which is why
 * a valid request with the same number follows. A server has to be running before StartData
 * creates device1, and ticks come after that.
 */
#include "StandinFixture.h"

#include <nlohmann/json.hpp>

namespace standin::test
{
namespace
{

std::string Value(const std::string& inReply, const std::string& inKey)
{
    return Find(ParseReply(inReply), inKey).value_or("<none>");
}

// The order of the fields is part of the request. Counted from 0, var4 is at 3, var5 at 4 and ctc
// at 6; the cases that repeat or swap fields index into this list, so a field added here shifts
// them.
Pairs Form(const std::string& inSessions, const std::string& inSeq = "1")
{
    return {{"var1", "device1"},  {"var2", "Android"}, {"var3", "0123abcd"},
            {"var4", inSessions}, {"var5", "live"},    {"clientVersion", "1.14.2"},
            {"ctc", "12345"},     {"checkSeq", inSeq}, {"seq", inSeq}};
}

// Changes its own copy, so the form passed in can be used again. An absent key leaves the form as
// it was, so the key has to be one that the form already holds.
Pairs With(Pairs inForm, const std::string& inKey, const std::string& inValue)
{
    for (auto& [key, value] : inForm)
        if (key == inKey)
            value = inValue;
    return inForm;
}

Pairs Without(Pairs inForm, const std::string& inKey)
{
    std::erase_if(inForm, [&](const auto& pair) { return pair.first == inKey; });
    return inForm;
}

// Replaces the first match only. A text that is not found comes back unchanged, and the case built
// from it would then send a valid request.
std::string Replaced(std::string inText, const std::string& inWhat, const std::string& inBy)
{
    const auto at = inText.find(inWhat);
    return at == std::string::npos ? inText : inText.replace(at, inWhat.size(), inBy);
}

class StandinHostile : public StandinTest
{
protected:
    void SetUp() override
    {
        // The base class creates the folder that _content names, so it has to run before the table
        // is written.
        StandinTest::SetUp();
        WriteFile(_content / "data/PondData.json", R"({"prey":[{"id":3,"xp":5}],"numberOfSkinPatterns":2})");
    }
};

TEST_F(StandinHostile, HostileRequestsAreRefusedAndLeaveThePlayerAsItWas)
{
    Server& server = StartServer(Mode::Rules);
    StartData(0);
    // The koi as the server itself writes it, so the cases that feed a koi fail for their bad
    // count or changed text and not for an unknown fish.
    const std::string koi = server.Player("device1")->fish.at(0).FullText();
    const auto sessions = [&](const std::string& inFood, const std::string& inActions, const std::string& inFish = "")
    { return "[" + SessionJson(1700, 0, 100, inFood, inActions, inFish) + "]"; };
    const std::string plain = sessions("[]", "[]");
    const Pairs good = Form(plain);
    struct Case
    {
        const char* what;
        std::string command;
        Pairs fields;
        std::string result;
    };
    const std::string malformed = "result=error_malformedRequest&seq=1";
    const std::string badSessions = "result=error_malformedSessions&seq=1";
    // Faults in the form's fields or encoding give error_malformedRequest, faults inside var4 give
    // error_malformedSessions. The experience case has a count that still fits 32 bits, but at 5
    // points per prey it comes to 10737418235, which does not.
    const std::vector<Case> cases = {
        {"invalid UTF-8 in a text", "CommunicationsTick", Form(sessions("[]", "[\"CHANGE_NAME|1|\xff\"]")), malformed},
        {"invalid UTF-8 in a field", "CommunicationsTick", With(good, "var3", "\xc0\xaf"), malformed},
        {"& in a koi name", "CommunicationsTick", Form(sessions("[]", R"(["CHANGE_NAME|1|a&b"])")), badSessions},
        {"= in a social id", "CommunicationsTick", Form(sessions("[]", R"(["SET_FACEBOOK_ID|a=b"])")), badSessions},
        {"control character", "CommunicationsTick", Form(sessions("[]", R"(["BUY|SLT\u0007"])")), badSessions},
        {"huge count", "CommunicationsTick", Form(sessions(R"([{"Count":1e300,"Type":3}])", "[]", koi)), badSessions},
        {"huge type", "CommunicationsTick", Form(sessions(R"([{"Count":1,"Type":99999999999}])", "[]")), badSessions},
        {"huge clientStart", "CommunicationsTick", Form(Replaced(plain, "1700", "1e300")), badSessions},
        {"negative count", "CommunicationsTick", Form(sessions(R"([{"Count":-1,"Type":3}])", "[]", koi)), badSessions},
        {"experience past its type", "CommunicationsTick",
         Form(sessions(R"([{"Count":2147483647,"Type":3}])", "[]", koi)), badSessions},
        {"huge flags", "CommunicationsTick", Form(sessions("[]", R"(["SET_USER_FLAGS|99999999999"])")), badSessions},
        {"mutated koi text", "CommunicationsTick", Form(sessions("[]", "[]", Replaced(koi, "~1-", "~1&-"))),
         badSessions},
        {"blanks in the sessions", "CommunicationsTick", Form("[ " + plain.substr(1)), badSessions},
        {"field missing", "CommunicationsTick", Without(good, "ctc"), malformed},
        {"field repeated", "CommunicationsTick",
         Pairs{good[0], good[1], good[2], good[3], good[4], good[5], good[6], good[6], good[7], good[8]}, malformed},
        {"fields out of order", "CommunicationsTick",
         Pairs{good[0], good[1], good[2], good[4], good[3], good[5], good[6], good[7], good[8]}, malformed},
        {"checkSeq differs from seq", "CommunicationsTick", With(good, "checkSeq", "2"), malformed},
        {"unknown command", "DropEverything", good, "result=error_unknownCommand&seq=1"},
        {"support text not Base64",
         "SendSupportMessage",
         {good[0], good[1], good[2], {"var4", ""}, {"var5", "a&b=c"}, {"clientVersion", "1.14.2"}},
         "result=error_malformedRequest"},
    };
    // Taken after StartData and before the first case. Comparing the whole record also catches a
    // sequence number used up by a refusal.
    const auto before = server.Player("device1")->ToJson();
    for (const auto& c : cases)
    {
        // Counted anew for each case, so that one refusal has to add exactly one line to the log.
        const std::size_t logged = Logged().size();
        EXPECT_EQ(Post(c.command, c.fields).body, c.result) << c.what;
        EXPECT_FALSE(server.Requests().back().problem.empty()) << c.what;
        EXPECT_EQ(Logged().size(), logged + 1) << c.what;
        EXPECT_EQ(server.Player("device1")->ToJson(), before) << c.what;
    }
    EXPECT_TRUE(server.Sessions().empty());
    // The player plays on, and the record it left reads back after a restart.
    EXPECT_EQ(Post("CommunicationsTick", good).body.rfind("result=ok&seq=1&sessions=1700^0", 0), 0u);
    // Kept as a value before StartServer replaces _server, because that destroys the object the
    // reference named server points to.
    const auto after = server.Player("device1")->ToJson();
    Server& again = StartServer(Mode::Rules);
    EXPECT_EQ(again.Player("device1")->ToJson(), after);
    EXPECT_EQ(Value(StartData(0).body, "result"), "ok");
}

TEST_F(StandinHostile, LargeRequestsAreTakenUpToTheLimit)
{
    Server& server = StartServer();
    StartData(0);
    std::string many = "[";
    std::vector<std::string> ids;
    for (int i = 0; i < 40; ++i)
    {
        // The starts are 100 apart and each session ends at 50 past its start, so the 40 sessions
        // have distinct ids from 1700^0 to 1700^3900 and none counts as a resend.
        many += (i ? "," : "") + SessionJson(1700, i * 100, i * 100 + 50, R"([{"Count":2,"Type":3}])");
        ids.push_back("1700^" + std::to_string(i * 100));
    }
    many += "]";
    const auto tick = Tick(1, many);
    ASSERT_EQ(tick.status, 200) << tick.body;
    EXPECT_EQ(Value(tick.body, "sessions"), Join(ids, "~"));
    EXPECT_EQ(server.Sessions().size(), 40u);
    // An error report of the largest size the client sends.
    const std::string long10k(10240, 'm');
    const Pairs report{{"var1", "device1"},
                       {"var2", "Android"},
                       {"var3", "0123abcd"},
                       {"var4", "me"},
                       {"var5", "v=1.14.2, " + std::string(4000, 'e')},
                       {"var6", long10k},
                       {"var7", long10k},
                       {"var8", long10k},
                       {"var9", ""},
                       {"var10", "warn"},
                       {"var11", long10k}};
    EXPECT_EQ(Post("ReportError", report).body, "result=ok");
    // The same report passes at about 45 KB. Filling the empty var9 with 5 MiB is the only change,
    // so the 413 answer can come from nothing but the size.
    const auto over = Post("ReportError", With(report, "var9", std::string(5 * 1024 * 1024, 'x')));
    EXPECT_EQ(over.status, 413);
    const auto logged = Logged();
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("over the limit"), std::string::npos) << logged.back();
}

// Both sessions have clientStart 1700 and start 0, hence the id 1700^0, and differ only in what
// they buy. The id alone therefore cannot decide whether a session was already applied.
TEST_F(StandinHostile, SessionsSharingAnIdAreBothAppliedAndAResendOnce)
{
    Server& server = StartServer();
    StartData(0);
    const auto a = SessionJson(1700, 0, 100, "[]", R"(["BUY|SLT"])");
    const auto b = SessionJson(1700, 0, 100, "[]", R"(["BUY|BS2"])");
    EXPECT_EQ(Value(Tick(1, "[" + a + "]").body, "sessions"), "1700^0");
    // The first session is sent again next to the new one. Both are acknowledged, but the list of
    // applied sessions grows only from one to two.
    EXPECT_EQ(Value(Tick(2, "[" + a + "," + b + "]").body, "sessions"), "1700^0~1700^0");
    const auto applied = server.Sessions();
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1].session.actions, (std::vector<std::string>{"BUY|BS2"}));
}

TEST_F(StandinHostile, ASecondServerOnThePortFailsAtOnce)
{
    Server& first = StartServer();
    Options options;
    options.port = first.Port();
    Server second(options);
    try
    {
        second.Start();
        ADD_FAILURE() << "a second server listens on port " << first.Port();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
    }
    // Stop is called on a server whose Start threw. The request after it shows that the first
    // server still answers on the port.
    second.Stop();
    EXPECT_EQ(Value(StartData(0).body, "result"), "ok_newUser");
}

TEST_F(StandinHostile, AFailedWriteIsAnsweredWithAnErrorAndNotAcknowledged)
{
    Server& server = StartServer(Mode::Rules);
    StartData(0);
    const std::string sessions = "[" + SessionJson(1700, 0, 100, "[]", R"(["BUY|BS2"])") + "]";
    std::filesystem::remove_all(_state);
    // A plain file at the folder's path makes creating the folder fail, so the tick cannot be
    // saved.
    WriteFile(_state, "a file where the records belong");
    EXPECT_EQ(Tick(1, sessions).body, "result=error_requestFailed&seq=1");
    EXPECT_NE(Logged().back().find("cannot create"), std::string::npos) << Logged().back();
    EXPECT_TRUE(server.Sessions().empty());
    // StartData(0) moved the expected number to 1, and the failed tick must not move it on.
    // Otherwise the client's resend below, again with number 1, would not be the one expected.
    EXPECT_EQ(server.Player("device1")->expectedSeq, 1u);
    std::filesystem::remove(_state);
    std::filesystem::create_directories(_state);
    EXPECT_EQ(Tick(1, sessions).body.rfind("result=ok&seq=1&sessions=1700^0", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(_state / "player_64657669636531.json"));
}

}  // namespace
}  // namespace standin::test
