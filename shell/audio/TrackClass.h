#pragma once
// One music track: interchangeable segments of one 24-second loop, each following the master loop clock.
#include "shell/audio/SoundClass.h"

#include <array>
#include <cstdint>
#include <vector>

class TrackClass
{
public:
    static constexpr std::array<const char*, 3> TrackIndexNames = {"MENU", "POND", "WOO_"};

    // inSounds in the order of their names; the track keeps them reversed (segment 0 is the last name).
    TrackClass(int inTrackIndex, std::vector<SoundClass*> inSounds);

    // Starts the track that is not playing at the loop clock's position.
    void Synchronize(int32_t inElapsedMilliseconds);
    // The frame step at the given loop time.
    void FrameUpdate(int32_t inElapsedMilliseconds);
    float Volume() const { return _volume; }
    void Volume(float inVolume);
    bool IsPlaying() const { return _playing; }
    void Stop();
    void Destroy() { Stop(); }
    int GetNextSoundIndex(int inExclude) const;

    int CurrentSoundIndex() const { return _currentSoundIndex; }
    int NextSoundIndex() const { return _nextSoundIndex; }
    int SoundCount() const { return static_cast<int>(_sounds.size()); }
    SoundClass* Sound(int inIndex) const { return _sounds.at(static_cast<std::size_t>(inIndex)); }

private:
    bool Valid(int inIndex) const { return inIndex >= 0 && inIndex < SoundCount(); }

    std::vector<SoundClass*> _sounds;
    int _currentSoundIndex = -1;
    int _nextSoundIndex = -1;
    int _lastSoundIndex = -1;
    int32_t _timeOfLastNextSoundIndexReset = 0;
    int _trackIndex = 0;
    float _volume = 0.0f;
    bool _playing = false;
};
