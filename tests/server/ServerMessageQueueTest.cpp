/*
 * Checks how the outgoing queue numbers its messages: the head carries the queue's sequence id and
 * each later message the next number, also after a removal, a re-base or a reset.
 */
#include "state/server/ServerMessageQueueClass.h"

#include <gtest/gtest.h>

namespace
{
QueuedServerMessageClass message(const std::string& inName)
{
    return QueuedServerMessageClass(URLVariables(), inName, inName, std::nullopt, false);
}

std::vector<uint32_t> checkSeqs(const ServerMessageQueueClass& inQueue)
{
    std::vector<uint32_t> out;
    // 0xDEAD marks a message without a number, a value that none of the expected lists contains.
    for (const auto& m : inQueue.Messages())
        out.push_back(m.ScriptVars().checkSeq().value_or(0xDEAD));
    return out;
}

TEST(ServerMessageQueue, NumbersFollowHeadAndWrapAt2To32)
{
    ServerMessageQueueClass q;
    // Starts two below 2^32, so the third message wraps to 0.
    q.ResetSequenceId(4294967294u);
    for (const char* name : {"A", "B", "C"})
        q.QueueMessage(message(name));
    EXPECT_EQ(checkSeqs(q), (std::vector<uint32_t>{4294967294u, 4294967295u, 0u}));
    EXPECT_EQ(q.NextTailSequenceId(), 1u);
    q.RemoveFirstQueuedMessage();
    q.RemoveFirstQueuedMessage();
    EXPECT_EQ(q.SequenceId(), 0u);
    EXPECT_EQ(q.FirstQueuedMessage()->CorePhpName(), "C");
    EXPECT_EQ(q.DebugString(), " queued:C");
}

TEST(ServerMessageQueue, RebaseAndResetKeepTheInvariant)
{
    ServerMessageQueueClass q;
    for (const char* name : {"GetGameStartData", "CommunicationsTick", "SendGiftRequest"})
        q.QueueMessage(message(name));
    q.ResetSequenceId(500);
    EXPECT_EQ(checkSeqs(q), (std::vector<uint32_t>{500, 501, 502}));
    EXPECT_EQ(q.NextTailSequenceId(), 503u);
    EXPECT_TRUE(q.HaveMessageOfType("SendGiftRequest"));

    q.RemoveFirstQueuedMessage();
    // Emptying the queue keeps the number reached: 500 was removed, so the next message gets 501.
    q.ResetMessageQueue();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.SequenceId(), 501u);
    q.QueueMessage(message("X"));
    EXPECT_EQ(checkSeqs(q), (std::vector<uint32_t>{501}));
}
}  // namespace
