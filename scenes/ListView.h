#pragma once
// A vertical list in a scroll view: the view masks and drags (anywhere in it, cells included), and its
// content grows downward from the top as cells are added to it.

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace engine
{
class ScrollRect;
}

namespace scenes
{

// The masked, dragging view between two anchor points of inParent and its content, anchored to the view's
// top, with no layout of its own; returns the content. The view's scroll rect goes to outScroll when given.
engine::SceneObject* ScrollViewContent(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax,
                                       engine::ScrollRect** outScroll = nullptr);

// The view between two anchor points of inParent; returns the content object, on which the caller puts the
// list's collection component. Cells keep the height they were made with, or, with inLayoutSetsCellHeights,
// take the height their own texts and pictures ask for.
engine::SceneObject* VerticalListView(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax,
                                      float inSpacing = 8.0f, bool inLayoutSetsCellHeights = false);

}  // namespace scenes
