/*
 * Numbers commands as they join the queue, drops them from the front and renumbers the waiting
 * ones when the head number is reset.
 */
#include "state/server/ServerMessageQueueClass.h"

// Unsigned arithmetic wraps at 2^32 by definition, which is what the server expects.

void ServerMessageQueueClass::QueueMessage(QueuedServerMessageClass inMessage)
{
    // Stamped before the move into the deque: with head 5 and two messages waiting, the new one
    // gets 7.
    inMessage.ScriptVars().checkSeq(_nextTailSequenceId);
    _nextTailSequenceId += 1u;
    _messageQueue.push_back(std::move(inMessage));
}

void ServerMessageQueueClass::RemoveFirstQueuedMessage()
{
    _headSequenceId += 1u;
    // The head advances even when nothing is queued, so the tail must be pulled up to it or the
    // next message would be numbered behind the head.
    if (!_messageQueue.empty())
        _messageQueue.pop_front();
    else
        _nextTailSequenceId = _headSequenceId;
}

void ServerMessageQueueClass::ResetMessageQueue()
{
    _messageQueue.clear();
    // The head stays, so the next message takes over the number of the first one dropped.
    _nextTailSequenceId = _headSequenceId;
}

void ServerMessageQueueClass::ResetSequenceId(uint32_t newSequenceId)
{
    _headSequenceId = newSequenceId;
    // With three messages and a new id of 10 they become 10, 11 and 12, and the tail 13.
    uint32_t n = newSequenceId;
    for (auto& m : _messageQueue)
        m.ScriptVars().checkSeq(n++);
    _nextTailSequenceId = n;
}

std::string ServerMessageQueueClass::DebugString() const
{
    std::string out = _debugName + " queued:";
    bool first = true;
    for (const auto& m : _messageQueue)
    {
        if (!first)
            out += ",";
        out += m.CoreEventName();
        first = false;
    }
    return out;
}

bool ServerMessageQueueClass::HaveMessageOfType(const std::string& inPhpName) const
{
    for (const auto& m : _messageQueue)
        if (m.CorePhpName() == inPhpName)
            return true;
    return false;
}
