#pragma once
// The game's root object: one instance for the whole run, reached as GameClass::Obj. It owns the
// player's state, holds the four data files as JSON trees and the server time of the last game
// start data, and is the one error handler of every subsystem.

#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/Delegates.h"
#include "foundation/Event.h"
#include "shell/LoadingPhase.h"
#include "shell/ui/AlertManager.h"
#include "state/RecordText.h"
#include "state/content/WWWCacheLoader.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameDataClass;
class INotificationProvider;
class GeneticsClass;
class PondClass;
class AlertClass;
class ServerInterfaceClass;
class URLLoader;
class URLVariables;
namespace engine
{
class AsyncOperation;
}
struct ServerResponseEventArgs;

class GameClass
{
public:
    struct ReportedError
    {
        std::string message;
        bool silent;
    };

    static inline GameClass* Obj = nullptr;
    // The button sound group's members.
    static inline const std::vector<std::string> ButtonSounds = {"Ondu_UI_Button_1", "Ondu_UI_Button_2",
                                                                 "Ondu_UI_Button_3", "Ondu_UI_Button_4",
                                                                 "Ondu_UI_Button_5", "Ondu_UI_Button_6"};

    static const std::array<std::string, 5> BoundarySounds;
    static const std::array<std::string, 6> CraftingSounds;

    // Server deployments.
    static constexpr int32_t eVersionLive = 1;
    static constexpr int32_t eVersionTest = 2;
    static constexpr int32_t eVersionCode = 3;
    static constexpr int32_t eVersionDev = 4;
    static constexpr float DATA_LOAD_TIMEOUT_SECONDS = 10.0f;
    static constexpr int32_t LIVE_MAX_ERROR_COUNT = 10;
    // Data files: attempts and seconds per attempt.
    static constexpr int32_t DATA_FILE_ATTEMPTS = 3;
    static constexpr float DATA_FILE_SECONDS = 10.0f;
    static constexpr const char* POND_DATA_FILE = "PondData.json";
    static constexpr const char* GEMS_DATA_FILE = "GemsData.json";
    static constexpr const char* ITEM_DATA_FILE = "ItemData.json";
    static constexpr const char* GAME_SERVICES_DATA_FILE = "GameServicesData.json";

    // Progress of the phases raised here; cleared when the loading scene is retired.
    static inline LoadingScreenEventHandler LoadingScreenEvent;
    // The first connection to the content server failed.
    static inline lib::utils::Event<GameClass> ServerInitialiseFailedEvent;
    // Raised once per start and per refresh.
    lib::utils::Event<GameClass> StartGameEvent;

    GameClass();
    ~GameClass();
    // The game root of a start-up: made by the sequencer, kept to the end of the run, connecting to the
    // content server at once.
    static GameClass* MakeForStartUp();
    // Ends the run's game root and the start-up's static state (the next run in this process, or a test).
    static void DisposeStartUp();
    GameClass(const GameClass&) = delete;
    GameClass& operator=(const GameClass&) = delete;

    // Logs the message on the game-error channel and keeps it; a loud error asks for the reset of the
    // game behind an error alert. Nothing happens while there is no game root. Callers go on after
    // the call: the reset never runs inside it.
    static void HandleError(const std::string& inMessage, bool inSilent);
    // The level form (the server's trace levels): Error is loud, every other level silent.
    static void HandleErrorAtLevel(const std::string& inMessage, int32_t inTraceLevel);

    // The reset that a loud error or the server asked for runs at a safe point: when the frame step or
    // the reply handler that asked for it has returned, so that no caller walks a cleared state.
    bool ResetRequested() const { return _pendingReset != PendingReset::None; }
    // Runs a requested reset now, unless a frame step or a handler is still running.
    void ResetIfRequested();
    // Marks a frame step or a handler; the outermost one runs a requested reset when it ends.
    class SafePointScope
    {
    public:
        explicit SafePointScope(GameClass* inGame);
        ~SafePointScope();
        SafePointScope(const SafePointScope&) = delete;
        SafePointScope& operator=(const SafePointScope&) = delete;

    private:
        GameClass* _game;
    };
    // The reports since the root was made, oldest first; only the latest REPORTED_ERRORS_LIMIT are
    // kept, so that a long session does not grow them without end.
    static constexpr size_t REPORTED_ERRORS_LIMIT = 256;
    const std::vector<ReportedError>& ReportedErrors() const { return _reportedErrors; }

    // Pond paused, ticking paused, the player's state cleared (profile and friends kept).
    static void PrepareForGameReset();

    GameDataClass* GameData() const { return _gameData.get(); }

    // The parsed data files; none until start-up has stored them.
    const JSONNode* PondData() const { return _pondData ? &*_pondData : nullptr; }
    const JSONNode* GemsData() const { return _gemsData.get(); }
    // Shared with the koi, whose gem progress refers to its level's recipe inside it.
    const std::shared_ptr<const JSONNode>& SharedGemsData() const { return _gemsData; }
    const JSONNode* ItemData() const { return _itemData ? &*_itemData : nullptr; }
    const JSONNode* GameServicesData() const { return _gameServicesData ? &*_gameServicesData : nullptr; }
    // Where start-up puts each data file once it has been downloaded and parsed.
    void SetPondData(JSONNode inData);
    void SetGemsData(JSONNode inData) { _gemsData = std::make_shared<const JSONNode>(std::move(inData)); }
    void SetItemData(JSONNode inData);
    void SetGameServicesData(JSONNode inData) { _gameServicesData = std::move(inData); }
    // The "price" of the last "SLT" row of the item data, split at ","; none before the item data.
    const std::vector<std::string>* SlotPriceList() const { return _slotPriceList ? &*_slotPriceList : nullptr; }
    // ItemData "pearls_18_27": rows of alternative pearl-shop products.
    const JSONNode* GetItemDataPearls() const;

    // The game start data reply: its time origin and server time "t"; the reply waits in the
    // player's state as pending data until the start gate loads it.
    void ProcessGameStartData(const URLVariables& inData);
    float ElapsedTimeInSecondsSinceGameStart() const;
    int32_t ServerTimeAtGameStart() const { return _serverTimeAtGameStart; }
    int32_t ServerTimeNow() const;
    int32_t GetGameStartTime() const { return _gameStartTime; }
    // The start, in milliseconds, of a session record made at inNow: later than the start of the
    // run's newest record of the same clientStart, as the server applies each session id once.
    int32_t NewSessionStart(int32_t inClientStart, int32_t inNow);

    void AnalyticsTrackFTUE(const std::string& inAction, float inValue);
    // Egg-ready notifications: the permission asked, then the schedule rebuilt whatever the answer.
    void UpdateLocalNotifications();
    int32_t LocalNotificationUpdates() const { return _localNotificationUpdates; }
    // Cancels every notification and schedules at most two for the eggs.
    void UpdateEggReadyNotifications();
    void AddLocalEggReadyNotification(int inTime, bool isAllEggsReady, bool inSound, bool inVibrate);
    static constexpr const char* NOTIFICATION_ICON_NAME = "notification_icon_small";
    // The seconds until an all-eggs-ready reminder when every egg is ready already.
    static constexpr int ALL_EGGS_READY_REMINDER_SECONDS = 85800;
    INotificationProvider* NotificationProvider() const { return _notificationProvider.get(); }
    // A test's or a build's own provider in place of the device's.
    void NotificationProvider(std::unique_ptr<INotificationProvider> inProvider);

    // ---- communications tick (sessions to the server) and its reply
    // Once a frame: the timed tick, the last start-up step when due, the server client's queue,
    // the pond and the reachability probe.
    void FrameUpdate();
    // Closes the running session, sends the queued sessions and starts a new session.
    void CommunicationsTickHandler();
    int32_t CommunicationsTicksRequested() const { return _communicationsTicksRequested; }
    void CommunicationsPauseTicking();
    void CommunicationsResumeTicking();
    void CommunicationsStartTicking(int32_t millisecondsBetweenTicks);
    // The interval of the pond data for this player (paying or not); ticking enabled.
    void SetCommunicationsTickIntervalFromPondData();
    // The flush on pause and quit, at most once per 10 seconds.
    void CommunicationsTickCheck();
    bool CommunicationsTickEnabled() const { return _communicationsTickEnabled; }
    float CommunicationsTickInterval() const { return _communicationsTickInterval; }
    float CommunicationsTickLast() const { return _communicationsTickLast; }
    void SetupServerEventListeners();
    void CommunicationsTick_CompleteHandler(ServerInterfaceClass* sender, const ServerResponseEventArgs& e);
    void UpdateServerFriendsData_CompleteHandler(ServerInterfaceClass* sender, const ServerResponseEventArgs& e);
    void ProcessInboxData(const std::string& inInboxData);
    void SpurnPartnerFor(int32_t inTriggerFid);
    void ProcessMateAction(const std::string& mateAction, PondClass* PondScreen);
    void ProcessEggHatchAction(const std::string& eggHatchAction, PondClass* PondScreen);
    int32_t AddNewFishToSlots(const std::shared_ptr<GeneticsClass>& inGenetics);
    void DisplayFishCollectionEvent(int32_t inCollectionEventType, int32_t inPatternIndex, int32_t inColourSpot,
                                    int32_t inColourBase);
    void ProcessNewlyUnlockedAchievements(int32_t inNewlyUnlockedAchievements);
    // The server games that match the player's social ids, handed to the restore popup: shown at once
    // when the player asked, else offered by the "Game Found" alert.
    void SetGameListAndShowRestoreGamePopup(const std::string& inGameList);
    const std::string& RestorableGameList() const { return _restorableGameList; }

    // ---- social accounts and friends
    static constexpr int32_t MINIMUM_GET_SERVER_FRIENDS_DATA_SECONDS = 3;
    static constexpr float GAMES_LOOKUP_TIMEOUT_SECONDS = 8.0f;
    static constexpr float RESTORE_POPUP_FADE_SECONDS = 0.401f;
    void InitialiseSocialPlatform();
    void FacebookConnectedHandler();
    void FacebookConnectionFailedGeneric();
    void FacebookGetFriendProfilesHandler();
    static void GameServicesConnectedHandler();
    void AddGameServicesIdToCurrentSessionAction();
    static void SyncAchievementsAndLeaderboards();
    // The friends ranking's data: at once when fresh (within 2 whole seconds), else asked of the server.
    void GetServerFriendsData(float inSecondsTimeout);
    const std::vector<JSONNode>& ServerFriendsData() const { return _serverFriendsData; }
    lib::utils::Event<void, lib::utils::EmptyEventArgs> ServerFriendsDataReadyEvent;
    void GetGamesFromLoggedInSocialIDs();
    void ShowRestoreGamePopup();
    void TryShowRestoreAlert();
    void UnPausePondIfActive();
    void FlagNewSupportMessages(bool inValue);

    // ---- start-up steps
    // The step counter runs 1 to 9 and accepts only the next step (a silent error otherwise).
    static int32_t CurrentCStep() { return _currentCStep; }
    static void CurrentCStep(int32_t inStep);
    // Step 8 and a refresh's step 5 are written directly.
    static void SetCStepDirectly(int32_t inStep) { _currentCStep = inStep; }

    // The version table's answer (none when there is no server root).
    void ServerConnectResponseHandler(URLLoader* inResult);
    void RetryInitialServerConnect();
    // The connection alert with its Retry button, which runs inRetry.
    void ShowServerConnectRetryAlert(lib::utils::BasicCallback inRetry);
    static bool CheckMinimumClientVersion(const std::string& inMinVersion);
    void ShowAppUpdatePageForGame();
    void UpdatePlayerUid();
    void SetPlayerInfo(const std::string& inPlayerUid, const std::string& inPlatformUid, const std::string& inPlatform);
    void LoadLoc();
    void LocLoadSuccessHandler();
    void LocLoadFailureHandler();
    // WARNING is a silent error and accepted; ERROR is refused.
    static bool ProcessServerFileLoadResult(WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inMsg);
    void TryGetAllGameData();
    void CheckForRetryDownloadData();
    void AskForRetry(lib::utils::BasicCallback inRetryFunction);
    void GetGameStartData();
    void GetGameStartData_CompleteHandler(ServerInterfaceClass* sender, const ServerResponseEventArgs& e);
    void DataFileLoadCompleteHandler(const std::string& inFilename, const std::optional<WWWCacheLoader::Bytes>& inBytes,
                                     WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inMsg);
    void CheckForDataAndAssetsLoadComplete();
    void OnMainSceneLoadedWithClientAndServerABsHandler();
    void OnGameControllerAwakeCoroutineCompletedHandler();
    void PrepareToStartGame1();
    void PrepareToStartGame2();
    void StartGame();
    // Starts unloading the loading scene; none when there is none.
    std::shared_ptr<engine::AsyncOperation> ClearLoadingScreen();
    bool IsNewUser() const { return _isNewUser; }
    int32_t CacheExpiryInDays() const { return _cacheExpiryInDays; }
    bool CompletedLoadGameStartData() const { return _completedLoadGameStartData; }
    bool AllDataFilesComplete() const;
    // The data-load alert on screen, if any.
    AlertClass* LoadingScreenDataLoadAlert() const { return _loadingScreenDataLoadAlert.get(); }
    int32_t LoadingScreenDataLoadAlertCount() const { return _loadingScreenDataLoadAlertCount; }

    // ---- background and return
    bool Deactivated() const { return _deactivated; }
    void Deactivated(bool inValue);
    void OnStageActivated();
    void OnStageDeactivated();

    // ---- refresh and restore
    void RequestGameRefresh();
    void RestoreAccount(const std::string& inUid);
    void ResetOrRestoreAccountHandler();
    static std::string BuildInfo();

    // ---- user flags
    bool FlagSound() const;
    void FlagSound(bool inValue);
    bool FlagMusic() const;
    void FlagMusic(bool inValue);
    bool FlagPayingPlayer() const;
    bool FlagNewSupportMessages() const;
    bool FlagAppRated() const;
    void FlagAppRated(bool inValue);

    // ---- feedback, rating and support
    static constexpr int32_t SECONDS_BETWEEN_FEEDBACK_ASKS = 86400;
    static constexpr float FEEDBACK_PANEL_DELAY_SECONDS = 15.0f;
    void CheckCanAskForPlayerFeedback();
    void InfoPanelToAskForPlayerFeedback();
    void AskForPlayerFeedback();
    void OnSupportButtonTriggered();
    void RateGameHandler();
    // The settings screen's build info: copied to the clipboard.
    static void OnBuildInfoLabelTriggered();
    // Nothing: the account reset is not offered.
    void ResetAccount() {}

    // Ads: the start-up step that waits for the ads network, the child-safe setting and the
    // interstitial schedule.
    static constexpr const char* CHILD_SAFE_ADS_KEY = "ChildSafeAds";
    static constexpr float ADS_WAIT_SECONDS = 15.0f;
    static constexpr float BANNER_AND_INTERSTITIAL_WAIT_SECONDS = 30.0f;
    engine::Routine InitAdsManager();
    // Forgets the run's ads facade (with the run).
    static void DisposeAds();
    bool ChildSafeAds() const;
    void ChildSafeAds(bool inValue);
    bool TimeToShowInterstitial();
    void TryIncrementInterstitialIntervalIndex();
    // Set when this run's ads start-up made the facade; the game start hooks the reward popup once.
    bool JustInitAdsManager() const { return _justInitAdsManager; }
    void ClearJustInitAdsManager() { _justInitAdsManager = false; }
    // Right after this run's ads start-up: the facade's video reward goes to the reward popup, once.
    void HookRewardVideoPopup();

    // ---- Game-server client ----
    // The one server client, made with the root; it reports through HandleError.
    ServerInterfaceClass* ServerPhp() const { return _serverPhp.get(); }
    // The network reachability of the last once-a-second check, which the connection state reads.
    bool InternetReachable() const { return _internetReachable; }
    void InternetReachable(bool inValue) { _internetReachable = inValue; }
    // The pond the root took over at the game start; until then only the start data leaves the queue.
    bool IsPondCreated() const { return _screenPond != nullptr; }
    void ScreenPond(PondClass* inPond) { _screenPond = inPond; }
    // Error reports sent since the last start or refresh (at most 10 go out).
    int32_t LiveReportErrorCount() const { return _liveReportErrorCount; }
    void ResetLiveReportErrorCount() { _liveReportErrorCount = 0; }
    // The server ordered a reset: the game is reset behind an information alert.
    static void ServerResettingClient();
    // The server refuses this client's version: a stop alert that cannot be left, and the pond paused.
    void ShowClientNeedsToBeUpdated();

private:
    enum class PendingReset
    {
        None,
        Error,
        ServerOrder
    };
    void RequestReset(PendingReset inKind);
    // The Ok of the error and server-reset alerts.
    lib::utils::BasicCallback RefreshHandler();
    static constexpr float RESTORE_TIMEOUT_SECONDS = 10.0f;
    PendingReset _pendingReset = PendingReset::None;
    int _safePointDepth = 0;

    std::unique_ptr<ServerInterfaceClass> _serverPhp;
    bool _internetReachable = false;
    // Whether the server root is on this machine, found at the first reachability check after connecting
    // (worked out once, so the check allocates nothing in steady frames).
    std::optional<bool> _serverOnLoopback;
    PondClass* _screenPond = nullptr;
    int32_t _liveReportErrorCount = 0;

    std::vector<ReportedError> _reportedErrors;
    std::unique_ptr<GameDataClass> _gameData;
    std::optional<JSONNode> _pondData;
    std::shared_ptr<const JSONNode> _gemsData;
    std::optional<JSONNode> _itemData;
    std::optional<JSONNode> _gameServicesData;
    std::optional<std::vector<std::string>> _slotPriceList;
    int32_t _serverTimeAtGameStart = 0;
    double _realTimeAtStartup = 0.0;
    int32_t _gameStartTime = -1;
    bool _isNewUser = false;
    bool _communicationsTickEnabled = false;
    // No timed tick before the player's state sets the interval.
    float _communicationsTickInterval = 90000.0f;
    float _communicationsTickLast = 0.0f;
    // The first pause or quit of a run always flushes.
    float _lastExitOrPauseTriggered = -std::numeric_limits<float>::infinity();
    // The last session that passed the tick's time check.
    int32_t _lastClientStart = 0;
    int32_t _lastSessionEnd = 0;
    // The run's newest session record; kept through resets, since the server remembers the ids.
    bool _anySessionMade = false;
    int32_t _newestSessionClientStart = 0;
    int32_t _newestSessionStart = 0;
    float _lastInternetReachabilityCheck = 0.0f;
    static constexpr float REACHABILITY_CHECK_INTERVAL = 1.0f;
    static inline int32_t _currentCStep = 0;
    static inline std::unique_ptr<GameClass> _startUpRoot;
    void BeginStartUp();
    void EndStartUpSubscriptions();
    // The pond's share of the start: the stack MainMenu under Pond and the current koi in the pond.
    void StartPond(PondClass& inPond);
    // Asks the server for its version table; the answer goes to ServerConnectResponseHandler.
    void ConnectToServer();
    void LoadDataFile(const std::string& inName);
    void ClearDataFile(const std::string& inName);
    // One of the start-up's four data files: its name, its step in the log, its loading phase, its
    // completion flag, and how it is set and cleared.
    struct DataFileSlot
    {
        const char* name;
        const char* step;
        LoadingPhase phase;
        bool GameClass::*complete;
        void (GameClass::*set)(JSONNode);
        void (*clear)(GameClass&);
    };
    static const std::array<DataFileSlot, 4>& DataFileSlots();
    // The slot of that name; any other name is the last one's, the games-service data.
    static const DataFileSlot& DataFileSlotOf(const std::string& inName);
    void ShowDataLoadAlert(lib::utils::BasicCallback inRetryFunction);
    bool _completedPondData = false;
    bool _completedGemsData = false;
    bool _completedItemData = false;
    bool _completedGameServicesData = false;
    bool _completedLoadGameStartData = false;
    bool _gameControllerAwakeCoroutineCompleted = false;
    bool _mainSceneLoadedWithClientAndServerABs = false;
    float _lastDataDownloadRequestTime = -1.0f;
    engine::Ref<AlertClass> _loadingScreenDataLoadAlert;
    int32_t _loadingScreenDataLoadAlertCount = 0;
    int32_t _cacheExpiryInDays = -1;
    bool _deactivated = false;
    bool _startUpSubscribed = false;
    uint64_t _startDataToken = 0;
    bool _startDataSubscribed = false;
    uint64_t _locSuccessToken = 0;
    uint64_t _locFailureToken = 0;
    bool _locSubscribed = false;
    uint64_t _restoreToken = 0;
    bool _restoreSubscribed = false;
    uint64_t _mainSceneToken = 0;
    uint64_t _controllerAwakeToken = 0;
    // Callbacks of delayed calls and loads that may outlive this root check it first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::string _restorableGameList;
    std::vector<JSONNode> _serverFriendsData;
    int32_t _timeOfLastGetServerFriendsData = 0;
    std::optional<uint64_t> _serverFriendsDataToken;
    std::optional<uint64_t> _gamesLookupToken;
    std::vector<std::pair<lib::utils::Event<void>*, uint64_t>> _socialSubscriptions;
    void GetServerFriendsDataComplete(const ServerResponseEventArgs* inReply);
    void StopGamesLookup();
    void EndSocialSubscriptions();
    // The restore offer waiting for the account popup to fade out.
    std::optional<uint64_t> _accountPopupFadeToken;
    void StopWaitingForAccountPopup();
    const void* _socialOwner = nullptr;
    // A koi the server placed in the slots, with its collection event.
    void AddKoiFromServer(const std::shared_ptr<GeneticsClass>& inGenetics);
    int32_t _communicationsTicksRequested = 0;
    int32_t _localNotificationUpdates = 0;
    std::unique_ptr<INotificationProvider> _notificationProvider;
    bool _justInitAdsManager = false;
    std::optional<JSONNode> _interstitialTimeIntervals;
    int32_t _currentInterstitialIntervalIndex = 0;
    int32_t _timeInSecondsLastInterstitialShown = 0;
    int32_t SecondsSinceRootMade() const;
};
