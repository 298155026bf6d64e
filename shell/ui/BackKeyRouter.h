#pragma once
// The device's back key (the engine's Escape key), offered to one receiver per press: the top alert, the
// open popup, the server's interstitial, the loading screen (which quits), then the screen stack.

#include "engine/SceneObject.h"

class AndroidBackButtonHandler : public engine::Behaviour
{
public:
    // Shared by the whole program and consulted on every press.
    static inline bool IsWaitingForServer = false;
    static inline bool IsInputEnabled = true;
    static inline bool IsBackButtonEnabled = true;

    void Update() override;
    static void AndroidBackButtonPressed();
};
