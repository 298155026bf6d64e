#pragma once
// Small builders the interface benchmarks share.
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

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

// A masked scroll view over the whole of its parent and its content: a column of rows from the top, spaced
// by inSpacing. With inPadAndFit the column is padded by 8 and sized to its rows (a list collection sizes
// its own content otherwise); with inRowsFillTheWidth each row takes the column's width.
inline engine::RectTransform* ScrollingColumn(engine::Transform* inParent, float inSpacing, bool inPadAndFit,
                                              bool inRowsFillTheWidth = false)
{
    engine::SceneObject* view = engine::SceneObject::CreateUI("ScrollView", inParent);
    Stretch(view);
    view->AddComponent<engine::Image>();
    view->AddComponent<engine::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    engine::SceneObject* content = engine::SceneObject::CreateUI("ListCollection", view->transform());
    engine::RectTransform* crt = RectOf(content);
    crt->anchorMin({0, 1});
    crt->anchorMax({1, 1});
    crt->pivot({0.5f, 1});
    crt->sizeDelta({0, 0});
    crt->anchoredPosition({});
    auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing(inSpacing);
    column->childForceExpandHeight(false);
    if (inRowsFillTheWidth)
        column->childControlWidth(true);
    if (inPadAndFit)
    {
        column->padding({8, 8, 8, 8});
        content->AddComponent<engine::ContentSizeFitter>()->verticalFit(
            engine::ContentSizeFitter::FitMode::PreferredSize);
    }
    scroll->content = crt;
    return crt;
}

}  // namespace bench
