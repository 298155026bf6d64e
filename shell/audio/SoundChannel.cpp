/*
 * Plays one clip at a time on an audio source of its own and reports when it is done. Play
 * activates the channel; Update watches the source, replays the clip while loops remain and then
 * completes. Completion makes the channel idle and raises the event, and the active flag is what
 * the pool reads to find a free channel.
 */
#include "shell/audio/SoundChannel.h"

#include "engine/Audio.h"

#include <algorithm>

SoundChannel* SoundChannel::MakeSoundChannel(engine::SceneObject* inObject)
{
    auto* source = inObject->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* channel = inObject->AddComponent<SoundChannel>();
    channel->_audioSource = source;
    channel->SetChannelActive(false);
    return channel;
}

void SoundChannel::SetChannelActive(bool inIsActive)
{
    enabled(inIsActive);
    if (_audioSource)
        _audioSource->enabled(inIsActive);
}

void SoundChannel::Play(const std::shared_ptr<engine::AudioClip>& inSoundClip, int inStartTime, int inLoops)
{
    if (!inSoundClip || !_audioSource)
    {
        HandleSoundCompleted();
        return;
    }
    SetChannelActive(true);
    _audioSource->clip = inSoundClip;
    _audioSource->Stop();
    // Never at or past the end, so that the start is heard at all.
    const float latest = std::max(0.0f, inSoundClip->length - 0.01f);
    // A 2 s clip asked to start at 5000 ms starts at 1.99 s.
    _audioSource->time(std::min(static_cast<float>(inStartTime) / 1000.0f, latest));
    _audioSource->Play();
    _numLoopsLeft = inLoops;
}

void SoundChannel::Stop()
{
    _numLoopsLeft = 0;
    if (_audioSource)
        _audioSource->Stop();
}

// The channel is already idle when the event is raised, so a handler finds it free for reuse.
void SoundChannel::HandleSoundCompleted()
{
    if (_audioSource)
        _audioSource->clip.reset();
    SetChannelActive(false);
    SoundCompleteEvent.Invoke(this, lib::utils::EmptyEventArgs{});
}

float SoundChannel::Volume() const
{
    return _audioSource ? _audioSource->volume() : 0.0f;
}

void SoundChannel::Volume(float inVolume)
{
    if (_audioSource)
        _audioSource->volume(inVolume);
}

bool SoundChannel::IsPlaying() const
{
    return _audioSource && _audioSource->isPlaying();
}

void SoundChannel::Update()
{
    // A paused source is not playing either, but it must not count as finished.
    if (!_audioSource || _audioSource->isPlaying() || _audioSource->isPaused())
        return;
    if (_numLoopsLeft > 0)
    {
        --_numLoopsLeft;
        _audioSource->time(0.0f);
        _audioSource->Play();
        return;
    }
    HandleSoundCompleted();
}
