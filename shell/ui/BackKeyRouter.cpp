/*
 * Turns an Escape press into a single reaction by trying receivers in order and returning at the
 * first that takes it. The shared flags and a waiting alert block the press before any receiver is
 * tried. The interstitial, the loading screen and the screen stack are reached only when no popup
 * is active.
 */
#include "shell/ui/BackKeyRouter.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "services/CallableInterstitial.h"
#include "shell/GameController.h"
#include "shell/ScreenLoadingClass.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/RippleButtonClass.h"

void AndroidBackButtonHandler::Update()
{
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
        AndroidBackButtonPressed();
}

void AndroidBackButtonHandler::AndroidBackButtonPressed()
{
    if (IsWaitingForServer || AlertManager::IsWaitingForServer() || !IsInputEnabled || !IsBackButtonEnabled)
        return;
    const int activePopups = PopupManagerClass::Obj ? PopupManagerClass::Obj->NumActivePopups() : 0;
    const bool loadingScreen = ScreenLoadingClass::Obj != nullptr;

    // The top child of the alert canvas in use takes the press; without canvases, the newest button alert.
    engine::Transform* canvas = nullptr;
    // An empty loading canvas doesn't count, so alerts on the main scene's canvas can still take
    // the press.
    if (engine::Transform* loadingCanvas = loadingScreen ? AlertManager::LoadingScreenAlertCanvas() : nullptr;
        loadingCanvas && loadingCanvas->childCount() > 0)
        canvas = loadingCanvas;
    else
        canvas = AlertManager::MainSceneAlertCanvas();
    AlertClass* alert = nullptr;
    if (canvas && canvas->childCount() > 0)
    {
        alert = canvas->GetChild(canvas->childCount() - 1)->gameObject()->GetComponent<AlertClass>();
        if (!alert)
            return;  // not a button alert: it keeps the press
    }
    else if (!canvas)
        alert = AlertManager::TopAlert();
    if (alert)
    {
        // A lone button is pressed even when it isn't marked as the back-key default; its click
        // listener closes the alert.
        if (alert->NumButtons() == 1)
        {
            alert->GetButton(0)->Press();
            return;
        }
        // Destroying takes effect at the end of the frame, so every marked button runs.
        for (int i = 0; i < alert->NumButtons(); ++i)
            if (AlertButtonClass* button = alert->GetButton(i); button && button->BackButtonDefault())
                button->Press();
        // Closes an alert that has no marked button, without running any action. After "No" in a
        // yes/no alert it is already closed.
        if (alert->IsOpen())
            alert->Destroy();
        return;
    }

    if (activePopups == 0)
    {
        if (CallableInterstitial* interstitial = CallableInterstitial::Obj)
        {
            using State = CallableInterstitial::InterstitialState;
            const State state = interstitial->State();
            // A press during a fade is used up, so it can't reach the loading screen and quit.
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

    // A non-zero count means the manager exists. A popup without a close button ignores the press,
    // which isn't passed on to the screens.
    if (PopupBaseClass* popup = PopupManagerClass::Obj->FirstVisiblePopup())
        if (RippleButtonClass* close = popup->CloseButton())
            close->TriggerWithoutRippleEffect();
}
