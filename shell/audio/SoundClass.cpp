/*
 * Starts a clip on pooled channels and keeps a list of the channels now playing it. An entry
 * leaves the list when its channel completes, when the sound is stopped, or when the channel has
 * died with its pool. The volume and count methods drop dead entries first, so the references they
 * follow are not null.
 */
#include "shell/audio/SoundClass.h"

#include "shell/audio/AudioClass.h"

#include <algorithm>

SoundClass::SoundClass(std::shared_ptr<engine::AudioClip> inSoundClip, bool inMusic)
    : _soundClip(std::move(inSoundClip))
    , _music(inMusic)
{
}

// The completion handlers capture this, so they must be removed before the object goes.
SoundClass::~SoundClass()
{
    DropDeadChannels();
    for (Playing& p : _channels)
        p.channel->SoundCompleteEvent.Remove(p.subscription);
}

void SoundClass::DropDeadChannels()
{
    std::erase_if(_channels, [](const Playing& p) { return !p.channel; });
}

bool SoundClass::HasChannels()
{
    DropDeadChannels();
    return !_channels.empty();
}

std::size_t SoundClass::ChannelCount()
{
    DropDeadChannels();
    return _channels.size();
}

float SoundClass::Volume()
{
    DropDeadChannels();
    return _channels.empty() ? 0.0f : _channels.front().channel->Volume();
}

void SoundClass::Volume(float inVolume)
{
    DropDeadChannels();
    for (Playing& p : _channels)
        p.channel->Volume(inVolume);
}

void SoundClass::Play(int32_t inFromMilliseconds, int32_t inLoopTimes, float inInitialVolume, bool inMusic)
{
    if (!_soundClip)
        return;
    // A music segment never plays twice at once.
    if (inMusic)
        DeleteChannels();
    SoundChannel* channel = AudioClass::GetSoundChannel();
    if (channel)
    {
        const engine::Ref<SoundChannel> ref(channel);
        const auto id = channel->SoundCompleteEvent.Add(
            [this, ref](SoundChannel*, const lib::utils::EmptyEventArgs&)
            {
                auto it = std::find_if(_channels.begin(), _channels.end(),
                                       [&](const Playing& p) { return p.channel.get() == ref.get(); });
                if (it == _channels.end())
                    return;
                const auto subscription = it->subscription;
                _channels.erase(it);
                if (ref)
                    ref->SoundCompleteEvent.Remove(subscription);
            });
        // Listed before Play, because Play can complete at once and the handler must find the
        // entry to remove it.
        _channels.push_back({ref, id});
        channel->Play(_soundClip, inFromMilliseconds, inLoopTimes);
    }
    else
    {
        AudioClass::DebugLog("AUDIO: Already playing too many sounds at the moment. Not gonna play this one.");
    }
    // Applies to all channels of this sound, including earlier ones still playing; a negative
    // value leaves their volumes unchanged.
    if (inInitialVolume >= 0.0f)
        Volume(inInitialVolume);
}

void SoundClass::StopChannel(std::size_t inIndex)
{
    Playing p = _channels[inIndex];
    _channels.erase(_channels.begin() + static_cast<std::ptrdiff_t>(inIndex));
    if (!p.channel)
        return;
    // Unsubscribed before stopping, so the completion at the channel's next Update no longer
    // reaches this sound.
    p.channel->SoundCompleteEvent.Remove(p.subscription);
    p.channel->Stop();
}

void SoundClass::DeleteChannels()
{
    while (!_channels.empty())
        StopChannel(_channels.size() - 1);
}
