/*
 * Runs a support conversation: loads the history from the server, writes it into one rich-text log
 * and sends the player's messages. Show subscribes to the history reply and requests it; a good
 * reply enables the send button and rebuilds the log. Sending subscribes for one reply, and only a
 * successful one adds the message to the log. The two subscription ids are zero when nothing is
 * subscribed, and StartHide removes both, so later replies do not reach a hidden popup.
 */
#include "popups/PopupSupportClass.h"

#include "engine/Transform.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/Base64.h"
#include "foundation/Common.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "state/server/ServerInterfaceClass.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

using lib::locale::Loc;

namespace
{
ServerInterfaceClass* Server()
{
    return GameClass::Obj ? GameClass::Obj->ServerPhp() : nullptr;
}

// UTF-16 code units of a UTF-8 text: one per sequence, two for one beyond U+FFFF.
int Utf16Length(const std::string& inText)
{
    int units = 0;
    for (unsigned char c : inText)
    {
        // Continuation bytes, 10xxxxxx in binary, belong to a character already counted. "é" (C3
        // A9) counts 1, and an emoji such as F0 9F 98 80 counts 2, for its lead byte is at least
        // F0.
        if ((c & 0xC0) == 0x80)
            continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// A "<" the text widget would read as the start of a tag shows as itself inside a colour run of the log's
// own colour.
std::string ShowTagsAsText(const std::string& inText)
{
    std::string out;
    out.reserve(inText.size());
    for (char c : inText)
    {
        // Only "<" can open a tag, so replacing it is enough: a typed "<b>" appears as those three
        // characters and does not turn the log bold.
        if (c == '<')
            out += "<color=#000000><</color>";
        else
            out += c;
    }
    return out;
}

struct Message
{
    int admin = 0;
    std::string text;
    int64_t created = 0;
};
}  // namespace

int64_t PopupSupportClass::ServerTimeNow()
{
    return GameClass::Obj ? GameClass::Obj->ServerTimeNow() : 0;
}

void PopupSupportClass::Initialise()
{
    if (_title)
        _title->text(Loc::T("Support", "IDS_SUPPORT_TITLE"));
    PopupBaseClass::Initialise();
    if (_logText)
        _logText->text(Loc::T("Loading...", "IDS_SUPPORT_LOADING"));
    if (_sendButtonText)
        _sendButtonText->text(Loc::T("Send", "IDS_SUPPORT_SEND_BUTTON"));
    if (_sendButton)
    {
        _sendButton->onClick.AddListener([this]() { SendButtonTriggeredHandler(); });
        // Stays off until a history reply arrives that is "ok" and not offline.
        _sendButton->interactable(false);
    }
}

void PopupSupportClass::Show(float inFadeTime)
{
    PopupBaseClass::Show(inFadeTime);
    _showing = true;
    ServerInterfaceClass* server = Server();
    if (!server)
        return;
    // Show can run again without a hide between; dropping the earlier subscription keeps one reply
    // from being handled twice.
    if (_historySubscription)
        server->ServerResponseGetSupportHistory.Remove(_historySubscription);
    // Subscribed before the request goes out, so that even an immediate reply is caught.
    _historySubscription = server->ServerResponseGetSupportHistory.Add(
        [this](ServerInterfaceClass* inSender, const ServerResponseEventArgs& inReply)
        { GetSupportHistory_CompleteHandler(inSender, inReply); });
    server->GetSupportHistory();
}

void PopupSupportClass::Unsubscribe()
{
    ServerInterfaceClass* server = Server();
    if (server && _historySubscription)
        server->ServerResponseGetSupportHistory.Remove(_historySubscription);
    if (server && _sendSubscription)
        server->ServerResponseSendSupportMessage.Remove(_sendSubscription);
    // The ids are zeroed even without a server; a stale _sendSubscription would make the send
    // button ignore every press.
    _historySubscription = 0;
    _sendSubscription = 0;
}

void PopupSupportClass::StartHide(float inFadeTime)
{
    _showing = false;
    Unsubscribe();
    PopupBaseClass::StartHide(inFadeTime);
}

std::string PopupSupportClass::FormatMessage(int inAdmin, const std::string& inMessage,
                                             int64_t inServerTimeOfMessageCreation, int64_t inServerTimeNow)
{
    const std::string sender = inAdmin != 0 ? Loc::T("Support", "IDS_SUPPORT") : Loc::T("You", "IDS_YOU");
    const int64_t age = inServerTimeNow - inServerTimeOfMessageCreation;
    // The age is capped before the cast, as DelayToString is given an int: 3,000,000,000 seconds
    // becomes 2,147,483,647 and does not overflow.
    const std::string ageText =
        age < RECENT_SECONDS ? Loc::T("Recently", "IDS_RECENTLY")
                             : lib::utils::Common::DelayToString(static_cast<int>(std::min<int64_t>(age, INT32_MAX)));
    // Tags in support's messages take effect in the log, while the player's own text is shown as
    // typed.
    const std::string body = inAdmin != 0 ? inMessage : ShowTagsAsText(inMessage);
    return "<color=#000000><size=14>" + sender + " (" + ageText + "):</size></color>\n" + body + "\n\n";
}

void PopupSupportClass::AppendUserMessage(const std::string& inMessage)
{
    // The message is added locally, without loading the history again; passing the same time twice
    // gives it an age of 0.
    if (_logText)
        _logText->text(_logText->text() + FormatMessage(0, inMessage, ServerTimeNow(), ServerTimeNow()));
    ScrollToBottom();
}

void PopupSupportClass::ScrollToBottom()
{
    if (!_logText)
        return;
    auto* log = static_cast<engine::RectTransform*>(_logText->transform());
    // The text has just changed, so the layout has to be rebuilt before the height is read, or the
    // old height would be used.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(log);
    auto* parent = dynamic_cast<engine::RectTransform*>(log->parent());
    if (!parent)
        return;
    const float logHeight = log->rect().height;
    const float parentHeight = parent->rect().height;
    // Moves the log by the part that does not fit: 900 high in a parent of 600 gives y = 300. A
    // log that fits is left where it is.
    if (logHeight > parentHeight)
        log->anchoredPosition({log->anchoredPosition().x, logHeight - parentHeight});
}

void PopupSupportClass::GetSupportHistory_CompleteHandler(ServerInterfaceClass*, const ServerResponseEventArgs& inReply)
{
    const std::string result = inReply.data.getSingleValue("result", false).value_or("");
    const std::string offline = inReply.data.getSingleValue("offline", false).value_or("");
    const bool isOffline = offline == "true" || offline == "1" || offline == "True";
    _lastHistoryOkAndOnline = result == "ok" && !isOffline;
    // A reply can be "ok" and still be marked offline; the alert then closes the popup when
    // confirmed.
    if (result == "ok" && isOffline)
        ShowNoConnectionAlert(true);
    else if (result == "ok")
    {
        if (_sendButton)
            _sendButton->interactable(true);
        std::vector<Message> messages;
        // With exceptions turned off, broken JSON gives a discarded value that is not an array, so
        // the log ends up empty and nothing is thrown.
        const nlohmann::json data =
            nlohmann::json::parse(inReply.data.getSingleValue("data", false).value_or("[]"), nullptr, false);
        if (data.is_array())
            for (const auto& item : data)
            {
                // A malformed item is skipped by itself and the rest of the history is still
                // shown.
                if (!item.is_object() || !item.contains("admin") || !item.contains("text") || !item.contains("created"))
                    continue;
                const auto& admin = item["admin"];
                const auto& text = item["text"];
                const auto& created = item["created"];
                if (!admin.is_number_integer() || !text.is_string() || !created.is_number_integer())
                    continue;
                messages.push_back({admin.get<int>(), lib::utils::Base64::decode(text.get<std::string>(), true),
                                    created.get<int64_t>()});
            }
        // Newest first, so that the length limit below cuts off the oldest messages.
        std::stable_sort(messages.begin(), messages.end(),
                         [](const Message& a, const Message& b) { return a.created > b.created; });
        const int64_t now = ServerTimeNow();
        std::vector<std::string> entries;
        int total = 0;
        for (const Message& message : messages)
        {
            // Only the message text counts, not the header FormatMessage adds. With a limit of
            // 1000, say, and lengths 600, 300 and 200, the third brings the total to 1100, so it
            // and everything older is left out.
            total += Utf16Length(message.text);
            if (total >= TEXT_LENGTH_LIMIT)
                break;
            entries.push_back(FormatMessage(message.admin, message.text, message.created, now));
        }
        std::string log;
        // Reversed again, so the log reads from oldest to newest and ScrollToBottom shows the
        // latest.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            log += *it;
        if (_logText)
            _logText->text(log);
        ScrollToBottom();
    }
    if (OnShowCompleteEvent.HasListeners())
        OnShowCompleteEvent.Invoke(this);
}

void PopupSupportClass::SendButtonTriggeredHandler()
{
    // A subscription that is still set means a reply is pending, so a second press cannot send the
    // message twice.
    if (!_inputField || _inputField->text().empty() || _sendSubscription)
        return;
    ServerInterfaceClass* server = Server();
    if (!server || server->ServerIsOffline())
    {
        ShowNoConnectionAlert(false);
        return;
    }
    // Kept apart from the input field, which the player may edit before the reply comes.
    _sentText = _inputField->text();
    _sendSubscription = server->ServerResponseSendSupportMessage.Add(
        [this](ServerInterfaceClass*, const ServerResponseEventArgs& inReply)
        { SendSupportMessage_CompleteHandler(inReply); });
    server->SendSupportMessage("", _sentText);
}

void PopupSupportClass::SendSupportMessage_CompleteHandler(const ServerResponseEventArgs& inReply)
{
    if (ServerInterfaceClass* server = Server(); server && _sendSubscription)
        server->ServerResponseSendSupportMessage.Remove(_sendSubscription);
    // Cleared for failures too, so the player can send again.
    _sendSubscription = 0;
    const std::string result = inReply.data.getSingleValue("result", false).value_or("");
    // Accepts any result that starts with "ok", unlike the history reply, which has to match
    // exactly.
    if (result.rfind("ok", 0) != 0)
    {
        // The text stays in the input for another try.
        ShowNoConnectionAlert(false);
        return;
    }
    AppendUserMessage(_sentText);
    // Cleared only if it still holds what was sent; anything typed while waiting stays.
    if (_inputField && _inputField->text() == _sentText)
        _inputField->text("");
    _sentText.clear();
}

void PopupSupportClass::ShowNoConnectionAlert(bool inCloseOnOk)
{
    // The alert may outlive the popup, so its callback holds a Ref and checks it, not a bare this.
    engine::Ref<PopupSupportClass> self(this);
    AlertManager::ShowAlertOk(
        Loc::T("There is no connection to the Server at the moment. Please try again when you "
               "have a connection.",
               "IDS_SUPPORT_NO_CONNECTION_MESSAGE"),
        std::nullopt, AlertClass::Type::ALERT_INFO,
        [self, inCloseOnOk]()
        {
            if (PopupSupportClass* popup = self.get(); popup && inCloseOnOk)
                popup->StartHide(BACKGROUND_FADE_OUT_TIME);
        },
        nullptr, true);
}
