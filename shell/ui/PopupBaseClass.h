#pragma once
// The base of every popup: shown with a fade, hidden with a fade or at once.

#include "engine/SceneObject.h"

class PopupBaseClass : public engine::Behaviour
{
public:
    virtual void Show(float inFadeSeconds)
    {
        _showing = true;
        _lastFadeSeconds = inFadeSeconds;
    }
    virtual void StartHide(float inFadeSeconds)
    {
        _showing = false;
        _lastFadeSeconds = inFadeSeconds;
    }
    virtual void HideImmediate() { _showing = false; }

    bool Showing() const { return _showing; }
    float LastFadeSeconds() const { return _lastFadeSeconds; }

private:
    bool _showing = false;
    float _lastFadeSeconds = 0.0f;
};
