/*
 * Plays the game without a screen: it reads the server's version table, loads archives and data
 * files, asks for the start data, loads the player, then sends a set number of ticks and waits for
 * each to be acknowledged. Begin starts the run and Update, called each frame, moves it on; _phase
 * says where it stands, and callbacks either advance it or set flags that Update reads. A reset of
 * the game leads back to the start data, at most maxRefreshes times. Callbacks hold a weak pointer
 * to _alive, so a reply that comes after destruction does nothing.
 */
#include "app/HeadlessGame.h"

#include "engine/Time.h"
#include "foundation/Common.h"
#include "foundation/Settings.h"
#include "foundation/VersionClass.h"
#include "platform/Services.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/TreasureManagerClass.h"
#include "shell/GameClass.h"
#include "shell/ui/AlertManager.h"
#include "state/GameDataClass.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/RecordText.h"
#include "state/content/AssetBundleManager.h"
#include "state/content/BVGCache.h"
#include "state/content/WWWCacheLoader.h"
#include "state/server/ServerInterfaceClass.h"
#include "state/server/URLLoader.h"
#include "state/server/URLVariables.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>

using lib::utils::Common;

namespace
{
// Data files: 3 attempts and 10 seconds in all, as the start-up loads them.
constexpr int32_t DATA_FILE_ATTEMPTS = 3;
constexpr float DATA_FILE_SECONDS = 10.0f;
// A failed probe is tried again after this long, as the connection alert's Retry would.
constexpr float PROBE_RETRY_SECONDS = 2.0f;
// Used both for the player's details sent to the server and as the key into the table's minimum
// versions, so the version check is for the platform the run claims to be.
constexpr const char* PLATFORM = "Android";
// The item the run buys: the smallest speed boost.
constexpr const char* BOOST_ITEM = "BS1";

// A whole JSON number that fits 32 bits, or -1 for anything else: a number out of range is as
// malformed as a missing one, never wrapped into another value.
int32_t Whole32OrNone(const JSONNode& inNode)
{
    // Tested first because the library counts an unsigned number as an integer too, and one above
    // the int64 range must not be read as signed. 2147483647 is kept and 3000000000 gives -1. A
    // negative number that fits comes back as it is, so callers test for below zero.
    if (inNode.is_number_unsigned())
        return inNode.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX) ? static_cast<int32_t>(inNode.get<uint64_t>())
                                                                          : -1;
    if (inNode.is_number_integer())
    {
        const int64_t v = inNode.get<int64_t>();
        return v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : -1;
    }
    return -1;
}

// The price of a shop item in the item data, or -1.
int32_t ItemPrice(const std::string& inId)
{
    const JSONNode* data = GameClass::Obj ? GameClass::Obj->ItemData() : nullptr;
    if (!data || !data->is_object() || !data->contains("items") || !data->at("items").is_array())
        return -1;
    for (const JSONNode& row : data->at("items"))
    {
        if (!row.is_object() || row.value("id", std::string()) != inId || !row.contains("price"))
            continue;
        // The price may be a whole number or text holding one. Text that does not parse, or a
        // number out of range, ends the search with -1; a price of another kind, such as 1.5, is
        // passed over and the search goes on to later rows.
        const JSONNode& price = row.at("price");
        if (price.is_number_integer())
            return Whole32OrNone(price);
        if (price.is_string())
        {
            int32_t value = -1;
            return RecordText::TryParseInt32(price.get<std::string>(), value) ? value : -1;
        }
    }
    return -1;
}
}  // namespace

const std::vector<std::string>& HeadlessGame::ServerArchiveNames()
{
    static const std::vector<std::string> names = {"server_qxshop", "server_qxskins"};
    return names;
}

const std::vector<std::string>& HeadlessGame::DataFileNames()
{
    // OnDataFile picks the setter by these names and takes any other name for the game services
    // data, so a name added here needs a branch there. The run goes on only when as many files
    // have arrived as are listed.
    static const std::vector<std::string> names = {"PondData.json", "GemsData.json", "ItemData.json",
                                                   "GameServicesData.json"};
    return names;
}

HeadlessGame::HeadlessGame() = default;

HeadlessGame::~HeadlessGame()
{
    // Expires the callbacks' weak pointers before anything else goes, so that none of them runs
    // into a half-destroyed object.
    _alive.reset();
    // The game root may not be owned here and can live on, so it must let go of the pond before
    // the pond is freed.
    if (GameClass::Obj && _pond)
        GameClass::Obj->ScreenPond(nullptr);
    _treasure.reset();
    _pond.reset();
    _ownedGame.reset();
}

const char* HeadlessGame::PhaseName(Phase inPhase)
{
    switch (inPhase)
    {
    case Phase::Idle:
        return "idle";
    case Phase::Probing:
        return "connecting to the content server";
    case Phase::LoadingData:
        return "loading the data files";
    case Phase::AwaitingStartData:
        return "waiting for the game start data";
    case Phase::Playing:
        return "playing";
    case Phase::Done:
        return "done";
    case Phase::Failed:
        return "failed";
    }
    return "?";
}

// Null while there is no game root. Begin makes one when needed, which is why the later steps use
// the result untested.
GameClass* HeadlessGame::Game() const
{
    return GameClass::Obj;
}

ServerInterfaceClass* HeadlessGame::Server() const
{
    return GameClass::Obj ? GameClass::Obj->ServerPhp() : nullptr;
}

void HeadlessGame::Log(const std::string& inText) const
{
    Common::OutputAppendText("[headless] " + inText, Common::LOG_GAME_DEBUG);
}

// Can be called again for another run on the same object: the archive registry and the start data
// listener are set up only once, while the probe starts afresh.
void HeadlessGame::Begin(Config inConfig)
{
    _config = inConfig;
    // An existing game root is used and left alone at the end; only one made here is destroyed
    // with this object.
    if (!GameClass::Obj)
        _ownedGame = std::make_unique<GameClass>();
    // The game root switches tracing off when it is made; this run is about what it prints.
    Common::allowTrace = true;
    // Errors from before the run are not counted: with three in the list, counting starts at index
    // 3.
    _errorsSeen = Game()->ReportedErrors().size();

    if (!_registryStarted)
    {
        // The archive registry of the package, in the variant of a run without a screen.
        _registryStarted = true;
        StartRoutine(AssetBundles::AssetBundleManager::Initialise(VARIANT, &GameClass::HandleError));
    }

    // The player is this device: its id is made once and kept in the settings store.
    const std::string deviceId = platform::Services::DeviceInfo().DeviceId();
    Server()->SetPlayerInfo("n" + deviceId, deviceId, PLATFORM);
    Log("device id " + deviceId + ", server root " + ServerInterfaceClass::RootURL().value_or("(none)"));

    // Added once, since a second handler would process every start data reply twice.
    if (!_listening)
    {
        _listening = true;
        Server()->ServerResponseGetGameStartData.Add(
            [this, alive = std::weak_ptr<bool>(_alive)](ServerInterfaceClass*, const ServerResponseEventArgs& inArgs)
            {
                if (!alive.expired())
                    OnStartData(inArgs.data);
            });
    }
    StartProbe();
}

// Clears the retry time (-1 means none is set), or Update would start another probe in every
// frame. The last cause is kept on purpose, so a new probe that fails in the same way is not
// reported again by WatchProbe.
void HeadlessGame::StartProbe()
{
    _phase = Phase::Probing;
    _probeAt = -1;
    _probeFailuresSeen = 0;
    ++_probes;
    Log("probing the content server's version table");
    Server()->Initialise(
        [this, alive = std::weak_ptr<bool>(_alive)](URLLoader* inLoader)
        {
            if (!alive.expired())
                OnServerConnectResponse(inLoader);
        });
}

// Does not end the run: the phase stays Probing and the next probe is only scheduled. A failure at
// 10 s is tried again in the first frame at or after 12 s, and nothing here limits the number of
// tries.
void HeadlessGame::ProbeFailed(const std::string& inWhy)
{
    Server()->ServerIsOffline(true);
    // Worded as in WatchProbe, which compares its own cause with this one.
    _lastProbeCause = ServerInterfaceClass::RootCDN_URL() + "cache/VersionLookup.json: " + inWhy;
    Log("cannot connect to the server (" + inWhy + "); trying again in 2 seconds");
    _probeAt = engine::Time::time() + PROBE_RETRY_SECONDS;
}

void HeadlessGame::WatchProbe()
{
    // The probe keeps trying for 45 s; what went wrong is told at its first failed attempt, and again
    // only when the cause changes.
    const URLLoader* probe = Server()->ServerUpTestLoader();
    // Goes on only when the count of failed attempts has risen, so one failure is not looked at
    // again in each frame.
    if (!probe || probe->FailedAttempts() <= _probeFailuresSeen)
        return;
    _probeFailuresSeen = probe->FailedAttempts();
    const std::string cause =
        ServerInterfaceClass::RootCDN_URL() + "cache/VersionLookup.json: " + probe->LastAttemptError();
    // Transport texts carry timings ("after 0 ms"): a cause counts as new only when more than
    // its numbers changed.
    const auto withoutDigits = [](std::string inText)
    {
        // "failed after 10 ms" and "failed after 25 ms" both become "failed after  ms" and count
        // as one cause. By the same rule a status that changes from 500 to 503 is not told as new.
        std::erase_if(inText, [](char c) { return c >= '0' && c <= '9'; });
        return inText;
    };
    if (withoutDigits(cause) == withoutDigits(_lastProbeCause))
        return;
    _lastProbeCause = cause;
    Common::OutputAppendText("[headless] cannot reach the content server: " + cause + " (still trying)",
                             Common::LOG_GAME_ERROR);
}

// Sorts the reply into three ends: a table that cannot be fetched or used goes to ProbeFailed and
// is tried again, a client that is too old fails the run for good, and a usable table starts the
// loads.
void HeadlessGame::OnServerConnectResponse(URLLoader* inLoader)
{
    platform::HttpRequest* www = inLoader ? inLoader->www() : nullptr;
    if (!www)
        return ProbeFailed("no request");
    if (!www->Succeeded())
        return ProbeFailed(www->Error().empty() ? inLoader->LastError().value_or("request failed") : www->Error());
    if (www->Body().empty())
        return ProbeFailed("empty version table");
    // The server has answered, so it counts as online from here; a table that proves unusable
    // below sets it offline again through ProbeFailed.
    Server()->ServerIsOffline(false);

    nlohmann::ordered_json table;
    try
    {
        table = nlohmann::ordered_json::parse(www->Text());
    }
    catch (const std::exception& e)
    {
        return ProbeFailed(std::string("unreadable version table: ") + e.what());
    }
    if (!table.is_object())
        return ProbeFailed("the version table is not an object");

    const auto minVersions = table.find("minClientVersion");
    if (minVersions != table.end() && minVersions->is_object())
    {
        const auto platformMin = minVersions->find(PLATFORM);
        if (platformMin != minVersions->end() && platformMin->is_string())
        {
            int order = 0;
            const std::string minimum = platformMin->get<std::string>();
            // An order above zero means that the minimum is newer than this client. That fails the
            // run instead of retrying, as a new probe would not change the client. A minimum that
            // is missing, empty, not text or not comparable sets no limit.
            if (!minimum.empty() && Common::TryCompareVersionNumbers(minimum, VersionClass::Version, order) &&
                order > 0)
                return Fail("this client (" + std::string(VersionClass::Version) + ") is older than the server's " +
                            "minimum version " + minimum + ": it needs to be updated");
        }
    }
    const auto versions = table.find(WWWCacheLoader::CLIENT_VERSIONS_KEY);
    if (versions == table.end() || !versions->is_object() || versions->empty())
        return ProbeFailed("the version table lists no client versions");

    // The cache table has to be in place before the loads at the end ask the cache loader for
    // files.
    WWWCacheLoader::ProcessCacheTableData(*versions);
    const auto expiry = table.find(WWWCacheLoader::CACHE_EXPIRY_IN_DAYS_KEY);
    // Becomes -1 when the entry is missing or is not a whole number of 32 bits, and StartGame then
    // removes no cached files.
    _cacheExpiryInDays = expiry != table.end() ? Whole32OrNone(*expiry) : -1;
    Log("version table read: " +
        std::to_string(WWWCacheLoader::CacheTable() ? WWWCacheLoader::CacheTable()->size() : 0) +
        " files listed for this client");
    // Both kinds of load run side by side. The last data file triggers the request for the start
    // data, while the archives only hold back LoadPlayer, through _archivesPending.
    LoadServerArchives();
    LoadDataFiles();
}

void HeadlessGame::LoadServerArchives()
{
    // The koi skins are needed by every koi the pond shows: that archive is fetched without limit.
    _archivesPending = 0;
    for (const std::string& base : ServerArchiveNames())
    {
        const std::string name = base + "." + VARIANT;
        if (AssetBundles::AssetBundleManager::IsAssetBundleLoaded(name))
            continue;
        // Counted before the load starts, so that a callback coming inside the call finds its
        // archive already counted. Archives that are already loaded are skipped and never counted.
        ++_archivesPending;
        AssetBundles::AssetBundleManager::LoadServerAssetBundle(
            name, base == "server_qxskins" ? -1 : 2,
            [this, alive = std::weak_ptr<bool>(_alive)](
                const std::string& inFileName, std::shared_ptr<AssetBundles::AssetBundle> inBundle,
                WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inError)
            {
                if (alive.expired())
                    return;
                // Counts down on failure too: an archive that cannot be loaded is reported as a
                // silent error and the run goes on without it, where a missing data file would end
                // it.
                --_archivesPending;
                if (inOutcome == WWWCacheLoader::FileLoadOutcome::WARNING)
                    GameClass::HandleError(inError, true);
                if (inBundle)
                {
                    ++_archivesLoaded;
                    Log("server archive " + inFileName + " loaded");
                }
                else
                    GameClass::HandleError("Server asset bundle " + inFileName + " failed to load: " + inError, true);
            });
    }
}

void HeadlessGame::LoadDataFiles()
{
    // Set before the first load, because OnDataFile drops files that arrive in any other phase,
    // and a cached file arrives while the loop below is still running.
    _phase = Phase::LoadingData;
    _dataFilesLoaded.clear();
    for (const std::string& name : DataFileNames())
    {
        // A file whose cached copy matches its digest arrives inside the call.
        _inLoadCall = true;
        // Serves only the log, which tells a file from the cache from one that was downloaded
        // later.
        WWWCacheLoader::LoadFromCacheOrDownload(
            name,
            [this, alive = std::weak_ptr<bool>(_alive)](
                const std::string& inFilename, const std::optional<WWWCacheLoader::Bytes>& inBytes,
                WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inMsg)
            {
                if (alive.expired())
                    return;
                const bool usable = inOutcome != WWWCacheLoader::FileLoadOutcome::ERROR && inBytes.has_value();
                OnDataFile(inFilename, usable, inBytes ? &*inBytes : nullptr, inMsg,
                           inOutcome == WWWCacheLoader::FileLoadOutcome::WARNING);
            },
            DATA_FILE_ATTEMPTS, DATA_FILE_SECONDS);
        _inLoadCall = false;
        // A cached file that is not JSON fails the run from inside the call; the remaining files
        // are then not asked for.
        if (_phase == Phase::Failed)
            return;
    }
}

void HeadlessGame::OnDataFile(const std::string& inFilename, bool inUsable, const std::vector<uint8_t>* inBytes,
                              const std::string& inMessage, bool inWarning)
{
    // Downloads still under way when another file has failed the run end here. Past the next check
    // inBytes is never null, as a file counts as usable only when it has bytes.
    if (_phase != Phase::LoadingData)
        return;
    if (!inUsable)
        return Fail("the data file " + inFilename + " could not be loaded: " + inMessage);
    if (inWarning)
        GameClass::HandleError(inMessage, true);

    JSONNode data;
    try
    {
        data = JSONNode::parse(inBytes->begin(), inBytes->end());
    }
    catch (const std::exception& e)
    {
        return Fail("the data file " + inFilename + " is not JSON: " + e.what());
    }
    if (inFilename == "PondData.json")
        Game()->SetPondData(std::move(data));
    else if (inFilename == "GemsData.json")
        Game()->SetGemsData(std::move(data));
    else if (inFilename == "ItemData.json")
        Game()->SetItemData(std::move(data));
    else
        Game()->SetGameServicesData(std::move(data));
    _dataFilesLoaded.push_back(inFilename);
    Log("data file " + inFilename + (_inLoadCall ? " taken from the cache (" : " downloaded (") +
        std::to_string(inBytes->size()) + " bytes" + (inWarning ? ", with a digest warning" : "") + ")");
    // Files may arrive in any order; whichever completes the list sends the request, possibly from
    // inside LoadDataFiles when all were cached.
    if (_dataFilesLoaded.size() == DataFileNames().size())
        RequestStartData();
}

// Serves the first start and every refresh alike, so it first drops what an earlier round left: a
// reply not yet loaded and the sessions still awaited. The message queue is reset before the new
// request is made, not after it.
void HeadlessGame::RequestStartData()
{
    _phase = Phase::AwaitingStartData;
    _startDataPending = false;
    _awaitedSessions.clear();
    ++_startDataRequests;
    Log("asking for the game start data");
    Server()->ResetServerMessageQueue();
    Server()->GetGameStartData();
}

// Only takes the reply in and sets a flag. The player is loaded later by Update, which also waits
// for the archives. A reply in any other phase is ignored, so it cannot replace the data of a game
// being played.
void HeadlessGame::OnStartData(const URLVariables& inData)
{
    if (_phase != Phase::AwaitingStartData)
        return;
    Game()->ProcessGameStartData(inData);
    _startDataPending = true;
    const auto result = inData.getSingleValue("result", false);
    Log(std::string("game start data received for a ") +
        (result && *result == "ok_newUser" ? "new player" : "returning player"));
}

void HeadlessGame::LoadPlayer()
{
    _startDataPending = false;
    try
    {
        Game()->GameData()->LoadPendingData();
    }
    catch (const std::exception& e)
    {
        // A start data reply that cannot be loaded is broken server data: a loud error resets the game.
        GameClass::HandleError(std::string("[catch GameDataClass::LoadPendingData] Error ") + e.what(), false);
        // WatchAlertsAndResets reads this in the next frame and treats it as a reset. The pending
        // flag is already cleared, so the same broken reply is not loaded again.
        _loadFailed = true;
        return;
    }
    ++_playerLoads;
    // From now on a missing session queue means that the game was reset; before a player is loaded
    // it means nothing.
    _loaded = true;
    GameDataClass* data = Game()->GameData();
    Game()->SetCommunicationsTickIntervalFromPondData();
    Log("player loaded: " + std::to_string(data->PremiumCurrency()) + " pearls, " +
        std::to_string(data->DragonPoints()) + " dragon points, " +
        std::to_string(data->FishList() ? data->FishList()->size() : 0) + " koi, " +
        std::to_string(data->EggList() ? data->EggList()->size() : 0) + " eggs, " + std::to_string(data->BoostSpeed()) +
        " speed boosts, tick every " + std::to_string(static_cast<int>(Game()->CommunicationsTickInterval())) + " s");
    // Update tests for Playing right after this method, so the first tick can go out in the same
    // frame.
    StartGame();
    _phase = Phase::Playing;
}

// Runs again after each refresh: the pond and the treasure manager are kept and used again, and
// only the koi is put in anew.
void HeadlessGame::StartGame()
{
    // Cached files unused for longer than the version table allows are removed at every start.
    if (_cacheExpiryInDays && *_cacheExpiryInDays >= 0)
        BVGCache::ClearExpiredFilesInBVGCache(*_cacheExpiryInDays);
    GameDataClass* data = Game()->GameData();
    data->UpdateCurrentFishIfNone();
    if (!_pond)
        _pond = std::make_unique<PondClass>();
    // The game root takes the pond over when the game starts; from then on every queued command goes.
    Game()->ScreenPond(_pond.get());
    if (!_treasure)
        _treasure = std::make_unique<TreasureManagerClass>();
    _pond->Paused(false);
    if (const auto& koi = data->CurrentPondFish())
    {
        // The koi may still have a session that is running; a new one is started only when there
        // is none or the last is completed.
        _pond->PutPlayerFishInPond(koi);
        // The pond starts the player koi's session when it becomes active.
        if (!koi->Session() || koi->Session()->IsCompleted())
            koi->StartNewSession();
        Log("playing koi " + std::to_string(koi->Fid()) + " at level " + std::to_string(koi->Level()));
    }
    else
        _pond->PutPlayerFishInPond(nullptr);
}

void HeadlessGame::SendTick()
{
    GameDataClass* data = Game()->GameData();
    auto* sent = data->SentSessionQueue();
    // The sessions that this tick sends are found by comparing the queue's length before and
    // after: with 2 before and 3 after, the one at index 2 is awaited. This counts on new sessions
    // being added at the end.
    const size_t before = sent ? sent->size() : 0;
    bool ticked = false;
    if (_config.recordActions)
    {
        // The first tick records the frame rate: a frame of 0.016 s gives 62. The floor of 0.001 s
        // keeps a frame time of zero from dividing by zero.
        if (_ticksSent == 0)
            data->CurrentSession()->AddAction(
                "FRAMERATE|" + std::to_string(static_cast<int>(1.0f / std::max(engine::Time::deltaTime(), 0.001f))));
        else
        {
            // The sound switch, and one speed boost when the pearls allow it (a purchase ticks at once).
            data->SetFlag(!(data->PreferenceFlags() & Settings::FLAG_SOUND), Settings::FLAG_SOUND);
            const int32_t price = ItemPrice(BOOST_ITEM);
            // Tried on the second tick only. A price of -1 means that the item data has none, and
            // nothing is bought.
            if (_ticksSent == 1 && price >= 0 && data->PremiumCurrency() >= price)
            {
                ticked =
                    GameShopClass::BuyItem(BOOST_ITEM, std::nullopt, price, 0, PondSessionClass::DeliveryType::Normal);
                if (ticked)
                    Log("bought a speed boost for " + std::to_string(price) + " pearls");
            }
        }
    }
    // Left out after a purchase, which has already ticked; calling it as well would make two ticks
    // of one.
    if (!ticked)
        Game()->CommunicationsTickHandler();
    // Fetched again, as there may have been no queue before the tick.
    sent = data->SentSessionQueue();
    _awaitedSessions.clear();
    if (sent)
        for (size_t i = before; i < sent->size(); ++i)
            _awaitedSessions.push_back((*sent)[i]->SessionId());
    ++_ticksSent;
    if (_awaitedSessions.empty())
    {
        // Nothing was queued: there is nothing to acknowledge.
        ++_ticksAcknowledged;
        Log("tick " + std::to_string(_ticksSent) + " had no session to send");
        return;
    }
    Log("tick " + std::to_string(_ticksSent) + " sent with " + std::to_string(_awaitedSessions.size()) + " session(s)");
}

// Keeps one tick in flight at a time: a tick counts as acknowledged when none of its sessions is
// left in the sent queue. With two ticks to do, the first is sent and awaited, the frame that sees
// it acknowledged sends the second, and the frame that sees that one acknowledged can end the run.
void HeadlessGame::PlayFrame()
{
    GameDataClass* data = Game()->GameData();
    if (!_awaitedSessions.empty())
    {
        auto* sent = data->SentSessionQueue();
        const bool stillSent =
            sent && std::any_of(sent->begin(), sent->end(),
                                [this](const auto& inSession)
                                {
                                    return std::find(_awaitedSessions.begin(), _awaitedSessions.end(),
                                                     inSession->SessionId()) != _awaitedSessions.end();
                                });
        if (stillSent)
            return;
        _awaitedSessions.clear();
        ++_ticksAcknowledged;
        Log("tick " + std::to_string(_ticksAcknowledged) + " acknowledged: " + std::to_string(data->PremiumCurrency()) +
            " pearls, " + std::to_string(data->FishList() ? data->FishList()->size() : 0) + " koi, " +
            std::to_string(data->EggList() ? data->EggList()->size() : 0) + " eggs");
    }
    if (_ticksSent < _config.ticks)
    {
        SendTick();
        return;
    }
    // Messages that belong to no awaited session can still be queued, so the run stays in Playing
    // until the queue is empty.
    if (_ticksAcknowledged >= _config.ticks && Server()->QueuedMessagesCount() == 0)
    {
        _phase = Phase::Done;
        Log("run complete");
    }
}

// Takes in what the game reported since the last frame, in order: new errors are counted, open
// alerts answered, and then a reset is looked for. Must run before Update's phase steps, which
// rely on the phase and flags it sets.
void HeadlessGame::WatchAlertsAndResets()
{
    const auto& errors = Game()->ReportedErrors();
    // _errorsSeen is an index into a growing list, so each error is counted once, as silent or as
    // loud.
    for (; _errorsSeen < errors.size(); ++_errorsSeen)
        ++(errors[_errorsSeen].silent ? _silentErrors : _loudErrors);

    // Nobody is there to read an alert: it is logged and its first button pressed.
    for (AlertClass* alert : AlertManager::OpenAlerts())
    {
        Log("alert: " + alert->Message());
        // A stop alert ends the game (the server refuses this client's version).
        if (alert->AlertType() == AlertClass::Type::ALERT_STOP)
        {
            // Returns at once after this: the run has failed, so the other alerts stay unanswered
            // and no reset is looked for.
            alert->Close();
            return Fail(alert->Message());
        }
        if (alert->Buttons().empty())
            alert->Close();
        else
            alert->ButtonClicked(0);
    }

    // A reset (a loud error, or the server's order) clears the player's state; the game is then
    // refreshed: the start data is fetched again, as the reset alert's button does.
    const bool reset = _loadFailed || (_loaded && !Game()->GameData()->SessionQueue());
    if (!reset || _refreshPending || Finished())
        return;
    // Both signs of the reset are cleared, or the next frame would take it for another one.
    _loaded = false;
    _loadFailed = false;
    if (_pond)
        _pond->PutPlayerFishInPond(nullptr);
    // With maxRefreshes at 2, the first two resets are refreshed and the third fails the run with
    // "reset 3 times". _refreshes goes up only when Update carries the refresh out.
    if (_refreshes >= _config.maxRefreshes)
        return Fail("the game was reset " + std::to_string(_refreshes + 1) + " times" +
                    (errors.empty() ? std::string() : ", last error: " + errors.back().message));
    Log("the game was reset; refreshing it");
    // The tick in flight went with the reset.
    _ticksSent = _ticksAcknowledged;
    // The counts above make the lost tick be sent again: with 3 sent and 2 acknowledged, sending
    // resumes from 2. Clearing the pending flag keeps a reply from before the reset from being
    // loaded.
    _phase = Phase::AwaitingStartData;
    _startDataPending = false;
    _awaitedSessions.clear();
    _refreshPending = true;
}

// Keeps the message as the run's failure and logs it as an error. It only sets the phase, so
// callers return straight after it.
void HeadlessGame::Fail(const std::string& inMessage)
{
    _phase = Phase::Failed;
    _failure = inMessage;
    Common::OutputAppendText("[headless] " + inMessage, Common::LOG_GAME_ERROR);
}

// One frame of the run. Replies are delivered first, then the game takes its own frame, then
// alerts and resets are handled, and only then do the phases move on, so each step sees the newest
// state.
void HeadlessGame::Update()
{
    // Leaves before Game() is used, as there may be no game root until Begin has been called.
    if (_phase == Phase::Idle || Finished())
        return;
    // The whole frame is one step: a reset that it asks for runs when it ends.
    GameClass::SafePointScope step(Game());
    platform::Services::Http().Pump();
    Game()->FrameUpdate();
    WatchAlertsAndResets();
    if (Finished())
        return;
    const float now = engine::Time::time();
    if (_phase == Phase::Probing)
        WatchProbe();
    // A retry time of -1 means that none is due; StartProbe sets it back to that.
    if (_probeAt >= 0 && now >= _probeAt)
        StartProbe();
    // Done in the same frame that noticed the reset. The request puts the phase at
    // AwaitingStartData and the reply brings LoadPlayer round again.
    if (_refreshPending)
    {
        _refreshPending = false;
        ++_refreshes;
        RequestStartData();
    }
    // The reply and the archives may come in either order: start data that arrives while the skins
    // are still loading waits here, frame by frame, until the last archive has reported.
    if (_phase == Phase::AwaitingStartData && _startDataPending && _archivesPending == 0 && !_refreshPending)
        LoadPlayer();
    if (_phase == Phase::Playing)
        PlayFrame();
}
