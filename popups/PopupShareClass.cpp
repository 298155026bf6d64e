/*
 * Stores the opener's actions and points each button's ripple end at a handler that looks its
 * action up when clicked, and so runs whichever was set last; an empty action does nothing.
 */
#include "popups/PopupShareClass.h"

#include "engine/ui/UI.h"
#include "shell/locale/Loc.h"

using lib::locale::Loc;

void PopupShareClass::OnShare(Action inAction)
{
    _onShare = std::move(inAction);
    if (_shareButton)
        _shareButton->RippleEndEvent = [this]() { ShareButtonClicked(); };
}

void PopupShareClass::OnContinue(Action inAction)
{
    _onContinue = std::move(inAction);
    if (_continueButton)
        _continueButton->RippleEndEvent = [this]() { ContinueButtonClicked(); };
}

void PopupShareClass::Initialise()
{
    PopupBaseClass::Initialise();
    if (_shareText)
        _shareText->text(Loc::T("Share", "IDS_SHARE"));
    if (_continueText)
        _continueText->text(Loc::T("Continue", "IDS_CONTINUE"));
}
