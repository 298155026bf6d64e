#pragma once
// The screen stack: registered screens by name, the stack and the slide state.

#include "shell/ui/ScreenPanelBaseClass.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class ScreenNavigator
{
public:
    void RegisterScreen(ScreenPanelBaseClass* inScreen) { _screens[inScreen->ScreenName()] = inScreen; }
    void UnregisterScreen(ScreenPanelBaseClass* inScreen)
    {
        std::erase(_stack, inScreen);
        _screens.erase(inScreen->ScreenName());
    }

    // A name that is not registered throws.
    ScreenPanelBaseClass* GetScreenReferenceByName(const std::string& inName) const
    {
        const auto it = _screens.find(inName);
        if (it == _screens.end())
            throw std::invalid_argument("ScreenNavigator: no screen registered as " + inName);
        return it->second;
    }
    void ResetStackToScreen(const std::string& inName) { _stack = {GetScreenReferenceByName(inName)}; }
    void Push(const std::string& inName) { _stack.push_back(GetScreenReferenceByName(inName)); }

    ScreenPanelBaseClass* activeScreen() const { return _stack.empty() ? nullptr : _stack.back(); }
    bool IsInTransition() const { return _inTransition; }
    void IsInTransition(bool inValue) { _inTransition = inValue; }

private:
    std::map<std::string, ScreenPanelBaseClass*> _screens;
    std::vector<ScreenPanelBaseClass*> _stack;
    bool _inTransition = false;
};
