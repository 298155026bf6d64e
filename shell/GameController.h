#pragma once
// The main scene's root: it owns the screen stack that the game root and the pond look at.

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

private:
    ::ScreenNavigator _screenNavigator;
};
