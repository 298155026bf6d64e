#pragma once
// The share popup: its Share and Continue buttons run the actions its opener gave it. It does not
// pause the pond.

#include "shell/ui/PopupBaseClass.h"

#include <functional>
#include <utility>

class PopupShareClass : public PopupBaseClass
{
public:
    using Action = std::function<void()>;

    void OnShare(Action inAction) { _onShare = std::move(inAction); }
    void OnContinue(Action inAction) { _onContinue = std::move(inAction); }

    // The buttons.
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

private:
    Action _onShare;
    Action _onContinue;
};
