#include "shell/ui/AlertManager.h"

#include "shell/locale/Loc.h"

AlertClass::AlertClass(std::string inMessage, std::optional<std::string> inTitle, Type inType,
                       std::vector<ButtonSpecifier> inButtons, const engine::Sprite* inIcon, bool inInternationalText)
    : _message(std::move(inMessage))
    , _title(std::move(inTitle))
    , _type(inType)
    , _buttons(std::move(inButtons))
    , _icon(inIcon)
    , _internationalText(inInternationalText)
{
}

void AlertClass::ButtonClicked(size_t inIndex)
{
    if (!_open || inIndex >= _buttons.size())
        return;
    _open = false;
    lib::utils::BasicCallback handler = _buttons[inIndex].Handler;
    if (handler)
        handler();
}

AlertClass* AlertManager::ShowAlert(const std::string& inMessage, std::optional<std::string> inTitle,
                                    AlertClass::Type inType, std::vector<ButtonSpecifier> inButtons,
                                    const engine::Sprite* inIcon, bool inInternationalText)
{
    _alerts.push_back(std::make_unique<AlertClass>(inMessage, std::move(inTitle), inType, std::move(inButtons), inIcon,
                                                   inInternationalText));
    return _alerts.back().get();
}

AlertClass* AlertManager::ShowAlertOk(const std::string& inMessage, std::optional<std::string> inTitle,
                                      AlertClass::Type inType, lib::utils::BasicCallback inOkHandler,
                                      const engine::Sprite* inIcon, bool inInternationalText)
{
    std::vector<ButtonSpecifier> buttons;
    buttons.emplace_back(lib::locale::Loc::T("Ok", "IDS_OK"), std::move(inOkHandler), true, nullptr);
    return ShowAlert(inMessage, std::move(inTitle), inType, std::move(buttons), inIcon, inInternationalText);
}

AlertClass* AlertManager::ShowAlertYesNo(const std::string& inMessage, std::optional<std::string> inTitle,
                                         AlertClass::Type inType, lib::utils::BasicCallback inYesHandler,
                                         lib::utils::BasicCallback inNoHandler, const engine::Sprite* inIcon,
                                         bool inInternationalText)
{
    std::vector<ButtonSpecifier> buttons;
    buttons.emplace_back(lib::locale::Loc::T("Yes", "IDS_YES"), std::move(inYesHandler), false, nullptr);
    buttons.emplace_back(lib::locale::Loc::T("No", "IDS_NO"), std::move(inNoHandler), true, nullptr);
    return ShowAlert(inMessage, std::move(inTitle), inType, std::move(buttons), inIcon, inInternationalText);
}

void AlertManager::HideWaitingForServerAlert()
{
}

std::vector<AlertClass*> AlertManager::OpenAlerts()
{
    std::vector<AlertClass*> open;
    for (const auto& alert : _alerts)
    {
        if (alert->IsOpen())
            open.push_back(alert.get());
    }
    return open;
}

AlertClass* AlertManager::TopAlert()
{
    for (auto it = _alerts.rbegin(); it != _alerts.rend(); ++it)
    {
        if ((*it)->IsOpen())
            return it->get();
    }
    return nullptr;
}

void AlertManager::DestroyAll()
{
    _alerts.clear();
}
