/*
 * Checks the numbered queue that carries messages to the server one at a time. Tick and similar
 * calls append a message with the next number, Frames lets the client send what is due while the
 * scripted clock runs, and only a reply to the awaited sending with the head's number removes the
 * head. A failed sending leaves the head in place and takes the client offline, after which a
 * watchdog arms it again. Direct commands bypass the queue but share the client's online state,
 * which is why several tests mix the two.
 */
#include "ClientFixture.h"

namespace
{
class DeliveryQueueTest : public ClientFixture
{
protected:
    // Only queues the message; it leaves with a later frame or a flush. The text travels in the
    // form field var4.
    void Tick(const std::string& inData = "[]")
    {
        client->CommunicationsTick(inData, ServerInterfaceClass::DeliveryType::Normal, false, 0);
    }
    // Numbers run up to 4294967295, which a signed int conversion would reject.
    uint32_t SeqOf(const platform::FakeHttpTransport::Recorded& inRequest) const
    {
        return static_cast<uint32_t>(std::stoul(Field(inRequest, "seq")));
    }
    // Each frame the game root lets the queue send what is due.
    void Frames(double inSeconds)
    {
        // Stopping half a step early keeps rounding in the summed clock from adding a frame: for
        // 0.3 s the end is 0.25, giving frames at 0, 0.1 and 0.2.
        const double end = Now() + inSeconds - 0.05;
        while (Now() < end)
        {
            client->FrameUpdate();
            Step(0.1);
        }
    }
};

TEST_F(DeliveryQueueTest, NumbersSpacingAndAcknowledgement)
{
    GoOnline();
    // Whatever has no scripted answer now stays unanswered, so an unexpected extra sending remains
    // in flight instead of passing unnoticed.
    http->SetDefaultReply(Reply::Silent());
    Tick("a");
    Tick("b");
    client->SendGiftRequest("fb7", 3);
    std::vector<uint32_t> checks;
    // Numbers are given when a message is queued, not when it is sent: all three have theirs
    // before any request exists.
    for (const auto& m : client->OutgoingMessageQueue().Messages())
        checks.push_back(*m.ScriptVars().checkSeq());
    EXPECT_EQ(checks, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(client->WaitingForGuaranteedMessageResponse());

    // Not before a second after the last reply (none yet: the clock's start).
    Frames(0.9);
    EXPECT_TRUE(http->Requests().empty());
    Answer("CommunicationsTick", "result=ok&seq=0");
    Frames(0.3);
    ASSERT_EQ(Sent("CommunicationsTick").size(), 1u);
    EXPECT_EQ(SeqOf(*Sent("CommunicationsTick")[0]), 0u);
    EXPECT_EQ(Field(*Sent("CommunicationsTick")[0], "checkSeq"), "0");
    // The reply comes 0.2 s after its request, and the spacing is measured from the reply, not
    // from the sending.
    const double acknowledgedNear = Sent("CommunicationsTick")[0]->madeAt + 0.2;

    Answer("CommunicationsTick", "result=ok&seq=1");
    Frames(3);
    ASSERT_EQ(Sent("CommunicationsTick").size(), 2u);
    EXPECT_EQ(client->OutgoingMessageQueue().SequenceId(), 2u);
    EXPECT_EQ(SeqOf(*Sent("CommunicationsTick")[1]), 1u);
    // One second after the acknowledging reply, not earlier.
    EXPECT_GE(Sent("CommunicationsTick")[1]->madeAt, acknowledgedNear + 1.0 - 1e-6);
    // The upper bound leaves room for the 0.1 s frames, as a sending that is due has to wait for
    // the next one.
    EXPECT_LE(Sent("CommunicationsTick")[1]->madeAt, acknowledgedNear + 1.25);

    // The gift request is the head now, in flight and unanswered: nothing else leaves.
    Frames(3);
    ASSERT_EQ(Sent("SendGiftRequest").size(), 1u);
    EXPECT_EQ(SeqOf(*Sent("SendGiftRequest")[0]), 2u);
    EXPECT_EQ(client->ConnectionState(), ServerInterfaceClass::Communications::Refreshing);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DeliveryQueueTest, SeqResetRebasesAndNumbersWrapAt2To32)
{
    http->SetDefaultReply(Reply::Silent());
    // Online, but the game has not started: the start-data request may leave while ticks have to
    // wait behind it.
    client->ServerIsOffline(false);
    client->GetGameStartData();
    Tick("early");
    Tick("later");
    // The new number, 2^32 - 2, belongs to the request just answered. The two waiting ticks are
    // renumbered from there: 4294967295, then 0 after the wrap, and the next new message gets 1.
    Answer("GetGameStartData", "result=ok&seqReset=4294967294");
    Frames(1.5);
    ASSERT_EQ(Sent("GetGameStartData").size(), 1u);
    EXPECT_EQ(client->OutgoingMessageQueue().SequenceId(), 4294967295u);
    std::vector<uint32_t> checks;
    for (const auto& m : client->OutgoingMessageQueue().Messages())
        checks.push_back(*m.ScriptVars().checkSeq());
    EXPECT_EQ(checks, (std::vector<uint32_t>{4294967295u, 0u}));
    EXPECT_EQ(client->OutgoingMessageQueue().NextTailSequenceId(), 1u);

    // A tick waits while the game has not started, even with the flag clear.
    Frames(10);
    EXPECT_TRUE(Sent("CommunicationsTick").empty());
    EXPECT_FALSE(client->AwaitingQueuedMessageResponse());

    gameStarted = true;
    Answer("CommunicationsTick", "result=ok&seq=4294967295");
    // Scripted answers are used in order: the first acknowledges "early", this one "later". The
    // third tick meets the silent default and stays in flight.
    Answer("CommunicationsTick", "result=ok&seq=0");
    Tick("third");
    Frames(4);
    ASSERT_EQ(Sent("CommunicationsTick").size(), 3u);
    EXPECT_EQ(SeqOf(*Sent("CommunicationsTick")[0]), 4294967295u);
    // The tick queued first still goes first: renumbering changes the numbers, not the order or
    // the contents.
    EXPECT_EQ(Field(*Sent("CommunicationsTick")[0], "var4"), "early");
    EXPECT_EQ(SeqOf(*Sent("CommunicationsTick")[1]), 0u);
    EXPECT_EQ(SeqOf(*Sent("CommunicationsTick")[2]), 1u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DeliveryQueueTest, WatchdogResendsOnlyAfterAFailureOfTheHead)
{
    GoOnline();
    // A silent server: the one attempt of a queued sending runs into its 30 s time-out.
    http->SetDefaultReply(Reply::Silent());
    Tick();
    // The tick leaves about 1 s in, so its 30 s end at about 31 s. At 29 s it must still be the
    // only sending, and 2.5 s later the time-out has passed.
    Frames(29);
    EXPECT_EQ(Sent("CommunicationsTick").size(), 1u);
    Frames(2.5);
    EXPECT_TRUE(client->ServerIsOffline());
    EXPECT_FALSE(client->AwaitingQueuedMessageResponse());
    // The stopped attempt is not left running.
    EXPECT_TRUE(Sent("CommunicationsTick")[0]->request->WasAborted());

    // The watchdog (every 8 s) arms the head again, and it goes out with an "offline" value.
    Frames(10);
    ASSERT_EQ(Sent("CommunicationsTick").size(), 2u);
    const auto& resent = *Sent("CommunicationsTick")[1];
    // The resend keeps number 0, since the head was never acknowledged.
    EXPECT_EQ(Field(resent, "seq"), "0");
    EXPECT_EQ(FieldCount(resent, "offline"), 1);
    EXPECT_EQ(Field(resent, "offline"), "");

    // A connection error at once: resent within about 8 s, still with one "offline" field.
    resent.request->Abort();
    // The second sending was just aborted, and from here each new one fails at once. The 9.5 s
    // that follow cover one full watchdog interval with some room.
    http->SetDefaultReply(Reply::Failure("refused"));
    Frames(9.5);
    ASSERT_GE(Sent("CommunicationsTick").size(), 3u);
    EXPECT_EQ(FieldCount(*Sent("CommunicationsTick")[2], "offline"), 1);
    EXPECT_EQ(FieldCount(*Sent("CommunicationsTick")[2], "offline[]"), 0);
    // A lost connection is reported silently; the player is not shown an error for each failed
    // sending.
    EXPECT_EQ(LoudErrors(), 0);
}

TEST_F(DeliveryQueueTest, FailingDirectCommandDoesNotDoubleTheQueuedOne)
{
    GoOnline();
    http->SetDefaultReply(Reply::Silent());
    Tick();
    Frames(1.3);
    ASSERT_EQ(Sent("CommunicationsTick").size(), 1u);
    // The refusal has to last for all three attempts of the direct command that are counted at the
    // end.
    http->ScriptPost(std::string(ROOT) + "GetServerFriendsData.php", Reply::Failure("refused"), -1);
    client->GetServerFriendsData();
    Frames(7);
    EXPECT_TRUE(client->ServerIsOffline());
    // The direct command's failure takes the client offline but says nothing about the tick, which
    // is still in flight and still awaited.
    EXPECT_TRUE(client->AwaitingQueuedMessageResponse());
    // Long enough for the 8 s watchdog to run, yet short of the tick's own time-out. If the
    // watchdog went by the offline state alone, a second copy of the tick would leave here.
    Frames(10);
    EXPECT_EQ(Sent("CommunicationsTick").size(), 1u);
    EXPECT_EQ(Sent("GetServerFriendsData").size(), 3u);
}

TEST_F(DeliveryQueueTest, ReplyDelayedPastAResetAcknowledgesNothing)
{
    GoOnline();
    int tickEvents = 0;
    int startDataEvents = 0;
    client->ServerResponseCommunicationsTick.Add([&](ServerInterfaceClass*, const ServerResponseEventArgs&)
                                                 { ++tickEvents; });
    client->ServerResponseGetGameStartData.Add([&](ServerInterfaceClass*, const ServerResponseEventArgs&)
                                               { ++startDataEvents; });
    // The tick's reply is slow; a reset and the refresh's start-data request come before it, and the
    // start-data request goes out under the same number.
    Answer("CommunicationsTick", "result=ok&seq=0", 5.0);
    Answer("GetGameStartData", "result=ok&seq=0&t=100", 6.0);
    Tick();
    Frames(1.5);
    ASSERT_EQ(Sent("CommunicationsTick").size(), 1u);
    // Empties the queue without moving the number on, so the start-data request below gets 0
    // again, the number of the tick still in flight.
    client->ResetServerMessageQueue();
    client->GetGameStartData();
    Frames(1.5);
    ASSERT_EQ(Sent("GetGameStartData").size(), 1u);
    EXPECT_EQ(Field(*Sent("GetGameStartData")[0], "seq"), "0");

    // This reaches 7 s. The tick left at about 1 s, so its reply came at about 6 s; the start-data
    // request left after 1.5 s at the earliest and cannot be answered before 7.5 s.
    Frames(4);
    ASSERT_EQ(SilentErrors(), 1);
    // rfind with position 0 matches only at the start, so this compares the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(errors[0].first.rfind("ServerInterfaceClass::Common_CompleteHandler_call() reply to a sending that is "
                                    "no longer awaited (CommunicationsTick): result=ok&seq=0",
                                    0),
              0u)
        << errors[0].first;
    // Number and result both fit the head, so only knowing which sending a reply belongs to can
    // reject it. Its event must not fire, and the start-data request must remain the head.
    EXPECT_EQ(tickEvents, 0);
    EXPECT_EQ(client->FirstQueuedMessageEventName(), std::optional<std::string>("GetGameStartData"));

    Frames(4);
    EXPECT_EQ(startDataEvents, 1);
    EXPECT_EQ(client->QueuedMessagesCount(), 0);
    EXPECT_EQ(LoudErrors(), 0);
}

TEST_F(DeliveryQueueTest, DirectRepliesNeverAcknowledgeTheHead)
{
    GoOnline();
    http->SetDefaultReply(Reply::Silent());
    Tick();
    Frames(1.5);
    ASSERT_EQ(Sent("CommunicationsTick").size(), 1u);

    // A direct command's reply that carries the head's number is validated, not taken as the head's;
    // one with another number is the server's fault.
    struct Case
    {
        const char* body;
        int loud;
    };
    // 0 is the head's number and passes without an error; 7 is not and gives a loud one. In both
    // cases the tick stays queued and awaited.
    const Case cases[] = {{"result=ok&seq=0", 0}, {"result=ok&seq=7", 1}};
    for (const Case& c : cases)
    {
        // Errors add up in the fixture, so each case starts from an empty list.
        errors.clear();
        Answer("GetServerFriendsData", c.body);
        client->GetServerFriendsData();
        Frames(0.5);
        EXPECT_EQ(LoudErrors(), c.loud) << c.body;
        EXPECT_EQ(client->QueuedMessagesCount(), 1) << c.body;
        EXPECT_TRUE(client->AwaitingQueuedMessageResponse()) << c.body;
    }
    // The list still holds the errors of the last case, the one with 7, because it is cleared only
    // at the start of a case. Reordering the cases would break this check.
    EXPECT_EQ(errors[0].first.rfind("ServerInterfaceClass::Common_CompleteHandler_call() ResponseSequence(7) != "
                                    "_outgoingMessageQueue.SequenceId(0)result => ok\r\nseq => 7\r\n",
                                    0),
              0u);
}

TEST_F(DeliveryQueueTest, OkWithoutSequenceFreesTheQueueForAResend)
{
    GoOnline();
    // Answers only the first sending; the resend then meets the silent default and stays
    // countable.
    Answer("CommunicationsTick", "result=ok");
    http->SetDefaultReply(Reply::Silent());
    Tick();
    Frames(1.5);
    ASSERT_EQ(Sent("CommunicationsTick").size(), 1u);
    ASSERT_EQ(SilentErrors(), 1);
    EXPECT_EQ(errors[0].first.rfind("ServerInterfaceClass::Common_CompleteHandler_call() queued reply without seq", 0),
              0u);
    // The sending is over, so it is no longer awaited, but without a number it acknowledges
    // nothing and the tick stays queued. Were the flag left set, the watchdog would never send it
    // again.
    EXPECT_FALSE(client->AwaitingQueuedMessageResponse());
    EXPECT_EQ(client->QueuedMessagesCount(), 1);
    Frames(9);
    EXPECT_EQ(Sent("CommunicationsTick").size(), 2u);
}

TEST_F(DeliveryQueueTest, ResetDisarmsAndKeepsTheNumbers)
{
    GoOnline();
    http->SetDefaultReply(Reply::Silent());
    Tick();
    // Already true before any request exists: a queued message counts as awaited from the moment
    // it is armed.
    EXPECT_TRUE(client->AwaitingQueuedMessageResponse());
    client->ResetServerMessageQueue();
    // Covers both the first regular sending and a watchdog pass; neither may find anything to
    // send.
    Frames(12);
    EXPECT_TRUE(http->Requests().empty());
    EXPECT_FALSE(client->AwaitingQueuedMessageResponse());
    Tick();
    // The dropped tick was never acknowledged, so its number 0 is still the next one the queue
    // gives out.
    EXPECT_EQ(*client->OutgoingMessageQueue().FirstQueuedMessage()->ScriptVars().checkSeq(), 0u);
}

TEST_F(DeliveryQueueTest, FlushSendsAtOnce)
{
    GoOnline();
    http->SetDefaultReply(Reply::Silent());
    // With an empty queue a flush does nothing, and it does not carry over to the message queued
    // next.
    client->ForceFlushNextMessage();
    EXPECT_TRUE(http->Requests().empty());
    Tick();
    // Sends within the call itself, without waiting for a frame or for the one-second spacing.
    client->ForceFlushNextMessage();
    EXPECT_EQ(Sent("CommunicationsTick").size(), 1u);
    // In flight, nothing armed: a second flush sends nothing.
    client->ForceFlushNextMessage();
    Frames(3);
    EXPECT_EQ(Sent("CommunicationsTick").size(), 1u);
}

TEST_F(DeliveryQueueTest, OfflineArmingKeepsOneOfflineValue)
{
    // GoOnline is left out on purpose: the client is never told it is online, so arming adds the
    // "offline" value.
    gameStarted = true;
    http->SetDefaultReply(Reply::Failure("refused"));
    Tick();
    Frames(0.1);
    for (int i = 0; i < 2; ++i)
    {
        Frames(1.2);
        // The refused sending must have ended first, otherwise arming by hand would meet a head
        // still in flight.
        ASSERT_FALSE(client->AwaitingQueuedMessageResponse());
        client->RetrySendFirstQueuedMessage();
    }
    const auto* values = client->OutgoingMessageQueue().FirstQueuedMessage()->ScriptVars().getValues("offline", false);
    // A null result means the key is absent, so this has to stop the test before the size is read.
    ASSERT_NE(values, nullptr);
    // Through a long outage the form does not grow with every arming.
    EXPECT_EQ(values->size(), 1u);
}
}  // namespace
