/*
 * Builds a vertical scroll view in two layers: a masked, draggable view with a bare content
 * object, and on top of that a variant whose content stacks its cells. Both return the content,
 * which is where cells are added.
 */
#include "scenes/ListView.h"

#include "engine/ui/UI.h"
#include "scenes/SceneLayout.h"

namespace scenes
{

engine::SceneObject* ScrollViewContent(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax,
                                       engine::ScrollRect** outScroll)
{
    engine::SceneObject* view = AnchoredBox("ScrollView", inParent, inMin, inMax);
    view->AddComponent<engine::RectMask2D>();
    // A clear fill, so that the list drags anywhere in its view.
    FillImage(view, engine::Color{0, 0, 0, 0});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->viewport = RectOf(view);
    engine::SceneObject* content = engine::SceneObject::CreateUI("ListCollection", view->transform());
    engine::RectTransform* rect = RectOf(content);
    // Both anchors lie on the view's top edge and the offsets are zero, so the content starts as
    // wide as the view and with no height. The top pivot makes added height extend downward.
    rect->anchorMin({0, 1});
    rect->anchorMax({1, 1});
    rect->pivot({0.5f, 1});
    rect->offsetMin({0, 0});
    rect->offsetMax({0, 0});
    scroll->content = rect;
    if (outScroll)
        *outScroll = scroll;
    return content;
}

engine::SceneObject* VerticalListView(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax,
                                      float inSpacing, bool inLayoutSetsCellHeights)
{
    engine::SceneObject* content = ScrollViewContent(inParent, inMin, inMax);
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing(inSpacing);
    layout->childControlWidth(true);
    layout->childForceExpandWidth(true);
    // When false, each cell's own height is kept.
    layout->childControlHeight(inLayoutSetsCellHeights);
    layout->childForceExpandHeight(false);
    return content;
}

}  // namespace scenes
