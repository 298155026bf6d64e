#pragma once
// Sound and music playback by clip name.

#include <cstdint>
#include <string>
#include <vector>

class AudioClass
{
public:
    static constexpr int32_t START_OR_CONTINUE = -1;
    static constexpr int32_t INFINITE_LOOP = 2147483647;

    // The channels are not part of this build yet: a play request is only remembered.
    static void Play(const std::string& inSoundName, int32_t inStartMilliseconds = 0, int32_t inLoops = 0,
                     float inVolume = 1.0f, bool inMusic = false)
    {
        (void)inStartMilliseconds;
        (void)inLoops;
        (void)inVolume;
        (void)inMusic;
        _played.push_back(inSoundName);
    }
    static void Stop(const std::string& inSoundName) { _stopped.push_back(inSoundName); }
    static const std::vector<std::string>& Played() { return _played; }
    static const std::vector<std::string>& Stopped() { return _stopped; }
    static void ClearPlayed()
    {
        _played.clear();
        _stopped.clear();
    }

private:
    static inline std::vector<std::string> _played;
    static inline std::vector<std::string> _stopped;
};
