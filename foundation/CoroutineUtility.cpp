/*
 * Starts and stops timed routines on one shared host component. Every entry point asks
 * InternalHost first, which returns the remembered host or builds and remembers a new one, so
 * callers never hold a host themselves. Stopping a routine takes the same path and can therefore
 * create a host too.
 */
#include "foundation/CoroutineUtility.h"

#include "engine/Engine.h"
#include "engine/Scene.h"

#include <utility>

engine::Ref<CoroutineUtility> CoroutineUtility::_objForGetterOnly;

namespace
{
// The callback is taken by value so that it lives in the routine's own frame until the wait is
// over; an empty one is skipped.
engine::Routine DelayedCall(float inDelaySeconds, lib::utils::BasicCallback inCall)
{
    co_await engine::WaitForSeconds(inDelaySeconds);
    if (inCall)
        inCall();
}
}  // namespace

CoroutineUtility* CoroutineUtility::InternalHost()
{
    CoroutineUtility* host = _objForGetterOnly.get();
    // A host of an engine that is no longer current, or one asked to be destroyed, cannot run routines.
    if (host && (&host->gameObject()->engine() != engine::Engine::Current() || host->gameObject()->destroyRequested()))
        host = nullptr;
    if (!host)
    {
        engine::SceneObject* owner = engine::SceneObject::Create("CoroutineUtility");
        engine::SceneManager::KeepAcrossSceneLoads(owner);
        host = owner->AddComponent<CoroutineUtility>();
        _objForGetterOnly = host;
    }
    return host;
}

engine::Routine CoroutineUtility::StartCoroutineImmediate(engine::Routine inCoroutine)
{
    return InternalHost()->StartRoutine(std::move(inCoroutine));
}

engine::Routine CoroutineUtility::DelayCall(float inDelaySeconds, lib::utils::BasicCallback inCall)
{
    return InternalHost()->StartRoutine(DelayedCall(inDelaySeconds, std::move(inCall)));
}

void CoroutineUtility::StopPreviousCoroutine(const engine::Routine& inCoroutine)
{
    InternalHost()->StopRoutine(inCoroutine);
}
