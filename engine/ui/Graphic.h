#pragma once
// The drawn parts of a UI tree: a graphic (colour, raycast target), images of every type, raw images,
// and the masks that clip a subtree's drawing and its hit tests to their rectangle.
#include "engine/Assets.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Layout.h"

#include <memory>

namespace engine
{

class Canvas;

class Graphic : public Behaviour
{
public:
    UIPart uiPart() const final { return UIPart::Graphic; }
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The canvas that draws this graphic (the nearest one up the tree), or none.
    Canvas* canvas() const;
    // Whether a screen point inside the rectangle counts as a hit; a subclass may refuse parts.
    virtual bool Raycast(Vector2 /*screenPoint*/) const { return true; }

    // The colour a selectable's transition lays over this graphic; the drawn colour is color x tint.
    Color tint() const { return _tint; }
    void tint(Color c) { _tint = c; }

private:
    Color _tint = Color::white();
};

// Its preferred size is the sprite's (simple and filled images; sliced and tiled ones have none).
class Image : public Graphic, public ILayoutElement
{
public:
    enum class Type
    {
        Simple,
        Sliced,
        Tiled,
        Filled
    };
    enum class FillMethod
    {
        Horizontal,
        Vertical,
        Radial90,
        Radial180,
        Radial360
    };
    // Fill origins: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; radial ones BottomLeft 0,
    // TopLeft 1, TopRight 2, BottomRight 3 (Radial180: Bottom 0, Left 1, Top 2, Right 3; Radial360: Bottom 0,
    // Right 1, Top 2, Left 3).
    std::shared_ptr<Sprite> sprite;
    // Drawn instead of the sprite while set (a selectable's sprite transition sets it).
    std::shared_ptr<Sprite> overrideSprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;

    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    float fillAmount() const { return _fillAmount; }
    void fillAmount(float value);
    // The sprite's size in pixels (0 without a sprite).
    Vector2 nativeSize() const;
    // Sizes the rectangle to the sprite.
    void SetNativeSize();

    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }
    float preferredWidth() const override { return Preferred().x; }
    float preferredHeight() const override { return Preferred().y; }

private:
    Vector2 Preferred() const { return type == Type::Simple || type == Type::Filled ? nativeSize() : Vector2{}; }
    float _fillAmount = 1.0f;
};

class RawImage : public Graphic
{
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
};

// Clips the drawing and the hit tests of its subtree to its rectangle. The graphic beside it is the mask
// shape; it is drawn only when showMaskGraphic is set.
class Mask : public Behaviour
{
public:
    bool showMaskGraphic = true;
    UIPart uiPart() const final { return UIPart::Mask; }
};

// A clipping rectangle without a graphic.
class RectMask2D : public Behaviour
{
public:
    UIPart uiPart() const final { return UIPart::RectMask2D; }
};

}  // namespace engine
