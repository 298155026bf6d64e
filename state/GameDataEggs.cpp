// The egg list of the player's state and its egg-ready timer.

#include "foundation/CoroutineUtility.h"
#include "shell/GameClass.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"

// The search runs from the back, so when two eggs share an id the one added last is returned. Null
// entries are passed over.
std::shared_ptr<EggDataClass> GameDataClass::GetEgg(int32_t inEggId) const
{
    if (!_eggList)
        return nullptr;
    for (auto it = _eggList->rbegin(); it != _eggList->rend(); ++it)
    {
        if (*it && (*it)->Egid() == inEggId)
            return *it;
    }
    return nullptr;
}

void GameDataClass::AddEggToList(const std::shared_ptr<EggDataClass>& inEggData)
{
    if (!_eggList)
        _eggList = EggList_t();
    _eggList->push_back(inEggData);
    UpdateNextEggReadyTimer();
}

void GameDataClass::DeleteEgg(int32_t inEggId)
{
    if (!_eggList)
        return;
    for (auto it = _eggList->rbegin(); it != _eggList->rend(); ++it)
    {
        if (*it && (*it)->Egid() == inEggId)
        {
            // base() of a reverse iterator points one past the element it denotes, so the iterator
            // is advanced first to erase the matched egg itself. The erase invalidates the loop's
            // iterators, hence the return below.
            _eggList->erase(std::next(it).base());
            UpdateNextEggReadyTimer();
            if (GameClass::Obj)
                GameClass::Obj->UpdateLocalNotifications();
            return;
        }
    }
}

int32_t GameDataClass::NumberOfReadyEggs() const
{
    if (!_eggList)
        return 0;
    int32_t ready = 0;
    for (const auto& egg : *_eggList)
    {
        // The comparison is exact: an egg at 0.999 is not counted as ready.
        if (egg && egg->PercentageOfIncubationComplete() == 1.0f)
            ++ready;
    }
    return ready;
}

// Arms one timer for the egg with the smallest positive remaining time. With 0, 40 and 15 seconds
// left, the 0 is skipped and the timer runs for 15.
void GameDataClass::UpdateNextEggReadyTimer()
{
    std::shared_ptr<EggDataClass> next;
    int32_t nextRemaining = 0;
    if (_eggList)
    {
        for (auto it = _eggList->rbegin(); it != _eggList->rend(); ++it)
        {
            if (!*it)
                continue;
            const int32_t remaining = (*it)->ClientSecondsRemainingUntilHatch();
            if (remaining > 0 && (!next || remaining < nextRemaining))
            {
                next = *it;
                nextRemaining = remaining;
            }
        }
    }
    if (next)
    {
        // The old timer is stopped first, otherwise both would call the handler.
        if (_nextEggReadyTimer.valid())
            CoroutineUtility::StopPreviousCoroutine(_nextEggReadyTimer);
        _nextEggReadyTimer =
            CoroutineUtility::DelayCall(static_cast<float>(nextRemaining), [this]() { OnNextEggReadyTimerHandler(); });
        _nextEggIdToBeReady = next->Egid();
    }
    else
    {
        // With -1 here, a timer that still fires does not raise EVENT_EGG_READY.
        _nextEggIdToBeReady = -1;
    }
    if (GameClass::Obj)
        GameClass::Obj->UpdateLocalNotifications();
}

void GameDataClass::OnNextEggReadyTimerHandler()
{
    // This very routine is ending: forget it rather than stop it.
    _nextEggReadyTimer = engine::Routine();
    // The id must be tested before UpdateNextEggReadyTimer below overwrites it.
    if (_nextEggIdToBeReady >= 0)
        EVENT_EGG_READY.Invoke(this);
    UpdateNextEggReadyTimer();
}
