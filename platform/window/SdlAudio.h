#pragma once
// The engine's sound through SDL's audio device: every playing source is a voice mixed at 48 kHz in
// stereo, with its volume, pitch (as a playback rate), loop and pause. The engine's frame tells the mixer
// what the sources are doing; SDL's audio thread mixes. Without a device the game stays silent.

#include "engine/Audio.h"

#include <SDL.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace window
{

class SdlAudio final : public engine::AudioBackend
{
public:
    static constexpr int kRate = 48000;

    // withDevice false: no device is opened (tests call MixInto themselves).
    explicit SdlAudio(bool withDevice = true);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool hasDevice() const { return _device != 0; }

    void Mix(std::span<engine::AudioSource* const> sources, float listenerVolume, bool listenerPaused) override;
    void Forget(const engine::AudioSource& source) override;

    // Adds the next `frames` stereo frames of every playing voice into out (2 floats a frame).
    void MixInto(float* out, int frames);
    int voiceCount();

private:
    struct Voice
    {
        std::shared_ptr<const engine::AudioClip> clip;
        std::uint32_t generation = 0;
        std::uint32_t starts = 0;
        bool known = false;
        double position = 0;  // in the clip's frames
        double step = 1;      // clip frames a mixed frame
        float volume = 1;
        bool loop = false;
        bool playing = false;
    };
    static void Callback(void* self, Uint8* stream, int length);

    std::mutex _mutex;
    std::map<const engine::AudioSource*, Voice> _voices;
    SDL_AudioDeviceID _device = 0;
};

}  // namespace window
