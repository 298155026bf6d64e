#pragma once
// One pooled sound channel: a component beside its own audio source, idle while inactive.
#include "engine/Assets.h"
#include "engine/SceneObject.h"
#include "foundation/Event.h"

#include <memory>

namespace engine
{
class AudioSource;
}

class SoundChannel : public engine::Behaviour
{
public:
    using CompleteEvent = lib::utils::Event<SoundChannel, lib::utils::EmptyEventArgs>;

    // Raised when the channel has finished its plays (or was stopped) and is idle again.
    CompleteEvent SoundCompleteEvent;

    // Adds an idle channel and its audio source to the object.
    static SoundChannel* MakeSoundChannel(engine::SceneObject* inObject);

    // Plays the clip from inStartTime milliseconds (no later than 0.01 s before its end), then
    // inLoops more times from the start.
    void Play(const std::shared_ptr<engine::AudioClip>& inSoundClip, int inStartTime, int inLoops);
    // Stops the source with no replays left; the channel becomes idle at its next frame step.
    void Stop();
    void HandleSoundCompleted();

    bool IsActive() const { return enabled(); }
    void SetChannelActive(bool inIsActive);
    float Volume() const;
    void Volume(float inVolume);
    bool IsPlaying() const;
    engine::AudioSource* Source() const { return _audioSource; }

    void Update() override;

private:
    engine::AudioSource* _audioSource = nullptr;
    int _numLoopsLeft = 0;
};
