#pragma once
// A main scene in miniature on the manual clock: the game root (for its error reports), the main-scene
// root with its input lock, a screen canvas with the navigator and a popup canvas with its manager.

#include "engine/Harness.h"
#include "engine/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "pond/PondClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/BackKeyRouter.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "support/FakeAnalytics.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shell_ui_fixture
{

class ShellUiTest : public ::testing::Test
{
public:
    ShellUiTest()
    {
        AlertManager::DestroyAll();
        test_support::FakeAnalyticsInPlace().events.clear();
        FirebaseAnalyticsClass::Initialized(true);
        AndroidBackButtonHandler::IsWaitingForServer = false;
        AndroidBackButtonHandler::IsInputEnabled = true;
        AndroidBackButtonHandler::IsBackButtonEnabled = true;
        PondClass::Paused(false);
        engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        controller.screenNavigator(navigator);
    }
    ~ShellUiTest() override
    {
        AlertManager::DestroyAll();
        FirebaseAnalyticsClass::Initialized(false);
        test_support::FakeAnalyticsInPlace().events.clear();
        PondClass::Paused(false);
    }

    // A screen on its own object under the screen canvas.
    template <class T>
    T* AddScreen(const std::string& inObjectName)
    {
        return engine::SceneObject::CreateUI(inObjectName, screenCanvas->transform())->AddComponent<T>();
    }
    // A popup on its own object under the second popup holder.
    template <class T>
    T* AddPopup(const std::string& inObjectName)
    {
        if (!popups->_nonFishPopupsHolder)
            popups->_nonFishPopupsHolder = engine::SceneObject::CreateUI("NonFishPopups", popupCanvas->transform());
        return engine::SceneObject::CreateUI(inObjectName, popups->_nonFishPopupsHolder->transform())
            ->AddComponent<T>();
    }

    // The names of the stack, bottom first.
    static std::vector<std::string> StackNames()
    {
        std::vector<std::string> names;
        for (const ScreenPanelBaseClass* screen : ScreenNavigator::Stack())
            names.push_back(screen->gameObject()->name());
        return names;
    }
    static int ScreenViews()
    {
        int views = 0;
        for (const auto& event : test_support::FakeAnalyticsInPlace().events)
            views += event.name == platform::Analytics::EventScreenView;
        return views;
    }
    std::vector<std::string> SilentErrors() const
    {
        std::vector<std::string> silent;
        for (const auto& error : game.ReportedErrors())
            if (error.silent)
                silent.push_back(error.message);
        return silent;
    }

    // Outlives the engine: its objects' last calls reach it.
    GameController controller;
    engine::Harness harness;
    GameClass game;
    engine::SceneObject* screenCanvas = engine::SceneObject::CreateUI("ScreenCanvas");
    ScreenNavigator* navigator = screenCanvas->AddComponent<ScreenNavigator>();
    engine::SceneObject* popupCanvas = engine::SceneObject::CreateUI("PopupCanvas");
    PopupManagerClass* popups = popupCanvas->AddComponent<PopupManagerClass>();
};

}  // namespace shell_ui_fixture
