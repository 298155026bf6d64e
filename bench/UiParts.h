#pragma once
// Small builders the interface benchmarks share.
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace bench
{

inline engine::RectTransform* RectOf(engine::SceneObject* o)
{
    return static_cast<engine::RectTransform*>(o->transform());
}

// Fills its parent.
inline void Stretch(engine::SceneObject* o)
{
    engine::RectTransform* rt = RectOf(o);
    rt->anchorMin({0, 0});
    rt->anchorMax({1, 1});
    rt->sizeDelta({});
    rt->anchoredPosition({});
}

}  // namespace bench
