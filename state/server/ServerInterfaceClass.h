#pragma once
// The game-server client: server roots, player fields, routing of commands to the ordered delivery
// queue or straight to the network, reply validation, the offline flag and the connection state.

#include "engine/Routine.h"
#include "foundation/Delegates.h"
#include "state/server/ServerEvent.h"
#include "state/server/ServerMessageQueueClass.h"
#include "state/server/URLLoader.h"
#include "state/server/URLVariables.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

class ServerInterfaceClass
{
public:
    enum class DeliveryType : int
    {
        Normal = 0,
        Guaranteed = 1
    };

    enum class Communications : int
    {
        Invalid = 0,
        Off = 1,
        On = 2,
        Refreshing = 3
    };

    // Server deployments; only the live one is used.
    static constexpr int32_t eVersionLive = 1;
    static constexpr int32_t eVersionTest = 2;
    static constexpr int32_t eVersionCode = 3;
    static constexpr int32_t eVersionDev = 4;
    static constexpr int32_t eVersionDev2 = 5;
    static constexpr int32_t eVersionLocalHost = 6;

    // Error report levels.
    static constexpr int32_t TRACE_LEVEL_ERROR = 1;
    static constexpr int32_t TRACE_LEVEL_WARNING = 2;
    static constexpr int32_t TRACE_LEVEL_INFO = 3;
    static constexpr int32_t TRACE_LEVEL_VERBOSE = 4;

    using ServerResponseEventHandler = ServerEvent<ServerInterfaceClass, ServerResponseEventArgs>;
    using ChangeEventHandler = ServerEvent<ServerInterfaceClass, EmptyEventArgs>;

    // What the client asks of the game root; the defaults reach the real root when it exists.
    struct GameRootLinks
    {
        std::function<bool()> IsPondCreated;
        std::function<bool()> InternetReachable;
        std::function<void()> ServerResettingClient;
        std::function<void()> ShowClientNeedsToBeUpdated;
        // Runs a reply or failure handler as one step of the game: a reset it asks for runs after it.
        std::function<void(const std::function<void()>&)> RunHandler;
        std::function<bool()> InReleaseMode;
        std::function<std::string()> DeviceString;
        std::function<std::string()> Language;
        std::function<std::string()> ClientVersion;
    };
    static GameRootLinks DefaultGameRootLinks();

    ServerInterfaceClass(lib::utils::HandleErrorDelegate inHandleErrorFunction,
                         lib::utils::OutputAppendTextDelegate inOutputDebugFunction,
                         GameRootLinks inLinks = DefaultGameRootLinks());
    ~ServerInterfaceClass();
    ServerInterfaceClass(const ServerInterfaceClass&) = delete;
    ServerInterfaceClass& operator=(const ServerInterfaceClass&) = delete;

    // ---- Server roots ----
    // The game server's root ending in "Kelpo/", or none while playing without the server. Read from
    // the setting "ServerRoot" (scheme, host, port and "/"), else the local stand-in server.
    static std::optional<std::string> RootURL();
    // Sets the server root (scheme, host and "/"; "Kelpo/" is added); none plays without the server.
    static void SetServerRoot(std::optional<std::string> inRoot);
    // Drops what SetServerRoot set: the setting (or the default) applies again.
    static void UseServerRootSetting();
    static constexpr const char* SERVER_ROOT_SETTING = "ServerRoot";
    static constexpr const char* DEFAULT_SERVER_ROOT = "http://127.0.0.1:8471/";
    // RootURL + "CDN/", or empty without a server root.
    static std::string RootCDN_URL();
    static constexpr const char* Protocol() { return "https:"; }

    // ---- Start-up probe ----
    void Initialise(URLLoader::CallbackDelegate serverConnectResponseHandler);
    void OnServerUpTestHandler(URLLoader* inSender);
    // The probe's loader while the probe runs, else none.
    const URLLoader* ServerUpTestLoader() const { return _serverUpTestLoader; }

    void SetPlayerInfo(const std::optional<std::string>& inPlayerUid,
                       const std::optional<std::string>& inPlayerPlatformUid, const std::string& inPlayerPlatform);

    // ---- Requests and replies ----
    void CommonServerRequest(URLVariables inScriptVars, const std::string& inCorePhpName,
                             const std::optional<std::string>& inCoreEventName, DeliveryType inDeliveryType,
                             const std::optional<std::string>& inRootUrl);
    void SendServerRequest(const URLVariables& inScriptVars, const std::string& inCorePhpName,
                           const std::optional<std::string>& inCoreEventName, int32_t inMaxFailedAttempts,
                           const std::optional<std::string>& inRootUrl);
    void Common_CompleteHandler(const std::optional<std::string>& inEventName, URLLoader* inEvent);
    void Common_CompleteHandler_call(const std::optional<std::string>& inEventName, URLLoader* inEvent);
    void FireServerResponseEvent(const std::string& inCoreEventName, const URLVariables& data);
    void ErrorHandler(URLLoader* inSender);
    // The reply event of a command that never got an answer, with the result "failed".
    void FireSendFailed(const std::string& inCoreEventName);
    static bool MessageNeedsToBeLogged(const std::string& inPhpName) { return inPhpName != "ReportError"; }

    // ---- Delivery queue ----
    static bool MessageNeedsToBeQueued(const std::string& inPhpName);
    bool SendFirstQueuedMessage();
    void FrameUpdate();
    void ForceFlushNextMessage();
    void RetrySendFirstQueuedMessage();
    void ResetServerMessageQueue();
    bool AwaitingQueuedMessageResponse() const { return _awaitingQueuedMessageResponse; }
    // The application quits: for its last seconds the queue goes as fast as it can, offline or not;
    // each message leaves as soon as the one before is answered, and a failed one is sent again.
    void BeginQuitFlush();
    bool QuitFlushing() const { return _quitFlush; }
    static constexpr float QUIT_RESEND_SECONDS = 0.25f;
    bool WaitingForGuaranteedMessageResponse() const;
    int QueuedMessagesCount() const { return _outgoingMessageQueue.QueuedMessagesCount(); }
    std::optional<std::string> FirstQueuedMessageEventName() const;
    const ServerMessageQueueClass& OutgoingMessageQueue() const { return _outgoingMessageQueue; }

    // ---- Commands ----
    void GetGameStartData();
    void CommunicationsTick(const std::string& inTickData, DeliveryType inDeliveryType, bool inDebug,
                            int32_t sessionOneStartTime);
    void UpdateServerFriendsDataAdd(const std::string& inFriendsFacebookId);
    void UpdateServerFriendsDataRemove(const std::string& inFriendsUid);
    void SendGiftRequest(const std::string& inFriendsFbid, uint32_t inFid);
    void GetServerFriendsData();
    void RegisterFeedsIveSent(const std::string& inPostId, const std::string& inStoryId);
    void UpdateUserPermissions(bool inGranted);
    void RestoreGameOverExistingID(const std::string& inUid);
    void GetGamesMatchingSocialIDs();
    void SendSupportMessage(const std::string& inEmail, const std::string& inMessage);
    void GetSupportHistory();
    void ReportErrorRequest(const std::string& inName, const std::string& inErrorText,
                            const std::string& inLastScreenshotName, int32_t inTraceLevel);
    void ResetAccount();
    void SetPreferenceLanguage(const std::string& inLanguage);

    // ---- State ----
    bool ServerIsOffline() const { return _serverIsOffline; }
    void ServerIsOffline(bool inValue);
    void InternetReachableNow(bool inValue);
    Communications ConnectionState() const;
    const std::string& Hash() const { return _hash; }
    int32_t ServerVersion() const { return _serverVersion; }
    static int32_t GetServerVersion() { return eVersionLive; }
    const std::string& PlayerPlatformUid() const { return _playerPlatformUid; }
    const std::string& PlayerPlatform() const { return _playerPlatform; }
    const std::string& LastMessageSent() const { return _lastMessageSent; }
    const std::string& PreviousMessageSent() const { return _previousMessageSent; }
    const std::string& LastMessageReceived() const { return _lastMessageReceived; }
    const std::string& PreviousMessageReceived() const { return _previousMessageReceived; }

    // The text of a trace level in the error report: "" for errors, "warn", "info".
    static std::string TraceLevelText(int32_t inTraceLevel);
    // A text cut to at most inMaxUnits UTF-16 code units, never inside a surrogate pair.
    static std::string CutUtf16(const std::string& inText, int inMaxUnits);

    lib::utils::HandleErrorDelegate HandleErrorFunction;
    lib::utils::OutputAppendTextDelegate OutputDebugFunction;

    ChangeEventHandler ChangeEvent;
    ServerResponseEventHandler ServerResponseGetGameStartData;
    ServerResponseEventHandler ServerResponseUpdateServerFriendsData;
    ServerResponseEventHandler ServerResponseSendGiftRequest;
    ServerResponseEventHandler ServerResponseGetServerFriendsData;
    ServerResponseEventHandler ServerResponseCommunicationsTick;
    ServerResponseEventHandler ServerResponseResetAccount;
    ServerResponseEventHandler ServerResponseRestoreGameOverExistingID;
    ServerResponseEventHandler ServerResponseGetGamesMatchingSocialIDs;
    ServerResponseEventHandler ServerResponseSetPreferenceLanguage;
    ServerResponseEventHandler ServerResponseSendSupportMessage;
    ServerResponseEventHandler ServerResponseGetSupportHistory;

private:
    static constexpr float NEVER = std::numeric_limits<float>::max();
    static constexpr float WATCHDOG_SECONDS = 8.0f;

    // One sending of a request: whether it carries the queue's head, and which sending that was.
    struct SendContext
    {
        bool queued = false;
        uint64_t sendId = 0;
    };

    void SendRequest(const URLVariables& inScriptVars, const std::string& inCorePhpName,
                     const std::optional<std::string>& inCoreEventName, int32_t inMaxFailedAttempts,
                     const std::optional<std::string>& inRootUrl, SendContext inContext);
    void SendArmedMessage();
    // While quitting: the head is armed again after a failure or an offline answer.
    void RearmForQuit();
    void RequestFailed(SendContext inContext);
    void AwaitingQueuedMessageResponse(bool inValue);
    void SetServerIsOffline(bool inValue, bool inClearAwaiting);
    bool IsInFlight(const SendContext& inContext) const;
    bool WatchdogPending() const { return _watchdog.valid() && !_watchdog.done(); }
    void StartWatchdog();
    std::string ClientVersionText() const;
    URLVariables CommonFields() const;
    void HandleError(const std::string& inMessage, bool inSilent);
    void RunHandler(const std::function<void()>& inHandler);
    void Log(const std::string& inText, uint32_t inChannel);
    ServerResponseEventHandler* ResponseEvent(const std::string& inCoreEventName);

    URLLoader::CallbackDelegate _serverUpTestListener;
    URLLoader* _serverUpTestLoader = nullptr;
    std::map<std::string, std::function<void(URLLoader*)>> _callbackLookup;
    std::string _lastMessageSent;
    std::string _previousMessageSent;
    std::string _lastMessageReceived;
    std::string _previousMessageReceived;
    int32_t _serverVersion = eVersionLive;
    std::string _playerPlatformUid;
    std::string _playerPlatform;
    std::string _hash;
    bool _serverIsOffline = true;

    ServerMessageQueueClass _outgoingMessageQueue;
    bool _awaitingQueuedMessageResponse = false;
    engine::Routine _watchdog;
    float _lastServerResponseRecievedTime = 0;
    float _nextMessageSendTime = NEVER;
    std::optional<QueuedServerMessageClass> _activeQueuedServerMessage;
    bool _quitFlush = false;

    GameRootLinks _links;
    // The sending of the queue's head now awaited (0: none); stale failures and replies of earlier
    // sendings do not touch the flag.
    uint64_t _inFlightSendId = 0;
    uint64_t _lastSendId = 0;
    // The context of the reply being handled.
    SendContext _replyContext;
    // Set while this client exists; loaders outlive it and must not call back into a dead client.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
