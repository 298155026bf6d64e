/*
 * Presents one scene element's local position, rotation, scale, alpha, sprite and image fill as
 * plain properties. The transform properties copy the whole vector, change their part and write it
 * back, so the other axes keep their values. The drawing properties work on parts of the element's
 * own object, which ResolveComponentTypes looks up when a property first finds its kind still
 * unknown. One lookup settles all three kinds, so whichever property asks first does the work for
 * the others.
 */
#include "foundation/EasyBehaviour.h"

#include "engine/Transform.h"

#include <algorithm>

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
}  // namespace

// Writes both axes in one assignment straight to the transform, so a subclass that overrides only
// x or y does not see this call.
void EasyBehaviour::SetXY(float inX, float inY)
{
    engine::Vector3 p = transform()->localPosition();
    transform()->localPosition({inX, inY, p.z});
}

float EasyBehaviour::x() const
{
    return transform()->localPosition().x;
}
void EasyBehaviour::x(float value)
{
    engine::Vector3 p = transform()->localPosition();
    p.x = value;
    transform()->localPosition(p);
}

float EasyBehaviour::y() const
{
    return transform()->localPosition().y;
}
void EasyBehaviour::y(float value)
{
    engine::Vector3 p = transform()->localPosition();
    p.y = value;
    transform()->localPosition(p);
}

float EasyBehaviour::z() const
{
    return transform()->localPosition().z;
}
void EasyBehaviour::z(float value)
{
    engine::Vector3 p = transform()->localPosition();
    p.z = value;
    transform()->localPosition(p);
}

float EasyBehaviour::rotationDegrees() const
{
    return transform()->localEulerAngles().z;
}
// Turns the element about its z axis only; the x and y angles are read and written back as they
// were.
void EasyBehaviour::rotationDegrees(float value)
{
    engine::Vector3 e = transform()->localEulerAngles();
    e.z = value;
    transform()->localEulerAngles(e);
}

// Goes through the virtual degree property, so an override of that one also governs radians: 180
// degrees reads as about 3.14159.
float EasyBehaviour::rotationRadians() const
{
    return rotationDegrees() * kDegreesToRadians;
}
void EasyBehaviour::rotationRadians(float value)
{
    rotationDegrees(value * kRadiansToDegrees);
}

// The unit here is radians, not degrees.
float EasyBehaviour::rotation() const
{
    return rotationRadians();
}
void EasyBehaviour::rotation(float value)
{
    rotationRadians(value);
}

// Reports the x scale alone; when x and y were set apart, the y scale does not show here.
float EasyBehaviour::scaleXY() const
{
    return transform()->localScale().x;
}
void EasyBehaviour::scaleXY(float value)
{
    engine::Vector3 s = transform()->localScale();
    transform()->localScale({value, value, s.z});
}

float EasyBehaviour::scaleX() const
{
    return transform()->localScale().x;
}
void EasyBehaviour::scaleX(float value)
{
    engine::Vector3 s = transform()->localScale();
    s.x = value;
    transform()->localScale(s);
}

float EasyBehaviour::scaleY() const
{
    return transform()->localScale().y;
}
void EasyBehaviour::scaleY(float value)
{
    engine::Vector3 s = transform()->localScale();
    s.y = value;
    transform()->localScale(s);
}

// Once this has run no kind is unknown, so the properties do not look again by themselves. A part
// added to the object later is noticed only if this is called again.
void EasyBehaviour::ResolveComponentTypes()
{
    engine::SceneObject* owner = gameObject();
    _canvasGroup = owner->GetComponent<engine::CanvasGroup>();
    _image = owner->GetComponent<engine::Image>();
    _text = owner->GetComponent<engine::Text>();
    _spriteRenderer = owner->GetComponent<engine::SpriteRenderer>();
    _skinnedMeshRenderer = owner->GetComponent<engine::SkinnedMeshRenderer>();

    _imageState = _image ? ImageState::image : ImageState::none;
    // An image takes precedence over a sprite renderer when the object has both.
    _sourceSpriteType = _image            ? SourceSpriteType::image
                        : _spriteRenderer ? SourceSpriteType::spriteRenderer
                                          : SourceSpriteType::none;
    // The first part found in this order carries the alpha. An object with both a canvas group and
    // an image fades through the group, and the image's own colour alpha stays untouched.
    if (_canvasGroup)
        _alphaType = AlphaType::canvasGroup;
    else if (_image)
        _alphaType = AlphaType::image;
    else if (_spriteRenderer)
        _alphaType = AlphaType::spriteRenderer;
    else if (_text)
        _alphaType = AlphaType::text;
    else if (_skinnedMeshRenderer)
        _alphaType = AlphaType::skinnedMeshRenderer;
    else
        _alphaType = AlphaType::none;
}

// A part destroyed after resolution reads as gone: its kind then reads 0 and ignores writes.
float EasyBehaviour::alpha()
{
    if (_alphaType == AlphaType::unknown)
        ResolveComponentTypes();
    switch (_alphaType)
    {
    case AlphaType::canvasGroup:
        return _canvasGroup ? _canvasGroup->alpha : 0.0f;
    case AlphaType::image:
        return _image ? _image->color.a : 0.0f;
    case AlphaType::spriteRenderer:
        return _spriteRenderer ? _spriteRenderer->color.a : 0.0f;
    case AlphaType::text:
        return _text ? _text->color.a : 0.0f;
    case AlphaType::skinnedMeshRenderer:
        return _skinnedMeshRenderer ? _skinnedMeshRenderer->material()->color().a : 0.0f;
    default:
        return 0.0f;
    }
}

// Writes to the same part that the getter reads. With no drawing part the value is dropped, and
// the getter goes on returning 0.
void EasyBehaviour::alpha(float value)
{
    if (_alphaType == AlphaType::unknown)
        ResolveComponentTypes();
    switch (_alphaType)
    {
    case AlphaType::canvasGroup:
        // A group takes the value as given; only colour channels are held within 0..1.
        if (_canvasGroup)
            _canvasGroup->alpha = value;
        break;
    case AlphaType::image:
        if (_image)
            _image->color.a = Clamp01(value);
        break;
    case AlphaType::spriteRenderer:
        if (_spriteRenderer)
            _spriteRenderer->color.a = Clamp01(value);
        break;
    case AlphaType::text:
        if (_text)
            _text->color.a = Clamp01(value);
        break;
    case AlphaType::skinnedMeshRenderer:
        if (_skinnedMeshRenderer)
        {
            engine::Material* m = _skinnedMeshRenderer->material();
            // Works on a copy of the material's colour, so the change takes effect only through
            // the write back, and red, green and blue are kept.
            engine::Color c = m->color();
            c.a = Clamp01(value);
            m->color(c);
        }
        break;
    default:
        break;
    }
}

std::shared_ptr<engine::Sprite> EasyBehaviour::SourceSprite()
{
    if (_sourceSpriteType == SourceSpriteType::unknown)
        ResolveComponentTypes();
    // Tests the parts themselves, not the stored kind. If the image has been destroyed since the
    // lookup, a sprite renderer on the same object answers instead, whereas alpha stays with the
    // kind it first chose.
    if (_image)
        return _image->sprite;
    if (_spriteRenderer)
        return _spriteRenderer->sprite;
    return nullptr;
}

void EasyBehaviour::SourceSprite(std::shared_ptr<engine::Sprite> value)
{
    if (_sourceSpriteType == SourceSpriteType::unknown)
        ResolveComponentTypes();
    // Both parts receive the sprite when both exist, so this assignment has to copy the pointer;
    // only the last one may move it.
    if (_image)
        _image->sprite = value;
    if (_spriteRenderer)
        _spriteRenderer->sprite = std::move(value);
}

float EasyBehaviour::maskfill()
{
    if (_imageState == ImageState::unknown)
        ResolveComponentTypes();
    // Without an image the fill reads 0, and the setter below ignores its value.
    return _image ? _image->fillAmount() : 0.0f;
}

void EasyBehaviour::maskfill(float value)
{
    if (_imageState == ImageState::unknown)
        ResolveComponentTypes();
    if (_image)
        _image->fillAmount(value);
}
