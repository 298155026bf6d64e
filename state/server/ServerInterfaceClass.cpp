/*
 * Sends commands to the PHP server and turns the replies into events. Direct commands go out at
 * once; queued ones wait in _outgoingMessageQueue, whose head is first armed, then sent by
 * FrameUpdate, and removed only when a reply acknowledges it. The awaiting flag, the id of the
 * sending in flight and the offline flag together decide whether the head may be armed. A watchdog
 * tries the head again after a sending was given up. Arming alone sends nothing, so FrameUpdate
 * has to be called regularly. Callbacks that can outlast the client hold a copy of its _alive flag
 * and test it first.
 */
#include "state/server/ServerInterfaceClass.h"

#include "engine/Time.h"
#include "foundation/Common.h"
#include "foundation/CoroutineUtility.h"
#include "platform/Services.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

using lib::utils::Common;

namespace
{
// These names are the keys of _callbackLookup. A name added here needs a branch in ResponseEvent
// too, or its replies are processed but reach no listener.
const char* const kCallbackNames[] = {"GetGameStartData",          "UpdateServerFriendsData",   "SendGiftRequest",
                                      "GetServerFriendsData",      "CommunicationsTick",        "ResetAccount",
                                      "RestoreGameOverExistingID", "GetGamesMatchingSocialIDs", "SetPreferenceLanguage",
                                      "SendSupportMessage",        "GetSupportHistory"};

float realNow()
{
    return engine::Time::realtimeSinceStartup();
}

std::string numberText(const std::optional<uint32_t>& inValue)
{
    return inValue ? std::to_string(*inValue) : std::string();
}

std::string demangledTypeName(const std::type_info& inType)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(inType.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(inType.name());
}
}  // namespace

// ---- Construction ----

ServerInterfaceClass::ServerInterfaceClass(lib::utils::HandleErrorDelegate inHandleErrorFunction,
                                           lib::utils::OutputAppendTextDelegate inOutputDebugFunction,
                                           GameRootLinks inLinks)
    : HandleErrorFunction(std::move(inHandleErrorFunction))
    , OutputDebugFunction(std::move(inOutputDebugFunction))
    , _links(std::move(inLinks))
{
    // Each handler carries its own copy of the event name, because a finished loader is all it is
    // given and the name selects the rules for the reply.
    for (const char* name : kCallbackNames)
    {
        const std::string eventName = name;
        _callbackLookup[eventName] = [this, eventName](URLLoader* inLoader)
        { Common_CompleteHandler(eventName, inLoader); };
    }
}

ServerInterfaceClass::~ServerInterfaceClass()
{
    // A pending watchdog may outlive the client; it finds the flag down and does nothing.
    *_alive = false;
}

// ---- Helpers ----

void ServerInterfaceClass::HandleError(const std::string& inMessage, bool inSilent)
{
    if (HandleErrorFunction)
        HandleErrorFunction(inMessage, inSilent);
}

// Callers pass lambdas that capture their locals by reference, so a wrapper supplied through the
// links has to run the handler before it returns, not store it for later.
void ServerInterfaceClass::RunHandler(const std::function<void()>& inHandler)
{
    if (_links.RunHandler)
        _links.RunHandler(inHandler);
    else
        inHandler();
}

void ServerInterfaceClass::Log(const std::string& inText, uint32_t inChannel)
{
    if (OutputDebugFunction)
        OutputDebugFunction(inText, inChannel);
    else
        Common::OutputAppendText(inText, inChannel);
}

URLVariables ServerInterfaceClass::CommonFields() const
{
    URLVariables vars;
    vars.AddField("var1", _playerPlatformUid);
    vars.AddField("var2", _playerPlatform);
    vars.AddField("var3", _hash);
    return vars;
}

ServerInterfaceClass::ServerResponseEventHandler* ServerInterfaceClass::ResponseEvent(const std::string& inName)
{
    if (inName == "GetGameStartData")
        return &ServerResponseGetGameStartData;
    if (inName == "UpdateServerFriendsData")
        return &ServerResponseUpdateServerFriendsData;
    if (inName == "SendGiftRequest")
        return &ServerResponseSendGiftRequest;
    if (inName == "GetServerFriendsData")
        return &ServerResponseGetServerFriendsData;
    if (inName == "CommunicationsTick")
        return &ServerResponseCommunicationsTick;
    if (inName == "ResetAccount")
        return &ServerResponseResetAccount;
    if (inName == "RestoreGameOverExistingID")
        return &ServerResponseRestoreGameOverExistingID;
    if (inName == "GetGamesMatchingSocialIDs")
        return &ServerResponseGetGamesMatchingSocialIDs;
    if (inName == "SetPreferenceLanguage")
        return &ServerResponseSetPreferenceLanguage;
    if (inName == "SendSupportMessage")
        return &ServerResponseSendSupportMessage;
    if (inName == "GetSupportHistory")
        return &ServerResponseGetSupportHistory;
    // FireServerResponseEvent treats null like an event without listeners.
    return nullptr;
}

std::string ServerInterfaceClass::TraceLevelText(int32_t inTraceLevel)
{
    switch (inTraceLevel)
    {
    case TRACE_LEVEL_WARNING:
        return "warn";
    case TRACE_LEVEL_INFO:
    case TRACE_LEVEL_VERBOSE:
        return "info";
    default:
        return "";
    }
}

std::string ServerInterfaceClass::CutUtf16(const std::string& inText, int inMaxUnits)
{
    // Walks whole UTF-8 sequences: one below U+10000 is one UTF-16 unit, one above is a surrogate pair
    // (two units) and is kept or dropped whole. A broken byte counts as one unit.
    if (inMaxUnits <= 0)
        return std::string();
    size_t i = 0;
    int units = 0;
    while (i < inText.size())
    {
        const unsigned char c = static_cast<unsigned char>(inText[i]);
        size_t length = 1;
        int needed = 1;
        // The lead byte alone gives the length. A stray continuation byte, or one from 0xF8 up,
        // matches none of the ranges and stays a single byte.
        if (c >= 0xF0 && c < 0xF8)
        {
            length = 4;
            needed = 2;
        }
        else if (c >= 0xE0 && c < 0xF0)
            length = 3;
        else if (c >= 0xC0 && c < 0xE0)
            length = 2;
        // A sequence broken off by the end of the text is shortened, so the index cannot run past
        // the end.
        if (i + length > inText.size())
            length = inText.size() - i;
        // With a limit of 3, the text "a", an emoji, "b" counts 1, then 3; "b" would make 4 and is
        // cut. With a limit of 2 the emoji is already dropped whole.
        if (units + needed > inMaxUnits)
            break;
        units += needed;
        i += length;
    }
    return inText.substr(0, i);
}

// ---- Server roots ----

namespace
{
// The flag tells a root deliberately set to none, which means playing without a server, from no
// override at all, where the stored setting or the default applies.
bool g_serverRootSet = false;
std::optional<std::string> g_serverRoot;
}  // namespace

void ServerInterfaceClass::SetServerRoot(std::optional<std::string> inRoot)
{
    g_serverRootSet = true;
    g_serverRoot = std::move(inRoot);
}

void ServerInterfaceClass::UseServerRootSetting()
{
    g_serverRootSet = false;
    g_serverRoot.reset();
}

std::optional<std::string> ServerInterfaceClass::RootURL()
{
    std::optional<std::string> root;
    if (g_serverRootSet)
        root = g_serverRoot;
    else if (platform::Services::Settings().HasKey(SERVER_ROOT_SETTING))
        root = platform::Services::Settings().GetString(SERVER_ROOT_SETTING);
    else
        root = DEFAULT_SERVER_ROOT;
    // None and an empty text both mean that there is no server; callers have to handle that case
    // before they build an address.
    if (!root || root->empty())
        return std::nullopt;
    std::string url = *root;
    // The slash is added only when it is absent, so "host" and "host/" both become "host/Kelpo/".
    if (url.back() != '/')
        url += '/';
    return url + "Kelpo/";
}

std::string ServerInterfaceClass::RootCDN_URL()
{
    auto root = RootURL();
    return root ? *root + "CDN/" : std::string();
}

// ---- Probe ----

void ServerInterfaceClass::Initialise(URLLoader::CallbackDelegate serverConnectResponseHandler)
{
    if (!serverConnectResponseHandler)
        return;
    if (!RootURL())
    {
        // Playing without the server: the handler hears at once that there is nothing to talk to.
        serverConnectResponseHandler(nullptr);
        return;
    }
    // Listener and handlers are all in place before Load() is called, so an immediate answer is
    // not missed.
    _serverUpTestListener = std::move(serverConnectResponseHandler);
    URLLoader* loader = URLLoader::Make(RootCDN_URL() + "cache/VersionLookup.json", 0, 22, 45, std::nullopt, true);
    _serverUpTestLoader = loader;
    auto alive = _alive;
    // One handler serves success and failure; the listener is given the loader and has to judge
    // the outcome from it.
    auto handler = [this, alive](URLLoader* inSender, const EmptyEventArgs&)
    {
        if (*alive)
            RunHandler([&]() { OnServerUpTestHandler(inSender); });
    };
    loader->LoadSucceededEvent.Add(handler);
    loader->LoadFailedEvent.Add(handler);
    loader->Load();
}

void ServerInterfaceClass::OnServerUpTestHandler(URLLoader* inSender)
{
    // Moved out and cleared before the call, so the listener hears once and may itself start
    // another probe.
    auto listener = std::move(_serverUpTestListener);
    _serverUpTestListener = nullptr;
    _serverUpTestLoader = nullptr;
    if (listener)
        listener(inSender);
}

void ServerInterfaceClass::SetPlayerInfo(const std::optional<std::string>& inPlayerUid,
                                         const std::optional<std::string>& inPlayerPlatformUid,
                                         const std::string& inPlayerPlatform)
{
    // A missing id is reported but does not stop the call: the platform id becomes an empty text.
    // The player id is only checked here, not stored.
    if (!inPlayerUid || !inPlayerPlatformUid)
        HandleError("ServerInterfaceClass.SetPlayerInfo received invalid data: inPlayerUid - " +
                        inPlayerUid.value_or("") + " inPlayerPlatformUid - " + inPlayerPlatformUid.value_or(""),
                    false);
    _playerPlatformUid = inPlayerPlatformUid.value_or("");
    _playerPlatform = inPlayerPlatform;
}

// ---- Routing and sending ----

bool ServerInterfaceClass::MessageNeedsToBeQueued(const std::string& inPhpName)
{
    return inPhpName == "CommunicationsTick" || inPhpName == "GetGameStartData" || inPhpName == "SendGiftRequest" ||
           inPhpName == "GetGamesMatchingSocialIDs";
}

void ServerInterfaceClass::CommonServerRequest(URLVariables inScriptVars, const std::string& inCorePhpName,
                                               const std::optional<std::string>& inCoreEventName,
                                               DeliveryType inDeliveryType, const std::optional<std::string>& inRootUrl)
{
    // Guaranteed delivery queues any command, while the names in MessageNeedsToBeQueued are queued
    // whatever delivery the caller asked for.
    const bool queued = inDeliveryType == DeliveryType::Guaranteed || MessageNeedsToBeQueued(inCorePhpName);
    if (queued)
        _outgoingMessageQueue.QueueMessage(QueuedServerMessageClass(inScriptVars, inCorePhpName,
                                                                    inCoreEventName.value_or(""), inRootUrl,
                                                                    inDeliveryType == DeliveryType::Guaranteed));
    if (_serverIsOffline)
    {
        // Direct commands are dropped while offline; the error report is never queued.
        if (inCorePhpName == "ReportError")
            return;
        if (!queued && inCoreEventName)
            FireSendFailed(*inCoreEventName);
        // The queue is tried even while offline. This method sends no direct command in that
        // state, so a reply to the queue's head is what can clear the offline flag again.
        SendFirstQueuedMessage();
        return;
    }
    // A direct command is given three attempts because nothing repeats it later. A queued one is
    // sent with a single attempt, since the queue does the repeating.
    if (queued)
        SendFirstQueuedMessage();
    else
        SendServerRequest(inScriptVars, inCorePhpName, inCoreEventName, 3, inRootUrl);
}

void ServerInterfaceClass::SendServerRequest(const URLVariables& inScriptVars, const std::string& inCorePhpName,
                                             const std::optional<std::string>& inCoreEventName,
                                             int32_t inMaxFailedAttempts, const std::optional<std::string>& inRootUrl)
{
    // The default context marks a direct command, so neither its reply nor its failure can touch
    // the queued message in flight.
    SendRequest(inScriptVars, inCorePhpName, inCoreEventName, inMaxFailedAttempts, inRootUrl, SendContext{});
}

void ServerInterfaceClass::SendRequest(const URLVariables& inScriptVars, const std::string& inCorePhpName,
                                       const std::optional<std::string>& inCoreEventName, int32_t inMaxFailedAttempts,
                                       const std::optional<std::string>& inRootUrl, SendContext inContext)
{
    // A root given with the command takes precedence over the configured one.
    const std::optional<std::string> root = inRootUrl ? inRootUrl : RootURL();
    if (!root)
    {
        // No server to send to: the request fails at once.
        RequestFailed(inContext);
        return;
    }
    const std::string url = *root + inCorePhpName + ".php";
    URLLoader* loader = URLLoader::Make(url, inMaxFailedAttempts, 30, 91, inScriptVars.wwwForm(), false);
    auto alive = _alive;
    loader->LoadFailedEvent.Add(
        [this, alive, inContext, inCoreEventName](URLLoader* inSender, const EmptyEventArgs&)
        {
            if (!*alive)
                return;
            // The handlers receive only the loader, so the sending they answer for is passed in
            // _replyContext. The former value is put back instead of being cleared, which keeps a
            // nested handler from disturbing the outer one.
            const SendContext previous = _replyContext;
            _replyContext = inContext;
            RunHandler([&]() { ErrorHandler(inSender); });
            _replyContext = previous;
            // Comes after the error handling, so a listener told of the failure already finds the
            // server marked offline.
            if (inCoreEventName)
                FireSendFailed(*inCoreEventName);
        });
    if (inCoreEventName)
    {
        // Without an entry in the lookup no success handler is attached, and the reply is received
        // without being looked at.
        auto found = _callbackLookup.find(*inCoreEventName);
        if (found != _callbackLookup.end())
        {
            auto handler = found->second;
            loader->LoadSucceededEvent.Add(
                [this, alive, inContext, handler](URLLoader* inSender, const EmptyEventArgs&)
                {
                    if (!*alive)
                        return;
                    const SendContext previous = _replyContext;
                    _replyContext = inContext;
                    // Outside release mode exceptions pass through Common_CompleteHandler, so the
                    // context has to be restored on that way out too.
                    try
                    {
                        RunHandler([&]() { handler(inSender); });
                    }
                    catch (...)
                    {
                        _replyContext = previous;
                        throw;
                    }
                    _replyContext = previous;
                });
        }
    }
    if (MessageNeedsToBeLogged(inCorePhpName))
    {
        _previousMessageSent = _lastMessageSent;
        _lastMessageSent = url + "?" + inScriptVars.ToString();
    }
    loader->Load();
}

void ServerInterfaceClass::ErrorHandler(URLLoader*)
{
    RequestFailed(_replyContext);
}

// True only for the newest queued sending while it is still awaited. If sending 5 was given up and
// 6 is out, a late answer to 5 compares 5 with 6 and fails. Ending the wait sets the id in flight
// to 0, which no sending matches.
bool ServerInterfaceClass::IsInFlight(const SendContext& inContext) const
{
    return inContext.queued && inContext.sendId != 0 && inContext.sendId == _inFlightSendId &&
           _awaitingQueuedMessageResponse;
}

void ServerInterfaceClass::RequestFailed(SendContext inContext)
{
    // Any failure marks the server offline; only the failure of the queued message in flight frees the
    // queue for a resend, so that a failing direct command never doubles a queued one.
    const bool inFlight = IsInFlight(inContext);
    // The in-flight test had to be made before this call, which ends the wait and clears the id
    // the test relies on.
    SetServerIsOffline(true, inFlight);
    if (inFlight)
        RearmForQuit();
}

// ---- Replies ----

void ServerInterfaceClass::Common_CompleteHandler(const std::optional<std::string>& inEventName, URLLoader* inEvent)
{
    // A missing link counts as release mode. There, an exception from the reply handling becomes
    // an error report; in other modes it is left to the caller.
    const bool release = _links.InReleaseMode ? _links.InReleaseMode() : true;
    if (!release)
    {
        Common_CompleteHandler_call(inEventName, inEvent);
        return;
    }
    try
    {
        Common_CompleteHandler_call(inEventName, inEvent);
    }
    catch (const std::exception& e)
    {
        HandleError("[catch Common_CompleteHandler] Error " + demangledTypeName(typeid(e)) + ", stacktrace:" + ", " +
                        e.what(),
                    false);
    }
    catch (...)
    {
        HandleError("[catch Common_CompleteHandler] Error unknown, stacktrace:, ", false);
    }
}

void ServerInterfaceClass::Common_CompleteHandler_call(const std::optional<std::string>& inEventName,
                                                       URLLoader* inEvent)
{
    // 1. Any reply proves the connection.
    if (_serverIsOffline)
        ServerIsOffline(false);

    // A reply to a queued sending counts only while that very sending is awaited: one that comes
    // after a reset, or after its sending was given up, belongs to a queue that no longer exists and
    // must not acknowledge whatever now sits at the head under the same number.
    if (_replyContext.queued && !IsInFlight(_replyContext))
    {
        HandleError("ServerInterfaceClass::Common_CompleteHandler_call() reply to a sending that is no longer "
                    "awaited (" +
                        inEventName.value_or("") + "): " +
                        URLVariables::UrlDecode(inEvent && inEvent->www() ? inEvent->www()->Text() : std::string()),
                    true);
        return;
    }

    // 2. The received-text history.
    const std::string body = inEvent && inEvent->www() ? inEvent->www()->Text() : std::string();
    const bool logged = !inEventName || MessageNeedsToBeLogged(*inEventName);
    // Saved before the shift so that errorExit can undo it. With A as the previous text and B as
    // the last, a bad reply C shifts them to B and C, and errorExit brings back A and B.
    const std::string previousBefore = _previousMessageReceived;
    if (logged)
    {
        _previousMessageReceived = _lastMessageReceived;
        _lastMessageReceived = body;
    }
    auto errorExit = [&](const std::string& inText)
    {
        if (logged)
        {
            if (!previousBefore.empty())
                _lastMessageReceived = _previousMessageReceived;
            _previousMessageReceived = previousBefore;
        }
        HandleError(inText, false);
    };

    // 3. and 4. The reply from "result=" on.
    const size_t resultAt = body.find("result=");
    if (resultAt == std::string::npos)
    {
        errorExit("ServerInterfaceClass.Common_CompleteHandler_call Error: result= is missing! " +
                  URLVariables::UrlDecode(body));
        return;
    }
    // Whatever the server printed in front is cut off: "notice result=ok" is parsed from
    // "result=ok" on.
    const URLVariables data(body.substr(resultAt));
    const std::optional<std::string> result = data.getSingleValue("result", true);
    const std::string eventName = inEventName.value_or("");

    // 5. Sequence rules.
    const std::optional<std::string> seqReset = data.getSingleValue("seqReset", true);
    const std::optional<uint32_t> replySeq = data.seq();
    const QueuedServerMessageClass* head = _outgoingMessageQueue.FirstQueuedMessage();
    if (seqReset)
    {
        // A new sequence number is accepted only from an account restore, or from a game start
        // reply whose request is at the head of the queue. From any other reply it would renumber
        // messages that are still waiting.
        const bool startDataAtHead =
            eventName == "GetGameStartData" && head && head->CoreEventName() == "GetGameStartData";
        if (eventName == "RestoreGameOverExistingID" || startDataAtHead)
        {
            const auto value = URLVariables::ParseUint32(*seqReset);
            // In release mode Common_CompleteHandler catches this and reports it; the sequence
            // number stays as it was.
            if (!value)
                throw URLVariablesException("ServerInterfaceClass::Common_CompleteHandler_call() malformed seqReset (" +
                                            *seqReset + ")");
            _outgoingMessageQueue.ResetSequenceId(*value);
        }
        else
        {
            std::string text;
            if (eventName != "GetGameStartData")
                text = "ServerInterfaceClass::Common_CompleteHandler_call() seqReset included in a "
                       "non-GetGameStartData response: ";
            else if (_outgoingMessageQueue.IsEmpty())
                text = "ServerInterfaceClass::Common_CompleteHandler_call() seqReset included response, but the "
                       "_outgoingMessageQueue IsEmpty: ";
            else
                text = "ServerInterfaceClass::Common_CompleteHandler_call() seqReset included response, but "
                       "FirstQueuedMessage.CoreEventName != GetGameStartData: ";
            HandleError(text + data.ToString(), true);
            return;
        }
    }
    else if (replySeq && *replySeq != _outgoingMessageQueue.SequenceId())
    {
        // This holds for every reply that carries a number, direct ones included. A reply numbered
        // 4 while the queue stands at 5 fires no event and acknowledges nothing.
        errorExit("ServerInterfaceClass::Common_CompleteHandler_call() ResponseSequence(" + std::to_string(*replySeq) +
                  ") != _outgoingMessageQueue.SequenceId(" + std::to_string(_outgoingMessageQueue.SequenceId()) + ")" +
                  data.ToString());
        return;
    }

    const std::string resultText = result.value_or("");

    // 6. The server orders a reset.
    if (resultText == "serverResettingClient")
    {
        // The wait ends before the link is called, because nothing new can be armed while it
        // lasts.
        AwaitingQueuedMessageResponse(false);
        if (_links.ServerResettingClient)
            _links.ServerResettingClient();
        return;
    }

    // 7. Success of some kind.
    if (resultText.rfind("ok", 0) == 0)
    {
        // Any result beginning with "ok" gets here. The two special texts below return early; all
        // others count as plain success.
        Log("ServerInterfaceClass.Common_CompleteHandler_call Received " + body,
            Common::LOG_GAME_SERVER | Common::LOG_GAME_MINIMAL_SERVER);
        if (resultText == "ok_databaseOffline")
        {
            // Read first, because going offline ends the wait and the test would then always fail.
            // The message was not acknowledged, so it stays at the head for another sending.
            const bool inFlight = IsInFlight(_replyContext);
            ServerIsOffline(true);
            if (inFlight)
                RearmForQuit();
            return;
        }
        if (resultText == "ok_outdatedClient")
        {
            if (_links.ShowClientNeedsToBeUpdated)
                _links.ShowClientNeedsToBeUpdated();
            return;
        }
        if (_replyContext.queued && !seqReset && !replySeq)
        {
            // Without a number the reply cannot acknowledge anything; free the queue so that the
            // watchdog sends the head again instead of stalling for ever.
            HandleError("ServerInterfaceClass::Common_CompleteHandler_call() queued reply without seq: " +
                            data.ToString(),
                        true);
            if (IsInFlight(_replyContext))
                AwaitingQueuedMessageResponse(false);
            return;
        }
        if (inEventName)
            FireServerResponseEvent(*inEventName, data);

        // Acknowledgement of the head: only by the reply to the sending in flight, never by a direct
        // command's reply that happens to carry the same number.
        head = _outgoingMessageQueue.FirstQueuedMessage();
        // The in-flight test is repeated here because the listeners have just run and may have
        // reset the queue. A reply with seqReset has replaced the sequence number above, so it is
        // matched to the head by event name; others must carry the head's own number.
        const bool acknowledged = IsInFlight(_replyContext) && head &&
                                  ((seqReset && eventName == head->CoreEventName()) ||
                                   (replySeq && head->ScriptVars().seq() && *replySeq == *head->ScriptVars().seq()));
        if (acknowledged)
        {
            // The order matters. SendFirstQueuedMessage refuses while a wait is on and arms
            // whatever is at the head, so the wait must be over and the acknowledged message gone
            // before it is called.
            AwaitingQueuedMessageResponse(false);
            _activeQueuedServerMessage.reset();
            _nextMessageSendTime = NEVER;
            _outgoingMessageQueue.RemoveFirstQueuedMessage();
            SendFirstQueuedMessage();
        }
        return;
    }

    // 8. Anything else is a fault of the server. A sender waiting for its message's fate hears of it.
    if (eventName == "SendSupportMessage")
        FireServerResponseEvent(eventName, data);
    errorExit("ServerInterfaceClass.Common_CompleteHandler_call Error: result is NOT ok " +
              URLVariables::UrlDecode(data.ToString()));
}

// An unknown name or an event without listeners ends here silently. Listeners get the name with a
// prefix, "ResetAccount" arriving as "ServerResponseResetAccount".
void ServerInterfaceClass::FireServerResponseEvent(const std::string& inCoreEventName, const URLVariables& data)
{
    if (_callbackLookup.find(inCoreEventName) == _callbackLookup.end())
        return;
    ServerResponseEventHandler* event = ResponseEvent(inCoreEventName);
    if (!event || !event->HasListeners())
        return;
    event->Invoke(this, ServerResponseEventArgs{"ServerResponse" + inCoreEventName, data});
}

// The failure arrives through the ordinary reply event as a reply reading "result=failed", so
// listeners must check the result and not take the event itself as success.
void ServerInterfaceClass::FireSendFailed(const std::string& inCoreEventName)
{
    // Only the support message's sender waits for a failure: it keeps the text until it is taken.
    if (inCoreEventName == "SendSupportMessage")
        FireServerResponseEvent(inCoreEventName, URLVariables(std::string("result=failed")));
}

// ---- Delivery queue ----

bool ServerInterfaceClass::SendFirstQueuedMessage()
{
    // This method only arms the head and starts the wait; FrameUpdate or ForceFlushNextMessage
    // does the sending. False means nothing was armed now, which includes the case that a sending
    // is already awaited.
    if (_awaitingQueuedMessageResponse)
        return false;
    QueuedServerMessageClass* head = _outgoingMessageQueue.FirstQueuedMessage();
    if (!head)
        return false;
    // Until the game has started only the request for the start data may go out. Another message
    // at the head holds back everything behind it, as the order is kept. A missing link counts as
    // not started.
    const bool gameStarted = _links.IsPondCreated ? _links.IsPondCreated() : false;
    if (head->CorePhpName() != "GetGameStartData" && !gameStarted)
        return false;
    // One "offline" value marks a sending made while offline, however often the head is armed.
    if (_serverIsOffline)
        head->ScriptVars().setSingleValue("offline", std::string());
    // Numbered anew at each arming, so a repeated message carries the queue's present number even
    // if that was reset in between.
    head->ScriptVars().seq(_outgoingMessageQueue.SequenceId());
    const auto seq = head->ScriptVars().seq();
    const auto checkSeq = head->ScriptVars().checkSeq();
    if (!seq || !checkSeq || *seq != *checkSeq)
    {
        HandleError("SendFirstQueuedMessage:  Wrong sequenceId: " + numberText(seq) +
                        ", should be: " + numberText(checkSeq),
                    false);
        return false;
    }
    // A copy is armed while the original stays at the head until it is acknowledged, so a lost
    // sending can be repeated. After a reply at 20.0 seconds the next message waits until the
    // clock has passed 21.0.
    _activeQueuedServerMessage = *head;
    // Quitting leaves no time for the usual second between messages: the next frame sends it.
    _nextMessageSendTime = _quitFlush ? std::numeric_limits<float>::lowest() : _lastServerResponseRecievedTime + 1.0f;
    AwaitingQueuedMessageResponse(true);
    return true;
}

void ServerInterfaceClass::AwaitingQueuedMessageResponse(bool inValue)
{
    // An unchanged value does nothing, so ending a wait twice neither moves the time of the last
    // response nor fires the event again.
    if (inValue == _awaitingQueuedMessageResponse)
        return;
    // Any end of the wait sets this time, a failure or a reset included, so the pause before the
    // next message applies after those too.
    if (!inValue)
    {
        _lastServerResponseRecievedTime = realNow();
        _inFlightSendId = 0;
    }
    _awaitingQueuedMessageResponse = inValue;
    ChangeEvent.Invoke(this, {});
    // Reads the field and not the argument, because a listener of the event may have ended the
    // wait meanwhile. A watchdog still pending is kept, so there is one at a time.
    if (_awaitingQueuedMessageResponse && !WatchdogPending())
        StartWatchdog();
}

// The end of a wait does not cancel the pending call. When it comes, it deals with whatever is
// then at the head.
void ServerInterfaceClass::StartWatchdog()
{
    auto alive = _alive;
    _watchdog = CoroutineUtility::DelayCall(WATCHDOG_SECONDS,
                                            [this, alive]()
                                            {
                                                if (*alive)
                                                    RetrySendFirstQueuedMessage();
                                            });
}

// Requires an armed message; both callers test for one first.
void ServerInterfaceClass::SendArmedMessage()
{
    // Time and message are cleared before the request, because without a server root it fails
    // inside SendRequest and may arm the head again through RearmForQuit. Clearing them afterwards
    // would wipe out that new arming.
    _nextMessageSendTime = NEVER;
    QueuedServerMessageClass message = std::move(*_activeQueuedServerMessage);
    _activeQueuedServerMessage.reset();
    SendContext context{true, ++_lastSendId};
    // Must be set before SendRequest, since an immediate failure already compares against it.
    _inFlightSendId = context.sendId;
    SendRequest(message.ScriptVars(), message.CorePhpName(), message.CoreEventName(), 1, message.RootUrl(), context);
}

void ServerInterfaceClass::BeginQuitFlush()
{
    // The flag makes later armings due at once, and a message armed earlier loses the rest of its
    // pause.
    _quitFlush = true;
    if (_activeQueuedServerMessage)
        _nextMessageSendTime = std::numeric_limits<float>::lowest();
}

// Needs the wait to be over, or the arming is refused. Arming during a quit makes the message due
// immediately; the later time set afterwards keeps a failing server from being asked again on
// every frame.
void ServerInterfaceClass::RearmForQuit()
{
    // Without the quit, the watchdog sends the head again later; a quit cannot wait that long.
    if (_quitFlush && !_activeQueuedServerMessage && SendFirstQueuedMessage())
        _nextMessageSendTime = realNow() + QUIT_RESEND_SECONDS;
}

void ServerInterfaceClass::FrameUpdate()
{
    // Once sent, the message is no longer armed, so later frames do nothing until another arming.
    if (_activeQueuedServerMessage && realNow() > _nextMessageSendTime)
        SendArmedMessage();
}

void ServerInterfaceClass::ForceFlushNextMessage()
{
    // Skips the pause between messages but not the other conditions: while a sending is in flight
    // nothing can be armed, and the second test returns.
    if (!_activeQueuedServerMessage)
        SendFirstQueuedMessage();
    if (!_activeQueuedServerMessage)
        return;
    SendArmedMessage();
}

void ServerInterfaceClass::RetrySendFirstQueuedMessage()
{
    // The watchdog that made this call is spent. Dropping its handle first lets the arming below
    // start a new one.
    _watchdog = {};
    if (_outgoingMessageQueue.IsEmpty())
        return;
    if (SendFirstQueuedMessage())
        return;
    // Still waiting means the sending may yet be answered, so the watch goes on. If no wait is
    // running, the head could not be armed and the watch ends until something tries to send again.
    if (_awaitingQueuedMessageResponse && !WatchdogPending())
        StartWatchdog();
}

void ServerInterfaceClass::ResetServerMessageQueue()
{
    // The queue is emptied before the wait ends, because ending it fires the change event and a
    // listener must not find an old message to arm. Replies still under way no longer match the
    // cleared id and are turned away.
    _outgoingMessageQueue.ResetMessageQueue();
    AwaitingQueuedMessageResponse(false);
    // Nothing queued before a reset may go out after it.
    _activeQueuedServerMessage.reset();
    _nextMessageSendTime = NEVER;
}

bool ServerInterfaceClass::WaitingForGuaranteedMessageResponse() const
{
    // Searches the whole queue, not just the head. Messages stay in it until acknowledged, so one
    // already sent still counts.
    for (const auto& message : _outgoingMessageQueue.Messages())
        if (message.Priority())
            return true;
    return false;
}

std::optional<std::string> ServerInterfaceClass::FirstQueuedMessageEventName() const
{
    const QueuedServerMessageClass* head = _outgoingMessageQueue.FirstQueuedMessage();
    return head ? std::optional<std::string>(head->CoreEventName()) : std::nullopt;
}

// ---- State ----

void ServerInterfaceClass::ServerIsOffline(bool inValue)
{
    // Going offline this way also gives up the awaited sending. RequestFailed calls
    // SetServerIsOffline directly so that a failing direct command leaves that wait alone.
    SetServerIsOffline(inValue, inValue);
}

void ServerInterfaceClass::SetServerIsOffline(bool inValue, bool inClearAwaiting)
{
    if (inValue != _serverIsOffline)
    {
        _serverIsOffline = inValue;
        ChangeEvent.Invoke(this, {});
    }
    // Stands outside the change test on purpose: a repeated failure while already offline must
    // free the queue as well.
    if (inValue && inClearAwaiting)
        AwaitingQueuedMessageResponse(false);
}

void ServerInterfaceClass::InternetReachableNow(bool)
{
    // The argument is not used. The event only tells listeners to ask again, and ConnectionState
    // reads the reachability from the links itself.
    ChangeEvent.Invoke(this, {});
}

ServerInterfaceClass::Communications ServerInterfaceClass::ConnectionState() const
{
    // An awaited message takes precedence over the offline flag, so a retry made while offline
    // shows as refreshing. Without a reachability link the network counts as unreachable.
    if (_awaitingQueuedMessageResponse)
        return Communications::Refreshing;
    const bool reachable = _links.InternetReachable ? _links.InternetReachable() : false;
    if (reachable && !_serverIsOffline)
        return Communications::On;
    return Communications::Off;
}
