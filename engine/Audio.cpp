/*
 * Keeps the play position and state flags of audio sources, leaving the sound itself to a backend.
 * Enabling a source adds it to the engine's list and disabling removes and stops it; Play, Pause
 * and Stop set flags that Advance checks before moving the time. Starting, seeking or an effective
 * stop raises the generation count. The listener functions work on two values held by the current
 * engine's systems.
 */
#include "engine/Audio.h"

#include "engine/Engine.h"
#include "engine/Systems.h"

#include <algorithm>
#include <cmath>

namespace engine
{

void AudioSource::volume(float value)
{
    // Clamp would pass NaN through, so non-finite values are caught first; infinity therefore
    // gives 0, not 1.
    _volume = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::pitch(float value)
{
    _pitch = std::isfinite(value) ? std::max(value, 0.0f) : 1.0f;
}

void AudioSource::time(float seconds)
{
    const double length = ClipLength();
    _time = std::isfinite(seconds) ? std::clamp(double(seconds), 0.0, length) : 0.0;
    _finished = false;
    ++_generation;
}

void AudioSource::Play()
{
    if (!clip)
    {
        if (!_warnedNoClip)
            Log::Warning("audio source on '" + gameObject()->name() + "' has no clip to play");
        _warnedNoClip = true;
        return;
    }
    if (!isActiveAndEnabled())
    {
        Log::Warning("audio source on '" + gameObject()->name() + "' is disabled and cannot play");
        return;
    }
    if (_playing && !_paused)
        _time = 0;
    // A paused source skips this block and the rewind above, so a resume keeps its time and is not
    // counted as a start.
    if (!_playing || !_paused)
    {
        ++_starts;
        _startTime = _time;
    }
    _playing = true;
    _paused = false;
    _finished = false;
    ++_generation;
}

void AudioSource::Pause()
{
    if (_playing)
        _paused = true;
}

void AudioSource::UnPause()
{
    _paused = false;
}

void AudioSource::Stop()
{
    _finished = false;
    if (!_playing && _time == 0)
        return;
    _playing = false;
    _paused = false;
    _time = 0;
    ++_generation;
}

void AudioSource::Advance(double dt)
{
    if (!_playing || _paused || dt <= 0)
        return;
    const double length = ClipLength();
    _time += dt * double(_pitch);
    if (_time < length)
        return;
    // With a length of 2, a time of 2.2 wraps to 0.2, and the generation stays the same.
    if (loop && length > 0)
        _time = std::fmod(_time, length);
    else
    {
        // Stop clears _finished, so the flag must be set after it.
        Stop();
        _finished = true;
    }
}

void AudioSource::OnEnable()
{
    gameObject()->engine().systems().audioSources.Add(this);
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable()
{
    Systems& systems = gameObject()->engine().systems();
    systems.audioSources.Remove(this);
    Stop();
    if (systems.audioBackend)
        systems.audioBackend->Forget(*this);
}

void AudioSource::OnDestroy()
{
    Systems& systems = gameObject()->engine().systems();
    if (systems.audioBackend)
        systems.audioBackend->Forget(*this);
}

float AudioListener::volume()
{
    return Engine::Required().systems().listenerVolume;
}
void AudioListener::volume(float value)
{
    Engine::Required().systems().listenerVolume = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}
bool AudioListener::pause()
{
    return Engine::Required().systems().listenerPaused;
}
void AudioListener::pause(bool value)
{
    Engine::Required().systems().listenerPaused = value;
}

}  // namespace engine
