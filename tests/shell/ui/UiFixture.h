#pragma once
// A main scene's interface on the manual clock: an alert canvas on a 570 x 760 screen, the input event
// system, the main scene's driver, the game's sounds and English texts.

#include "engine/Audio.h"
#include "engine/Drawing.h"
#include "engine/Harness.h"
#include "shell/GameController.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"

#include <memory>
#include <string>
#include <vector>

namespace ui_fixture
{

inline std::shared_ptr<engine::AudioClip> Clip(const std::string& inName)
{
    return std::make_shared<engine::AudioClip>(engine::AudioClip{inName, 0.2f, std::nullopt});
}

struct UiWorld
{
    UiWorld()
    {
        harness.screen().SetSize(570, 760);
        AudioClass::ResetForTests();
        AudioClass::Clips clips;
        for (const char* name :
             {"Ondu_UI_Error", "Ondu_UI_Text", "buttonDown", "buttonUp", "Ondu_UI_Button_1", "Ondu_UI_Button_2",
              "Ondu_UI_Button_3", "Ondu_UI_Button_4", "Ondu_UI_Button_5", "Ondu_UI_Button_6"})
            clips.push_back(Clip(name));
        AudioClass::InitialiseAudio(&clips, nullptr);
        AudioClass::SoundOn(true);
        AudioClass::ClearPlayed();
        lib::locale::Loc::ResetForTests("en");

        engine::SceneObject* canvasObject = engine::SceneObject::CreateUI("AlertCanvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        events = engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        controller.AlertCanvas = static_cast<engine::RectTransform*>(canvasObject->transform());
        controller._inputSystem = events;
        GameController::Obj = &controller;
    }
    ~UiWorld()
    {
        GameController::Obj = nullptr;
        AlertManager::DestroyAll();
        AudioClass::ResetForTests();
    }

    // The centre of a UI part's rectangle on the screen.
    static engine::Vector2 Centre(const engine::Component* inPart)
    {
        engine::Canvas::ForceUpdateCanvases();
        return engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
    }
    // A tap on its centre: down in the next frame, up in the one after.
    void TapOn(const engine::Component* inPart)
    {
        harness.Tap(Centre(inPart));
        harness.Steps(2);
    }

    engine::Harness harness{5};
    GameController controller;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
};

}  // namespace ui_fixture
