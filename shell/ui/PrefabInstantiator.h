#pragma once
// The factory of the scene's template objects.

#include "engine/SceneObject.h"

class PrefabInstantiator
{
public:
    // Set by the main scene; none while no main scene is loaded.
    static inline PrefabInstantiator* Obj = nullptr;

    virtual ~PrefabInstantiator() = default;
    // A new info-panel object made from its template; the caller adds the panel behaviour.
    virtual engine::SceneObject* MakeInfoPanel() = 0;
};
