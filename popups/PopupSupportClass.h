#pragma once
// The support chat: the conversation kept on the server, fetched at each showing and shown as one
// scrolling log, and the player's new message, which joins the log once the server has taken it.

#include "foundation/Event.h"
#include "shell/ui/PopupBaseClass.h"
#include "state/server/URLVariables.h"

#include <cstdint>
#include <string>

namespace engine
{
class Button;
class InputField;
class Text;
}  // namespace engine
class ServerInterfaceClass;

class PopupSupportClass : public PopupBaseClass
{
public:
    // The most UTF-16 code units of decoded message text the log takes from the history.
    static constexpr int TEXT_LENGTH_LIMIT = 12000;
    // A message younger than this shows as "Recently".
    static constexpr int RECENT_SECONDS = 5;

    // Set in the scene.
    engine::InputField* _inputField = nullptr;
    engine::Text* _logText = nullptr;
    engine::Button* _sendButton = nullptr;
    engine::Text* _sendButtonText = nullptr;
    engine::Text* _emailLabel = nullptr;

    // Raised each time a history reply has been handled.
    lib::utils::Event<PopupSupportClass> OnShowCompleteEvent;

    void Show(float inFadeTime) override;
    void StartHide(float inFadeTime) override;

    // One log entry; the player's own text (admin 0) shows its "<" as itself.
    static std::string FormatMessage(int inAdmin, const std::string& inMessage, int64_t inServerTimeOfMessageCreation,
                                     int64_t inServerTimeNow);
    void AppendUserMessage(const std::string& inMessage);
    void ScrollToBottom();
    void GetSupportHistory_CompleteHandler(ServerInterfaceClass* inSender, const ServerResponseEventArgs& inReply);
    void SendButtonTriggeredHandler();

    // Whether the last history reply was "ok" and not offline; false before any reply.
    bool LastHistoryOkAndOnline() const { return _lastHistoryOkAndOnline; }
    bool SendPending() const { return _sendSubscription != 0; }
    // Between Show and the start of hiding.
    bool Showing() const { return _showing; }

protected:
    void Initialise() override;

private:
    void SendSupportMessage_CompleteHandler(const ServerResponseEventArgs& inReply);
    void ShowNoConnectionAlert(bool inCloseOnOk);
    void Unsubscribe();
    static int64_t ServerTimeNow();

    std::uint64_t _historySubscription = 0;
    std::uint64_t _sendSubscription = 0;
    std::string _sentText;
    bool _lastHistoryOkAndOnline = false;
    bool _showing = false;
};
