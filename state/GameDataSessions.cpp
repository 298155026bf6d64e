// The queues of session records of the player's state.

#include "shell/GameClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"

void GameDataClass::AddSession(const std::shared_ptr<PondSessionClass>& inSession)
{
    if (!inSession || !_sessionQueue)
        return;
    // Sessions must arrive in time order. If the last one had client start 100 and end 5000, a
    // session with client start 100 and start time 4000 is refused, while one with client start
    // 101 passes whatever its milliseconds.
    if (inSession->clientStart() < _lastClientStart ||
        (inSession->clientStart() == _lastClientStart && inSession->StartTimeInMilliseconds() < _lastSessionEnd))
    {
        GameClass::HandleError(
            "[AddSession] Session time error. inSession.clientStart: " + std::to_string(inSession->clientStart()) +
                ", _lastClientStart: " + std::to_string(_lastClientStart) +
                ", inSession.StartTimeInMilliseconds: " + std::to_string(inSession->StartTimeInMilliseconds()) +
                ", _lastSessionEnd: " + std::to_string(_lastSessionEnd),
            false);
        return;
    }
    _lastClientStart = inSession->clientStart();
    _lastSessionEnd = inSession->EndTimeInMilliseconds();
    _sessionQueue->push_back(inSession);
}

// The back of the queue is asked first and the current fish's own session second; a completed
// session is never returned.
std::shared_ptr<PondSessionClass> GameDataClass::ExistingOpenSession() const
{
    if (_sessionQueue && !_sessionQueue->empty() && !_sessionQueue->back()->IsCompleted())
        return _sessionQueue->back();
    if (_currentFish && _currentFish->Session() && !_currentFish->Session()->IsCompleted())
        return _currentFish->Session();
    return nullptr;
}

// Reuses the open session so that successive actions gather in one record, and queues a new one
// only when none is open.
std::shared_ptr<PondSessionClass> GameDataClass::CurrentSession()
{
    if (auto open = ExistingOpenSession())
        return open;
    auto session = std::make_shared<PondSessionClass>(nullptr);
    AddSession(session);
    return session;
}

void GameDataClass::CloseLatestSession()
{
    auto open = ExistingOpenSession();
    if (open && !open->IsCompleted())
    {
        open->Stop();
        // Stopping can move the end time past the one AddSession noted, so it is read again; the
        // next AddSession compares against it.
        _lastSessionEnd = open->EndTimeInMilliseconds();
    }
}

std::shared_ptr<PondSessionClass> GameDataClass::GetSession(const SessionQueue_t* inQueue,
                                                            const std::string& inSessionId)
{
    if (!inQueue)
        return nullptr;
    // Newest first. Entries are dereferenced without a test, so a queue passed here must hold no
    // nulls; AddSession keeps them out.
    for (auto it = inQueue->rbegin(); it != inQueue->rend(); ++it)
        if ((*it)->SessionId() == inSessionId)
            return *it;
    return nullptr;
}
