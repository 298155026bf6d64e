/*
 * Saves the name and time of a playing clip when the pond pauses, stops it, and plays it again
 * from that time on unpause. It listens for unpause only while a clip is frozen, and a pond reset
 * drops the saved clip without resuming it.
 */
#include "shell/ui/AnimationAddOn.h"

#include "pond/PondClass.h"

void AnimationAddOn::Awake()
{
    _pauseToken = PondClass::PondPauseEvent.Add([this](PondClass*) { OnPondPause(); });
    _resetToken = PondClass::PondResetEvent.Add([this](PondClass*) { Forget(); });
    _animation = GetComponent<engine::Animation>();
    // Clip names are collected once, so clips added after Awake are not frozen.
    if (engine::Animation* animation = _animation.get())
        for (int i = 0; i < animation->GetClipCount(); ++i)
            _animStateNames.push_back(animation->GetStateAt(i)->name());
}

void AnimationAddOn::OnDestroy()
{
    Unsubscribe();
}

AnimationAddOn::~AnimationAddOn()
{
    // The event handlers capture this, so they must be gone before the object is. After OnDestroy
    // the tokens are empty and this call does nothing.
    Unsubscribe();
}

void AnimationAddOn::OnPondPause()
{
    engine::Animation* animation = _animation.get();
    if (!gameObject()->activeInHierarchy() || !animation || !animation->isPlaying())
        return;
    // Searches from the last clip: if the first and third are both playing, only the third is
    // remembered.
    for (auto it = _animStateNames.rbegin(); it != _animStateNames.rend(); ++it)
    {
        if (!animation->IsPlaying(*it))
            continue;
        _lastPlayedClipName = *it;
        _pausedTime = animation->GetState(*it)->time();
        animation->Stop();
        if (!_unpauseToken)
            _unpauseToken = PondClass::PondUnpauseEvent.Add([this](PondClass*) { OnPondUnpause(); });
        return;
    }
}

void AnimationAddOn::OnPondUnpause()
{
    engine::Animation* animation = _animation.get();
    if (gameObject()->activeInHierarchy() && animation && !_lastPlayedClipName.empty())
    {
        animation->Play(_lastPlayedClipName);
        if (engine::AnimationState* state = animation->GetState(_lastPlayedClipName))
            state->time(_pausedTime);
    }
    // Runs even when nothing could be resumed, so a stale clip can't start on a later unpause.
    Forget();
}

void AnimationAddOn::Forget()
{
    _lastPlayedClipName.clear();
    _pausedTime = 0.0f;
    if (_unpauseToken)
        PondClass::PondUnpauseEvent.Remove(*_unpauseToken);
    _unpauseToken.reset();
}

void AnimationAddOn::Unsubscribe()
{
    if (_pauseToken)
        PondClass::PondPauseEvent.Remove(*_pauseToken);
    if (_resetToken)
        PondClass::PondResetEvent.Remove(*_resetToken);
    if (_unpauseToken)
        PondClass::PondUnpauseEvent.Remove(*_unpauseToken);
    _pauseToken.reset();
    _resetToken.reset();
    _unpauseToken.reset();
}
