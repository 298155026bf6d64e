// The communications tick on the manual clock: when it runs, what it sends and how it pauses and
// resumes the recording of the current koi's session.

#include "TickFixture.h"
#include "foundation/Common.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "state/GameShopClass.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
class CommunicationsTickTest : public TickTest
{
protected:
    void StartPlaying(bool inPaying, const JSONNode& inPondKeys)
    {
        JSONNode pondData = state_fixture::PondData();
        for (const auto& [key, value] : inPondKeys.items())
            pondData[key] = value;
        game->SetPondData(pondData);
        URLVariables reply = MinimalReply(100, 4);
        reply.AddField("flags", inPaying ? "64" : "0");
        JSONNode fish = JSONNode::array({state_fixture::KoiJson(1, 10)});
        reply.AddField("fishList", fish.dump());
        reply.AddField("currentFishID", "1");
        Start(reply);
    }
    // The player's koi swims in the given pond with its first session running, on the pond data's interval.
    void SwimInPond(PondClass& inPond)
    {
        game->ScreenPond(&inPond);
        inPond.PutPlayerFishInPond(Data().CurrentPondFish());
        game->SetCommunicationsTickIntervalFromPondData();
        Data().CurrentPondFish()->StartNewSession();
    }
    std::optional<bool> NewestTickIsGuaranteed() const
    {
        const auto& messages = game->ServerPhp()->OutgoingMessageQueue().Messages();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->CorePhpName() == "CommunicationsTick")
                return it->Priority();
        return std::nullopt;
    }
};

TEST_F(CommunicationsTickTest, TickGrid)
{
    enum class Ev
    {
        Frame,      // a frame ending at the time
        Buy,        // a purchase, which ticks at once
        Pause,      // the application goes to the background
        Guarantee,  // the koi's session must not be lost; a new session follows it
        GiveFish,   // the pond gets its player koi
    };
    enum class Kind
    {
        Any,
        Normal,
        Guaranteed
    };
    struct Step
    {
        double at;
        Ev ev;
        int ticks;
        Kind newest = Kind::Any;
    };
    struct Row
    {
        const char* name;
        bool paying;
        JSONNode pondKeys;
        double startAt;
        bool fishInPond;
        std::vector<Step> steps;
    };
    const std::vector<Row> rows = {
        {"normal interval, 90 s by default",
         false,
         JSONNode::object(),
         0,
         true,
         {{89.5, Ev::Frame, 0}, {90, Ev::Frame, 1}, {179.5, Ev::Frame, 1}, {180, Ev::Frame, 2}}},
        {"normal interval from the pond data",
         false,
         {{"normalQualityInterval", 60000}, {"highQualityInterval", 10000}},
         0,
         true,
         {{59.5, Ev::Frame, 0}, {60, Ev::Frame, 1}, {120, Ev::Frame, 2}}},
        {"paying player, 30 s by default",
         true,
         JSONNode::object(),
         0,
         true,
         {{29.5, Ev::Frame, 0}, {30, Ev::Frame, 1}, {59.5, Ev::Frame, 1}, {60, Ev::Frame, 2}}},
        {"paying player, interval from the pond data",
         true,
         {{"highQualityInterval", 45000}},
         0,
         true,
         {{44.5, Ev::Frame, 0}, {45, Ev::Frame, 1}, {90, Ev::Frame, 2}}},
        {"never below 20 s once a tick ran",
         false,
         {{"normalQualityInterval", 5000}},
         0,
         true,
         {{5, Ev::Frame, 1}, {10, Ev::Frame, 1}, {24.5, Ev::Frame, 1}, {25, Ev::Frame, 2}, {45, Ev::Frame, 3}}},
        {"missed intervals are skipped",
         false,
         JSONNode::object(),
         100,
         true,
         {{400, Ev::Frame, 1}, {460, Ev::Frame, 1}, {489.5, Ev::Frame, 1}, {490, Ev::Frame, 2}}},
        {"no koi in the pond: the grid moves on",
         false,
         JSONNode::object(),
         100,
         false,
         {{400, Ev::Frame, 0}, {401, Ev::GiveFish, 0}, {459.5, Ev::Frame, 0}, {460, Ev::Frame, 1}}},
        {"urgent action ticks at once and restarts the period",
         false,
         JSONNode::object(),
         0,
         true,
         {{10, Ev::Frame, 0}, {10, Ev::Buy, 1, Kind::Normal}, {99.5, Ev::Frame, 1}, {100, Ev::Frame, 2}}},
        {"pause flushes at most once per 10 s",
         false,
         JSONNode::object(),
         0,
         true,
         {{5, Ev::Pause, 1}, {10, Ev::Pause, 1}, {14.5, Ev::Pause, 1}, {15, Ev::Pause, 2}, {20, Ev::Pause, 2}}},
        {"guaranteed when any queued session asks",
         false,
         JSONNode::object(),
         0,
         true,
         {{30, Ev::Guarantee, 0}, {90, Ev::Frame, 1, Kind::Guaranteed}, {180, Ev::Frame, 2, Kind::Normal}}},
    };

    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new game root for each row, its time origin at a whole second.
        FrameAt(std::ceil(engine::Time::timeAsDouble()) + 1);
        game.reset();
        game = std::make_unique<GameClass>();
        game->SetItemData(state_fixture::ItemData());
        game->ServerPhp()->SetPlayerInfo(std::string("ndev1"), std::string("dev1"), "Android");
        const double base = engine::Time::timeAsDouble();
        StartPlaying(row.paying, row.pondKeys);
        PondClass pond;
        game->ScreenPond(&pond);
        if (row.fishInPond)
            pond.PutPlayerFishInPond(Data().CurrentPondFish());
        if (row.startAt > 0)
            FrameAt(base + row.startAt);
        game->SetCommunicationsTickIntervalFromPondData();
        // Ticks before the state was loaded only ran on the constructor's long interval.
        const int before = game->CommunicationsTicksRequested();
        ASSERT_EQ(before, 0);
        for (const Step& step : row.steps)
        {
            const double at = base + step.at;
            if (at > engine::Time::timeAsDouble())
                FrameAt(at);
            switch (step.ev)
            {
            case Ev::Frame:
                break;
            case Ev::Buy:
                ASSERT_TRUE(GameShopClass::BuyItem("BS1", std::nullopt, 10, -1, GameShopClass::DeliveryType::Normal));
                break;
            case Ev::Pause:
                game->CommunicationsPauseTicking();
                game->CommunicationsTickCheck();
                break;
            case Ev::Guarantee:
                Data().CurrentSession()->deliveryType(PondSessionClass::DeliveryType::Guaranteed);
                Data().CurrentPondFish()->StartNewSession();
                break;
            case Ev::GiveFish:
                pond.PutPlayerFishInPond(Data().CurrentPondFish());
                break;
            }
            EXPECT_EQ(game->CommunicationsTicksRequested(), step.ticks) << "at " << step.at;
            if (step.newest != Kind::Any)
            {
                EXPECT_EQ(NewestTickIsGuaranteed(), step.newest == Kind::Guaranteed) << "at " << step.at;
            }
        }
        EXPECT_TRUE(Errors(false).empty());
        game->ScreenPond(nullptr);
    }
}

TEST_F(CommunicationsTickTest, NoTimedTickBeforeTheStateIsLoaded)
{
    EXPECT_EQ(game->CommunicationsTickInterval(), 90000.0f);
    FrameAt(3600);
    EXPECT_EQ(game->CommunicationsTicksRequested(), 0);
    EXPECT_FALSE(game->CommunicationsTickEnabled());
}

TEST_F(CommunicationsTickTest, MissedTicksWithoutKoiLandOnTheGrid)
{
    StartPlaying(false, JSONNode::object());
    PondClass pond;
    const double base = engine::Time::timeAsDouble();
    FrameAt(base + 100);
    game->SetCommunicationsTickIntervalFromPondData();
    FrameAt(base + 400);
    EXPECT_FLOAT_EQ(game->CommunicationsTickLast(), static_cast<float>(base + 370));
}

TEST_F(CommunicationsTickTest, TickSendsTheQueueAndStartsANewSession)
{
    StartPlaying(false, JSONNode::object());
    PondClass pond;
    SwimInPond(pond);
    const auto koi = Data().CurrentPondFish();
    const auto first = koi->Session();
    harness.AdvanceRealTime(2.0);
    first->AddAction("CRAFT|0");
    Data().SessionQueue()->front()->Eat(3);

    game->CommunicationsTickHandler();
    // Everything queued moved to the sent queue; a new session runs for the koi.
    ASSERT_EQ(Data().SentSessionQueue()->size(), 1u);
    EXPECT_EQ(Data().SentSessionQueue()->front(), first);
    EXPECT_TRUE(first->IsCompleted());
    ASSERT_EQ(Data().SessionQueue()->size(), 1u);
    EXPECT_EQ(Data().SessionQueue()->front(), koi->Session());
    EXPECT_FALSE(koi->Session()->IsCompleted());
    EXPECT_TRUE(game->CommunicationsTickEnabled());

    Frame(1.5);
    const auto sent = TickRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(*sent[0], "var4"), "[" + first->toJSON() + "]");
    EXPECT_EQ(Field(*sent[0], "var1"), "dev1");
    EXPECT_EQ(Field(*sent[0], "var5"), "live");
    EXPECT_EQ(Field(*sent[0], "ctc"),
              std::to_string(lib::utils::Common::Abs(lib::utils::Common::GetServerHash("dev1")) -
                             first->StartTimeInMilliseconds()));
}

TEST_F(CommunicationsTickTest, EmptyQueueSendsNothingAndStillResumes)
{
    StartPlaying(false, JSONNode::object());
    game->CommunicationsTickHandler();
    EXPECT_EQ(game->CommunicationsTicksRequested(), 1);
    EXPECT_EQ(game->ServerPhp()->QueuedMessagesCount(), 0);
    EXPECT_TRUE(game->CommunicationsTickEnabled());
    // Without a pond no session starts for the koi.
    EXPECT_TRUE(Data().SessionQueue()->empty());

    PondClass pond;
    pond.PutPlayerFishInPond(Data().CurrentPondFish());
    game->CommunicationsPauseTicking();
    game->CommunicationsTickHandler();
    ASSERT_EQ(Data().SessionQueue()->size(), 1u);
    EXPECT_EQ(Data().SessionQueue()->front(), Data().CurrentPondFish()->Session());
}

TEST_F(CommunicationsTickTest, ActionWhilePausedNeverRaisesTheTimeError)
{
    // During a restore, in the background or during sign-in an action opens a koi-less session
    // that is still running when the tick comes.
    StartPlaying(false, JSONNode::object());
    game->SetCommunicationsTickIntervalFromPondData();
    game->CommunicationsPauseTicking();
    harness.AdvanceRealTime(3.0);
    Data().CurrentSession()->AddAction("SET_GPG_ID|g1");
    harness.AdvanceRealTime(2.0);
    game->CommunicationsTickHandler();
    EXPECT_TRUE(Errors(false).empty());
    ASSERT_EQ(Data().SentSessionQueue()->size(), 1u);
    const auto& sent = Data().SentSessionQueue()->front();
    EXPECT_EQ(sent->StartTimeInMilliseconds(), 3000);
    EXPECT_EQ(sent->EndTimeInMilliseconds(), 5000);
    EXPECT_EQ(game->ServerPhp()->QueuedMessagesCount(), 1);
}

TEST_F(CommunicationsTickTest, SessionTimeErrorSendsNothing)
{
    StartPlaying(false, JSONNode::object());
    game->SetCommunicationsTickIntervalFromPondData();
    harness.AdvanceRealTime(5.0);
    Data().CurrentSession()->AddAction("BUY|SLT");
    harness.AdvanceRealTime(1.0);
    game->CommunicationsTickHandler();
    ASSERT_TRUE(Errors(false).empty());
    // A session that claims to start before the last sent one ended.
    harness.AdvanceRealTime(1.0);
    Data().CurrentSession()->SVR_start(4000);
    game->CommunicationsTickHandler();
    ASSERT_EQ(Errors(false).size(), 1u);
    EXPECT_EQ(Errors(false)[0],
              "[CommunicationsTickHandler] Session time error.session.clientStart: 1000000, _lastClientStart: 1000000, "
              "session.StartTimeInMilliseconds: 4000, _lastSessionEnd: 6000, session.EndTimeInMilliseconds: 7000, "
              "session.StartTimeInMilliseconds: 4000");
    // The loud error emptied the delivery queue at the next safe point; a tick that went on would have
    // queued after it.
    game->ResetIfRequested();
    EXPECT_EQ(game->ServerPhp()->QueuedMessagesCount(), 0);
    EXPECT_FALSE(game->CommunicationsTickEnabled());
}

TEST_F(CommunicationsTickTest, PauseFlushSendsAtOnce)
{
    StartPlaying(false, JSONNode::object());
    PondClass pond;
    SwimInPond(pond);
    FrameAt(engine::Time::timeAsDouble() + 12);
    // The last reply is not a second old: without the flush the queue would wait.
    game->CommunicationsPauseTicking();
    game->CommunicationsTickCheck();
    http->Pump();
    EXPECT_EQ(TickRequests().size(), 1u);
    // A flushed pause leaves a new session running; resuming on return does nothing more.
    ASSERT_NE(Data().CurrentPondFish()->Session(), nullptr);
    EXPECT_FALSE(Data().CurrentPondFish()->Session()->IsCompleted());
}

TEST_F(CommunicationsTickTest, ReachabilityChangesReachTheServerClient)
{
    ServerInterfaceClass::SetServerRoot(std::string("http://game.example/"));
    StartPlaying(false, JSONNode::object());
    device->networkReachable = true;
    FrameAt(engine::Time::timeAsDouble() + 1.5);
    EXPECT_EQ(game->ServerPhp()->ConnectionState(), ServerInterfaceClass::Communications::On);
    device->networkReachable = false;
    FrameAt(engine::Time::timeAsDouble() + 0.5);
    EXPECT_EQ(game->ServerPhp()->ConnectionState(), ServerInterfaceClass::Communications::On);
    FrameAt(engine::Time::timeAsDouble() + 1.0);
    EXPECT_EQ(game->ServerPhp()->ConnectionState(), ServerInterfaceClass::Communications::Off);
    ServerInterfaceClass::UseServerRootSetting();
}

// A server on this machine answers without any network: the game stays online.
TEST_F(CommunicationsTickTest, LoopbackServerIsReachableWithoutANetwork)
{
    ServerInterfaceClass::SetServerRoot(std::string("http://127.0.0.1:8471/"));
    StartPlaying(false, JSONNode::object());
    device->networkReachable = false;
    FrameAt(engine::Time::timeAsDouble() + 1.5);
    EXPECT_TRUE(game->InternetReachable());
    EXPECT_EQ(game->ServerPhp()->ConnectionState(), ServerInterfaceClass::Communications::On);
    ServerInterfaceClass::UseServerRootSetting();
}
TEST_F(CommunicationsTickTest, FrameUpdateRunsTheLastStartUpStepAndThePond)
{
    PondClass pond;
    GameClass::SetCStepDirectly(6);
    Frame();
    EXPECT_EQ(GameClass::CurrentCStep(), 6);
    EXPECT_EQ(pond.FrameUpdates(), 1);
    // Without a loading screen nothing holds step 8 back.
    GameClass::SetCStepDirectly(7);
    Frame();
    EXPECT_EQ(GameClass::CurrentCStep(), 8);
    EXPECT_EQ(pond.FrameUpdates(), 2);
}

TEST_F(CommunicationsTickTest, PurchasesInOneFrameSendSessionsOfTheirOwn)
{
    // Each purchase ticks at once: it closes the running session and starts the koi's next one in
    // the same millisecond. The server applies each session id once.
    StartPlaying(false, JSONNode::object());
    PondClass pond;
    SwimInPond(pond);
    FrameAt(engine::Time::timeAsDouble() + 2);
    ASSERT_TRUE(GameShopClass::BuyItem("BS1", std::nullopt, 10, -1, GameShopClass::DeliveryType::Normal));
    ASSERT_TRUE(GameShopClass::BuyItem("BA1", std::nullopt, 10, -1, GameShopClass::DeliveryType::Normal));
    // The timed tick sends the session that the second purchase started.
    FrameAt(engine::Time::timeAsDouble() + 90);
    EXPECT_EQ(game->CommunicationsTicksRequested(), 3);
    EXPECT_TRUE(Errors(false).empty());

    const auto& sent = *Data().SentSessionQueue();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]->Actions(), std::vector<std::string>{"BUY|BS1"});
    EXPECT_EQ(sent[1]->Actions(), std::vector<std::string>{"BUY|BA1"});
    for (size_t i = 1; i < sent.size(); ++i)
    {
        EXPECT_NE(sent[i]->SessionId(), sent[i - 1]->SessionId()) << i;
        EXPECT_GE(sent[i]->StartTimeInMilliseconds(), sent[i - 1]->EndTimeInMilliseconds()) << i;
        EXPECT_GE(sent[i]->EndTimeInMilliseconds(), sent[i]->StartTimeInMilliseconds()) << i;
    }
}

TEST_F(CommunicationsTickTest, RefreshInTheSameServerSecondTicksOn)
{
    // A reset and its refresh within one server second: the new start data has the same
    // clientStart, and its milliseconds start again from 0, below the ends already sent.
    struct Row
    {
        const char* name;
        bool koiInPond;
        bool byLoudError;
    };
    const std::vector<Row> rows = {
        {"koi sessions, reset by a loud error", true, true},
        {"koi-less sessions, reset by the server", false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        game.reset();
        game = std::make_unique<GameClass>();
        game->ServerPhp()->SetPlayerInfo(std::string("ndev1"), std::string("dev1"), "Android");
        std::optional<PondClass> pond;
        if (row.koiInPond)
            pond.emplace();
        // The start-up's loading of the player's state, and the pond's start of the koi's session.
        const auto play = [&]
        {
            StartPlaying(false, JSONNode::object());
            if (pond)
            {
                game->ScreenPond(&*pond);
                pond->PutPlayerFishInPond(Data().CurrentPondFish());
            }
            game->SetCommunicationsTickIntervalFromPondData();
            if (pond)
                Data().CurrentPondFish()->StartNewSession();
        };

        play();
        harness.AdvanceRealTime(1.0);
        Data().CurrentSession()->AddAction("SET_GPG_ID|g1");
        harness.AdvanceRealTime(3.0);
        game->CommunicationsTickHandler();
        ASSERT_EQ(Data().SentSessionQueue()->size(), 1u);
        const std::string sentBefore = Data().SentSessionQueue()->front()->SessionId();

        if (row.byLoudError)
            GameClass::HandleError("broken", false);
        else
            GameClass::ServerResettingClient();
        game->ResetIfRequested();
        harness.AdvanceRealTime(0.2);
        play();
        harness.AdvanceRealTime(0.5);
        Data().CurrentSession()->AddAction("SET_GPG_ID|g2");
        harness.AdvanceRealTime(0.5);
        game->CommunicationsTickHandler();

        EXPECT_EQ(Errors(false), row.byLoudError ? std::vector<std::string>{"broken"} : std::vector<std::string>{});
        // A loud error here would have dropped the queues again.
        const auto* sentAfter = Data().SentSessionQueue();
        ASSERT_TRUE(sentAfter && sentAfter->size() == 1u);
        const auto& after = sentAfter->front();
        EXPECT_EQ(after->Actions(), std::vector<std::string>{"SET_GPG_ID|g2"});
        EXPECT_NE(after->SessionId(), sentBefore);
        EXPECT_EQ(game->ServerPhp()->QueuedMessagesCount(), 1);
        game->ScreenPond(nullptr);
    }
}

}  // namespace
