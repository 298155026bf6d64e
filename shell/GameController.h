#pragma once
// The main scene's root: it owns the screen stack that the game root and the pond look at.

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/BackKeyRouter.h"
#include "shell/ui/ScreenNavigator.h"

class GameController
{
public:
    static inline GameController* Obj = nullptr;

    GameController() { Obj = this; }
    ~GameController()
    {
        if (Obj == this)
            Obj = nullptr;
    }
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // The navigator on the screen canvas; none until the main scene has set it.
    ::ScreenNavigator* screenNavigator() const { return _screenNavigator.get(); }
    void screenNavigator(::ScreenNavigator* inNavigator) { _screenNavigator = inNavigator; }

    // Set in the scene.
    engine::Ref<engine::RectTransform> AlertCanvas;
    engine::Ref<engine::EventSystem> _inputSystem;

    // Locks all touch input and the back key for a transition expected to last that long.
    void DisableInput(float inExpectedDuration)
    {
        _inputDisabledExpectedDuration = inExpectedDuration;
        _inputEnabled = false;
        if (_inputSystem)
            _inputSystem->enabled(false);
        AndroidBackButtonHandler::IsInputEnabled = false;
    }
    void EnableInput()
    {
        _inputDisabledTimeAccumulator = 0.0f;
        _inputEnabled = true;
        if (_inputSystem)
            _inputSystem->enabled(true);
        AndroidBackButtonHandler::IsInputEnabled = true;
    }
    bool InputEnabled() const { return _inputEnabled; }
    float InputDisabledExpectedDuration() const { return _inputDisabledExpectedDuration; }
    // The click sound of ordinary buttons.
    void GenericButtonClickHandler() { AudioClass::PlayAudioGroup(AudioClass::BUTTON_AUDIO_GROUP); }

private:
    float _inputDisabledExpectedDuration = 0.0f;
    float _inputDisabledTimeAccumulator = 0.0f;
    bool _inputEnabled = true;
    engine::Ref<::ScreenNavigator> _screenNavigator;
};
