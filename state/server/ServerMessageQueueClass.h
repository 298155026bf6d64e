/*
 * Holds commands until they are removed in the order they were queued. Each message owns its form,
 * its names and its optional root address; the queue takes it by value and writes the sequence
 * number into the form. Users read the front message through a pointer and then remove it, which
 * moves the head number on by one.
 */
#pragma once
// The ordered delivery queue: sequence-numbered commands, only the head in flight.

#include "state/server/URLVariables.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

// One queued command, fixed when made; the queue adds "checkSeq", "seq" and "offline" to its form.
class QueuedServerMessageClass
{
public:
    QueuedServerMessageClass(URLVariables inScriptVars, std::string inCorePhpName, std::string inCoreEventName,
                             std::optional<std::string> inRootUrl, bool inPriority)
        : _scriptVars(std::move(inScriptVars))
        , _corePhpName(std::move(inCorePhpName))
        , _coreEventName(std::move(inCoreEventName))
        , _rootUrl(std::move(inRootUrl))
        , _priority(inPriority)
    {
    }

    // The mutable form lets the queue renumber a message that is already waiting.
    URLVariables& ScriptVars() { return _scriptVars; }
    const URLVariables& ScriptVars() const { return _scriptVars; }
    const std::string& CorePhpName() const { return _corePhpName; }
    const std::string& CoreEventName() const { return _coreEventName; }
    const std::optional<std::string>& AppendKeyStr() const { return _appendKeyStr; }
    const std::optional<std::string>& RootUrl() const { return _rootUrl; }
    bool Priority() const { return _priority; }

private:
    URLVariables _scriptVars;
    std::string _corePhpName;
    std::string _coreEventName;
    std::optional<std::string> _appendKeyStr;
    std::optional<std::string> _rootUrl;
    bool _priority;
};

// Keeps the invariant: the message at index i has checkSeq = head + i, and tail = head + count,
// all modulo 2^32.
class ServerMessageQueueClass
{
public:
    void QueueMessage(QueuedServerMessageClass inMessage);
    void RemoveFirstQueuedMessage();
    void ResetMessageQueue();
    void ResetSequenceId(uint32_t newSequenceId);

    // Null when the queue is empty. The pointer stays valid while more messages are queued,
    // because push_back on a deque does not move its elements, but it dangles once the front is
    // removed or the queue is reset.
    QueuedServerMessageClass* FirstQueuedMessage() { return _messageQueue.empty() ? nullptr : &_messageQueue.front(); }
    const QueuedServerMessageClass* FirstQueuedMessage() const
    {
        return _messageQueue.empty() ? nullptr : &_messageQueue.front();
    }
    bool IsEmpty() const { return _messageQueue.empty(); }
    int QueuedMessagesCount() const { return static_cast<int>(_messageQueue.size()); }
    uint32_t SequenceId() const { return _headSequenceId; }
    uint32_t NextTailSequenceId() const { return _nextTailSequenceId; }
    // This is the live deque and not a copy: queueing or removing a message during a loop over it
    // invalidates the iterators.
    const std::deque<QueuedServerMessageClass>& Messages() const { return _messageQueue; }
    void DebugName(std::string inName) { _debugName = std::move(inName); }
    std::string DebugString() const;
    bool HaveMessageOfType(const std::string& inPhpName) const;

private:
    std::deque<QueuedServerMessageClass> _messageQueue;
    // Number of the front message, or of the next one to be queued when the queue is empty; it
    // wraps from 4294967295 to 0.
    uint32_t _headSequenceId = 0;
    uint32_t _nextTailSequenceId = 0;
    std::string _debugName;
};
