#pragma once
// Small builders of interface objects shared by the screens' scenes: rectangles placed by anchors or by
// size, filled images and labels.

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <string>

namespace scenes
{

inline engine::RectTransform* RectOf(engine::SceneObject* inObject)
{
    return static_cast<engine::RectTransform*>(inObject->transform());
}

// A rectangle between two anchor points of its parent, its corners moved by the offsets.
inline engine::SceneObject* InsetBox(const std::string& inName, engine::Transform* inParent, engine::Vector2 inMin,
                                     engine::Vector2 inMax, engine::Vector2 inOffsetMin, engine::Vector2 inOffsetMax)
{
    engine::SceneObject* object = engine::SceneObject::CreateUI(inName, inParent);
    engine::RectTransform* rect = RectOf(object);
    rect->anchorMin(inMin);
    rect->anchorMax(inMax);
    rect->offsetMin(inOffsetMin);
    rect->offsetMax(inOffsetMax);
    return object;
}

// A rectangle between two anchor points of its parent, without offsets.
inline engine::SceneObject* AnchoredBox(const std::string& inName, engine::Transform* inParent, engine::Vector2 inMin,
                                        engine::Vector2 inMax)
{
    return InsetBox(inName, inParent, inMin, inMax, {0, 0}, {0, 0});
}

// A rectangle of a fixed size, centred on an anchor point of its parent and moved by inPosition.
inline engine::SceneObject* SizedBox(const std::string& inName, engine::Transform* inParent, engine::Vector2 inAnchor,
                                     engine::Vector2 inPosition, engine::Vector2 inSize)
{
    engine::SceneObject* object = engine::SceneObject::CreateUI(inName, inParent);
    engine::RectTransform* rect = RectOf(object);
    rect->anchorMin(inAnchor);
    rect->anchorMax(inAnchor);
    rect->anchoredPosition(inPosition);
    rect->sizeDelta(inSize);
    return object;
}

inline engine::Image* FillImage(engine::SceneObject* inObject, engine::Color inColour)
{
    auto* image = inObject->AddComponent<engine::Image>();
    image->color = inColour;
    return image;
}

// A centred label; it lets touches through to what lies under it.
inline engine::Text* LabelText(engine::SceneObject* inObject, int inSize, engine::Color inColour,
                               engine::FontStyle inStyle = engine::FontStyle::Normal)
{
    auto* text = inObject->AddComponent<engine::Text>();
    text->fontSize(inSize);
    text->fontStyle(inStyle);
    text->color = inColour;
    text->alignment(engine::TextAnchor::MiddleCenter);
    text->raycastTarget = false;
    return text;
}

}  // namespace scenes
