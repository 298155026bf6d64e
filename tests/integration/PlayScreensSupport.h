#pragma once
// Driving the game's screens as a player does, for scenarios from a real start-up: taps, drags, the back
// key and the answers to alerts, on the manual clock.

#include "StartUpFixture.h"
#include "engine/ui/Canvas.h"
#include "screens/ScreenMainMenuClass.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/ScreenNavigator.h"

#include <string>

class PlayScreens : public StartUpGame
{
protected:
    ScreenNavigator& Navigator() const { return *GameController::Obj->screenNavigator(); }
    template <class T>
    T& Screen(const char* inName) const
    {
        return *dynamic_cast<T*>(Navigator().GetScreenReferenceByName(inName));
    }
    bool Shows(const char* inName) const
    {
        return Navigator().activeScreen() == Navigator().GetScreenReferenceByName(inName) &&
               !Navigator().IsInTransition();
    }
    std::vector<std::string> StackNames() const
    {
        std::vector<std::string> names;
        for (const ScreenPanelBaseClass* screen : ScreenNavigator::Stack())
            names.push_back(screen->gameObject()->name());
        return names;
    }
    static engine::Vector2 Centre(const engine::Component* inPart)
    {
        engine::Canvas::ForceUpdateCanvases();
        return engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
    }
    // A tap on the centre of a part: down in one frame, up in the next; a ripple's action runs after.
    void Tap(const engine::Component* inPart, double inThen = 0.5)
    {
        const engine::Vector2 at = Centre(inPart);
        engine->systems().input.FingerDown(0, at);
        Step();
        engine->systems().input.FingerUp(0);
        Step();
        RunFor(inThen);
    }
    // A finger drawn across the screen in inSteps frames.
    void Drag(engine::Vector2 inFrom, engine::Vector2 inTo, int inSteps = 8)
    {
        engine->systems().input.FingerDown(0, inFrom);
        Step();
        for (int i = 1; i <= inSteps; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(inSteps);
            engine->systems().input.FingerMove(0, inFrom + (inTo - inFrom) * t);
            Step();
        }
        engine->systems().input.FingerUp(0);
        Step();
    }
    void Back()
    {
        RunUntil([&]() { return !Navigator().IsInTransition(); }, 2);
        engine->systems().input.BackPressed();
        RunFor(0.8);
    }
    // From the running pond to the main menu, once the header has slid in.
    ScreenMainMenuClass& ToMenu()
    {
        RunFor(1.5);
        Back();
        return Screen<ScreenMainMenuClass>("MainMenu");
    }
};
