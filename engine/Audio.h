#pragma once
// Audio sources play sound clips; a listener volume scales them all. Headless, a playing source's time
// advances with the real frame time (times its pitch); a backend, when attached, reads the sources
// once a frame and mixes them.
#include "engine/Assets.h"
#include "engine/SceneObject.h"

#include <cstdint>
#include <memory>
#include <span>

namespace engine
{

class AudioSource;

// Implemented by the platform's mixer. Called on the main thread.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    // Once a frame, after the sources advanced: every enabled source on an active object, in the
    // order they were enabled, with the listener's volume and pause. A source's generation() changes
    // whenever it is started, stopped or moved, so the mixer knows to seek its voice.
    virtual void Mix(std::span<AudioSource* const> sources, float listenerVolume, bool listenerPaused) = 0;
    // The source was disabled or destroyed: its voice ends.
    virtual void Forget(const AudioSource& source) = 0;
};

class AudioSource : public Behaviour
{
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;  // plays when enabled

    float volume() const { return _volume; }
    void volume(float value);  // clamped to 0..1
    float pitch() const { return _pitch; }
    void pitch(float value);  // playback rate; not below 0

    // Seconds into the clip. Set while stopped, it is where the next Play starts.
    float time() const { return static_cast<float>(_time); }
    void time(float seconds);  // clamped to the clip

    // From the set time when stopped, from the start when already playing; a paused source resumes.
    void Play();
    void Pause();
    void UnPause();
    // Stops and rewinds.
    void Stop();
    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _playing && _paused; }
    std::uint32_t generation() const { return _generation; }
    // Counts the plays begun (a restart too, not a resume), where the last one began, and whether it ran
    // to the clip's end by itself: a mixer plays out a clip that began and ended within one frame.
    std::uint32_t starts() const { return _starts; }
    float startTime() const { return static_cast<float>(_startTime); }
    bool finished() const { return _finished; }

    // Moves the time on by dt seconds of real time (called by the engine).
    void Advance(double dt);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    double ClipLength() const { return clip ? double(clip->length) : 0; }

    float _volume = 1;
    float _pitch = 1;
    double _time = 0;
    bool _playing = false;
    bool _paused = false;
    std::uint32_t _generation = 0;
    std::uint32_t _starts = 0;
    double _startTime = 0;
    bool _finished = false;
    bool _warnedNoClip = false;
};

// Static facade over the current engine's listener.
class AudioListener
{
public:
    static float volume();
    static void volume(float value);  // clamped to 0..1
    // While paused, no source's time advances.
    static bool pause();
    static void pause(bool value);
};

}  // namespace engine
