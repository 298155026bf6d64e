#pragma once
// Modal alerts with their buttons. Each alert stays open until one of its buttons closes it.

#include "foundation/Delegates.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
struct Sprite;
}

class ButtonSpecifier
{
public:
    ButtonSpecifier(std::string inLabel, lib::utils::BasicCallback inHandler, bool inBackKeyDefault,
                    std::shared_ptr<engine::Sprite> inIcon)
        : Label(std::move(inLabel))
        , Handler(std::move(inHandler))
        , BackKeyDefault(inBackKeyDefault)
        , Icon(std::move(inIcon))
    {
    }

    std::string Label;
    lib::utils::BasicCallback Handler;
    bool BackKeyDefault;
    std::shared_ptr<engine::Sprite> Icon;
};

class AlertClass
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

    AlertClass(std::string inMessage, std::optional<std::string> inTitle, Type inType,
               std::vector<ButtonSpecifier> inButtons, const engine::Sprite* inIcon, bool inInternationalText);

    const std::string& Message() const { return _message; }
    const std::optional<std::string>& Title() const { return _title; }
    Type AlertType() const { return _type; }
    const std::vector<ButtonSpecifier>& Buttons() const { return _buttons; }
    bool IsOpen() const { return _open; }
    // A tap on a button: the alert closes, then the button's handler runs.
    void ButtonClicked(size_t inIndex);
    void Close() { _open = false; }

private:
    std::string _message;
    std::optional<std::string> _title;
    Type _type;
    std::vector<ButtonSpecifier> _buttons;
    const engine::Sprite* _icon;
    bool _internationalText;
    bool _open = true;
};

class AlertManager
{
public:
    static AlertClass* ShowAlert(const std::string& inMessage, std::optional<std::string> inTitle,
                                 AlertClass::Type inType, std::vector<ButtonSpecifier> inButtons,
                                 const engine::Sprite* inIcon, bool inInternationalText);
    static AlertClass* ShowAlertOk(const std::string& inMessage, std::optional<std::string> inTitle,
                                   AlertClass::Type inType, lib::utils::BasicCallback inOkHandler,
                                   const engine::Sprite* inIcon, bool inInternationalText);
    static AlertClass* ShowAlertYesNo(const std::string& inMessage, std::optional<std::string> inTitle,
                                      AlertClass::Type inType, lib::utils::BasicCallback inYesHandler,
                                      lib::utils::BasicCallback inNoHandler, const engine::Sprite* inIcon,
                                      bool inInternationalText);
    static void HideWaitingForServerAlert();

    // The alerts still open, oldest first.
    static std::vector<AlertClass*> OpenAlerts();
    static AlertClass* TopAlert();
    // Drops every alert (a new game root starts without any).
    static void DestroyAll();

private:
    static inline std::vector<std::unique_ptr<AlertClass>> _alerts;
};
