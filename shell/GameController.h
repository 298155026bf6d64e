#pragma once
// The main scene's root: it owns the screen stack that the game root and the pond look at.

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "shell/audio/AudioClass.h"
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

    ::ScreenNavigator& Navigator() { return _screenNavigator; }

    // Set in the scene.
    engine::Ref<engine::RectTransform> AlertCanvas;
    engine::Ref<engine::EventSystem> _inputSystem;

    // Locks all touch input for a transition expected to last that long.
    void DisableInput(float inExpectedDuration)
    {
        _inputDisabledExpectedDuration = inExpectedDuration;
        _inputEnabled = false;
        if (_inputSystem)
            _inputSystem->enabled(false);
    }
    void EnableInput()
    {
        _inputDisabledTimeAccumulator = 0.0f;
        _inputEnabled = true;
        if (_inputSystem)
            _inputSystem->enabled(true);
    }
    bool InputEnabled() const { return _inputEnabled; }
    // The click sound of ordinary buttons.
    void GenericButtonClickHandler() { AudioClass::PlayAudioGroup(AudioClass::BUTTON_AUDIO_GROUP); }

private:
    float _inputDisabledExpectedDuration = 0.0f;
    float _inputDisabledTimeAccumulator = 0.0f;
    bool _inputEnabled = true;
    ::ScreenNavigator _screenNavigator;
};
