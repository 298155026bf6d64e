#pragma once
// The game without its shell: until the loading scene and the main scene exist, this component
// drives what the game state and the server client can do, once a frame, in the order the start-up
// has them: the probe of the content server's version table, the data files through the content
// cache, the game start data through the delivery queue, the player's state, then a few recorded
// actions and communications ticks. What happens is written to the game's log channels.

#include "engine/SceneObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameClass;
class PondClass;
class TreasureManagerClass;
class ServerInterfaceClass;
class URLLoader;
class URLVariables;

class HeadlessGame : public engine::Behaviour
{
public:
    enum class Phase
    {
        Idle,
        Probing,
        LoadingData,
        AwaitingStartData,
        Playing,
        Done,
        Failed
    };

    struct Config
    {
        // Communications ticks to run once the player's state is loaded; the run is done after them.
        int ticks = 2;
        // Record a few actions before each tick.
        bool recordActions = true;
        // A loud error resets the game; the refresh that the error alert's button would start is run
        // this many times at most before the run fails.
        int maxRefreshes = 3;
    };

    // The four data files, in the order they are requested.
    static const std::vector<std::string>& DataFileNames();
    // The server asset archives (base names; the device's variant is added).
    static const std::vector<std::string>& ServerArchiveNames();
    // The archive variant of a headless run.
    static constexpr const char* VARIANT = "1x";

    HeadlessGame();
    ~HeadlessGame() override;

    // Makes the game root (when there is none) and starts the probe.
    void Begin(Config inConfig);
    void Update() override;

    Phase CurrentPhase() const { return _phase; }
    static const char* PhaseName(Phase inPhase);
    bool Finished() const { return _phase == Phase::Done || _phase == Phase::Failed; }
    const std::string& FailureMessage() const { return _failure; }
    // Why the content server could not be reached, from its last failed attempt: the transport's
    // error (nothing listening, a TLS error, a refused redirect) or the HTTP status, with the address.
    const std::string& LastProbeCause() const { return _lastProbeCause; }

    GameClass* Game() const;
    ServerInterfaceClass* Server() const;

    // Progress, for the log and for tests.
    int ProbesStarted() const { return _probes; }
    int DataFilesLoaded() const { return static_cast<int>(_dataFilesLoaded.size()); }
    int ServerArchivesLoaded() const { return _archivesLoaded; }
    int StartDataRequests() const { return _startDataRequests; }
    int PlayerLoads() const { return _playerLoads; }
    int TicksSent() const { return _ticksSent; }
    int TicksAcknowledged() const { return _ticksAcknowledged; }
    int Refreshes() const { return _refreshes; }
    int LoudErrors() const { return _loudErrors; }
    int SilentErrors() const { return _silentErrors; }
    std::optional<int> CacheExpiryInDays() const { return _cacheExpiryInDays; }

    // Stops ticking after the ticks already sent have been acknowledged (the run is done then).
    void StopAfterCurrentTick() { _config.ticks = _ticksSent; }
    // Asks for more ticks than configured.
    void AddTicks(int inCount) { _config.ticks += inCount; }

private:
    void StartProbe();
    void OnServerConnectResponse(URLLoader* inLoader);
    void ProbeFailed(const std::string& inWhy);
    void WatchProbe();
    void LoadDataFiles();
    void LoadServerArchives();
    void OnDataFile(const std::string& inFilename, bool inUsable, const std::vector<uint8_t>* inBytes,
                    const std::string& inMessage, bool inWarning);
    void RequestStartData();
    void OnStartData(const URLVariables& inData);
    void LoadPlayer();
    void PlayFrame();
    void SendTick();
    void StartGame();
    void WatchAlertsAndResets();
    void Fail(const std::string& inMessage);
    void Log(const std::string& inText) const;

    Config _config;
    Phase _phase = Phase::Idle;
    std::string _failure;
    std::unique_ptr<GameClass> _ownedGame;
    // Until the pond exists, a bare pond holds the current koi as the player koi, so that the game
    // counts as started and the tick's reply finds a koi to apply partners and treasure to.
    std::unique_ptr<PondClass> _pond;
    std::unique_ptr<TreasureManagerClass> _treasure;
    // Game time at which the next probe or refresh starts; negative: none pending.
    float _probeAt = -1;
    std::string _lastProbeCause;
    int32_t _probeFailuresSeen = 0;
    // A reset was seen: the start data is fetched again in this frame.
    bool _refreshPending = false;
    bool _startDataPending = false;
    bool _listening = false;
    std::vector<std::string> _dataFilesLoaded;
    int _archivesPending = 0;
    int _archivesLoaded = 0;
    bool _registryStarted = false;
    std::optional<int> _cacheExpiryInDays;
    std::vector<std::string> _awaitedSessions;
    size_t _errorsSeen = 0;
    bool _loaded = false;
    bool _loadFailed = false;
    bool _inLoadCall = false;
    // Callbacks of loads and events that may come after this component has gone check it first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    int _probes = 0;
    int _startDataRequests = 0;
    int _playerLoads = 0;
    int _ticksSent = 0;
    int _ticksAcknowledged = 0;
    int _refreshes = 0;
    int _loudErrors = 0;
    int _silentErrors = 0;
};
