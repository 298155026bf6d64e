#pragma once
// The game's sounds and music by clip name: 20 pooled channels, named sound groups, the sound and music
// switches, and the music's state machine over three tracks that follow one loop clock.
#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "foundation/Delegates.h"
#include "shell/audio/SoundChannel.h"
#include "shell/audio/SoundClass.h"
#include "shell/audio/TrackClass.h"

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AudioClass
{
public:
    using Clips = std::vector<std::shared_ptr<engine::AudioClip>>;

    static constexpr int MAX_SOUND_CHANNELS = 20;
    static constexpr int32_t INFINITE_LOOP = 2147483647;
    static constexpr int32_t START_OR_CONTINUE = -1;
    static constexpr const char* BUTTON_AUDIO_GROUP = "button";
    static constexpr const char* ALERT_AUDIO_GROUP = "alert";
    static constexpr const char* TOGGLE_AUDIO_GROUP = "toggle";
    static constexpr const char* POOL_OBJECT_NAME = "SoundChannelsPool";

    // Music triggers.
    static constexpr int GAME_START = 0;
    static constexpr int GAME_PAUSE = 1;
    static constexpr int GAME_RESUME = 2;
    static constexpr int POND_PAUSE = 3;
    static constexpr int POND_RESUME = 4;
    static constexpr int FIRST_GAME_START = 5;
    static constexpr int MATING_START = 6;
    static constexpr int MATING_END = 7;
    static constexpr int WOOING_START = 8;
    static constexpr int WOOING_END = 9;
    static constexpr int HATCH_START = 10;
    static constexpr int HATCH_END = 11;
    static constexpr int ASCEND_START = 12;
    static constexpr int ASCEND_END = 13;
    static constexpr std::array<const char*, 14> TriggerNames = {
        "GAME_START", "GAME_PAUSE",   "GAME_RESUME", "POND_PAUSE",  "POND_RESUME", "FIRST_GAME_START", "MATING_START",
        "MATING_END", "WOOING_START", "WOOING_END",  "HATCH_START", "HATCH_END",   "ASCEND_START",     "ASCEND_END"};

    // Music states.
    static constexpr int MUSIC_NONE = 0;
    static constexpr int MUSIC_MENU = 1;
    static constexpr int MUSIC_POND = 2;
    static constexpr int MUSIC_WOO_ = 3;
    static constexpr std::array<const char*, 4> MusicStateNames = {"NONE", "MENU", "POND", "WOO"};

    // Tracks.
    static constexpr int TRACK_MENU = 0;
    static constexpr int TRACK_POND = 1;
    static constexpr int TRACK_WOO_ = 2;
    static constexpr int TRACK_NONE = -1;
    static constexpr int NUM_TRACKS = 3;
    static constexpr float CROSS_TRACK_FADE_SECONDS = 1.0f;
    static constexpr int32_t CLOCK_NOT_STARTED = INT32_MIN;

    static inline lib::utils::HandleErrorDelegate HandleErrorFunction;

    // Every clip of the audio archive (none: nothing was loaded) and the game root's error handler.
    static void InitialiseAudio(const Clips* inAudioClips, lib::utils::HandleErrorDelegate inHandleError);
    static void LoadSoundClips(const Clips* inAudioClips);
    static void SetAudioGroup(const std::string& inAudioGroupName, std::vector<std::string> inAudioGroupSounds);

    static void Play(const std::string& inSoundName, int32_t inFromMilliseconds = 0, int32_t inLoopTimes = 0,
                     float inInitialVolume = 1.0f, bool inMusic = false);
    static void PlayAudioGroup(const std::string& inAudioGroupName);
    static void StopSound(const std::string& inSoundName);
    // StopSound, as the pond names it.
    static void Stop(const std::string& inSoundName);
    // The play and stop requests by name, in order, whether or not they were heard; only the latest
    // REQUEST_RECORD_LIMIT of each are kept, so a long session does not grow them without end.
    static constexpr size_t REQUEST_RECORD_LIMIT = 1024;
    static const std::vector<std::string>& Played() { return _played; }
    static const std::vector<std::string>& Stopped() { return _stopped; }
    static void ClearPlayed()
    {
        _played.clear();
        _stopped.clear();
    }

    static bool SoundOn() { return _soundOn; }
    static void SoundOn(bool inOn) { _soundOn = inOn; }
    static bool MusicOn() { return _musicOn; }
    static void MusicOn(bool inOn);

    static SoundClass* GetSound(const std::string& inSoundName);
    static std::shared_ptr<engine::AudioClip> GetSoundClip(const std::string& inSoundName);
    static SoundChannel* GetSoundChannel();
    static void MakeSoundChannelsPool();
    // The live channels of the pool, in pool order.
    static std::vector<SoundChannel*> SoundChannels();

    // Music.
    static void MusicPlay(int inTrigger);
    static void MusicStop();
    // The frame step, with the frame time in seconds (already capped by the caller).
    static void AdvanceTime(float inTime);
    static TrackClass* GetTrack(int inTrackIndex);
    static int32_t GetTimeInMilliseconds();
    static int MusicState() { return _musicState; }
    static int TrackIndex() { return _trackIndex; }
    static int TargetTrackIndex() { return _targetTrackIndex; }
    static int32_t MasterStartTime() { return _masterStartTime; }
    // The loop time now: 1000 to 24999 once the loop clock has run for a second.
    static int32_t LoopTime();

    // The platform's debug log.
    static void DebugLog(const std::string& inText);

    // Back to the state before start-up. For tests.
    static void ResetForTests();

private:
    static void UpdateMusicState(int inTrigger);
    static void Step(float inTime);
    static bool PoolAlive();

    static inline bool _soundOn = false;
    static inline bool _musicOn = false;
    static inline std::map<std::string, std::shared_ptr<engine::AudioClip>> _audioClips;
    static inline std::map<std::string, std::unique_ptr<SoundClass>> _snd;
    static inline std::vector<engine::Ref<SoundChannel>> _soundChannels;
    static inline std::map<std::string, std::vector<std::string>> _audioGroups;
    static inline engine::Ref<engine::SceneObject> _audioObj;

    static inline int _musicState = MUSIC_NONE;
    static inline int _lastMusicState = MUSIC_NONE;
    static inline int _lastPondMusicState = MUSIC_NONE;
    static inline int _trackIndex = TRACK_NONE;
    static inline int _targetTrackIndex = TRACK_NONE;
    static inline int32_t _masterStartTime = CLOCK_NOT_STARTED;
    static inline std::map<int, std::unique_ptr<TrackClass>> _tracks;
    static void Record(std::vector<std::string>& inRecord, const std::string& inSoundName);
    static inline std::vector<std::string> _played;
    static inline std::vector<std::string> _stopped;
};
