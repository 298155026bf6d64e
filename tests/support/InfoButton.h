#pragma once
// The pond screen's info button with its panel controller and the holder of the panels, as the pond
// screen's scene makes them, for fixtures that build a bare pond screen.

#include "engine/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "screens/ScreenPondClass.h"
#include "shell/ui/InfoPanelControllerClass.h"

namespace test_support
{

inline InfoPanelControllerClass* AddInfoButton(engine::Transform* inScreen)
{
    engine::SceneObject* button = engine::SceneObject::CreateUI("InfoButton", inScreen);
    button->AddComponent<engine::Button>();
    auto* controller = button->AddComponent<InfoPanelControllerClass>();
    controller->_infoPanelHolder = engine::SceneObject::CreateUI("InfoPanelHolder", inScreen);
    return controller;
}

// A pond screen on its own object, with its info button.
inline ScreenPondClass& PondScreenWithInfoButton(engine::Transform* inParent = nullptr)
{
    auto* screen = engine::SceneObject::CreateUI("Screen_Pond", inParent)->AddComponent<ScreenPondClass>();
    AddInfoButton(screen->transform());
    return *screen;
}

}  // namespace test_support
