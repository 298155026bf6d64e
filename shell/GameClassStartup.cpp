// The game root's start-up share: the connection to the content server and the judgement of its
// version table, the language, the four data files, the game start data, the start gate that waits
// for data, language and scenes, the two preparation steps, the start of the game and the clearing of
// the loading scene.

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "foundation/Common.h"
#include "foundation/CoroutineUtility.h"
#include "foundation/OpenURL.h"
#include "foundation/Settings.h"
#include "foundation/VersionClass.h"
#include "platform/Services.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/PondClass.h"
#include "pond/PreyManagerClass.h"
#include "pond/SnowParticleEmitter.h"
#include "screens/ScreenPondClass.h"
#include "services/AdsManager.h"
#include "services/FirebaseAnalyticsClass.h"
#include "services/GameServicesClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/QXGameInitialiser.h"
#include "shell/ScreenLoadingClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/device/PlatformInterfaceClass.h"
#include "shell/locale/Loc.h"
#include "shell/locale/OfflineLoc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/PopupManagerClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/content/BVGCache.h"
#include "state/server/ServerInterfaceClass.h"
#include "state/server/URLLoader.h"
#include "state/server/URLVariables.h"

#include <algorithm>
#include <exception>

using lib::locale::Loc;
using lib::utils::Common;

namespace
{
// Where the update alert sends the player; a setting.
constexpr const char* STORE_PAGE_SETTING = "StorePageURL";
constexpr const char* DEFAULT_STORE_PAGE = "https://play.google.com/store/apps/details?id=com.kelpo.game";
// Who grants access to a closed server; a setting.
constexpr const char* SERVER_ACCESS_CONTACT_SETTING = "ServerAccessContact";
constexpr const char* DEFAULT_SERVER_ACCESS_CONTACT = "the game's administrator";
// Used as the key under minClientVersion in the version table, and as the platform name when no
// device details exist.
constexpr const char* PLATFORM_NAME = "Android";

}  // namespace

// One row for each data file: its name, its log step, its loading phase, the flag that says it has
// arrived, its setter and a function that drops the held data. Loading, completion and retries all
// walk this table. The rows hold member pointers and not addresses, so the one static table serves
// whichever root is current.
const std::array<GameClass::DataFileSlot, 4>& GameClass::DataFileSlots()
{
    static const std::array<DataFileSlot, 4> slots = {{
        {POND_DATA_FILE, "cSTEP 5a", LoadingPhase::DOWNLOADING_PONDDATA_JSON, &GameClass::_completedPondData,
         &GameClass::SetPondData, [](GameClass& g) { g._pondData.reset(); }},
        {GEMS_DATA_FILE, "cSTEP 5b", LoadingPhase::DOWNLOADING_GEMSDATA_JSON, &GameClass::_completedGemsData,
         &GameClass::SetGemsData, [](GameClass& g) { g._gemsData.reset(); }},
        {ITEM_DATA_FILE, "cSTEP 5d", LoadingPhase::DOWNLOADING_ITEMDATA_JSON, &GameClass::_completedItemData,
         &GameClass::SetItemData, [](GameClass& g) { g._itemData.reset(); }},
        {GAME_SERVICES_DATA_FILE, "cSTEP 5e", LoadingPhase::DOWNLOADING_GAMESERVICESDATA_JSON,
         &GameClass::_completedGameServicesData, &GameClass::SetGameServicesData,
         [](GameClass& g) { g._gameServicesData.reset(); }},
    }};
    return slots;
}

// A name that is not in the table yields the last row, the game services data, so callers should
// pass names taken from the table.
const GameClass::DataFileSlot& GameClass::DataFileSlotOf(const std::string& inName)
{
    for (const DataFileSlot& slot : DataFileSlots())
        if (inName == slot.name)
            return slot;
    return DataFileSlots().back();
}

// A second call returns the root already made. Step 1 must have been reached before, because
// CurrentCStep refuses to jump and would reject step 2.
GameClass* GameClass::MakeForStartUp()
{
    if (_startUpRoot)
        return _startUpRoot.get();
    // Steps 2 and 3 come before the player's state and the server client are made.
    Common::OutputAppendText("cSTEP 2", Common::LOG_GAME_START);
    CurrentCStep(2);
    Common::OutputAppendText("cSTEP 3", Common::LOG_GAME_START);
    CurrentCStep(3);
    _startUpRoot = std::make_unique<GameClass>();
    // Runs after the root is stored, so a nested call to MakeForStartUp during the start finds
    // this root and does not make another.
    _startUpRoot->BeginStartUp();
    return _startUpRoot.get();
}

// The root goes before the ads facade and the shared events it uses. Putting the step back to 0
// lets the next run count up from 1 again.
void GameClass::DisposeStartUp()
{
    _startUpRoot.reset();
    DisposeAds();
    _currentCStep = 0;
    LoadingScreenEvent.Clear();
    ServerInitialiseFailedEvent.Clear();
    QXGameInitialiser::ResetForNewRun();
}

// Accepts only the next step: at 4 it takes 5, while 4 or 6 is reported and leaves the value
// unchanged. Code that may run again must therefore test the current step first.
void GameClass::CurrentCStep(int32_t inStep)
{
    if (inStep != _currentCStep + 1)
    {
        HandleError("Trying to assign value: " + std::to_string(inStep) +
                        " when _currentCStep is: " + std::to_string(_currentCStep),
                    true);
        return;
    }
    _currentCStep = inStep;
}

// Subscribes to the two scene events and then connects. The guard keeps a second call from adding
// the handlers twice.
void GameClass::BeginStartUp()
{
    if (_startUpSubscribed)
        return;
    _startUpSubscribed = true;
    if (engine::Engine::Current())
        engine::Input::multiTouchEnabled(false);
    _mainSceneToken = QXGameInitialiser::OnMainSceneLoadedWithClientAndServerABs.Add(
        [this](QXGameInitialiser*) { OnMainSceneLoadedWithClientAndServerABsHandler(); });
    _controllerAwakeToken = GameController::OnAwakeCoroutineCompleted.Add(
        [this](GameController*) { OnGameControllerAwakeCoroutineCompletedHandler(); });
    // Last, so both handlers are waiting before any loading that follows from the connection.
    ConnectToServer();
}

void GameClass::ConnectToServer()
{
    _serverOnLoopback.reset();
    // The reply may come after the root has been destroyed; the weak pointer is tested before the
    // captured root is used. The other delayed callbacks in the start-up follow the same pattern.
    _serverPhp->Initialise(
        [this, alive = std::weak_ptr<bool>(_alive)](URLLoader* inResult)
        {
            if (!alive.expired())
                ServerConnectResponseHandler(inResult);
        });
}

// ---- connection and version table

void GameClass::ServerConnectResponseHandler(URLLoader* inResult)
{
    platform::HttpRequest* www = inResult ? inResult->www() : nullptr;
    // A missing request, a failed one and a successful one with an empty body all count as
    // offline.
    bool offline = !www;
    std::string body;
    if (www)
    {
        if (!www->Succeeded())
        {
            engine::Log::Warning("version table: " +
                                 (www->Error().empty() ? std::string("request failed") : www->Error()));
            offline = true;
        }
        else
        {
            body = www->Text();
            offline = body.empty();
        }
    }
    // Written on success too, so a reconnect clears the offline state of an earlier attempt.
    _serverPhp->ServerIsOffline(offline);
    if (offline)
    {
        // The retry alert follows after a pause of 2 seconds.
        CoroutineUtility::DelayCall(2.0f,
                                    [this, alive = std::weak_ptr<bool>(_alive)]()
                                    {
                                        if (!alive.expired())
                                            RetryInitialServerConnect();
                                    });
        return;
    }
    // A reconnect may come here with step 4 already behind it, and CurrentCStep would report the
    // repeat as an error.
    if (_currentCStep < 4)
    {
        Common::OutputAppendText("cSTEP 4", Common::LOG_GAME_START);
        CurrentCStep(4);
    }

    WWWCacheLoader::JSONObject table;
    try
    {
        table = WWWCacheLoader::JSONObject::parse(body);
    }
    catch (const std::exception&)
    {
        // Text that is not JSON becomes a null table, which goes down the same path as a table
        // without usable entries.
        table = nullptr;
    }
    std::string minVersion;
    bool hasMinVersion = false;
    if (table.is_object())
        if (const auto mins = table.find("minClientVersion"); mins != table.end() && mins->is_object())
            if (const auto android = mins->find(PLATFORM_NAME); android != mins->end() && android->is_string())
            {
                minVersion = android->get<std::string>();
                // An empty version string counts as no minimum at all.
                hasMinVersion = !minVersion.empty();
            }
    // A client that is too old stops here, before the player id is updated or any file is loaded.
    if (hasMinVersion && CheckMinimumClientVersion(minVersion))
    {
        ShowClientNeedsToBeUpdated();
        return;
    }
    const auto versions = table.is_object() ? table.find(WWWCacheLoader::CLIENT_VERSIONS_KEY) : table.end();
    // Both parts are required: a table with good file versions but no minimum version is refused
    // as well.
    if (!hasMinVersion || !table.is_object() || versions == table.end() || !versions->is_object())
    {
        // A table that says nothing usable counts as no answer: the player may connect again.
        HandleError("The content server's version table is unusable: " + body.substr(0, 200), true);
        _serverPhp->ServerIsOffline(true);
        // Unlike the offline path above, the alert comes without a pause.
        RetryInitialServerConnect();
        return;
    }

    UpdatePlayerUid();
    // Handed over before LoadLoc starts loading, so the table's versions are in place when the
    // first file is asked for.
    WWWCacheLoader::ProcessCacheTableData(*versions);
    // The handlers stay subscribed while a language load fails and is retried, so a reconnect in
    // between must not add them again.
    if (!_locSubscribed)
    {
        _locSubscribed = true;
        _locSuccessToken = Loc::OnLoadSuccess.Add([this](void*) { LocLoadSuccessHandler(); });
        _locFailureToken = Loc::OnLoadFailure.Add([this](void*) { LocLoadFailureHandler(); });
    }
    // A missing or non-integer value keeps the former number of days. A number too large for 32
    // bits is clamped.
    if (const auto expiry = table.find(WWWCacheLoader::CACHE_EXPIRY_IN_DAYS_KEY);
        expiry != table.end() && expiry->is_number_integer())
        _cacheExpiryInDays = RecordText::ClampToInt32(expiry->get<int64_t>());
    // Only a first start stands at 4 here. On a later connection the step is left alone.
    if (_currentCStep == 4)
        CurrentCStep(5);
    // The language comes first: its success handler is what starts the data files and the asset
    // bundles.
    LoadLoc();
}

// Listeners hear of the failure before the alert goes up. The alert's button runs ConnectToServer,
// so the whole connection is repeated, table included.
void GameClass::RetryInitialServerConnect()
{
    ServerInitialiseFailedEvent.Invoke(this);
    ShowServerConnectRetryAlert(
        [this, alive = std::weak_ptr<bool>(_alive)]()
        {
            if (!alive.expired())
                ConnectToServer();
        });
}

// The alert has one button, so retrying is the only choice it offers.
void GameClass::ShowServerConnectRetryAlert(lib::utils::BasicCallback inRetry)
{
    std::vector<ButtonSpecifier> buttons;
    buttons.emplace_back(Loc::T("Retry", "IDS_RETRY"), std::move(inRetry), true, nullptr);
    AlertManager::ShowAlert(Loc::T("Cannot connect to game server. Please check your internet connection and retry.",
                                   "IDS_GAMESTART_CONNECT_SERVER"),
                            std::nullopt, AlertClass::Type::ALERT_INFO, std::move(buttons), nullptr, true);
}

// True means this client is too old. A client at 1.2.0 with a minimum of 1.3.0 gives a negative
// order and true, while equal versions give false. Versions that cannot be compared also give
// false and do not lock the player out.
bool GameClass::CheckMinimumClientVersion(const std::string& inMinVersion)
{
    int order = 0;
    return Common::TryCompareVersionNumbers(VersionClass::Version, inMinVersion, order) && order < 0;
}

void GameClass::ShowClientNeedsToBeUpdated()
{
    AlertManager::ShowAlertOk(
        Loc::T("Please download the newest version from the Google Play Store.", "IDS_NEW_VERSION_ANDROID_GOOGLE_PLAY"),
        Loc::T("New version available", "IDS_NEW_VERSION_TITLE"), AlertClass::Type::ALERT_STOP,
        [this, alive = std::weak_ptr<bool>(_alive)]()
        {
            if (!alive.expired())
                ShowAppUpdatePageForGame();
        },
        nullptr, true);
    // A pond exists when the table is read again during play; it is stopped behind the alert.
    if (PondClass::Obj)
        PondClass::Obj->Paused(true);
}

void GameClass::ShowAppUpdatePageForGame()
{
    // The page can be changed by a setting, with the built-in one as the default.
    lib::utils::OpenURL::OpenURLScheme(
        platform::Services::Settings().GetString(STORE_PAGE_SETTING, DEFAULT_STORE_PAGE));
    // The player cannot leave the alert: this client may not play.
    ShowClientNeedsToBeUpdated();
}

// Runs once the table is accepted and before the start data is requested. It changes something
// only when the profile carries another device id than this device.
void GameClass::UpdatePlayerUid()
{
    const std::string uid = PlatformInterfaceClass::Uid();
    const std::string deviceId = PlatformInterfaceClass::DeviceId();
    const auto& profile = _gameData->PlayerProfile();
    if (!profile || profile->_platformId == deviceId)
        return;
    Common::OutputAppendText("Changing playerUid from " + profile->_uid.value_or("") + " to " + uid,
                             Common::LOG_SOCIAL);
    profile->_uid = uid;
    profile->_platformId = deviceId;
    // The server client keeps its own player details and has to be told of the change.
    SetPlayerInfo(uid, deviceId, DeviceDetailsClass::Obj ? DeviceDetailsClass::Obj->Platform() : PLATFORM_NAME);
}

void GameClass::SetPlayerInfo(const std::string& inPlayerUid, const std::string& inPlatformUid,
                              const std::string& inPlatform)
{
    if (inPlayerUid.empty() || inPlatformUid.empty())
        HandleError("ServerInterfaceClass.SetPlayerInfo received invalid data: inPlayerUid - " + inPlayerUid +
                        " inPlayerPlatformUid - " + inPlatformUid,
                    false);
    _serverPhp->SetPlayerInfo(inPlayerUid, inPlatformUid, inPlatform);
}

// ---- language and data files

void GameClass::LoadLoc()
{
    // The callback judges each outcome, while success or failure of the whole load arrives through
    // the two Loc events.
    Loc::Load(&GameClass::ProcessServerFileLoadResult);
}

void GameClass::LocLoadSuccessHandler()
{
    if (_locSubscribed)
    {
        // The flag is cleared along with the handlers, so EndStartUpSubscriptions does not remove
        // them a second time.
        _locSubscribed = false;
        Loc::OnLoadSuccess.Remove(_locSuccessToken);
        Loc::OnLoadFailure.Remove(_locFailureToken);
    }
    // The data files and the asset bundles load side by side; the start gate waits for both.
    TryGetAllGameData();
    QXGameInitialiser::LoadServerAssetBundles();
}

void GameClass::LocLoadFailureHandler()
{
    // The handlers are kept on failure, so the outcome of the retried load still reaches this
    // class.
    AskForRetry([this]() { LoadLoc(); });
}

// A warning is reported but its file is still used; only an error makes the result false.
bool GameClass::ProcessServerFileLoadResult(WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inMsg)
{
    if (inOutcome == WWWCacheLoader::FileLoadOutcome::WARNING)
        HandleError(inMsg, true);
    return inOutcome != WWWCacheLoader::FileLoadOutcome::ERROR;
}

bool GameClass::AllDataFilesComplete() const
{
    return std::all_of(DataFileSlots().begin(), DataFileSlots().end(),
                       [this](const DataFileSlot& slot) { return this->*slot.complete; });
}

// Used for the first load and for retries. Success and failure both end in
// DataFileLoadCompleteHandler.
void GameClass::LoadDataFile(const std::string& inName)
{
    WWWCacheLoader::LoadFromCacheOrDownload(
        inName,
        [this, alive = std::weak_ptr<bool>(_alive)](const std::string& inFilename,
                                                    const std::optional<WWWCacheLoader::Bytes>& inBytes,
                                                    WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inMsg)
        {
            if (!alive.expired())
                DataFileLoadCompleteHandler(inFilename, inBytes, inOutcome, inMsg);
        },
        DATA_FILE_ATTEMPTS, DATA_FILE_SECONDS);
}

// Asks only for what is missing, so a retry after three of the four files have arrived loads just
// the fourth. The start data follows the same idea with its own flag.
void GameClass::TryGetAllGameData()
{
    for (const DataFileSlot& slot : DataFileSlots())
    {
        if (this->*slot.complete)
            continue;
        Common::OutputAppendText(slot.step, Common::LOG_GAME_START);
        // Anything held for a file that is not complete is dropped before it is loaded again.
        ClearDataFile(slot.name);
        LoadDataFile(slot.name);
    }
    // A request still queued or in flight is only slow: asking again would make its reply arrive out of
    // sequence and reset the game.
    if (!_completedLoadGameStartData && !_serverPhp->OutgoingMessageQueue().HaveMessageOfType("GetGameStartData"))
    {
        Common::OutputAppendText("cSTEP 5f", Common::LOG_GAME_START);
        // The queue is emptied before the new request goes in, so the start data does not wait
        // behind older messages.
        _serverPhp->ResetServerMessageQueue();
        GetGameStartData();
    }
    // Restarts the time-out that CheckForRetryDownloadData measures.
    _lastDataDownloadRequestTime = engine::Time::time();
}

void GameClass::ClearDataFile(const std::string& inName)
{
    DataFileSlotOf(inName).clear(*this);
}

// Stores a loaded file and then tries the start gate. A failed load, missing bytes or bad JSON
// leaves the file incomplete, and the retry check picks it up.
void GameClass::DataFileLoadCompleteHandler(const std::string& inFilename,
                                            const std::optional<WWWCacheLoader::Bytes>& inBytes,
                                            WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inMsg)
{
    const DataFileSlot& slot = DataFileSlotOf(inFilename);
    bool& complete = this->*slot.complete;
    // A file that is already complete ignores further replies, for example when a slow first load
    // finishes after its retry. That test comes first, so such a late failure is not even
    // reported.
    if (complete || !ProcessServerFileLoadResult(inOutcome, inMsg) || !inBytes)
        return;
    JSONNode data;
    try
    {
        data = JSONNode::parse(inBytes->begin(), inBytes->end());
    }
    catch (const std::exception& e)
    {
        // Left missing: the data-retry alert asks for it again.
        HandleError("The data file " + inFilename + " is not JSON: " + e.what(), true);
        return;
    }
    (this->*slot.set)(std::move(data));
    // Set after the setter has run, because the start gate takes the flag as proof that the data
    // is in place.
    complete = true;
    // A sign-in that came before the ids of the achievements waited for them.
    if (slot.phase == LoadingPhase::DOWNLOADING_GAMESERVICESDATA_JSON && GameServicesClass::Initialised() &&
        GameServicesClass::Authenticated())
        SyncAchievementsAndLeaderboards();
    LoadingScreenEvent.Invoke(nullptr, {slot.phase, 1.0f});
    CheckForDataAndAssetsLoadComplete();
}

// Raises the retry alert when data is still missing after the time-out.
void GameClass::CheckForRetryDownloadData()
{
    if (AllDataFilesComplete() && _completedLoadGameStartData)
        return;
    // Nothing is overdue before the first request, and an alert already on screen is not doubled.
    if (_lastDataDownloadRequestTime <= 0 || _loadingScreenDataLoadAlert)
        return;
    if (engine::Time::time() - _lastDataDownloadRequestTime <= DATA_LOAD_TIMEOUT_SECONDS)
        return;
    AskForRetry([this]() { TryGetAllGameData(); });
}

// The two texts take turns: the first and third alerts speak of a long download, the second and
// fourth suggest mobile data. The count is of alerts shown, whichever load asked for them.
void GameClass::AskForRetry(lib::utils::BasicCallback inRetryFunction)
{
    ++_loadingScreenDataLoadAlertCount;
    const std::string text =
        _loadingScreenDataLoadAlertCount % 2 == 1
            ? Loc::T("Some files are taking longer than usual to download. Please wait while the download "
                     "continues.",
                     "IDS_GAMESTART_CONNECT_SERVER_LONG_DOWNLOAD")
            : Loc::T("There seems to be some difficulties in the connection to download game files. If you have "
                     "mobile data, please try switching off WIFI and use only mobile data to download. Once the "
                     "game has been downloaded successfully, you can switch WIFI back on. If the problem persists, "
                     "please write to " +
                         lib::locale::OfflineLoc::SupportEmailAddress + ".",
                     "IDS_GAMESTART_CONNECT_SERVER_LONG_DOWNLOAD_2");
    // The handle is kept for two readers: the retry check stays quiet while it is set, and the
    // start gate closes the alert if the data arrives before the player presses the button.
    _loadingScreenDataLoadAlert = AlertManager::ShowAlertOk(
        text, std::nullopt, AlertClass::Type::ALERT_INFO,
        [this, retry = std::move(inRetryFunction), alive = std::weak_ptr<bool>(_alive)]()
        {
            if (alive.expired())
                return;
            // Reset before the retry runs, because the retry may put up an alert of its own whose
            // handle must not be wiped.
            _loadingScreenDataLoadAlert.reset();
            if (retry)
                retry();
        },
        nullptr, true);
}

// ---- game start data

void GameClass::GetGameStartData()
{
    // A handler from an earlier request is replaced, so one reply is not processed twice.
    if (_startDataSubscribed)
        _serverPhp->ServerResponseGetGameStartData.Remove(_startDataToken);
    _startDataSubscribed = true;
    _startDataToken = _serverPhp->ServerResponseGetGameStartData.Add(
        [this](ServerInterfaceClass* inSender, const ServerResponseEventArgs& inArgs)
        { GetGameStartData_CompleteHandler(inSender, inArgs); });
    Common::OutputAppendText("\n GetGameStartData(): calling Php.GetGameStartData.", Common::LOG_GAME);
    _serverPhp->GetGameStartData();
}

void GameClass::GetGameStartData_CompleteHandler(ServerInterfaceClass*, const ServerResponseEventArgs& e)
{
    // The handler serves one reply and then leaves the event.
    if (_startDataSubscribed)
    {
        _startDataSubscribed = false;
        _serverPhp->ServerResponseGetGameStartData.Remove(_startDataToken);
    }
    Common::OutputAppendText("\n Game.as::GetGameStartData_CompleteHandler: start", Common::LOG_GAME);
    std::optional<std::string> result;
    e.data.tryGetSingleValue("result", result);
    const std::string value = result.value_or("");
    if (value == "ok" || value == "ok_newUser")
    {
        // The data is processed before the flag is set and the start gate is tried.
        ProcessGameStartData(e.data);
        _completedLoadGameStartData = true;
        CheckForDataAndAssetsLoadComplete();
    }
    else if (value == "ok_unauthorized")
    {
        // This alert has no buttons, so the player cannot go on. It is kept in the same handle as
        // the retry alerts, which stops CheckForRetryDownloadData from covering it, and the start
        // gate stays shut because the start data is not marked complete.
        _loadingScreenDataLoadAlert = AlertManager::ShowAlert(
            "You are not authorised to use this game server. Please ask " +
                platform::Services::Settings().GetString(SERVER_ACCESS_CONTACT_SETTING, DEFAULT_SERVER_ACCESS_CONTACT) +
                " for access.",
            std::nullopt, AlertClass::Type::ALERT_STOP, {}, nullptr, true);
    }
    else
        HandleError("GetGameStartData_CompleteHandler: unknown result value " + value, false);
}

// ---- the start gate

void GameClass::OnMainSceneLoadedWithClientAndServerABsHandler()
{
    // One load is enough: the handler removes itself, and the flag remembers the event for later
    // tries of the gate.
    QXGameInitialiser::OnMainSceneLoadedWithClientAndServerABs.Remove(_mainSceneToken);
    _mainSceneLoadedWithClientAndServerABs = true;
    CheckForDataAndAssetsLoadComplete();
}

void GameClass::OnGameControllerAwakeCoroutineCompletedHandler()
{
    // Handled like the main scene; the two events may come in either order.
    GameController::OnAwakeCoroutineCompleted.Remove(_controllerAwakeToken);
    _gameControllerAwakeCoroutineCompleted = true;
    CheckForDataAndAssetsLoadComplete();
}

// Called whenever a data file, the start data, the main scene or the controller is ready. Earlier
// calls return here, and the one that finds everything in place carries the start on to the ads.
void GameClass::CheckForDataAndAssetsLoadComplete()
{
    if (!AllDataFilesComplete() || !_completedLoadGameStartData || !Loc::Loaded() ||
        !_gameControllerAwakeCoroutineCompleted || !_mainSceneLoadedWithClientAndServerABs)
        return;
    // On a first start the loading screen exists and only step 5 may pass, so a further call after
    // step 6 does not start the game twice. A refresh has no loading screen and is not held to the
    // step.
    if (ScreenLoadingClass::Obj && _currentCStep != 5)
        return;
    if (_loadingScreenDataLoadAlert)
    {
        // The missing data arrived while the retry alert was still open, so the alert has lost its
        // purpose.
        _loadingScreenDataLoadAlert->Close();
        _loadingScreenDataLoadAlert.reset();
    }
    if (SnowParticleEmitter::AllowPondParticles)
        SnowParticleEmitter::Init();
    if (_gameData->HasPendingData())
    {
        try
        {
            _gameData->LoadPendingData();
        }
        catch (const std::exception& ex)
        {
            // Start data that cannot be loaded is broken server data: the game resets behind the error alert.
            HandleError(std::string("[catch GameDataClass::LoadPendingData] Error ") + ex.what(), false);
            // Leaves before step 6, so a failed load does not reach the ads or the start of the
            // game.
            return;
        }
        SetCommunicationsTickIntervalFromPondData();
    }
    Common::OutputAppendText("cSTEP 6", Common::LOG_GAME_START);
    CurrentCStep(6);
    // A new user begins with sound and music on; for others the stored flags decide. They are read
    // only now because they belong to the data loaded just above.
    if (_isNewUser)
    {
        AudioClass::SoundOn(true);
        AudioClass::MusicOn(true);
    }
    else
    {
        AudioClass::SoundOn(FlagSound());
        AudioClass::MusicOn(FlagMusic());
    }
    // On a refresh the ads manager already exists and is told the new state here. A manager made
    // later gets it through its parameters.
    if (AdsManager::Obj())
        AdsManager::Obj()->Mute(!AudioClass::SoundOn() && !AudioClass::MusicOn());
    // The ads routine needs the controller to run it. Without one, its closing report and step 7
    // are done here, so the sequence still reaches the same point.
    if (GameController::Obj)
        GameController::Obj->StartRoutine(InitAdsManager());
    else
    {
        LoadingScreenEvent.Invoke(nullptr, {LoadingPhase::LOADING_ADS, 1.0f});
        CurrentCStep(7);
    }
}

// ---- preparation and start

void GameClass::PrepareToStartGame1()
{
    // Set directly, past the check in CurrentCStep that allows only the next number.
    SetCStepDirectly(8);
    _liveReportErrorCount = 0;
    // A negative number of days switches the clearing off, while 0 still clears.
    if (_cacheExpiryInDays >= 0)
        BVGCache::ClearExpiredFilesInBVGCache(_cacheExpiryInDays);
    // The second half waits until the pools are ready. Without a pond there is nothing to wait for
    // and it runs at once.
    if (PondClass::Obj)
        PondClass::Obj->InitialisePools(
            [this, alive = std::weak_ptr<bool>(_alive)]()
            {
                if (!alive.expired())
                    PrepareToStartGame2();
            });
    else
        PrepareToStartGame2();
}

// Sets the egg notifications and then starts the game, for a first-time player only after the
// purchase notice has been confirmed.
void GameClass::PrepareToStartGame2()
{
    UpdateLocalNotifications();
    const auto* fish = _gameData->FishList();
    // A first-time player has exactly one koi, with Fid 1 and no experience. The null tests come
    // before the reads, so a missing list or an empty slot counts as not first-time.
    const bool firstTimePlayer =
        fish && fish->size() == 1 && (*fish)[0] && (*fish)[0]->Fid() == 1 && (*fish)[0]->Xp() == 0;
    // While a waiting alert is up, the notice is left out and the game starts straight away.
    if (firstTimePlayer && !AlertManager::IsWaitingForServer())
    {
        AnalyticsTrackFTUE("iap_alert", 0);
        FirebaseAnalyticsClass::LogTutorial(true);
        AlertManager::ShowAlertOk(
            Loc::T("This mobile app contains in-app purchases. In-app purchases cost real money and are charged to "
                   "your account. To disable or adjust the ability to make in-app purchases, adjust your device "
                   "settings.",
                   "IDS_IAP_WARNING_BODY"),
            Loc::T("In-App Purchases", "IDS_IAP_WARNING_TITLE"), AlertClass::Type::ALERT_INFO,
            [this, alive = std::weak_ptr<bool>(_alive)]()
            {
                if (!alive.expired())
                    StartGame();
            },
            nullptr, true);
        // The start now depends on the alert's button, which calls StartGame.
        return;
    }
    StartGame();
}

// Serves both a first start and a refresh, told apart by whether the loading screen still exists.
// Its later steps must therefore stand being repeated.
void GameClass::StartGame()
{
    if (ScreenLoadingClass::Obj)
    {
        if (GameController::Obj)
            GameController::Obj->StartRoutine(GameController::Obj->WaitAndClearLoadingScreen(3));
    }
    else
    {
        // A refresh: the popups open before it belong to the old state and go before the pond runs on.
        if (PopupManagerClass::Obj && PopupManagerClass::Obj->NumActivePopups() > 0)
            PopupManagerClass::Obj->HideAllPopups();
        PondClass::Paused(false);
    }
    AlertManager::HideWaitingForServerAlert();
    // The scene manager is used only with a running engine, and the main scene is made active only
    // if it is found.
    if (engine::Engine::Current())
        if (engine::Scene* main = engine::SceneManager::GetSceneByName(QXGameInitialiser::MAIN_SCENE_NAME))
            engine::SceneManager::SetActiveScene(main);
    // Listeners are told before the pond itself starts.
    StartGameEvent.Invoke(this);
    if (PondClass::Obj)
    {
        StartPond(*PondClass::Obj);
        _screenPond = PondClass::Obj;
    }
    InitialiseSocialPlatform();
    // A refresh finds the service initialised and skips this, so the connected handler is not
    // added again.
    if (!GameServicesClass::Initialised())
    {
        // The lambda holds no pointer to this root, so the subscription may outlive it; the
        // handler looks up the current root each time.
        GameServicesClass::ServiceConnectedEvent.Add([](void*) { GameServicesConnectedHandler(); });
        GameServicesClass::Initialise([](const std::string&, bool) {});
    }
    // The ads routine has run before this point, so a manager made by it can now be joined to its
    // popup.
    HookRewardVideoPopup();
}

void GameClass::StartPond(PondClass& inPond)
{
    // The pond screen, shown by the pond's start, starts the pond.
    inPond.StartGame();
}

// Returns the unload operation for the caller to wait on, or null when there is no loading screen
// to clear.
std::shared_ptr<engine::AsyncOperation> GameClass::ClearLoadingScreen()
{
    if (!ScreenLoadingClass::Obj)
        return nullptr;
    // The listeners are dropped before their scene is unloaded, so a later progress report does
    // not reach objects that have gone.
    LoadingScreenEvent.Clear();
    ScreenLoadingClass::Obj->YouAreAboutToDie();
    return engine::SceneManager::UnloadSceneAsync("loadingScreen");
}

// ---- background and return

void GameClass::Deactivated(bool inValue)
{
    // A repeated value is ignored, so audio and ticking change once for each real switch.
    if (inValue == _deactivated)
        return;
    _deactivated = inValue;
    if (inValue)
        OnStageDeactivated();
    else
        OnStageActivated();
}

// Silences the audio without touching the player's flags, which is what lets OnStageActivated
// restore both settings.
void GameClass::OnStageDeactivated()
{
    AudioClass::MusicOn(false);
    AudioClass::SoundOn(false);
    CommunicationsPauseTicking();
}

void GameClass::OnStageActivated()
{
    // A return before the player's data and session exist has no flags to read and no ticking to
    // resume.
    if (!_gameData || !_gameData->SessionQueue())
        return;
    AudioClass::MusicOn(FlagMusic());
    AudioClass::SoundOn(FlagSound());
    CommunicationsResumeTicking();
}

// ---- user flags

bool GameClass::FlagSound() const
{
    return (_gameData->PreferenceFlags() & Settings::FLAG_SOUND) != 0;
}

// Changes the stored preference only; the audio itself is switched separately, as the start gate
// does from this flag.
void GameClass::FlagSound(bool inValue)
{
    _gameData->SetFlag(inValue, Settings::FLAG_SOUND);
}

bool GameClass::FlagMusic() const
{
    return (_gameData->PreferenceFlags() & Settings::FLAG_MUSIC) != 0;
}

void GameClass::FlagMusic(bool inValue)
{
    _gameData->SetFlag(inValue, Settings::FLAG_MUSIC);
}

// Read by InitAdsManager to leave out banners and interstitials.
bool GameClass::FlagPayingPlayer() const
{
    return (_gameData->PreferenceFlags() & Settings::FLAG_PAYING_PLAYER) != 0;
}

// Undoes BeginStartUp and may be called repeatedly, as the flag lets only the first call through.
void GameClass::EndStartUpSubscriptions()
{
    if (!_startUpSubscribed)
        return;
    _startUpSubscribed = false;
    QXGameInitialiser::OnMainSceneLoadedWithClientAndServerABs.Remove(_mainSceneToken);
    GameController::OnAwakeCoroutineCompleted.Remove(_controllerAwakeToken);
    // The language handlers are still subscribed only if no language load has succeeded since they
    // were added.
    if (_locSubscribed)
    {
        _locSubscribed = false;
        Loc::OnLoadSuccess.Remove(_locSuccessToken);
        Loc::OnLoadFailure.Remove(_locFailureToken);
    }
}
