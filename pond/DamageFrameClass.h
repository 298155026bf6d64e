#pragma once
// The red frame over the screen, with its looping warning sound, while the koi is being hurt.

#include "foundation/EasyBehaviour.h"

class DamageFrameClass : public EasyBehaviour
{
public:
    static constexpr const char* SOUND = "Ondu_SFX_Red";

    static DamageFrameClass* Obj() { return _obj; }

    // Written every frame by the player koi: true while it is being hurt.
    bool Triggered = false;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline DamageFrameClass* _obj = nullptr;
};
