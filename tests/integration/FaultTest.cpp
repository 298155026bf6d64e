// The client's reactions to faults of the content server and the game server, on loopback.
#include "LoopbackGame.h"
#include "platform/Folders.h"
#include "state/PondSessionClass.h"

#include <set>

namespace
{
bool HasField(const standin::RequestRecord& inRequest, const std::string& inName)
{
    for (const auto& [key, value] : inRequest.fields)
        if (key == inName || key == inName + "[]")
            return true;
    return false;
}

// The ids of the sessions the server applied, each once.
std::multiset<std::string> AppliedIds(const standin::Server& inServer)
{
    std::multiset<std::string> ids;
    for (const auto& applied : inServer.Sessions())
        ids.insert(applied.session.Id());
    return ids;
}

bool ContainsText(const std::vector<GameClass::ReportedError>& inErrors, const std::string& inText)
{
    for (const auto& e : inErrors)
        if (e.message.find(inText) != std::string::npos)
            return true;
    return false;
}

void ExpectEachAppliedOnce(const standin::Server& inServer)
{
    const auto ids = AppliedIds(inServer);
    for (const auto& id : ids)
        EXPECT_EQ(ids.count(id), 1u) << id;
}
}  // namespace

TEST_F(LoopbackGame, WrongDigestIsFetchedAgainThenUsedWithAWarning)
{
    StartServer();
    server->SetDigest("GemsData.json", "00-11-22-33-44-55-66-77-88-99-AA-BB-CC-DD-EE-FF-00-11-22-33");
    StartGame({.ticks = 0});
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Done)) << Describe();

    // The same wrong file twice: delivered with a warning (a silent error), not cached.
    EXPECT_EQ(RequestsFor("GemsData.json").size(), 2u);
    EXPECT_TRUE(ContainsText(Errors(true), "Hash mismatch for GemsData.json")) << Describe();
    EXPECT_TRUE(Errors(false).empty()) << Describe();
    EXPECT_NE(GameClass::Obj->GemsData(), nullptr);
    const auto cache = platform::Folders::PersistentDataPath() / "bvg_cache";
    EXPECT_FALSE(std::filesystem::exists(cache / "GemsData.json"));
    EXPECT_TRUE(std::filesystem::exists(cache / "PondData.json"));
}

TEST_F(LoopbackGame, StalledDownloadIsStartedAgain)
{
    StartServer();
    server->InjectFault("ItemData.json", standin::Fault::Stall(16));
    StartGame({.ticks = 0});
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Done)) << Describe();

    // The stalled attempt ran into its 2-second time-out; the next one brought the file.
    EXPECT_EQ(RequestsFor("ItemData.json").size(), 2u);
    EXPECT_NE(GameClass::Obj->ItemData(), nullptr);
    EXPECT_TRUE(GameClass::Obj->ReportedErrors().empty()) << Describe();
    server->Release();
}

TEST_F(LoopbackGame, ServerOfflineAndBackDeliversEveryTickOnce)
{
    StartServer();
    StartGame({.ticks = 2});
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Playing)) << Describe();
    server->RefuseConnections(true);
    const size_t from = server->Requests().size();

    // The first tick fails: the server counts as offline and the tick stays queued.
    ASSERT_TRUE(RunUntil([&]() { return game->TicksSent() == 1 && game->Server()->ServerIsOffline(); }));
    // A second tick is queued behind it while offline.
    Data().CurrentSession()->AddAction("FRAMERATE|31");
    GameClass::Obj->CommunicationsTickHandler();
    EXPECT_EQ(game->Server()->QueuedMessagesCount(), 2);
    // The watchdog keeps arming the head again; nothing gets through.
    RunFor(20);
    EXPECT_TRUE(RequestsFor("CommunicationsTick", from).empty());
    EXPECT_EQ(game->Server()->QueuedMessagesCount(), 2);

    server->RefuseConnections(false);
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Done, 60)) << Describe();

    // Every session reached the server once, in order; none is left unacknowledged.
    const auto ticks = RequestsFor("CommunicationsTick", from);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_TRUE(HasField(ticks.front(), "offline"));
    EXPECT_TRUE(Data().SentSessionQueue()->empty());
    EXPECT_TRUE(Data().SessionQueue()->empty() || !Data().SessionQueue()->front()->IsCompleted());
    ExpectEachAppliedOnce(*server);
    EXPECT_GE(AppliedIds(*server).size(), 3u);
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

TEST_F(LoopbackGame, ReplyHeldPastTheWatchdogIsSentAgainAndAppliedOnce)
{
    StartServer();
    server->InjectFault("CommunicationsTick", standin::Fault::Hold());
    StartGame({.ticks = 1});
    ASSERT_TRUE(RunUntil([&]() { return RequestsFor("CommunicationsTick").size() == 1; })) << Describe();

    // Past the attempt's 30 s and the 8 s watchdog the tick goes again, marked as sent offline.
    ASSERT_TRUE(RunUntil([&]() { return RequestsFor("CommunicationsTick").size() == 2; }, 45)) << Describe();
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Done)) << Describe();
    const auto ticks = RequestsFor("CommunicationsTick");
    EXPECT_EQ(ticks[1].Field("seq"), ticks[0].Field("seq"));
    EXPECT_TRUE(HasField(ticks[1], "offline"));
    server->Release();
    RunFor(1);

    ExpectEachAppliedOnce(*server);
    EXPECT_TRUE(Data().SentSessionQueue()->empty());
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

// A server-ordered reset or a reply out of sequence resets the game; the refresh fetches the game
// start data again and play goes on.
TEST_F(LoopbackGame, ResetAndSequenceFaultsResetTheGameAndItRefreshes)
{
    struct Case
    {
        const char* name;
        standin::Fault fault;
        bool loud;
    };
    const Case cases[] = {
        {"server resetting the client", standin::Fault::Result("serverResettingClient"), false},
        {"sequence mismatch", standin::Fault::WrongSeq(), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartServer();
        server->InjectFault("CommunicationsTick", c.fault);
        StartGame({.ticks = 2});
        ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Done, 60)) << Describe();
        EXPECT_EQ(game->StartDataRequests(), 2);
        EXPECT_EQ(game->PlayerLoads(), 2);
        EXPECT_EQ(game->Refreshes(), 1);
        if (c.loud)
            EXPECT_TRUE(ContainsText(Errors(false), "ResponseSequence(")) << Describe();
        else
            EXPECT_TRUE(Errors(false).empty()) << Describe();
        ExpectEachAppliedOnce(*server);
        EndGame();
        server->Stop();
        server.reset();
    }
}

TEST_F(LoopbackGame, BrokenStartDataIsALoudError)
{
    StartServer();
    // Without pearls the player's state cannot be loaded.
    server->SetStartData({{"dp", "0"}, {"fishSlots", "2"}});
    StartGame({.ticks = 0, .maxRefreshes = 1});
    ASSERT_TRUE(RunUntil([&]() { return game->Finished(); }, 30)) << Describe();
    EXPECT_EQ(game->CurrentPhase(), HeadlessGame::Phase::Failed);
    EXPECT_TRUE(ContainsText(Errors(false), "GameDataClass.Load()")) << Describe();
    EXPECT_EQ(game->PlayerLoads(), 0);
}
