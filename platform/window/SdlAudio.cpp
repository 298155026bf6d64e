/*
 * Turns the state of the game's audio sources into sound on SDL's audio thread. Mix copies each
 * source's clip, rate, volume and play state into a voice; SDL calls Callback, which has MixInto
 * add the playing voices to the output buffer. Both threads use the voice map, so the code holds
 * _mutex wherever it touches it. Mix sets a voice's position only for a new start, stop, seek or
 * clip; in between, MixInto alone moves it on. Voices are keyed by the source's address and only
 * Forget erases them.
 */
#include "platform/window/SdlAudio.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace window
{

namespace
{
// Clips keep their 16-bit samples; this brings them to -1..1 as they are mixed.
constexpr float kSampleScale = 1.0f / 32768.0f;
}  // namespace

SdlAudio::SdlAudio(bool withDevice)
{
    if (!withDevice)
        return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        engine::Log::Warning(std::string("audio: no sound: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // The last 0 allows no change of format, so SDL converts for the hardware itself and Callback
    // can count on 48 kHz stereo floats without looking at got.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (_device == 0)
    {
        engine::Log::Warning(std::string("audio: no sound device: ") + SDL_GetError());
        // _device is still 0, so the destructor will not shut the subsystem down; it has to happen
        // here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens a device paused. From here on Callback may run on another thread, so this comes
    // last.
    SDL_PauseAudioDevice(_device, 0);
}

SdlAudio::~SdlAudio()
{
    if (_device != 0)
    {
        // Closing waits for a running callback to end, while the voices and the mutex still exist.
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::Callback(void* self, Uint8* stream, int length)
{
    // MixInto only adds, so the buffer must start as silence. The length is in bytes, 8 a stereo
    // frame: 8192 bytes make 1024 frames.
    std::memset(stream, 0, static_cast<std::size_t>(length));
    static_cast<SdlAudio*>(self)->MixInto(reinterpret_cast<float*>(stream),
                                          length / static_cast<int>(2 * sizeof(float)));
}

void SdlAudio::Mix(std::span<engine::AudioSource* const> sources, float listenerVolume, bool listenerPaused)
{
    // The sources have already moved on by this frame's real time; a voice that starts or seeks now begins
    // where the source stood before that.
    const engine::Engine* current = engine::Engine::Current();
    const double frameSeconds =
        current && !listenerPaused ? static_cast<double>(current->clock().unscaledDeltaTimeMicros()) / 1e6 : 0.0;
    std::lock_guard lock(_mutex);
    for (engine::AudioSource* source : sources)
    {
        if (!source)
            continue;
        Voice& voice = _voices[source];
        const auto& clip = source->clip;
        const bool usable = clip && clip->samples && clip->channels >= 1 && clip->channels <= 2 &&
                            clip->frequency > 0 && !clip->samples->empty();
        if (!usable)
        {
            // With its clip dropped, the voice differs from the next usable clip and is placed
            // afresh when one arrives.
            voice.playing = false;
            voice.clip.reset();
            continue;
        }
        // A 44100 Hz clip moves 0.91875 clip frames per mixed frame at pitch 1, and 1.8375 at
        // pitch 2.
        voice.step = static_cast<double>(clip->frequency) / kRate * source->pitch();
        voice.volume = source->mute ? 0.0f : source->volume() * listenerVolume;
        if (source->finished())
        {
            // The clip ran to its end by itself, perhaps within this one frame: the voice plays it out,
            // from where that play began when it has not heard it yet.
            if (!voice.known || voice.starts != source->starts() || voice.clip != clip)
            {
                voice.clip = clip;
                voice.position = static_cast<double>(source->startTime()) * clip->frequency;
                voice.playing = true;
            }
            // Remembering this play keeps later frames from starting the same finished clip again.
            voice.known = true;
            voice.starts = source->starts();
            voice.generation = source->generation();
            // Without looping, MixInto stops the voice itself at the clip's end.
            voice.loop = false;
            if (listenerPaused)
                voice.playing = false;
            continue;
        }
        // A new start, stop or seek: the voice follows the source's time.
        if (!voice.known || voice.generation != source->generation() || voice.clip != clip)
        {
            voice.starts = source->starts();
            voice.clip = clip;
            voice.generation = source->generation();
            // A source at 0.516 s after a 16 ms frame at pitch 1 puts the voice at 0.5 s, which is
            // frame 22050 of a 44100 Hz clip.
            const double start = static_cast<double>(source->time()) -
                                 (source->isPlaying() ? frameSeconds * static_cast<double>(source->pitch()) : 0.0);
            voice.position = std::max(0.0, start) * clip->frequency;
            voice.known = true;
        }
        voice.loop = source->loop;
        voice.playing = source->isPlaying() && !listenerPaused;
    }
}

void SdlAudio::Forget(const engine::AudioSource& source)
{
    std::lock_guard lock(_mutex);
    _voices.erase(&source);
}

int SdlAudio::voiceCount()
{
    std::lock_guard lock(_mutex);
    // Silent and finished voices count too, until Forget removes them.
    return static_cast<int>(_voices.size());
}

void SdlAudio::MixInto(float* out, int frames)
{
    std::lock_guard lock(_mutex);
    for (auto& [source, voice] : _voices)
    {
        if (!voice.playing || !voice.clip || voice.volume <= 0)
            continue;
        const std::vector<std::int16_t>& samples = *voice.clip->samples;
        const int channels = voice.clip->channels;
        // Whole clip frames only: 7 samples in stereo give 3.
        const auto length = static_cast<double>(samples.size() / static_cast<std::size_t>(channels));
        if (length < 1)
            continue;
        for (int f = 0; f < frames; ++f)
        {
            if (voice.position >= length)
            {
                if (!voice.loop)
                {
                    voice.playing = false;
                    break;
                }
                // Keeps the fraction and copes with any overshoot: 250.5 in a 100-frame clip
                // becomes 50.5.
                voice.position = std::fmod(voice.position, length);
            }
            // Linear between the two clip frames around the position (the last one wraps when looping).
            const auto i = static_cast<std::size_t>(voice.position);
            const float t = static_cast<float>(voice.position - static_cast<double>(i));
            std::size_t j = i + 1;
            // After the last frame a clip that does not loop blends with itself, so j stays inside
            // the samples.
            if (static_cast<double>(j) >= length)
                j = voice.loop ? 0 : i;
            for (int c = 0; c < 2; ++c)
            {
                const int from = channels == 2 ? c : 0;
                const auto side = static_cast<std::size_t>(from);
                const float a = kSampleScale * samples[i * static_cast<std::size_t>(channels) + side];
                const float b = kSampleScale * samples[j * static_cast<std::size_t>(channels) + side];
                // At position 10.25, t is 0.25, so neighbours of 0.4 and 0.8 give 0.5 before the
                // volume.
                out[f * 2 + c] += (a + (b - a) * t) * voice.volume;
            }
            voice.position += voice.step;
        }
    }
}

}  // namespace window
