/*
 * Turns a stored deep link into a stack of screens and an optional popup. A link waits in
 * _screenStack until TryProcessScreenStack takes it out, cuts it into pairs of letters, looks each
 * pair up in the table and sorts the names into screens and a popup. The navigator gets the
 * screens first; then the open popups are closed and the link's own popup is shown.
 */
#include "shell/ui/DeepLinkStackProcessor.h"

#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/ScreenNavigator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace
{
constexpr std::array<std::pair<const char*, const char*>, 17> _acronymsAndNamesDict = {{
    {"mm", "MainMenu"},
    {"po", "Pond"},
    {"ab", "Pebblerun"},
    {"ck", "CollectionPatterns"},
    {"cr", "Credits"},
    {"el", "EggList"},
    {"kl", "FishList"},
    {"in", "Inbox"},
    {"sb", "ShopBoosts"},
    {"sa", "ShopAgilityBoost"},
    {"ss", "ShopSpeedBoost"},
    {"sc", "ShopChooseCollectorsPattern"},
    {"sn", "ShopChooseNormalPattern"},
    {"sh", "Shop"},
    {"sp", "ShopGetPearls"},
    {"PP", "GetPearls"},
    {"PS", "Support"},
}};

// One upper-case letter is enough: "PP" leads to a popup, while "sp" is a screen of the shop.
bool NamesPopup(const std::string& inCode)
{
    return std::any_of(inCode.begin(), inCode.end(),
                       [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}
}  // namespace

void StackProcessor::ScreenStack(const std::string& inLink)
{
    if (!_screenStack)
        _screenStack = inLink;
}

std::optional<std::string> StackProcessor::ProcessAcronym(const std::string& inString)
{
    for (const auto& [code, name] : _acronymsAndNamesDict)
        if (inString == code)
            return std::string(name);
    return std::nullopt;
}

void StackProcessor::TryProcessScreenStack()
{
    if (!_screenStack)
        return;
    // The link is used up here, before the managers are looked up, so call this only once the
    // popup manager and the navigator exist.
    const std::string link = std::move(*_screenStack);
    _screenStack.reset();
    PopupManagerClass* popups = PopupManagerClass::Obj;
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    if (!popups || !navigator)
        return;

    PopupBaseClass* popupToShow = nullptr;
    std::vector<std::string> screens;
    bool unknownScreen = false;
    // A last single character of an odd link is ignored.
    for (size_t i = 0; i + 1 < link.size(); i += 2)
    {
        const std::string code = link.substr(i, 2);
        const std::optional<std::string> name = ProcessAcronym(code);
        if (!name)
            GameClass::HandleError("StackProcessor: unknown code " + code + " in the deep link " + link, true);
        // The last popup code decides, and an unknown one clears a popup found earlier. An unknown
        // screen code blocks the whole stack below, but not the popup.
        if (NamesPopup(code))
            popupToShow = name ? popups->GetPopup(*name) : nullptr;
        else if (name)
            screens.push_back(*name);
        else
            unknownScreen = true;
    }

    if (!screens.empty() && !unknownScreen)
    {
        try
        {
            // For "mmposh" the Shop is pushed unless it is active already, then the stack is
            // rewritten to MainMenu, Pond, Shop.
            if (navigator->activeScreen() != navigator->GetScreenReferenceByName(screens.back()))
                navigator->PushImmediate(screens.back());
            navigator->RewriteStack(screens);
        }
        catch (const ScreenNavigatorError& error)
        {
            // A screen of the table that this scene lacks: the stack stays as it is.
            GameClass::HandleError(std::string("StackProcessor: ") + error.what(), true);
        }
    }
    // Closing must come before showing, or the link's own popup would be closed with the rest. A
    // link without a popup closes the open ones too.
    if (popups->NumActivePopups() > 0)
        popups->CloseAllPopupsImmediate();
    if (popupToShow)
        popupToShow->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
}
