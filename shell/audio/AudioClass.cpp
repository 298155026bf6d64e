/*
 * Plays clips by name through a shared pool of channels and drives the background music, with all
 * state in static members. A play request turns a name into a cached SoundClass, which borrows a
 * channel; a channel that finishes reports back to that sound. Music takes a second path:
 * MusicPlay moves the state machine and picks a target track, and the frame step then synchronizes
 * and fades tracks towards it. Clips must be loaded before a sound is first asked for, because a
 * SoundClass keeps the clip it was created with.
 */
#include "shell/audio/AudioClass.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/BoundedRecord.h"
#include "foundation/Common.h"
#include "shell/GameClass.h"
#include "shell/device/DeviceDetailsClass.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

using lib::utils::Common;

namespace
{

const std::vector<std::string>& TrackSegmentNames(int inTrackIndex)
{
    static const std::vector<std::string> kMenu = {"Menu24_01", "Menu24_02"};
    static const std::vector<std::string> kPond = {"Theme24_01", "Theme24_02", "Theme24_03", "Theme24_04",
                                                   "Theme24_05", "Theme24_06", "Theme24_07", "Theme24_08",
                                                   "Theme24_09", "Theme24_10"};
    static const std::vector<std::string> kWoo = {"Wooing24_01", "Wooing24_02", "Wooing24_03"};
    static const std::vector<std::string> kNone;
    switch (inTrackIndex)
    {
    case AudioClass::TRACK_MENU:
        return kMenu;
    case AudioClass::TRACK_POND:
        return kPond;
    case AudioClass::TRACK_WOO_:
        return kWoo;
    default:
        return kNone;
    }
}

bool IsMusicName(const std::string& inName)
{
    return inName.find("Menu24") != std::string::npos || inName.find("Theme24") != std::string::npos ||
           inName.find("Wooing24") != std::string::npos;
}

int TrackOfState(int inState)
{
    switch (inState)
    {
    case AudioClass::MUSIC_MENU:
        return AudioClass::TRACK_MENU;
    case AudioClass::MUSIC_POND:
        return AudioClass::TRACK_POND;
    case AudioClass::MUSIC_WOO_:
        return AudioClass::TRACK_WOO_;
    default:
        return AudioClass::TRACK_NONE;
    }
}

}  // namespace

// ---------------------------------------------------------------- sounds

void AudioClass::InitialiseAudio(const Clips* inAudioClips, lib::utils::HandleErrorDelegate inHandleError)
{
    // The handler goes in first so that problems in the steps below are reported, and the clips
    // before the tracks, because GetTrack creates each segment's SoundClass and that fixes its
    // clip, even a null one.
    HandleErrorFunction = std::move(inHandleError);
    LoadSoundClips(inAudioClips);
    for (int track = 0; track < NUM_TRACKS; ++track)
        GetTrack(track);
    SetAudioGroup(BUTTON_AUDIO_GROUP, GameClass::ButtonSounds);
    SetAudioGroup(ALERT_AUDIO_GROUP, {"buttonDown"});
    SetAudioGroup(TOGGLE_AUDIO_GROUP, {"buttonUp"});
}

// emplace leaves an existing entry alone, so a second call adds new names but does not replace
// clips already loaded; null entries are skipped.
void AudioClass::LoadSoundClips(const Clips* inAudioClips)
{
    if (!inAudioClips)
    {
        if (HandleErrorFunction)
            HandleErrorFunction("Cannot load null sound clips array", true);
        return;
    }
    // From the last to the first: of two clips with one name, the later one wins.
    for (auto it = inAudioClips->rbegin(); it != inAudioClips->rend(); ++it)
        if (*it)
            _audioClips.emplace((*it)->name, *it);
}

void AudioClass::SetAudioGroup(const std::string& inAudioGroupName, std::vector<std::string> inAudioGroupSounds)
{
    _audioGroups[inAudioGroupName] = std::move(inAudioGroupSounds);
}

void AudioClass::Record(std::vector<std::string>& inRecord, const std::string& inSoundName)
{
    lib::utils::AppendBounded(inRecord, inSoundName, REQUEST_RECORD_LIMIT);
}

void AudioClass::Play(const std::string& inSoundName, int32_t inFromMilliseconds, int32_t inLoopTimes,
                      float inInitialVolume, bool inMusic)
{
    // Recorded before the switches are checked, so a muted request still shows up in Played().
    Record(_played, inSoundName);
    if (!_soundOn)
        return;
    if (!PoolAlive())
        MakeSoundChannelsPool();
    SoundClass* sound = GetSound(inSoundName);
    if (inMusic && !_musicOn)
        return;
    // START_OR_CONTINUE keeps a sound going instead of stacking a second copy: with a channel
    // already playing, at most the volume changes. Otherwise the -1 must become 0 before it
    // reaches SoundClass::Play as a start position.
    if (inFromMilliseconds == START_OR_CONTINUE)
    {
        if (sound->HasChannels())
        {
            // A negative volume leaves the playing channels' volume alone.
            if (inInitialVolume >= 0.0f && sound->Volume() != inInitialVolume)
                sound->Volume(inInitialVolume);
            return;
        }
        inFromMilliseconds = 0;
    }
    sound->Play(inFromMilliseconds, inLoopTimes, inInitialVolume, inMusic);
}

void AudioClass::PlayAudioGroup(const std::string& inAudioGroupName)
{
    const auto group = _audioGroups.find(inAudioGroupName);
    if (group == _audioGroups.end() || group->second.empty())
        return;
    if (!_soundOn)
        return;
    const int index = engine::Random::Range(0, static_cast<int>(group->second.size()));
    Play(group->second[static_cast<std::size_t>(index)], 0, 0, 1.0f, false);
}

void AudioClass::StopSound(const std::string& inSoundName)
{
    GetSound(inSoundName)->DeleteChannels();
}

void AudioClass::Stop(const std::string& inSoundName)
{
    Record(_stopped, inSoundName);
    StopSound(inSoundName);
}

// Creates the sound on first request and returns the same object from then on. The map holds
// unique_ptrs, so the raw pointers kept by tracks stay valid as more sounds are added. A sound
// without a clip is cached too, and its Play does nothing.
SoundClass* AudioClass::GetSound(const std::string& inSoundName)
{
    auto found = _snd.find(inSoundName);
    if (found == _snd.end())
        found =
            _snd.emplace(inSoundName, std::make_unique<SoundClass>(GetSoundClip(inSoundName), IsMusicName(inSoundName)))
                .first;
    return found->second.get();
}

std::shared_ptr<engine::AudioClip> AudioClass::GetSoundClip(const std::string& inSoundName)
{
    const auto found = _audioClips.find(inSoundName);
    if (found != _audioClips.end())
        return found->second;
    if (HandleErrorFunction)
        HandleErrorFunction("'" + inSoundName + "' sound is not found.", true);
    return nullptr;
}

bool AudioClass::PoolAlive()
{
    return static_cast<bool>(_audioObj);
}

void AudioClass::MakeSoundChannelsPool()
{
    if (PoolAlive())
        return;
    // The old pool died with its scene: its channels are gone, and so are the sounds' hold on them.
    _soundChannels.clear();
    engine::SceneObject* pool = engine::SceneObject::Create(POOL_OBJECT_NAME);
    _audioObj = pool;
    for (int i = 0; i < MAX_SOUND_CHANNELS; ++i)
        _soundChannels.emplace_back(SoundChannel::MakeSoundChannel(pool));
}

// Searches from the back of the pool and returns null when all 20 channels are taken. A channel
// that was just stopped still counts as active until its next Update, so it cannot be handed out
// again at once.
SoundChannel* AudioClass::GetSoundChannel()
{
    if (!PoolAlive())
        MakeSoundChannelsPool();
    for (auto it = _soundChannels.rbegin(); it != _soundChannels.rend(); ++it)
        if (*it && !(*it)->IsActive())
            return it->get();
    return nullptr;
}

std::vector<SoundChannel*> AudioClass::SoundChannels()
{
    std::vector<SoundChannel*> out;
    for (const auto& channel : _soundChannels)
        if (channel)
            out.push_back(channel.get());
    return out;
}

void AudioClass::DebugLog(const std::string& inText)
{
    engine::Log::Info(inText);
}

// ---------------------------------------------------------------- music

void AudioClass::MusicOn(bool inOn)
{
    if (inOn == _musicOn)
        return;
    _musicOn = inOn;
    // GAME_RESUME restores the last remembered state and makes the frame step start its track
    // afresh; triggers received while music was off have still updated that state.
    if (inOn)
        MusicPlay(GAME_RESUME);
    else
        MusicStop();
}

// Three variables give two levels of return: GAME_RESUME goes back to _lastMusicState and
// POND_RESUME to _lastPondMusicState. For example, WOOING_START sets all three to MUSIC_WOO_;
// POND_PAUSE then sets the first two to MUSIC_MENU; GAME_PAUSE silences only the current one;
// GAME_RESUME brings back MUSIC_MENU and POND_RESUME brings back MUSIC_WOO_.
void AudioClass::UpdateMusicState(int inTrigger)
{
    auto all = [](int inState)
    {
        _musicState = inState;
        _lastMusicState = inState;
        _lastPondMusicState = inState;
    };
    switch (inTrigger)
    {
    case GAME_START:
    case MATING_END:
    case WOOING_END:
    case HATCH_END:
        all(MUSIC_POND);
        break;
    case GAME_PAUSE:
        _musicState = MUSIC_NONE;
        break;
    case GAME_RESUME:
        _musicState = _lastMusicState;
        break;
    case POND_PAUSE:
        _musicState = MUSIC_MENU;
        _lastMusicState = MUSIC_MENU;
        break;
    case POND_RESUME:
        _musicState = _lastPondMusicState;
        _lastMusicState = _lastPondMusicState;
        break;
    case FIRST_GAME_START:
    case MATING_START:
    case HATCH_START:
    case ASCEND_START:
        all(MUSIC_NONE);
        break;
    case WOOING_START:
        all(MUSIC_WOO_);
        break;
    case ASCEND_END:
        all(MUSIC_MENU);
        break;
    default:
        break;
    }
    _targetTrackIndex = TrackOfState(_musicState);
}

void AudioClass::MusicPlay(int inTrigger)
{
    // Trigger and state values index the name arrays in the log line below, so an unknown trigger
    // must stop here.
    if (inTrigger < GAME_START || inTrigger > ASCEND_END)
    {
        if (HandleErrorFunction)
            HandleErrorFunction("AudioClass.MusicPlay: unknown trigger " + std::to_string(inTrigger), true);
        return;
    }
    if (!PoolAlive())
        MakeSoundChannelsPool();
    const int oldState = _musicState;
    UpdateMusicState(inTrigger);
    // The clock starts once, with the first state that has music, and is set 990 ms ahead.
    // LoopTime is then -990 + 1000 = 10 at that moment, so the first segment begins near its
    // opening rather than a second in.
    if (_masterStartTime == CLOCK_NOT_STARTED && _musicState != MUSIC_NONE)
        _masterStartTime = GetTimeInMilliseconds() + 990;
    // Forgetting the current track makes the next Step treat the target as new: it is synchronized
    // to the clock and faded in from silence.
    if (inTrigger == GAME_RESUME)
    {
        for (int track = 0; track < NUM_TRACKS; ++track)
            GetTrack(track)->Stop();
        _trackIndex = TRACK_NONE;
    }
    Common::OutputAppendText(std::to_string(GetTimeInMilliseconds()) +
                                 " Music State from: " + MusicStateNames[static_cast<std::size_t>(oldState)] + " to " +
                                 MusicStateNames[static_cast<std::size_t>(_musicState)] + " based on trigger " +
                                 TriggerNames[static_cast<std::size_t>(inTrigger)],
                             Common::LOG_AUDIO);
}

void AudioClass::MusicStop()
{
    for (int track = 0; track < NUM_TRACKS; ++track)
        GetTrack(track)->Stop();
    Common::OutputAppendText(std::to_string(GetTimeInMilliseconds()) + " Music stopped", Common::LOG_AUDIO);
}

// Returns null for an index outside 0 to 2, which is how TRACK_NONE reaches Step as a missing
// target.
TrackClass* AudioClass::GetTrack(int inTrackIndex)
{
    if (inTrackIndex < 0 || inTrackIndex >= NUM_TRACKS)
        return nullptr;
    auto found = _tracks.find(inTrackIndex);
    if (found == _tracks.end())
    {
        std::vector<SoundClass*> sounds;
        for (const std::string& name : TrackSegmentNames(inTrackIndex))
            sounds.push_back(GetSound(name));
        found = _tracks.emplace(inTrackIndex, std::make_unique<TrackClass>(inTrackIndex, std::move(sounds))).first;
    }
    return found->second.get();
}

int32_t AudioClass::GetTimeInMilliseconds()
{
    return static_cast<int32_t>(engine::Time::timeMicros() / 1000);
}

// Once the start time is reached the remainder runs from 0 to 23999: 24500 ms in, the result is
// 500 + 1000 = 1500. The added second lets values above 24000 occur, and TrackClass uses those as
// its window for overlapping the next segment.
int32_t AudioClass::LoopTime()
{
    return ((GetTimeInMilliseconds() - _masterStartTime) % 24000) + 1000;
}

void AudioClass::AdvanceTime(float inTime)
{
    const bool release = DeviceDetailsClass::Obj && DeviceDetailsClass::Obj->InReleaseMode();
    if (!release)
    {
        Step(inTime);
        return;
    }
    try
    {
        Step(inTime);
    }
    catch (const std::exception& e)
    {
        if (HandleErrorFunction)
            HandleErrorFunction(std::string(typeid(e).name()) + ", " + e.what() + ", AudioClass.AdvanceTime", false);
    }
}

void AudioClass::Step(float inTime)
{
    if (!_musicOn || _masterStartTime == CLOCK_NOT_STARTED)
        return;
    const int32_t loopTime = LoopTime();
    if (_trackIndex != _targetTrackIndex)
    {
        TrackClass* target = GetTrack(_targetTrackIndex);
        // v is how far the fade has come. From a playing track it is read off the outgoing volume:
        // at 0.75 with a 0.25 s frame, v is 0.25, the target goes to 0.5 and the outgoing track
        // drops to 0.5. From silence, the target's own volume is the measure.
        float v = 0.0f;
        if (_trackIndex == TRACK_NONE)
            v = target ? target->Volume() : 0.0f;
        else
            v = 1.0f - GetTrack(_trackIndex)->Volume();
        // Synchronize starts the segment at volume 0; the Volume calls below raise it within the
        // same step.
        if (target && !target->IsPlaying())
            target->Synchronize(loopTime);
        // With TRACK_NONE as the target no track matches, so the fade ends with every track
        // stopped.
        if (v + inTime >= 1.0f)
        {
            for (int track = 0; track < NUM_TRACKS; ++track)
                if (track == _targetTrackIndex)
                    GetTrack(track)->Volume(1.0f);
                else
                    GetTrack(track)->Stop();
            _trackIndex = _targetTrackIndex;
        }
        else
        {
            for (int track = 0; track < NUM_TRACKS; ++track)
            {
                TrackClass* t = GetTrack(track);
                if (track == _targetTrackIndex)
                    t->Volume(v + inTime);
                else
                    t->Volume(std::max(0.0f, t->Volume() - inTime));
            }
        }
    }
    for (int track = 0; track < NUM_TRACKS; ++track)
        GetTrack(track)->FrameUpdate(loopTime);
}

void AudioClass::ResetForTests()
{
    // Tracks hold raw pointers to the sounds, and destroying a sound unsubscribes it from its
    // channels, so the order is tracks, sounds, then channels and pool.
    _tracks.clear();
    _snd.clear();
    _soundChannels.clear();
    _audioObj.reset();
    _audioClips.clear();
    _audioGroups.clear();
    _soundOn = false;
    _musicOn = false;
    _musicState = MUSIC_NONE;
    _lastMusicState = MUSIC_NONE;
    _lastPondMusicState = MUSIC_NONE;
    _trackIndex = TRACK_NONE;
    _targetTrackIndex = TRACK_NONE;
    _masterStartTime = CLOCK_NOT_STARTED;
    HandleErrorFunction = nullptr;
    ClearPlayed();
}
