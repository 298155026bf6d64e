// Session records: their JSON bytes, food counts, action merging, the one treasure opening, ids
// and the time-order rule of the queue.

#include "StateFixture.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "screens/ScreenPondClass.h"
#include "state/GameDataClass.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
class PondSessionTest : public StateTest
{
protected:
    // Start data at real time 100 s; sessions count milliseconds from here.
    void StartData() { Start(MinimalReply()); }
    void AtMilliseconds(double inMs) { harness.SetRealTime(100.0 + inMs / 1000.0); }
};

TEST_F(PondSessionTest, JsonBytes)
{
    StartData();
    auto koi = std::make_shared<GeneticsClass>(state_fixture::KoiJson(4, 10, 2, 1, 5));
    const std::string koiText = koi->ToFullString();

    struct Case
    {
        const char* name;
        bool withKoi;
        std::vector<int> food;
        std::vector<std::string> actions;
        double startMs, endMs;  // endMs < 0: still open
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"none",
         false,
         {},
         {},
         0,
         -1,
         R"({"class PondSessionClass":{"clientStart":1000000,"start":0,"end":0,"food":[],"actions":[],"fish":"","countTowardsPortal":false,"aBoost":0,"sBoost":0}})"},
        {"food in order of first eating",
         false,
         {3, 5, 3},
         {},
         12,
         3400,
         R"({"class PondSessionClass":{"clientStart":1000000,"start":12,"end":3400,"food":[{"Count":2,"Type":3},{"Count":1,"Type":5}],"actions":[],"fish":"","countTowardsPortal":false,"aBoost":0,"sBoost":0}})"},
        {"actions as written",
         false,
         {},
         {"BUY|SLT", "NUKE_EGG|7", "NUKE_EGG|7", "SET_USER_FLAGS|3"},
         5,
         6,
         R"({"class PondSessionClass":{"clientStart":1000000,"start":5,"end":6,"food":[],"actions":["BUY|SLT","NUKE_EGG|7","NUKE_EGG|7","SET_USER_FLAGS|3"],"fish":"","countTowardsPortal":false,"aBoost":0,"sBoost":0}})"},
        {"koi with boosts",
         true,
         {9},
         {"USE_BOOST|SPEED|4"},
         1000,
         2000,
         R"({"class PondSessionClass":{"clientStart":1000000,"start":1000,"end":2000,"food":[{"Count":1,"Type":9}],"actions":["USE_BOOST|SPEED|4"],"fish":")" +
             koiText + R"(","countTowardsPortal":true,"aBoost":120,"sBoost":30}})"},
        {"texts needing escapes",
         false,
         {},
         {"SET_GPG_ID|a\"b\\c", "SET_FACEBOOK_ID|x\ny\t\x01"},
         7,
         8,
         R"({"class PondSessionClass":{"clientStart":1000000,"start":7,"end":8,"food":[],"actions":["SET_GPG_ID|a\"b\\c","SET_FACEBOOK_ID|x\ny\t\u0001"],"fish":"","countTowardsPortal":false,"aBoost":0,"sBoost":0}})"},
    };
    std::vector<std::shared_ptr<PondSessionClass>> all;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The starts go back and forth here, which the clock never does: each is set as written.
        auto session = std::make_shared<PondSessionClass>(c.withKoi ? koi : nullptr);
        session->SVR_start(static_cast<int32_t>(c.startMs));
        for (int type : c.food)
            session->Eat(type);
        for (const auto& action : c.actions)
            session->AddAction(action);
        if (c.endMs >= 0)
        {
            AtMilliseconds(c.endMs);
            session->Stop();
        }
        EXPECT_EQ(session->toJSON(), c.expected);
        // The escaped text is still valid JSON that reads back as the action.
        const auto parsed = JSONNode::parse(session->toJSON());
        EXPECT_EQ(parsed["class PondSessionClass"]["actions"].size(), c.actions.size());
        for (size_t i = 0; i < c.actions.size(); ++i)
            EXPECT_EQ(parsed["class PondSessionClass"]["actions"][i].get<std::string>(), c.actions[i]);
        all.push_back(session);
    }
    EXPECT_EQ(PondSessionClass::toJSON({}), "[]");
    EXPECT_EQ(PondSessionClass::toJSON({all[0], all[1]}), "[" + cases[0].expected + "," + cases[1].expected + "]");
}

TEST_F(PondSessionTest, CraftMerging)
{
    StartData();
    struct Case
    {
        std::vector<std::string> added;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{"CRAFT|3", "CRAFT|3", "CRAFT|3"}, {"CRAFT|3^3"}},
        {{"CRAFT|3", "CRAFT|4", "CRAFT|3"}, {"CRAFT|3", "CRAFT|4", "CRAFT|3"}},
        {{"CRAFT|12", "CRAFT|1"}, {"CRAFT|12", "CRAFT|1"}},
        {{"CRAFT|1", "CRAFT|12"}, {"CRAFT|1", "CRAFT|12"}},
        {{"CRAFT|0", "BUY|SLT", "CRAFT|0", "CRAFT|0"}, {"CRAFT|0", "BUY|SLT", "CRAFT|0^2"}},
        {{"NUKE_EGG|7", "NUKE_EGG|7"}, {"NUKE_EGG|7", "NUKE_EGG|7"}},
        {{"CRAFT|5"}, {"CRAFT|5"}},
    };
    for (const Case& c : cases)
    {
        PondSessionClass session(nullptr);
        for (const auto& action : c.added)
            session.AddAction(action);
        EXPECT_EQ(session.Actions(), c.expected) << c.added.front() << " ... " << c.added.back();
    }
}

TEST_F(PondSessionTest, SecondTreasureOpeningIsRefused)
{
    StartData();
    AtMilliseconds(5000);
    auto session = Data().CurrentSession();
    session->AddAction("CRAFT|1");
    session->OpenTreasure(4, 77, 2);
    session->AddAction("BUY|SLT");
    ASSERT_EQ(session->OpenActionIndex(), 1);
    // Server time at start plus the 5 s since.
    EXPECT_EQ(session->Actions()[1], "OPEN_TREASURE|4^77^2^1000005");
    EXPECT_TRUE(Errors(false).empty());

    session->OpenTreasure(4, 78, 4);
    EXPECT_EQ(Errors(false), std::vector<std::string>{
                                 "Shouldn't have more than one OPEN_TREASURE action in the same session **ever**"});
    EXPECT_EQ(session->Actions(), (std::vector<std::string>{"CRAFT|1", "OPEN_TREASURE|4^77^2^1000005", "BUY|SLT"}));
    EXPECT_EQ(session->OpenActionIndex(), 1);
}

TEST_F(PondSessionTest, IdsAndOpenSessions)
{
    StartData();
    // Halves go to the even neighbour.
    const std::vector<std::pair<double, int32_t>> rounding = {{0.4, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {4200, 4200}};
    for (const auto& [ms, expected] : rounding)
    {
        AtMilliseconds(ms);
        EXPECT_EQ(PondSessionClass::NowInMilliseconds(), expected) << ms;
    }
    // An end that rounds to 0 leaves the run's first session open.
    AtMilliseconds(0);
    PondSessionClass fromStart(nullptr);
    EXPECT_EQ(fromStart.SessionId(), "1000000^0");
    AtMilliseconds(0.4);
    fromStart.Stop();
    EXPECT_FALSE(fromStart.IsCompleted());
    AtMilliseconds(1.5);
    fromStart.Stop();
    EXPECT_TRUE(fromStart.IsCompleted());
    AtMilliseconds(2.5);
    EXPECT_EQ(PondSessionClass(nullptr).SessionId(), "1000000^2");
    AtMilliseconds(4200);
    EXPECT_EQ(PondSessionClass(nullptr).SessionId(), "1000000^4200");
}

TEST_F(PondSessionTest, SessionsOfOneMillisecondGetTheirOwnIds)
{
    // Several sessions made in one millisecond (two purchases in one frame each close the running
    // session and start a new one): the server applies each id once, so none may repeat, and each
    // follows the one before in time.
    StartData();
    struct Case
    {
        double madeAt;
        int32_t start;
        double stoppedAt;
        int32_t end;
    };
    const std::vector<Case> cases = {
        {10, 10, 10, 10},    // the first of the millisecond keeps the clock's value
        {10, 11, 10, 11},    // one later than the last start, and never ends before it starts
        {10.4, 12, 12, 12},  // rounds to 10, still one later
        {12, 13, 15, 15},    // the clock is behind: one later; it ends when stopped
        {20, 20, 20.2, 20},  // the clock has moved past: its own value again
    };
    std::vector<std::string> ids;
    for (const Case& c : cases)
    {
        AtMilliseconds(c.madeAt);
        auto session = Data().CurrentSession();
        EXPECT_EQ(session->StartTimeInMilliseconds(), c.start) << c.madeAt;
        AtMilliseconds(c.stoppedAt);
        Data().CloseLatestSession();
        EXPECT_EQ(session->EndTimeInMilliseconds(), c.end) << c.madeAt;
        ids.push_back(session->SessionId());
    }
    EXPECT_TRUE(Errors(false).empty());
    ASSERT_EQ(Data().SessionQueue()->size(), cases.size());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(PondSessionTest, NewStartDataOfTheSameServerSecondStartsANewOrder)
{
    // The refresh after a reset comes within the server second of the last start data: its
    // milliseconds start again from 0 below the last session's end. The queue, emptied by the reset,
    // takes the new sessions; their ids still differ from the ones the server has seen.
    StartData();
    AtMilliseconds(100);
    auto before = Data().CurrentSession();
    AtMilliseconds(900);
    Data().CloseLatestSession();
    GameClass::PrepareForGameReset();
    harness.SetRealTime(101.0);
    Start(MinimalReply());
    harness.AdvanceRealTime(0.05);
    auto after = Data().CurrentSession();
    EXPECT_TRUE(Errors(false).empty());
    ASSERT_EQ(Data().SessionQueue()->size(), 1u);
    EXPECT_EQ(Data().SessionQueue()->front(), after);
    EXPECT_EQ(after->clientStart(), before->clientStart());
    EXPECT_GT(after->StartTimeInMilliseconds(), before->StartTimeInMilliseconds());
}

TEST_F(PondSessionTest, QueueTimeOrder)
{
    StartData();
    AtMilliseconds(10);
    auto first = Data().CurrentSession();
    AtMilliseconds(50);
    Data().CloseLatestSession();
    EXPECT_EQ(first->EndTimeInMilliseconds(), 50);

    // A session that starts before the last one ended is refused with the loud error.
    AtMilliseconds(60);
    auto early = std::make_shared<PondSessionClass>(nullptr);
    early->SVR_start(20);
    Data().AddSession(early);
    EXPECT_EQ(Errors(false), std::vector<std::string>{
                                 "[AddSession] Session time error. inSession.clientStart: 1000000, _lastClientStart: "
                                 "1000000, inSession.StartTimeInMilliseconds: 20, _lastSessionEnd: 50"});
}

TEST_F(PondSessionTest, QueueRefusesAnEarlierClientStart)
{
    StartData();
    AtMilliseconds(10);
    Data().CurrentSession()->AddAction("BUY|SLT");
    // A refresh whose start data carries an earlier server time.
    URLVariables reply = MinimalReply();
    reply.setSingleValue("t", std::string("999999"));
    Start(reply);
    AtMilliseconds(20);
    Data().CurrentSession();
    ASSERT_EQ(Errors(false).size(), 1u);
    EXPECT_EQ(Errors(false)[0], "[AddSession] Session time error. inSession.clientStart: 999999, _lastClientStart: "
                                "1000000, inSession.StartTimeInMilliseconds: 10, _lastSessionEnd: 0");
}

TEST_F(PondSessionTest, GetSessionSearchesFromTheNewest)
{
    StartData();
    AtMilliseconds(10);
    auto a = std::make_shared<PondSessionClass>(nullptr);
    auto b = std::make_shared<PondSessionClass>(nullptr);
    b->SVR_start(10);
    AtMilliseconds(20);
    auto c = std::make_shared<PondSessionClass>(nullptr);
    const GameDataClass::SessionQueue_t queue = {a, b, c};
    // a and b share an id: the newer one is found.
    EXPECT_EQ(GameDataClass::GetSession(&queue, "1000000^10"), b);
    EXPECT_EQ(GameDataClass::GetSession(&queue, "1000000^20"), c);
    EXPECT_EQ(GameDataClass::GetSession(&queue, "1000000^30"), nullptr);
    EXPECT_EQ(GameDataClass::GetSession(nullptr, "1000000^10"), nullptr);
}

TEST_F(PondSessionTest, ActionsBeforeTheLoadAreDropped)
{
    auto early = Data().CurrentSession();
    early->AddAction("SET_USER_FLAGS|1");
    EXPECT_EQ(Data().SessionQueue(), nullptr);
    StartData();
    ASSERT_NE(Data().SessionQueue(), nullptr);
    EXPECT_TRUE(Data().SessionQueue()->empty());
    EXPECT_NE(Data().CurrentSession(), early);
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(PondSessionTest, PreyCountsTowardsGemsUntilThePortalOpened)
{
    StartData();
    PondClass pond;
    engine::SceneObject* screenObject = engine::SceneObject::CreateUI("Screen_Pond");
    auto* screen = screenObject->AddComponent<ScreenPondClass>();
    engine::SceneObject::CreateUI("Header", screenObject->transform())->AddComponent<ScreenPondHeaderClass>();
    screen->SetActive(true);
    ASSERT_NE(screen->header(), nullptr);
    const ScreenPondHeaderClass& header = *screen->header();
    auto koi = std::make_shared<GeneticsClass>(state_fixture::KoiJson(4, 10));
    PondSessionClass session(koi);
    ASSERT_TRUE(session.CountTowardsPortal());
    session.Eat(3);
    EXPECT_EQ(header.PreyHintUpdates(), 1);
    EXPECT_EQ(header.LastPreyHint().preyId, 3);
    EXPECT_TRUE(header.LastPreyHint().visible);

    koi->Gems()->SetPortalOpened();
    PondSessionClass opened(koi);
    EXPECT_FALSE(opened.CountTowardsPortal());
    opened.Eat(3);
    EXPECT_EQ(header.PreyHintUpdates(), 1);
    EXPECT_EQ(opened.Food().size(), 1u);
}

TEST_F(PondSessionTest, KoiReleasedWhileItsSessionIsQueued)
{
    StartData();
    auto koi = std::make_shared<GeneticsClass>(state_fixture::KoiJson(4, 10));
    koi->StartNewSession();
    const std::shared_ptr<PondSessionClass> session = koi->Session();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->Genetics(), koi);
    const std::string koiText = koi->ToFullString();
    session->Eat(3);
    session->Stop();
    // The queue still holds the session; the koi goes (released, gifted or the state cleared).
    koi.reset();
    EXPECT_EQ(session->Genetics(), nullptr);
    session->Eat(3);
    const JSONNode written = JSONNode::parse(session->toJSON());
    EXPECT_EQ(written["class PondSessionClass"]["fish"], koiText);
    EXPECT_EQ(written["class PondSessionClass"]["aBoost"], 0);
}

TEST_F(PondSessionTest, FromJsonReadsTheWrittenForm)
{
    StartData();
    AtMilliseconds(7);
    PondSessionClass session(nullptr);
    session.Eat(2);
    session.AddAction("NUKE_FISH|4");
    session.OpenTreasure(4, 9, 1);
    AtMilliseconds(90);
    session.Stop();
    const auto back = session.fromJSON(session.toJSON());
    EXPECT_EQ(back->toJSON(), session.toJSON());
    EXPECT_EQ(back->OpenActionIndex(), 1);

    // Numbers that do not fit a field are refused, not converted out of range.
    for (const char* text : {R"({"clientStart": 1e10})", R"({"start": 1e300})", R"({"end": -3000000000})",
                             R"({"end": 1.5})", R"({"food": [{"Type": 1, "Count": 1e10}]})"})
        EXPECT_THROW(session.fromJSON(text), std::exception) << text;
    EXPECT_EQ(session.fromJSON(R"({"start": 2147483647, "end": -2147483648})")->EndTimeInMilliseconds(),
              -2147483647 - 1);
}
}  // namespace
