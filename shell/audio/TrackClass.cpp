/*
 * Keeps one music track going by chaining randomly drawn segments in time with the loop clock.
 * Synchronize starts a segment at the clock's position; FrameUpdate then notices when the current
 * one ends and, in the last second of the loop time, starts the next over its tail. The current
 * and the next segment can sound together and share the track's volume. The sounds belong to
 * AudioClass; the track just points to them.
 */
#include "shell/audio/TrackClass.h"

#include "engine/Random.h"
#include "foundation/Common.h"
#include "shell/audio/AudioClass.h"

#include <algorithm>

using lib::utils::Common;

namespace
{
constexpr int32_t SMOOTHING_OFFSET = 100;
constexpr int32_t LOOP_MILLISECONDS = 24000;
constexpr int32_t NEXT_SEGMENT_WAIT = 12000;
}  // namespace

TrackClass::TrackClass(int inTrackIndex, std::vector<SoundClass*> inSounds)
    : _sounds(inSounds.rbegin(), inSounds.rend())
    , _trackIndex(inTrackIndex)
{
}

void TrackClass::Synchronize(int32_t inElapsedMilliseconds)
{
    if (_currentSoundIndex <= 0)
        _currentSoundIndex = _lastSoundIndex < 0 ? 0 : _lastSoundIndex;
    const int start = _nextSoundIndex >= 0 ? _nextSoundIndex : _currentSoundIndex;
    Common::OutputAppendText(std::to_string(AudioClass::GetTimeInMilliseconds()) + " Track " +
                                 TrackIndexNames[static_cast<std::size_t>(_trackIndex)] + " synchronize current " +
                                 std::to_string(_currentSoundIndex) + " next " + std::to_string(_nextSoundIndex) +
                                 " at " + std::to_string(inElapsedMilliseconds),
                             Common::LOG_AUDIO);
    if (Valid(start))
        _sounds[static_cast<std::size_t>(start)]->Play(inElapsedMilliseconds + SMOOTHING_OFFSET, 0, 0.0f, true);
    _playing = true;
    // Backdated to loop time 0, so the 12-second wait also passes after a late start: synchronized
    // at 20000, the track can still draw its next segment at 24001.
    _timeOfLastNextSoundIndexReset = AudioClass::GetTimeInMilliseconds() - inElapsedMilliseconds;
}

void TrackClass::FrameUpdate(int32_t inElapsedMilliseconds)
{
    const int32_t now = AudioClass::GetTimeInMilliseconds();
    if (Valid(_currentSoundIndex) && !_sounds[static_cast<std::size_t>(_currentSoundIndex)]->HasChannels())
    {
        Common::OutputAppendText(
            std::to_string(now) + " Track " + TrackIndexNames[static_cast<std::size_t>(_trackIndex)] + " segment " +
                std::to_string(_currentSoundIndex) + " ended, next " + std::to_string(_nextSoundIndex),
            Common::LOG_AUDIO);
        _lastSoundIndex = _currentSoundIndex;
        _currentSoundIndex = _nextSoundIndex;
        _nextSoundIndex = -1;
        _timeOfLastNextSoundIndexReset = now;
    }
    // The window is loop time 24001 to 24999. A next segment already chosen blocks a second draw,
    // and the 12-second wait blocks another in the same window if the current segment ends there.
    if (!(inElapsedMilliseconds > LOOP_MILLISECONDS && now - _timeOfLastNextSoundIndexReset > NEXT_SEGMENT_WAIT &&
          _nextSoundIndex < 0 && _currentSoundIndex >= 0))
        return;
    _nextSoundIndex = GetNextSoundIndex(_currentSoundIndex);
    // Starts the segment slightly in: loop time 24005 gives 107 ms and 24050 gives 148 ms, close
    // to the 150 ms that Synchronize would use at loop time 50.
    const int32_t position =
        inElapsedMilliseconds < 24011 ? inElapsedMilliseconds - 23898 : inElapsedMilliseconds - 23902;
    if (Valid(_nextSoundIndex))
    {
        SoundClass* sound = _sounds[static_cast<std::size_t>(_nextSoundIndex)];
        sound->Play(position, 0, _volume, sound->IsMusic());
    }
    _playing = true;
    Common::OutputAppendText(std::to_string(now) + " Track " + TrackIndexNames[static_cast<std::size_t>(_trackIndex)] +
                                 " next segment " + std::to_string(_nextSoundIndex) + " from " +
                                 std::to_string(position),
                             Common::LOG_AUDIO);
}

void TrackClass::Volume(float inVolume)
{
    _volume = std::clamp(inVolume, 0.0f, 1.0f);
    if (Valid(_currentSoundIndex))
    {
        _sounds[static_cast<std::size_t>(_currentSoundIndex)]->Volume(_volume);
        if (Valid(_nextSoundIndex))
            _sounds[static_cast<std::size_t>(_nextSoundIndex)]->Volume(_volume);
    }
}

// The indices are kept: later FrameUpdate calls find no channels and move the segment into
// _lastSoundIndex, where Synchronize picks it up.
void TrackClass::Stop()
{
    _volume = 0.0f;
    _timeOfLastNextSoundIndexReset = 0;
    for (SoundClass* sound : _sounds)
        sound->DeleteChannels();
    _playing = false;
}

// Avoids a repeat by stepping to the following index: with ten segments, drawing 9 after 9 gives
// 0. A lone segment follows itself.
int TrackClass::GetNextSoundIndex(int inExclude) const
{
    const int count = SoundCount();
    if (count <= 0)
        return -1;
    const int drawn = engine::Random::Range(0, count);
    return drawn == inExclude ? (inExclude + 1) % count : drawn;
}
