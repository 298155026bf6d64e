/*
 * Stores material properties by name, gives a renderer its own material on demand, and works out
 * bounds for sprites and meshes. Material setters create a missing entry, while getters return a
 * default and leave the maps unchanged. A renderer keeps the assigned material until material() is
 * called; from then on, changes through that pointer reach the copy and not the material it was
 * made from.
 */
#include "engine/Drawing.h"

#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine
{

Material::TextureSlot& Material::Slot(std::string_view property)
{
    auto it = _textures.find(property);
    // The maps compare string views directly, so a string is built only when a new slot is
    // inserted.
    if (it == _textures.end())
        it = _textures.emplace(std::string(property), TextureSlot{}).first;
    return it->second;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const
{
    auto it = _textures.find(property);
    return it == _textures.end() ? nullptr : it->second.texture;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture)
{
    Slot(property).texture = std::move(texture);
}

bool Material::HasProperty(std::string_view property) const
{
    // A slot made by setting just a scale or offset counts too, so true does not promise that
    // GetTexture returns a texture.
    return _textures.count(property) || _colors.count(property) || _floats.count(property);
}

Vector2 Material::GetTextureScale(std::string_view property) const
{
    auto it = _textures.find(property);
    return it == _textures.end() ? Vector2{1, 1} : it->second.scale;
}

void Material::SetTextureScale(std::string_view property, Vector2 scale)
{
    Slot(property).scale = scale;
}

Vector2 Material::GetTextureOffset(std::string_view property) const
{
    auto it = _textures.find(property);
    return it == _textures.end() ? Vector2{} : it->second.offset;
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset)
{
    Slot(property).offset = offset;
}

Color Material::GetColor(std::string_view property) const
{
    auto it = _colors.find(property);
    return it == _colors.end() ? Color::white() : it->second;
}

void Material::SetColor(std::string_view property, Color color)
{
    auto it = _colors.find(property);
    if (it == _colors.end())
        _colors.emplace(std::string(property), color);
    else
        it->second = color;
}

float Material::GetFloat(std::string_view property) const
{
    auto it = _floats.find(property);
    return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view property, float value)
{
    auto it = _floats.find(property);
    if (it == _floats.end())
        _floats.emplace(std::string(property), value);
    else
        it->second = value;
}

Material* Renderer::material()
{
    if (!_ownsInstance)
    {
        // The copy has its own property maps, but its slots still point to the same textures. With
        // no material assigned, an empty one is made, so the result is never null.
        _material = _material ? std::make_shared<Material>(*_material) : std::make_shared<Material>();
        // The search keeps a copy of a copy from gaining the suffix twice.
        if (!_material->name.empty() && _material->name.find(" (Instance)") == std::string::npos)
            _material->name += " (Instance)";
        _ownsInstance = true;
    }
    return _material.get();
}

Bounds SpriteRenderer::bounds() const
{
    Bounds b;
    if (!sprite || sprite->pixelsPerUnit == 0)
    {
        b.center = transform()->position();
        return b;
    }
    Vector2 size = sprite->rect.size() / sprite->pixelsPerUnit;
    // Offset from the pivot to the sprite's centre: 200 by 100 pixels at 100 per unit is 2 by 1,
    // and pivot (0, 0) gives (1, 0.5).
    Vector2 local{(0.5f - sprite->pivot.x) * size.x, (0.5f - sprite->pivot.y) * size.y};
    // Flipping mirrors the sprite about its pivot, so the centre changes sides while the size
    // stays.
    if (flipX)
        local.x = -local.x;
    if (flipY)
        local.y = -local.y;
    Vector3 s = transform()->lossyScale();
    b.center = transform()->TransformPoint(Vector3{local.x, local.y, 0});
    // A negative scale mirrors the sprite, and the absolute value keeps the size from going
    // negative.
    b.size = {std::fabs(size.x * s.x), std::fabs(size.y * s.y), 0};
    return b;
}

void Mesh::RecalculateBounds()
{
    if (vertices.empty())
    {
        bounds = {};
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box when the mesh
    // lies away from it.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices)
    {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.size = hi - lo;
}

}  // namespace engine
