#include "shell/ui/BackKeyRouter.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Widgets.h"
#include "services/CallableInterstitial.h"
#include "shell/GameController.h"
#include "shell/ScreenLoadingClass.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/PopupManagerClass.h"

void AndroidBackButtonHandler::Update()
{
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
        AndroidBackButtonPressed();
}

void AndroidBackButtonHandler::AndroidBackButtonPressed()
{
    if (IsWaitingForServer || !IsInputEnabled || !IsBackButtonEnabled)
        return;
    const int activePopups = PopupManagerClass::Obj ? PopupManagerClass::Obj->NumActivePopups() : 0;
    const bool loadingScreen = ScreenLoadingClass::Obj != nullptr;

    // The alerts of the loading screen and of the main scene share one stack, the newest on top.
    if (AlertClass* alert = AlertManager::TopAlert())
    {
        const auto& buttons = alert->Buttons();
        if (buttons.size() == 1)
        {
            alert->ButtonClicked(0);
            return;
        }
        // Every button marked as the back key's default runs, then the alert goes.
        std::vector<lib::utils::BasicCallback> actions;
        for (const ButtonSpecifier& button : buttons)
            if (button.BackKeyDefault && button.Handler)
                actions.push_back(button.Handler);
        alert->Close();
        for (const auto& action : actions)
            action();
        return;
    }

    if (activePopups == 0)
    {
        if (CallableInterstitial* interstitial = CallableInterstitial::Obj)
        {
            using State = CallableInterstitial::InterstitialState;
            const State state = interstitial->State();
            if (state == State::IsFadingIn || state == State::IsFadingOut)
                return;
            if (state == State::HasFadedInFully)
            {
                interstitial->CloseButtonTriggeredHandler();
                return;
            }
        }
        if (loadingScreen)
        {
            engine::Application::Quit();
            return;
        }
        if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
            navigator->ProcessAndroidBackButtonPress();
        return;
    }

    if (PopupBaseClass* popup = PopupManagerClass::Obj->FirstVisiblePopup())
        if (engine::Button* close = popup->CloseButton())
            close->onClick.Invoke();
}
