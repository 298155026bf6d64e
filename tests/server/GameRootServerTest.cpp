// The game root's side of the server client: its one client, error reports and server-ordered resets.
#include "ServerFixture.h"
#include "shell/GameClass.h"
#include "shell/ui/AlertManager.h"
#include "state/server/ServerInterfaceClass.h"

namespace
{
using Reply = platform::FakeHttpTransport::Reply;

// The commands queued in these tests are sent by the real client that the game root owns, but
// through the fake transport, so the tests can count requests and script replies.
class GameRootServerTest : public ServerFixture
{
protected:
    GameRootServerTest()
    {
        ServerInterfaceClass::SetServerRoot(std::string("http://127.0.0.1:8471/"));
        // Any request without a scripted reply gets the silent one, so a test must script each
        // answer that the client should act on.
        http->SetDefaultReply(Reply::Silent());
        root.ServerPhp()->SetPlayerInfo(std::string("ndev1"), std::string("dev1"), "Android");
        root.ServerPhp()->ServerIsOffline(false);
        root.InternetReachable(true);
        // Alerts are reached through static calls and outlive a single test, so they are cleared
        // both before and after.
        AlertManager::DestroyAll();
    }
    ~GameRootServerTest() override { AlertManager::DestroyAll(); }
    // Each frame updates the client and then steps 0.1 seconds, so Frames(20) covers 2 simulated
    // seconds.
    void Frames(int inCount)
    {
        for (int i = 0; i < inCount; ++i)
        {
            root.ServerPhp()->FrameUpdate();
            Step(0.1);
        }
    }
    // Counts requests by exact address, so a query or another server root would not match.
    size_t Sent(const std::string& inCommand) const
    {
        size_t n = 0;
        for (const auto& r : http->Requests())
            n += r.url == "http://127.0.0.1:8471/Kelpo/" + inCommand + ".php" ? 1 : 0;
        return n;
    }
    // As a member it is built after ServerFixture and before the constructor body, so it already
    // exists when the server address is set.
    GameClass root;
};

TEST_F(GameRootServerTest, AtMostTenErrorReportsAndALoudErrorEmptiesTheQueue)
{
    ServerInterfaceClass& server = *root.ServerPhp();
    EXPECT_EQ(server.ConnectionState(), ServerInterfaceClass::Communications::On);
    server.GetGameStartData();
    ASSERT_EQ(server.QueuedMessagesCount(), 1);
    // Only i = 0 passes false and is loud. Twelve calls give ten reports, so the cap drops two.
    for (int i = 0; i < 12; ++i)
        GameClass::HandleError("problem " + std::to_string(i), i > 0);
    EXPECT_EQ(Sent("ReportError"), 10u);
    EXPECT_EQ(root.LiveReportErrorCount(), 10);
    // The start-data command is still waiting in the queue here, so the first request recorded is
    // the report of problem 0.
    EXPECT_EQ(http->Requests()[0].fields[4].value, "v=1.14.2, problem 0");
    // The first, loud one reset the game at the next frame: nothing queued before it goes out after it.
    root.FrameUpdate();
    EXPECT_EQ(server.QueuedMessagesCount(), 0);
    StepFor(3);
    EXPECT_EQ(Sent("GetGameStartData"), 0u);
}

TEST_F(GameRootServerTest, ServerOrderedResetAndOutdatedClient)
{
    ServerInterfaceClass& server = *root.ServerPhp();
    // A reset order empties the queue and ends the wait for a reply, unlike the outdated-client
    // answer below, after which the client still counts as waiting.
    http->ScriptPost("http://127.0.0.1:8471/Kelpo/GetGameStartData.php",
                     Reply::Ok("result=serverResettingClient&seq=0"), 1);
    server.GetGameStartData();
    Frames(20);
    ASSERT_NE(AlertManager::TopAlert(), nullptr);
    EXPECT_EQ(AlertManager::TopAlert()->AlertType(), AlertClass::Type::ALERT_INFO);
    EXPECT_EQ(server.QueuedMessagesCount(), 0);
    EXPECT_FALSE(server.AwaitingQueuedMessageResponse());

    http->ScriptPost("http://127.0.0.1:8471/Kelpo/GetGameStartData.php", Reply::Ok("result=ok_outdatedClient&seq=0"),
                     1);
    server.GetGameStartData();
    Frames(30);
    ASSERT_NE(AlertManager::TopAlert(), nullptr);
    EXPECT_EQ(AlertManager::TopAlert()->AlertType(), AlertClass::Type::ALERT_STOP);
    EXPECT_TRUE(server.AwaitingQueuedMessageResponse());
}
}  // namespace
