#pragma once
// Modal alerts drawn above everything else, made from the templates of the alert archive when needed and
// destroyed when closed: button alerts, the one shared waiting-for-server alert and the account-deletion
// alert that asks for a typed keyword.

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "foundation/Delegates.h"
#include "foundation/Event.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
struct Sprite;
class Button;
class Image;
class InputField;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class EasyBehaviour;

class ButtonSpecifier
{
public:
    ButtonSpecifier(std::string inLabel, lib::utils::BasicCallback inTriggered, bool inBackButtonDefault,
                    std::shared_ptr<engine::Sprite> inIconImage)
        : Label(std::move(inLabel))
        , Triggered(std::move(inTriggered))
        , BackButtonDefault(inBackButtonDefault)
        , IconImage(std::move(inIconImage))
    {
    }

    std::string Label;
    lib::utils::BasicCallback Triggered;
    bool BackButtonDefault;
    std::shared_ptr<engine::Sprite> IconImage;
};

class AlertButtonClass;

class AlertClass : public engine::Behaviour
{
public:
    enum class Type : int32_t
    {
        ALERT_ERROR = 0,
        ALERT_STOP = 1,
        ALERT_WARNING = 2,
        ALERT_INFO = 3,
        ALERT_SUCCESS = 4,
    };

    // A copy of the "Alert" template with its texts and one button per specifier, on top of the alerts.
    static AlertClass* Make(const std::string& inMessage, const std::string& inTitle, Type inType,
                            std::vector<ButtonSpecifier> inButtonSpecifier, const engine::Sprite* inIcon,
                            bool inInternationalText);

    ~AlertClass() override;

    const std::string& Title() const;
    void Title(const std::string& inTitle);
    const std::string& Message() const;
    void Message(const std::string& inMessage);
    Type AlertType() const { return _type; }
    int NumButtons() const { return static_cast<int>(_buttonList.size()); }
    // None for an index outside the list.
    AlertButtonClass* GetButton(int inButtonIndex) const;
    // The specifiers the buttons were made from, in order.
    const std::vector<ButtonSpecifier>& Buttons() const { return _specifiers; }
    // Destroys the alert's object; the engine removes it at the end of the frame.
    void Destroy();
    // Until Destroy: an alert closed in this frame is no longer open, though its object still exists.
    bool IsOpen() const;
    // A press on a button, as a tap gives it.
    void ButtonClicked(size_t inIndex);
    void Close() { Destroy(); }

    // Set by the template.
    engine::Ref<engine::RectTransform> _buttonPanel;
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Text> _descriptionText;

private:
    friend class AlertManager;
    void MakeButtons(std::vector<ButtonSpecifier> inButtonSpecifier);

    Type _type = Type::ALERT_INFO;
    std::string _title;
    std::string _message;
    std::vector<ButtonSpecifier> _specifiers;
    std::vector<engine::Ref<AlertButtonClass>> _buttonList;
    bool _registered = false;
};

class AlertButtonClass : public engine::Behaviour
{
public:
    static AlertButtonClass* Make(AlertClass* inAlert, const ButtonSpecifier& inButtonSpecifier);

    bool BackButtonDefault() const { return _backbuttonDefault; }
    const std::string& Label() const;
    // The toolkit button whose click runs the action; the back key raises its click too.
    engine::Button* Button() const { return _button.get(); }
    // Raises the button's click.
    void Press();

    // Set by the template.
    engine::Ref<engine::Text> _labelText;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Button> _button;

private:
    bool _backbuttonDefault = false;
};

class AlertWithDistractorClass : public engine::Behaviour
{
public:
    using ClosingEvent = lib::utils::Event<AlertWithDistractorClass, lib::utils::EmptyEventArgs>;
    static constexpr float MAX_DEGREES_PER_SECOND = 650.0f;

    static AlertWithDistractorClass* Make(const std::optional<std::string>& inTitle,
                                          const std::optional<std::string>& inMessage);

    const std::string& Title() const;
    void Title(const std::string& inTitle);
    const std::string& Message() const;
    void Message(const std::string& inMessage);
    void Close();

    void OnEnable() override;
    void OnDisable() override;

    ClosingEvent Closing;

    // Set by the template.
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Text> _descriptionText;
    engine::Ref<EasyBehaviour> _distractorEasy;

private:
    engine::Routine SpinDistractor();
    engine::Routine _spinDistractor;
};

class AlertAccountDeletion : public engine::Behaviour
{
public:
    enum class ButtonType : int32_t
    {
        CANCEL = 0,
        DELETE = 1,
    };
    using OnActionHandler = std::function<void(ButtonType)>;
    static constexpr const char* KEYWORD = "QuilloDeleteForever";

    static AlertAccountDeletion* Make(OnActionHandler inOnAction);
    // The keyword check: the input without surrounding white space, case and all.
    static bool MatchesKeyword(std::string_view inInput);

    OnActionHandler OnAction;

    void LateUpdate() override;

    // Set by the template.
    engine::Ref<engine::RectTransform> _content;
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Text> _descriptionText;
    engine::Ref<engine::Text> _keywordInputTitleText;
    engine::Ref<engine::Text> _keywordInputPlaceholderText;
    engine::Ref<engine::InputField> _keywordInputField;
    engine::Ref<engine::Button> _cancelButton;
    engine::Ref<engine::Text> _cancelButtonTitleText;
    engine::Ref<engine::Button> _deleteButton;
    engine::Ref<engine::Text> _deleteButtonTitleText;

private:
    void Pressed(ButtonType inButton);
    bool _lastKeyboardVisible = false;
};

class AlertManager
{
public:
    static constexpr const char* QX_ALERT_AB_NAME = "qxalertprefabs";
    static constexpr const char* ERROR_SOUND = "Ondu_UI_Error";
    static constexpr float ALTERNATING_MESSAGE_SECONDS = 8.0f;

    static inline lib::utils::Event<void, lib::utils::EmptyEventArgs> OnAlertWithButtonShown;

    static AlertClass* ShowAlert(const std::string& inMessage, std::optional<std::string> inTitle,
                                 AlertClass::Type inType, std::vector<ButtonSpecifier> inButtonSpecifier,
                                 const engine::Sprite* inIcon, bool inInternationalText);
    // One "Ok" button.
    static AlertClass* ShowAlertOk(const std::string& inMessage, std::optional<std::string> inTitle,
                                   AlertClass::Type inType, lib::utils::BasicCallback inOkButtonHandler,
                                   const engine::Sprite* inIcon, bool inInternationalText);
    // "No" (the back-key default), then "Yes".
    static AlertClass* ShowAlertYesNo(const std::string& inMessage, std::optional<std::string> inTitle,
                                      AlertClass::Type inType, lib::utils::BasicCallback inYesButtonHandler,
                                      lib::utils::BasicCallback inNoButtonHandler, const engine::Sprite* inIcon,
                                      bool inInternationalText);
    // "Cancel" (the back-key default), then "Ok".
    static AlertClass* ShowAlertOkCancel(const std::string& inMessage, std::optional<std::string> inTitle,
                                         AlertClass::Type inType, lib::utils::BasicCallback inOkButtonHandler,
                                         lib::utils::BasicCallback inCancelButtonHandler, const engine::Sprite* inIcon,
                                         bool inInternationalText);

    // The one waiting alert, made or re-texted. With a callback, a time-out hides it after the seconds and
    // then runs the callback; it replaces (and stops) the time-out of an earlier show.
    static AlertWithDistractorClass* ShowWaitingForServerAlert(std::optional<std::string> inMessage = std::nullopt,
                                                               lib::utils::BasicCallback inTimeoutCallback = nullptr,
                                                               float inSecondsTimeout = 0.0f);
    // The waiting alert switching between the two messages every 8 seconds, with no time-out.
    static AlertWithDistractorClass* ShowWaitingForServerAlternatingMessageAlert(const std::string& inMessage1,
                                                                                 const std::string& inMessage2);
    static void HideWaitingForServerAlert();
    static bool IsWaitingForServer() { return _waitingForServerAlert.get() != nullptr; }
    static AlertWithDistractorClass* WaitingForServerAlert() { return _waitingForServerAlert.get(); }

    static AlertAccountDeletion* ShowAlertAccountDeletion(AlertAccountDeletion::OnActionHandler inOnAction);

    // The type's localised default title; empty for a type outside the five.
    static std::string DefaultTitle(AlertClass::Type inType);
    // The two alert canvases: the loading screen's while it exists, the main scene's once it runs.
    static engine::Transform* LoadingScreenAlertCanvas();
    static engine::Transform* MainSceneAlertCanvas();
    // Where alerts go now: the loading screen's alert canvas while it exists, else the main scene's; none
    // when neither is there.
    static engine::Transform* AlertParent();
    // The same for the waiting alert, which prefers the main scene's canvas.
    static engine::Transform* WaitingAlertParent();
    // A fresh copy of one of the alert archive's templates.
    static engine::SceneObject* MakeFromTemplate(const std::string& inName);

    // The button alerts still open, oldest first, and the newest of them.
    static std::vector<AlertClass*> OpenAlerts();
    static AlertClass* TopAlert();
    // Destroys every alert, the waiting alert included (a new game root starts without any).
    static void DestroyAll();

private:
    friend class AlertClass;
    static AlertWithDistractorClass* MakeOrRetextWaitingAlert(const std::string& inText);
    static engine::Routine AlternateMessages();

    static inline std::vector<AlertClass*> _alerts;
    static inline engine::Ref<AlertWithDistractorClass> _waitingForServerAlert;
    static inline engine::Routine _alertTimeoutCoroutine;
    static inline engine::Routine _waitingForServerAlternatingMessage;
    static inline std::array<std::string, 2> _waitingForServerAlternatingMessageList;
};
