#pragma once
// One sound name: its clip and the channels now playing it.
#include "engine/Assets.h"
#include "engine/Object.h"
#include "shell/audio/SoundChannel.h"

#include <cstdint>
#include <memory>
#include <vector>

class SoundClass
{
public:
    SoundClass(std::shared_ptr<engine::AudioClip> inSoundClip, bool inMusic);
    ~SoundClass();
    SoundClass(const SoundClass&) = delete;
    SoundClass& operator=(const SoundClass&) = delete;

    bool HasChannels();
    // The first channel's volume, 0 without channels; setting it sets every channel's.
    float Volume();
    void Volume(float inVolume);
    void Play(int32_t inFromMilliseconds, int32_t inLoopTimes, float inInitialVolume, bool inMusic);
    void Stop() { DeleteChannels(); }
    // Stops and releases every channel playing this sound.
    void DeleteChannels();
    bool IsMusic() const { return _music; }
    const std::shared_ptr<engine::AudioClip>& Clip() const { return _soundClip; }
    std::size_t ChannelCount();

private:
    struct Playing
    {
        engine::Ref<SoundChannel> channel;
        SoundChannel::CompleteEvent::Id subscription;
    };

    void StopChannel(std::size_t inIndex);
    // Channels whose pool died with its scene are gone: forget them.
    void DropDeadChannels();

    std::shared_ptr<engine::AudioClip> _soundClip;
    std::vector<Playing> _channels;
    bool _music = false;
};
