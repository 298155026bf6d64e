// The client's reactions to faults of the content server and the game server, on loopback.
#include "StartUpFixture.h"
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

TEST_F(StartUpGame, WrongDigestIsFetchedAgainThenUsedWithAWarning)
{
    StartServer();
    server->SetDigest("GemsData.json", "00-11-22-33-44-55-66-77-88-99-AA-BB-CC-DD-EE-FF-00-11-22-33");
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();

    // The same wrong file twice: delivered with a warning (a silent error), not cached.
    EXPECT_EQ(RequestsFor("GemsData.json").size(), 2u);
    EXPECT_TRUE(ContainsText(Errors(true), "Hash mismatch for GemsData.json")) << Describe();
    EXPECT_TRUE(Errors(false).empty()) << Describe();
    EXPECT_NE(GameClass::Obj->GemsData(), nullptr);
    const auto cache = platform::Folders::PersistentDataPath() / "bvg_cache";
    EXPECT_FALSE(std::filesystem::exists(cache / "GemsData.json"));
    EXPECT_TRUE(std::filesystem::exists(cache / "PondData.json"));
}

TEST_F(StartUpGame, StalledDownloadIsStartedAgain)
{
    StartServer();
    server->InjectFault("ItemData.json", standin::Fault::Stall(16));
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();

    // The stalled attempt ran into its 2-second time-out; the next one brought the file.
    EXPECT_EQ(RequestsFor("ItemData.json").size(), 2u);
    EXPECT_NE(GameClass::Obj->ItemData(), nullptr);
    EXPECT_TRUE(GameClass::Obj->ReportedErrors().empty()) << Describe();
    server->Release();
}

TEST_F(StartUpGame, ServerOfflineAndBackDeliversEveryTickOnce)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(2);
    server->RefuseConnections(true);
    const size_t from = server->Requests().size();

    // The first tick fails: the server counts as offline and the tick stays queued.
    Tick("FRAMERATE|30");
    ASSERT_TRUE(RunUntil([&]() { return Server()->ServerIsOffline(); }));
    // A second tick is queued behind it while offline.
    Tick("FRAMERATE|31");
    EXPECT_EQ(Server()->QueuedMessagesCount(), 2);
    // The watchdog keeps arming the head again; nothing gets through.
    RunFor(20);
    EXPECT_TRUE(RequestsFor("CommunicationsTick", from).empty());
    EXPECT_EQ(Server()->QueuedMessagesCount(), 2);

    server->RefuseConnections(false);
    ASSERT_TRUE(RunUntil([&]() { return Acknowledged(); }, 60)) << Describe();

    // Every session reached the server once, in order; none is left unacknowledged.
    const auto ticks = RequestsFor("CommunicationsTick", from);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_TRUE(HasField(ticks.front(), "offline"));
    EXPECT_TRUE(Data().SentSessionQueue()->empty());
    EXPECT_TRUE(Data().SessionQueue()->empty() || !Data().SessionQueue()->front()->IsCompleted());
    ExpectEachAppliedOnce(*server);
    EXPECT_GE(AppliedIds(*server).size(), 2u);
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}

TEST_F(StartUpGame, ReplyHeldPastTheWatchdogIsSentAgainAndAppliedOnce)
{
    StartServer();
    server->InjectFault("CommunicationsTick", standin::Fault::Hold());
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(2);
    Tick("FRAMERATE|30");
    ASSERT_TRUE(RunUntil([&]() { return RequestsFor("CommunicationsTick").size() == 1; })) << Describe();

    // Past the attempt's 30 s and the 8 s watchdog the tick goes again, marked as sent offline.
    ASSERT_TRUE(RunUntil([&]() { return RequestsFor("CommunicationsTick").size() == 2; }, 45)) << Describe();
    ASSERT_TRUE(RunUntil([&]() { return Acknowledged(); })) << Describe();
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
TEST_F(StartUpGame, ResetAndSequenceFaultsResetTheGameAndItRefreshes)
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
        Launch();
        ASSERT_TRUE(RunToStarted()) << Describe();
        RunFor(2);
        int starts = 0;
        GameClass::Obj->StartGameEvent.Add([&](GameClass*) { ++starts; });
        Tick("FRAMERATE|30");
        // The reset waits behind its alert; its button refreshes the game.
        const char* text = c.loud ? "We've encountered an error." : "New data is available";
        ASSERT_TRUE(RunUntil([&]() { return OpenAlert(text) != nullptr; })) << Describe();
        EXPECT_EQ(Data().FishList(), nullptr);
        OpenAlert(text)->ButtonClicked(0);
        ASSERT_TRUE(RunUntil([&]() { return starts == 1; })) << Describe();
        Tick("FRAMERATE|31");
        ASSERT_TRUE(RunUntil([&]() { return Acknowledged(); })) << Describe();
        EXPECT_EQ(RequestsFor("GetGameStartData").size(), 2u);
        if (c.loud)
            EXPECT_TRUE(ContainsText(Errors(false), "ResponseSequence(")) << Describe();
        else
            EXPECT_TRUE(Errors(false).empty()) << Describe();
        ExpectEachAppliedOnce(*server);
        EndRun();
        server->Stop();
        server.reset();
    }
}

TEST_F(StartUpGame, BrokenStartDataIsALoudError)
{
    StartServer();
    // Without pearls the player's state cannot be loaded.
    server->SetStartData({{"dp", "0"}, {"fishSlots", "2"}});
    Launch();
    ASSERT_TRUE(RunUntil([&]() { return OpenAlert("We've encountered an error.") != nullptr; })) << Describe();
    EXPECT_TRUE(ContainsText(Errors(false), "GameDataClass.Load()")) << Describe();
    EXPECT_EQ(Data().FishList(), nullptr);
    EXPECT_LT(GameClass::CurrentCStep(), 6);
    EXPECT_FALSE(GameStartUp::Started());
}
