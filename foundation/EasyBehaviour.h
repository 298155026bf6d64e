#pragma once
// The display-element base: position, rotation, scale and alpha of one scene element in its local
// space, overridable by the elements that draw themselves differently.
#include "engine/Drawing.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

#include <memory>

class EasyBehaviour : public engine::Behaviour
{
public:
    enum class AlphaType : int
    {
        unknown = 0,
        none = 1,
        image = 2,
        spriteRenderer = 3,
        canvasGroup = 4,
        text = 5,
        skinnedMeshRenderer = 6,
    };
    enum class SourceSpriteType : int
    {
        unknown = 0,
        none = 1,
        image = 2,
        spriteRenderer = 3
    };
    enum class ImageState : int
    {
        unknown = 0,
        none = 1,
        image = 2
    };

    EasyBehaviour() = default;

    // Subclasses that override one half of a property bring the other in with a using-declaration.
    virtual void SetXY(float inX, float inY);
    virtual float x() const;
    virtual void x(float value);
    virtual float y() const;
    virtual void y(float value);
    virtual float z() const;
    virtual void z(float value);
    virtual float rotationDegrees() const;
    virtual void rotationDegrees(float value);
    virtual float rotationRadians() const;
    virtual void rotationRadians(float value);
    virtual float rotation() const;
    virtual void rotation(float value);
    virtual float scaleXY() const;
    virtual void scaleXY(float value);
    virtual float scaleX() const;
    virtual void scaleX(float value);
    virtual float scaleY() const;
    virtual void scaleY(float value);
    virtual float alpha();
    virtual void alpha(float value);

    std::shared_ptr<engine::Sprite> SourceSprite();
    void SourceSprite(std::shared_ptr<engine::Sprite> value);
    float maskfill();
    void maskfill(float value);

    // Finds the drawing parts of this element's own object, once.
    void ResolveComponentTypes();

    AlphaType alphaType() const { return _alphaType; }

private:
    AlphaType _alphaType = AlphaType::unknown;
    SourceSpriteType _sourceSpriteType = SourceSpriteType::unknown;
    ImageState _imageState = ImageState::unknown;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::SkinnedMeshRenderer> _skinnedMeshRenderer;
};
