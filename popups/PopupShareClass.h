#pragma once
// The share popup: its Share and Continue ripple buttons run the actions its opener gave it. It does not
// pause the pond.

#include "shell/ui/PopupBaseClass.h"
#include "shell/ui/RippleButtonClass.h"

#include <functional>
#include <utility>

namespace engine
{
class Text;
}

class PopupShareClass : public PopupBaseClass
{
public:
    using Action = std::function<void()>;

    // Set in the scene.
    RippleButtonClass* _shareButton = nullptr;
    RippleButtonClass* _continueButton = nullptr;
    engine::Text* _shareText = nullptr;
    engine::Text* _continueText = nullptr;

    // Each replaces the button's action before.
    void OnShare(Action inAction);
    void OnContinue(Action inAction);

    // What the buttons do at the end of their ripple.
    void ShareButtonClicked()
    {
        if (_onShare)
            _onShare();
    }
    void ContinueButtonClicked()
    {
        if (_onContinue)
            _onContinue();
    }

protected:
    void Initialise() override;
    // The pond behind keeps running.
    void PopupWillPauseGame() override {}

private:
    Action _onShare;
    Action _onContinue;
};
