/*
 * Finds a graphic's rectangle and canvas, clamps an image's fill amount, and sizes an image to its
 * sprite.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"

#include <algorithm>

namespace engine
{

RectTransform* Graphic::rectTransform() const
{
    return dynamic_cast<RectTransform*>(transform());
}

Canvas* Graphic::canvas() const
{
    return GetComponentInParent<Canvas>();
}

void Image::fillAmount(float value)
{
    _fillAmount = std::clamp(value, 0.0f, 1.0f);
}

Vector2 Image::nativeSize() const
{
    return sprite ? sprite->rect.size() : Vector2{};
}

void Image::SetNativeSize()
{
    if (auto* rt = rectTransform(); rt && sprite)
    {
        // The anchors must coincide, or the size delta would be added to the anchored span instead
        // of being the size.
        rt->anchorMax(rt->anchorMin());
        rt->sizeDelta(nativeSize());
        LayoutRebuilder::MarkLayoutForRebuild(rt);
    }
}

}  // namespace engine
