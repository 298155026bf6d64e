#pragma once
// One hidden host of timed routines that belong to no screen or pond object. It survives scene loads
// and the destruction of whoever started a routine on it.
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "foundation/Delegates.h"

class CoroutineUtility : public engine::Behaviour
{
public:
    // The host component, made on first use (and made again if it was destroyed).
    static CoroutineUtility* InternalHost();

    // Starts the routine on the host; its first step runs inside the call.
    static engine::Routine StartCoroutineImmediate(engine::Routine inCoroutine);
    // Calls inCall once, inDelaySeconds of scaled game time from now (never within this call). The
    // returned routine cancels the call when stopped.
    static engine::Routine DelayCall(float inDelaySeconds, lib::utils::BasicCallback inCall);
    // Stops a routine of the host; one that has ended or was never started there is ignored.
    static void StopPreviousCoroutine(const engine::Routine& inCoroutine);

private:
    static engine::Ref<CoroutineUtility> _objForGetterOnly;
};
