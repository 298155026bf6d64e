#include "platform/window/SceneRenderer.h"

#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Scene.h"
#include "engine/Systems.h"
#include "engine/Transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace window
{
namespace
{
std::uint8_t Channel(float v)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(engine::Color c, float alpha = 1)
{
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alpha)};
}

engine::Color Multiply(engine::Color a, engine::Color b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

std::uint32_t Packed(engine::Color c)
{
    const SDL_Color s = ToSdl(c);
    return (std::uint32_t(s.r) << 24) | (std::uint32_t(s.g) << 16) | (std::uint32_t(s.b) << 8) | s.a;
}

bool HasPixels(const engine::Texture& t)
{
    return t.width > 0 && t.height > 0 && t.width <= engine::picture::kMaxSide &&
           t.height <= engine::picture::kMaxSide && t.pixels &&
           t.pixels->size() == static_cast<std::size_t>(t.width) * t.height * 4;
}

// The texel of t nearest to (u, v) in engine texture space.
const std::uint8_t* Sample(const engine::Texture& t, float u, float v)
{
    const int x = std::clamp(static_cast<int>(u * t.width), 0, t.width - 1);
    const int y = std::clamp(static_cast<int>(v * t.height), 0, t.height - 1);
    return t.pixels->data() + (static_cast<std::size_t>(y) * t.width + x) * 4;
}

// Textures are kept in the renderers' own order of bytes: the software renderer has quick blits only
// between its native formats.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// Engine pixels are RGBA and run bottom to top, SDL's top to bottom. Turned in a copy: not every renderer
// takes a negative pitch.
void UploadBottomUp(SDL_Texture* texture, const std::vector<std::uint8_t>& pixels, int width, int height)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> top(pixels.size()), converted(pixels.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride,
                    top.data() + static_cast<std::size_t>(y) * stride);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, top.data(), static_cast<int>(stride), kTextureFormat,
                      converted.data(), static_cast<int>(stride));
    SDL_UpdateTexture(texture, nullptr, converted.data(), static_cast<int>(stride));
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Fonts& fonts) : _renderer(renderer), _fonts(fonts)
{
}

SceneRenderer::~SceneRenderer()
{
    for (auto& [key, u] : _textures)
        SDL_DestroyTexture(u.texture);
    for (auto& [key, b] : _bodies)
        SDL_DestroyTexture(b.texture);
    _fonts.ReleaseTextures(_renderer);
}

int SceneRenderer::LayerIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < sortingLayers.size(); ++i)
        if (sortingLayers[i] == name)
            return static_cast<int>(i);
    return 0;
}

void SceneRenderer::Collect(engine::SceneObject* object)
{
    if (!object->activeInHierarchy())
        return;
    if (auto* canvas = object->GetComponent<engine::Canvas>(); canvas && canvas->enabled())
    {
        // The canvas draws its subtree itself, on top of the world.
        _canvases.push_back({object->transform(), canvas->sortingOrder, _canvases.size()});
        return;
    }
    _scratch.clear();
    object->GetComponents<engine::Renderer>(_scratch);
    auto* particles = object->GetComponent<engine::ParticleSystem>();
    if (particles && !particles->enabled())
        particles = nullptr;
    for (engine::Renderer* r : _scratch)
        if (r->enabled())
        {
            // A renderer of its own kind draws itself; a plain one on a particle system draws its particles.
            const bool own = dynamic_cast<engine::SpriteRenderer*>(r) || dynamic_cast<engine::MeshRenderer*>(r) ||
                             dynamic_cast<engine::SkinnedMeshRenderer*>(r);
            _world.push_back(
                {r, own ? nullptr : particles, LayerIndex(r->sortingLayerName), r->sortingOrder, _world.size()});
            if (!own)
                particles = nullptr;
        }
    if (particles)
        _world.push_back({nullptr, particles, 0, 0, _world.size()});
    engine::Transform* t = object->transform();
    for (int i = 0; i < t->childCount(); ++i)
        Collect(t->GetChild(i)->gameObject());
}

void SceneRenderer::BeginTarget(int width, int height, engine::Color background)
{
    _width = width;
    _height = height;
    _drawnItems = 0;
    ++_frame;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    const SDL_Color c = ToSdl(background);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_renderer);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::EndTarget()
{
    SetClip(std::nullopt);
    _fonts.EndFrame();
    if (_frame % 30 == 0)
        Sweep();
}

void SceneRenderer::DrawFrame(engine::Engine& engine, int width, int height)
{
    _cameras.clear();
    for (engine::Camera* camera : engine.systems().cameras.items())
        if (camera && camera->isActiveAndEnabled())
            _cameras.push_back(camera);
    // Sorted in place (a stable sort would allocate every frame): by depth, then in the order found.
    for (std::size_t i = 1; i < _cameras.size(); ++i)
        for (std::size_t k = i; k > 0 && _cameras[k]->depth < _cameras[k - 1]->depth; --k)
            std::swap(_cameras[k], _cameras[k - 1]);
    engine::Color background = view.background;
    if (!_cameras.empty())
        background = {_cameras[0]->backgroundColor.r, _cameras[0]->backgroundColor.g, _cameras[0]->backgroundColor.b,
                      1};
    BeginTarget(width, height, background);

    _world.clear();
    _canvases.clear();
    engine.ForEachLoadedScene(
        [this](const engine::Scene& scene)
        {
            for (engine::SceneObject* root : scene.GetRootGameObjects())
                Collect(root);
        });
    // The sequence makes every key distinct, so a plain sort keeps hierarchy order without allocating.
    std::sort(_world.begin(), _world.end(),
              [](const WorldItem& a, const WorldItem& b)
              { return std::tie(a.layer, a.order, a.sequence) < std::tie(b.layer, b.order, b.sequence); });
    const auto drawWorld = [&](engine::Vector2 centre, float half)
    {
        _worldCentre = centre;
        _worldScale = height / (2.0f * (half > 0 ? half : height / 2.0f));
        for (const WorldItem& item : _world)
            if (item.particles)
                DrawParticles(*item.particles, item.renderer);
            else
                DrawWorldItem(item.renderer);
    };
    if (_cameras.empty())
        drawWorld(view.position, view.orthographicSize);
    for (engine::Camera* camera : _cameras)
    {
        const engine::Vector3 p = camera->transform()->position();
        drawWorld({p.x, p.y}, camera->orthographicSize);
    }

    std::sort(_canvases.begin(), _canvases.end(),
              [](const CanvasItem& a, const CanvasItem& b)
              { return std::tie(a.order, a.sequence) < std::tie(b.order, b.sequence); });
    for (const CanvasItem& canvas : _canvases)
    {
        SetClip(std::nullopt);
        DrawUi(canvas.root, 1.0f, UiMapping{});
    }
    EndTarget();
}

void SceneRenderer::DrawWorldSubtree(engine::Transform& root, engine::Camera& camera, int width, int height)
{
    const engine::Color bg = camera.backgroundColor;
    BeginTarget(width, height, {bg.r, bg.g, bg.b, 1});
    _world.clear();
    _canvases.clear();
    if (root.gameObject()->activeInHierarchy())
        Collect(root.gameObject());
    std::sort(_world.begin(), _world.end(),
              [](const WorldItem& a, const WorldItem& b)
              { return std::tie(a.layer, a.order, a.sequence) < std::tie(b.layer, b.order, b.sequence); });
    const engine::Vector3 p = camera.transform()->position();
    const float half = camera.orthographicSize;
    _worldCentre = {p.x, p.y};
    _worldScale = height / (2.0f * (half > 0 ? half : height / 2.0f));
    for (const WorldItem& item : _world)
        if (item.particles)
            DrawParticles(*item.particles, item.renderer);
        else
            DrawWorldItem(item.renderer);
    EndTarget();
}

void SceneRenderer::DrawSubtree(engine::Transform& root, int width, int height)
{
    BeginTarget(width, height, engine::Color::clear());
    UiMapping mapping;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&root))
    {
        // Fit the root's rectangle, as it stands in canvas units, into the target.
        const engine::Rect r = rt->rect();
        const engine::Vector3 a = rt->TransformPoint({r.x, r.y, 0});
        const engine::Vector3 b = rt->TransformPoint({r.xMax(), r.yMax(), 0});
        const float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
        if (w > 0 && h > 0)
        {
            mapping.scale = std::min(width / w, height / h);
            const float minX = std::min(a.x, b.x), minY = std::min(a.y, b.y);
            mapping.offset = {(width - w * mapping.scale) / 2 - minX * mapping.scale,
                              (height - h * mapping.scale) / 2 - minY * mapping.scale};
        }
    }
    if (root.gameObject()->activeInHierarchy())
        DrawUi(&root, 1.0f, mapping);
    EndTarget();
}

SDL_FPoint SceneRenderer::WorldToTarget(engine::Vector3 world) const
{
    return {_width / 2.0f + (world.x - _worldCentre.x) * _worldScale,
            _height / 2.0f - (world.y - _worldCentre.y) * _worldScale};
}

SDL_FPoint SceneRenderer::UiToTarget(engine::Vector3 world, const UiMapping& m) const
{
    return {world.x * m.scale + m.offset.x, _height - (world.y * m.scale + m.offset.y)};
}

void SceneRenderer::RectCorners(engine::Transform* t, engine::Rect r, const UiMapping& m, SDL_FPoint out[4]) const
{
    out[0] = UiToTarget(t->TransformPoint({r.xMin(), r.yMin(), 0}), m);
    out[1] = UiToTarget(t->TransformPoint({r.xMax(), r.yMin(), 0}), m);
    out[2] = UiToTarget(t->TransformPoint({r.xMax(), r.yMax(), 0}), m);
    out[3] = UiToTarget(t->TransformPoint({r.xMin(), r.yMax(), 0}), m);
}

void SceneRenderer::Quad(SDL_Texture* texture, const SDL_FPoint c[4], engine::Rect uv, SDL_Color color)
{
    if (color.a == 0)
        return;
    // Engine texture space counts rows from the bottom, SDL from the top.
    const float u0 = uv.xMin(), u1 = uv.xMax(), v0 = 1 - uv.yMin(), v1 = 1 - uv.yMax();
    const SDL_Vertex v[4] = {
        {c[0], color, {u0, v0}}, {c[1], color, {u1, v0}}, {c[2], color, {u1, v1}}, {c[3], color, {u0, v1}}};
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    ++_drawnItems;
    // An upright rectangle is a copy: far quicker than two triangles on the software renderer.
    if (c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x)
    {
        // Edges snapped to whole pixels one by one, so that neighbours (the cells of a sliced or tiled
        // image) meet without a gap or an overlap.
        const float left = std::round(std::min(c[0].x, c[1].x)), right = std::round(std::max(c[0].x, c[1].x));
        const float top = std::round(std::min(c[0].y, c[3].y)), bottom = std::round(std::max(c[0].y, c[3].y));
        const SDL_FRect to{left, top, right - left, bottom - top};
        if (to.w <= 0 || to.h <= 0)
            return;
        const int flip = (c[1].x < c[0].x ? SDL_FLIP_HORIZONTAL : 0) | (c[3].y > c[0].y ? SDL_FLIP_VERTICAL : 0);
        if (!texture)
        {
            SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(_renderer, &to);
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        const SDL_Rect from{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v1 * th)),
                            static_cast<int>(std::lround((u1 - u0) * tw)),
                            static_cast<int>(std::lround((v0 - v1) * th))};
        if (from.w > 0 && from.h > 0)
        {
            SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(texture, color.a);
            if (flip == 0)
                SDL_RenderCopyF(_renderer, texture, &from, &to);
            else
                SDL_RenderCopyExF(_renderer, texture, &from, &to, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
            return;
        }
    }
    SDL_RenderGeometry(_renderer, texture, v, 4, indices, 6);
}

SDL_Texture* SceneRenderer::Upload(const std::shared_ptr<engine::Texture>& texture)
{
    if (!texture)
        return nullptr;
    auto it = _textures.find(texture.get());
    if (it != _textures.end() && it->second.source.lock() != texture)
    {
        // A new texture at the address of one that died.
        SDL_DestroyTexture(it->second.texture);
        _textures.erase(it);
        it = _textures.end();
    }
    if (it == _textures.end())
    {
        const engine::Texture* source = texture.get();
        if (!HasPixels(*texture))
        {
            // Known by size only: drawn untextured. Pixels of the wrong size: the missing picture.
            if (!texture->pixels)
                return nullptr;
            if (!_warned[texture->name])
                engine::Log::Warning("window: texture \"" + texture->name + "\" has pixels of a wrong size");
            _warned[texture->name] = true;
            source = engine::picture::MissingTexture().get();
        }
        SDL_Texture* made =
            SDL_CreateTexture(_renderer, kTextureFormat, SDL_TEXTUREACCESS_STATIC, source->width, source->height);
        if (made)
        {
            UploadBottomUp(made, *source->pixels, source->width, source->height);
            SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        }
        it = _textures.emplace(texture.get(), Uploaded{texture, made, 0}).first;
    }
    it->second.frame = _frame;
    return it->second.texture;
}

SDL_Texture* SceneRenderer::BodyTexture(const engine::Material& material)
{
    const auto mask = material.GetTexture("_MainTex");
    const auto spot = material.GetTexture("_SpotTex");
    const auto overlay = material.GetTexture("_OverlayTex");
    const engine::Color base = material.GetColor("_BaseColor"), spotColor = material.GetColor("_SpotColor");
    if (!mask || !HasPixels(*mask))
        return Upload(mask);
    const BodyKey key{mask.get(), spot.get(), overlay.get(), Packed(base), Packed(spotColor)};
    auto it = _bodies.find(key);
    if (it != _bodies.end() &&
        (it->second.mask.lock() != mask || it->second.spot.lock() != spot || it->second.overlay.lock() != overlay))
    {
        SDL_DestroyTexture(it->second.texture);
        _bodies.erase(it);
        it = _bodies.end();
    }
    if (it == _bodies.end())
    {
        const bool hasSpot = spot && HasPixels(*spot), hasOverlay = overlay && HasPixels(*overlay);
        std::vector<std::uint8_t> out(mask->pixels->size());
        for (int y = 0; y < mask->height; ++y)
            for (int x = 0; x < mask->width; ++x)
            {
                const float u = (x + 0.5f) / mask->width, v = (y + 0.5f) / mask->height;
                const std::uint8_t* m = Sample(*mask, u, v);
                float rgb[3] = {base.r, base.g, base.b};
                if (hasSpot)
                {
                    const float s = Sample(*spot, u, v)[3] / 255.0f * spotColor.a;
                    const float sc[3] = {spotColor.r, spotColor.g, spotColor.b};
                    for (int k = 0; k < 3; ++k)
                        rgb[k] += (sc[k] - rgb[k]) * s;
                }
                if (hasOverlay)
                {
                    const std::uint8_t* o = Sample(*overlay, u, v);
                    for (int k = 0; k < 3; ++k)
                        rgb[k] += (o[k] / 255.0f - rgb[k]) * (o[3] / 255.0f);
                }
                std::uint8_t* p = out.data() + (static_cast<std::size_t>(y) * mask->width + x) * 4;
                for (int k = 0; k < 3; ++k)
                    p[k] = Channel(rgb[k]);
                p[3] = Channel(m[3] / 255.0f * base.a);
            }
        SDL_Texture* made =
            SDL_CreateTexture(_renderer, kTextureFormat, SDL_TEXTUREACCESS_STATIC, mask->width, mask->height);
        if (made)
        {
            UploadBottomUp(made, out, mask->width, mask->height);
            SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        }
        it = _bodies.emplace(key, Body{mask, spot, overlay, made, 0}).first;
    }
    it->second.frame = _frame;
    return it->second.texture;
}

void SceneRenderer::Sweep()
{
    for (auto it = _textures.begin(); it != _textures.end();)
    {
        if (it->second.source.expired())
        {
            SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        }
        else
            ++it;
    }
    for (auto it = _bodies.begin(); it != _bodies.end();)
    {
        if (it->second.mask.expired() || it->second.frame + 30 < _frame)
        {
            SDL_DestroyTexture(it->second.texture);
            it = _bodies.erase(it);
        }
        else
            ++it;
    }
}

void SceneRenderer::DrawWorldItem(engine::Renderer* renderer)
{
    if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(renderer))
        DrawSprite(*sprite);
    else if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(renderer))
    {
        if (skinned->sharedMesh)
            DrawMesh(*skinned, *skinned->sharedMesh, true);
    }
    else if (dynamic_cast<engine::MeshRenderer*>(renderer))
    {
        auto* filter = renderer->gameObject()->GetComponent<engine::MeshFilter>();
        if (filter && filter->mesh)
            DrawMesh(*renderer, *filter->mesh, false);
    }
}

void SceneRenderer::DrawSprite(engine::SpriteRenderer& r)
{
    const engine::Sprite* sprite = r.sprite.get();
    if (!sprite || sprite->pixelsPerUnit <= 0 || !sprite->texture)
        return;
    const engine::Texture& tex = *sprite->texture;
    const float w = sprite->rect.width / sprite->pixelsPerUnit, h = sprite->rect.height / sprite->pixelsPerUnit;
    float x0 = -sprite->pivot.x * w, x1 = x0 + w, y0 = -sprite->pivot.y * h, y1 = y0 + h;
    // A flip mirrors the picture about the pivot.
    if (r.flipX)
        x0 = -x0, x1 = -x1;
    if (r.flipY)
        y0 = -y0, y1 = -y1;
    engine::Transform* t = r.transform();
    const SDL_FPoint corners[4] = {
        WorldToTarget(t->TransformPoint({x0, y0, 0})), WorldToTarget(t->TransformPoint({x1, y0, 0})),
        WorldToTarget(t->TransformPoint({x1, y1, 0})), WorldToTarget(t->TransformPoint({x0, y1, 0}))};
    const float tw = tex.width > 0 ? static_cast<float>(tex.width) : 1,
                th = tex.height > 0 ? static_cast<float>(tex.height) : 1;
    const engine::Rect uv{sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw, sprite->rect.height / th};
    engine::Color color = r.color;
    if (auto m = r.sharedMaterial())
        color = Multiply(color, m->color());
    Quad(Upload(sprite->texture), corners, uv, ToSdl(color));
}

void SceneRenderer::DrawMesh(engine::Renderer& r, const engine::Mesh& mesh, bool skinned)
{
    const std::size_t count = mesh.vertices.size();
    if (count == 0 || mesh.triangles.empty())
        return;
    for (int index : mesh.triangles)
        if (index < 0 || static_cast<std::size_t>(index) >= count || mesh.triangles.size() % 3 != 0)
        {
            if (!_warned[mesh.name])
                engine::Log::Warning("window: mesh \"" + mesh.name + "\" has a triangle outside its vertices");
            _warned[mesh.name] = true;
            return;
        }
    const auto material = r.sharedMaterial();
    SDL_Texture* texture = nullptr;
    engine::Vector2 scale{1, 1}, offset{0, 0};
    engine::Color tint = engine::Color::white();
    if (material)
    {
        // The koi body's colours make their own texture; other materials tint their main texture.
        texture = material->HasProperty("_BaseColor") ? BodyTexture(*material) : Upload(material->mainTexture());
        scale = material->mainTextureScale();
        offset = material->mainTextureOffset();
        tint = material->color();
    }
    auto* skin = skinned ? static_cast<engine::SkinnedMeshRenderer*>(&r) : nullptr;
    const bool useBones =
        skin && !skin->bones.empty() && mesh.boneWeights.size() == count && mesh.bindposes.size() >= skin->bones.size();
    engine::Transform* t = r.transform();
    _vertices.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        engine::Vector3 world;
        if (useBones)
        {
            // Each bone carries the vertex from its bind pose to where it is now.
            const engine::BoneWeight& bw = mesh.boneWeights[i];
            float total = 0;
            for (int k = 0; k < 4; ++k)
            {
                const int b = bw.boneIndex[k];
                if (bw.weight[k] == 0 || b < 0 || static_cast<std::size_t>(b) >= skin->bones.size() || !skin->bones[b])
                    continue;
                const engine::BindPose& bind = mesh.bindposes[static_cast<std::size_t>(b)];
                engine::Vector3 local = bind.rotation.inverse() * (mesh.vertices[i] - bind.position);
                local = {bind.scale.x != 0 ? local.x / bind.scale.x : 0, bind.scale.y != 0 ? local.y / bind.scale.y : 0,
                         bind.scale.z != 0 ? local.z / bind.scale.z : 0};
                world += skin->bones[b]->TransformPoint(local) * bw.weight[k];
                total += bw.weight[k];
            }
            if (total > 0 && total != 1)
                world = world / total;
            else if (total == 0)
                world = t->TransformPoint(mesh.vertices[i]);
        }
        else
            world = t->TransformPoint(mesh.vertices[i]);
        SDL_Vertex& v = _vertices[i];
        v.position = WorldToTarget(world);
        const engine::Color c = i < mesh.colors.size() ? Multiply(mesh.colors[i], tint) : tint;
        v.color = ToSdl(c);
        const engine::Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : engine::Vector2{};
        v.tex_coord = {uv.x * scale.x + offset.x, 1 - (uv.y * scale.y + offset.y)};
    }
    SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(count), mesh.triangles.data(),
                       static_cast<int>(mesh.triangles.size()));
    ++_drawnItems;
}

void SceneRenderer::DrawParticles(engine::ParticleSystem& system, engine::Renderer* renderer)
{
    const auto live = system.particles();
    if (live.empty())
        return;
    SDL_Texture* texture = nullptr;
    engine::Color tint = engine::Color::white();
    if (renderer)
        if (auto material = renderer->sharedMaterial())
        {
            texture = Upload(material->mainTexture());
            tint = material->color();
        }
    engine::Transform* t = system.transform();
    const bool local = system.simulationSpace == engine::SimulationSpace::Local;
    _vertices.resize(live.size() * 4);
    if (_quadIndices.size() < live.size() * 6)
        for (std::size_t q = _quadIndices.size() / 6; q < live.size(); ++q)
            for (int k : {0, 1, 2, 0, 2, 3})
                _quadIndices.push_back(static_cast<int>(q * 4) + k);
    for (std::size_t i = 0; i < live.size(); ++i)
    {
        // Each particle is a square of its size facing the camera, centred on it.
        const engine::Particle& p = live[i];
        const SDL_FPoint c = WorldToTarget(local ? t->TransformPoint(p.position) : p.position);
        const float half = p.startSize * _worldScale / 2;
        const SDL_Color color = ToSdl(Multiply(p.startColor, tint));
        SDL_Vertex* v = &_vertices[i * 4];
        v[0] = {{c.x - half, c.y + half}, color, {0, 1}};
        v[1] = {{c.x + half, c.y + half}, color, {1, 1}};
        v[2] = {{c.x + half, c.y - half}, color, {1, 0}};
        v[3] = {{c.x - half, c.y - half}, color, {0, 0}};
    }
    SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(live.size() * 4), _quadIndices.data(),
                       static_cast<int>(live.size() * 6));
    ++_drawnItems;
}

void SceneRenderer::SetClip(const std::optional<SDL_Rect>& clip)
{
    _clip = clip;
    SDL_RenderSetClipRect(_renderer, clip ? &*clip : nullptr);
}

void SceneRenderer::DrawUi(engine::Transform* t, float alpha, const UiMapping& mapping)
{
    engine::SceneObject* object = t->gameObject();
    if (!object->activeInHierarchy())
        return;
    if (auto* group = object->GetComponent<engine::CanvasGroup>(); group && group->enabled())
        alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    if (alpha <= 0)
        return;
    auto* mask = object->GetComponent<engine::Mask>();
    if (mask && !mask->enabled())
        mask = nullptr;
    auto* rectMask = object->GetComponent<engine::RectMask2D>();
    const bool masking = mask || (rectMask && rectMask->enabled());
    // A mask's graphic is the shape it clips to; it shows only when asked to.
    if (auto* image = object->GetComponent<engine::Image>();
        image && image->enabled() && (!mask || mask->showMaskGraphic))
        DrawImage(*image, alpha, mapping);
    if (auto* raw = object->GetComponent<engine::RawImage>(); raw && raw->enabled() && (!mask || mask->showMaskGraphic))
        DrawRawImage(*raw, alpha, mapping);
    if (auto* text = object->GetComponent<engine::Text>(); text && text->enabled())
        DrawText(*text, alpha, mapping);
    if (t->childCount() == 0)
        return;
    const std::optional<SDL_Rect> outer = _clip;
    auto* rt = dynamic_cast<engine::RectTransform*>(t);
    if (masking && rt)
    {
        // The children draw inside the mask's rectangle on the target (and inside any mask around it).
        SDL_FPoint c[4];
        RectCorners(rt, rt->rect(), mapping, c);
        const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        SDL_Rect area{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
        area.w = static_cast<int>(std::lround(x1)) - area.x;
        area.h = static_cast<int>(std::lround(y1)) - area.y;
        if (outer && !SDL_IntersectRect(&*outer, &area, &area))
            return;
        if (area.w <= 0 || area.h <= 0)
            return;
        SetClip(area);
    }
    for (int i = 0; i < t->childCount(); ++i)
        DrawUi(t->GetChild(i), alpha, mapping);
    if (masking && rt)
        SetClip(outer);
}

void SceneRenderer::DrawImage(engine::Image& image, float alpha, const UiMapping& mapping)
{
    auto* rt = dynamic_cast<engine::RectTransform*>(image.transform());
    if (!rt)
        return;
    engine::Rect rect = rt->rect();
    engine::Rect uv{0, 0, 1, 1};
    SDL_Texture* texture = nullptr;
    const engine::Sprite* sprite = image.activeSprite().get();
    if (sprite && sprite->texture)
    {
        texture = Upload(sprite->texture);
        const float tw = std::max(1, sprite->texture->width), th = std::max(1, sprite->texture->height);
        uv = {sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw, sprite->rect.height / th};
    }
    else
        sprite = nullptr;
    const SDL_Color color = ToSdl(Multiply(image.color, image.tint()), alpha);
    if (color.a == 0)
        return;
    const bool keepsShape = image.type == engine::Image::Type::Simple || image.type == engine::Image::Type::Filled;
    if (sprite && keepsShape && image.preserveAspect && sprite->rect.width > 0 && sprite->rect.height > 0 &&
        rect.width > 0 && rect.height > 0)
    {
        const float aspect = sprite->rect.width / sprite->rect.height;
        if (rect.width / rect.height > aspect)
        {
            const float w = rect.height * aspect;
            rect = {rect.x + (rect.width - w) / 2, rect.y, w, rect.height};
        }
        else
        {
            const float h = rect.width / aspect;
            rect = {rect.x, rect.y + (rect.height - h) / 2, rect.width, h};
        }
    }
    switch (image.type)
    {
    case engine::Image::Type::Sliced:
    case engine::Image::Type::Tiled:
        if (sprite)
        {
            DrawSlicedImage(image, *sprite, texture, rect, uv, color, mapping);
            return;
        }
        break;
    case engine::Image::Type::Filled:
        DrawFilledImage(image, texture, rect, uv, color, mapping);
        return;
    case engine::Image::Type::Simple:
        break;
    }
    SDL_FPoint corners[4];
    RectCorners(rt, rect, mapping, corners);
    Quad(texture, corners, uv, color);
}

void SceneRenderer::DrawSlicedImage(engine::Image& image, const engine::Sprite& sprite, SDL_Texture* texture,
                                    engine::Rect rect, engine::Rect uv, SDL_Color color, const UiMapping& mapping)
{
    auto* rt = static_cast<engine::RectTransform*>(image.transform());
    // Sprite pixels to canvas units, as the canvas's reference pixels per unit says.
    float reference = 100;
    if (engine::Canvas* canvas = image.canvas())
        if (auto* scaler = canvas->rootCanvas()->GetComponent<engine::CanvasScaler>();
            scaler && scaler->referencePixelsPerUnit > 0)
            reference = scaler->referencePixelsPerUnit;
    const float perUnit = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit / reference : 1;
    const engine::Sprite::Border& b = sprite.border;
    const float tw = std::max(1, sprite.texture->width), th = std::max(1, sprite.texture->height);
    const float bl = std::max(0.0f, b.left), bb = std::max(0.0f, b.bottom), br = std::max(0.0f, b.right),
                bt = std::max(0.0f, b.top);
    // Borders wider than the rectangle shrink together.
    float left = bl / perUnit, right = br / perUnit, bottom = bb / perUnit, top = bt / perUnit;
    if (left + right > rect.width && left + right > 0)
    {
        const float k = rect.width / (left + right);
        left *= k, right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0)
    {
        const float k = rect.height / (bottom + top);
        bottom *= k, top *= k;
    }
    const float xs[4] = {rect.x, rect.x + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + bottom, rect.yMax() - top, rect.yMax()};
    const float us[4] = {uv.x, uv.x + bl / tw, uv.xMax() - br / tw, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + bb / th, uv.yMax() - bt / th, uv.yMax()};
    // A tiled image repeats the middle at the sprite's own size (the edges along their length).
    const bool tiled = image.type == engine::Image::Type::Tiled;
    const float tileW = (sprite.rect.width - bl - br) / perUnit, tileH = (sprite.rect.height - bb - bt) / perUnit;
    // Counted in whole tiles (a float stepped by a small tile can stop moving far from the origin); more
    // than this many stretch instead.
    constexpr double kMaxTiles = 4096;
    const double across = tileW > 0 ? std::ceil((double(xs[2]) - xs[1]) / tileW - 1e-4) : 1;
    const double down = tileH > 0 ? std::ceil((double(ys[2]) - ys[1]) / tileH - 1e-4) : 1;
    const bool repeat = tiled && tileW > 0 && tileH > 0 && across >= 0 && down >= 0 && across * down <= kMaxTiles;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
        {
            if (i == 1 && j == 1 && !image.fillCenter)
                continue;
            if (!(xs[i + 1] > xs[i]) || !(ys[j + 1] > ys[j]))
                continue;
            const float stepX = repeat && i == 1 ? tileW : xs[i + 1] - xs[i];
            const float stepY = repeat && j == 1 ? tileH : ys[j + 1] - ys[j];
            const int countX = repeat && i == 1 ? std::max(1, static_cast<int>(across)) : 1;
            const int countY = repeat && j == 1 ? std::max(1, static_cast<int>(down)) : 1;
            for (int ty = 0; ty < countY; ++ty)
                for (int tx = 0; tx < countX; ++tx)
                {
                    // The last tile of a row or column is cut, with its picture.
                    const float x = xs[i] + tx * stepX, y = ys[j] + ty * stepY;
                    const float w = std::min(stepX, xs[i + 1] - x), h = std::min(stepY, ys[j + 1] - y);
                    if (w <= 0 || h <= 0)
                        continue;
                    const engine::Rect cellUv{us[i], vs[j], (us[i + 1] - us[i]) * w / stepX,
                                              (vs[j + 1] - vs[j]) * h / stepY};
                    SDL_FPoint corners[4];
                    RectCorners(rt, engine::Rect{x, y, w, h}, mapping, corners);
                    Quad(texture, corners, cellUv, color);
                }
        }
}

void SceneRenderer::DrawFilledImage(engine::Image& image, SDL_Texture* texture, engine::Rect rect, engine::Rect uv,
                                    SDL_Color color, const UiMapping& mapping)
{
    auto* rt = static_cast<engine::RectTransform*>(image.transform());
    const float amount = image.fillAmount();
    if (amount <= 0 || rect.width <= 0 || rect.height <= 0)
        return;
    using Method = engine::Image::FillMethod;
    const int origin = image.fillOrigin;
    if (image.fillMethod == Method::Horizontal || image.fillMethod == Method::Vertical || amount >= 1)
    {
        // A straight fill keeps the part from its origin's edge (left or bottom 0, right or top 1).
        if (amount < 1)
        {
            const bool far = origin == 1;
            if (image.fillMethod == Method::Horizontal)
            {
                if (far)
                    rect.x += rect.width * (1 - amount), uv.x += uv.width * (1 - amount);
                rect.width *= amount, uv.width *= amount;
            }
            else
            {
                if (far)
                    rect.y += rect.height * (1 - amount), uv.y += uv.height * (1 - amount);
                rect.height *= amount, uv.height *= amount;
            }
        }
        SDL_FPoint corners[4];
        RectCorners(rt, rect, mapping, corners);
        Quad(texture, corners, uv, color);
        return;
    }
    // A radial fill sweeps from its origin, clockwise as seen on the screen unless told otherwise: a fan
    // of triangles from its centre to the rectangle's edge, in the rectangle's own 0..1 square.
    engine::Vector2 centre{0.5f, 0.5f};
    float start = 0, sweep = 0;
    const float dir = image.fillClockwise ? -1.0f : 1.0f;
    const int o = ((origin % 4) + 4) % 4;
    if (image.fillMethod == Method::Radial90)
    {
        static constexpr engine::Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        centre = corners[o];
        start = 90.0f - 90.0f * o - (image.fillClockwise ? 0.0f : 90.0f);
        sweep = 90.0f * amount;
    }
    else if (image.fillMethod == Method::Radial180)
    {
        static constexpr engine::Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        centre = edges[o];
        start = 180.0f - 90.0f * o - (image.fillClockwise ? 0.0f : 180.0f);
        sweep = 180.0f * amount;
    }
    else
    {
        start = -90.0f + 90.0f * o;
        sweep = 360.0f * amount;
    }
    const auto edgePoint = [&](float degrees, engine::Vector2& out)
    {
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        const float dx = std::cos(a), dy = std::sin(a);
        float t = std::numeric_limits<float>::infinity();
        if (dx > 1e-6f)
            t = std::min(t, (1 - centre.x) / dx);
        if (dx < -1e-6f)
            t = std::min(t, -centre.x / dx);
        if (dy > 1e-6f)
            t = std::min(t, (1 - centre.y) / dy);
        if (dy < -1e-6f)
            t = std::min(t, -centre.y / dy);
        if (!(t > 0) || !std::isfinite(t))
            return false;
        out = {std::clamp(centre.x + dx * t, 0.0f, 1.0f), std::clamp(centre.y + dy * t, 0.0f, 1.0f)};
        return true;
    };
    // The sweep's ends and every corner of the square inside it, so that each straight edge is exact.
    std::array<float, 6> progress{};
    int count = 0;
    progress[count++] = 0;
    for (engine::Vector2 q :
         {engine::Vector2{0, 0}, engine::Vector2{1, 0}, engine::Vector2{1, 1}, engine::Vector2{0, 1}})
    {
        if (q == centre)
            continue;
        const float angle = std::atan2(q.y - centre.y, q.x - centre.x) * 180.0f / std::numbers::pi_v<float>;
        const float p = std::fmod(std::fmod(dir * (angle - start), 360.0f) + 360.0f, 360.0f);
        if (p > 1e-3f && p < sweep - 1e-3f)
            progress[count++] = p;
    }
    progress[count++] = sweep;
    for (int k = 1; k < count; ++k)
        for (int m = k; m > 0 && progress[m - 1] > progress[m]; --m)
            std::swap(progress[m - 1], progress[m]);

    const auto vertex = [&](engine::Vector2 n)
    {
        const engine::Vector3 at = rt->TransformPoint({rect.x + n.x * rect.width, rect.y + n.y * rect.height, 0});
        return SDL_Vertex{UiToTarget(at, mapping), color, {uv.x + n.x * uv.width, 1 - (uv.y + n.y * uv.height)}};
    };
    _vertices.clear();
    _indices.clear();
    _vertices.push_back(vertex(centre));
    for (int k = 0; k < count; ++k)
    {
        engine::Vector2 n;
        if (edgePoint(start + dir * progress[k], n))
            _vertices.push_back(vertex(n));
    }
    for (int k = 2; k < static_cast<int>(_vertices.size()); ++k)
        _indices.insert(_indices.end(), {0, k - 1, k});
    if (_indices.empty())
        return;
    SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                       static_cast<int>(_indices.size()));
    ++_drawnItems;
}

void SceneRenderer::DrawRawImage(engine::RawImage& image, float alpha, const UiMapping& mapping)
{
    auto* rt = dynamic_cast<engine::RectTransform*>(image.transform());
    if (!rt)
        return;
    SDL_FPoint corners[4];
    RectCorners(rt, rt->rect(), mapping, corners);
    Quad(Upload(image.texture), corners, image.uvRect, ToSdl(Multiply(image.color, image.tint()), alpha));
}

bool SceneRenderer::Drawable(const engine::TextLayout& layout, const std::string& source, std::uint32_t p)
{
    const engine::TextPiece& piece = layout.pieces[p];
    return piece.run < layout.runs.size() && piece.end <= source.size() && piece.begin < piece.end;
}

float SceneRenderer::PieceWidth(const engine::TextLayout& layout, const std::string& source, std::uint32_t p,
                                float scale)
{
    if (!Drawable(layout, source, p))
        return layout.pieces[p].width * scale;
    const engine::TextPiece& piece = layout.pieces[p];
    const engine::TextRun& run = layout.runs[piece.run];
    float width = 0;
    for (const Fonts::Run& glyphs :
         _fonts.CachedRuns(std::string_view(source).substr(piece.begin, piece.end - piece.begin),
                           PixelSize(run.fontSize, scale), run.style))
        width += static_cast<float>(glyphs.width);
    return width;
}

void SceneRenderer::DrawText(engine::Text& text, float alpha, const UiMapping& mapping)
{
    auto* rt = dynamic_cast<engine::RectTransform*>(text.transform());
    if (!rt || text.text().empty() || _fonts.faceCount() == 0)
        return;
    const engine::Rect rect = rt->rect();
    // The toolkit's layout (wrapping, alignment, best fit, rich-text runs) in canvas units, drawn upright
    // from the top left of the rectangle at the size it has on the target.
    const SDL_FPoint topLeft = UiToTarget(rt->TransformPoint({rect.xMin(), rect.yMax(), 0}), mapping);
    const SDL_FPoint topRight = UiToTarget(rt->TransformPoint({rect.xMax(), rect.yMax(), 0}), mapping);
    const float scale =
        rect.width > 0 ? std::hypot(topRight.x - topLeft.x, topRight.y - topLeft.y) / rect.width : mapping.scale;
    const engine::Color base = Multiply(text.color, text.tint());
    const engine::TextLayout& layout = text.layout();
    const std::string& source = text.text();
    // 0 for left-aligned texts, 0.5 centred, 1 right-aligned.
    const float anchor = static_cast<float>(static_cast<int>(text.alignment()) % 3) / 2.0f;
    for (const engine::TextLine& line : layout.lines)
    {
        const float lineTop = topLeft.y + line.top * scale;
        int baseline = 0;
        for (std::uint32_t p = line.firstPiece; p < line.firstPiece + line.pieceCount && p < layout.pieces.size(); ++p)
        {
            const std::uint32_t r = layout.pieces[p].run;
            if (r < layout.runs.size())
                baseline = std::max(baseline, _fonts.Baseline(PixelSize(layout.runs[r].fontSize, scale)));
        }
        // Words are drawn at their drawn widths, which do not grow evenly with the size, and the line keeps
        // the span the toolkit gave it: the difference is shared out evenly between its spaces (between its
        // pieces where it has none), so the spaces stay even and the line stays inside its box.
        const std::uint32_t end = std::min<std::size_t>(line.firstPiece + line.pieceCount, layout.pieces.size());
        std::uint32_t first = end, last = end;
        const auto isSpace = [&](std::uint32_t p)
        { return Drawable(layout, source, p) && source[layout.pieces[p].begin] == ' '; };
        for (std::uint32_t p = line.firstPiece; p < end; ++p)
            if (Drawable(layout, source, p) && !isSpace(p))
            {
                first = first == end ? p : first;
                last = p;
            }
        if (first == end)
            continue;
        float drawn = 0;
        int spaces = 0;
        _pieceWidths.clear();
        for (std::uint32_t p = first; p <= last; ++p)
        {
            _pieceWidths.push_back(PieceWidth(layout, source, p, scale));
            drawn += _pieceWidths.back();
            spaces += isSpace(p) ? 1 : 0;
        }
        const float from = line.x + layout.pieces[first].x;
        const float to = line.x + layout.pieces[last].x + layout.pieces[last].width;
        const int gaps = spaces > 0 ? spaces : static_cast<int>(last - first);
        const float room = (to - from) * scale - drawn;
        const float share = gaps > 0 ? room / static_cast<float>(gaps) : 0.0f;
        // A single word is placed by the line's alignment.
        float x = topLeft.x + from * scale + (gaps > 0 ? 0.0f : room * anchor);
        for (std::uint32_t p = first; p <= last; ++p)
        {
            const engine::TextPiece& piece = layout.pieces[p];
            const bool space = isSpace(p);
            float width = _pieceWidths[p - first];
            if (space || (spaces == 0 && p != last))
                width = std::max(width + share, space ? 0.0f : width * 0.5f);
            if (!Drawable(layout, source, p) || space)
            {
                x += width;
                continue;
            }
            const engine::TextRun& run = layout.runs[piece.run];
            engine::Color c =
                run.hasColor ? engine::Color{run.color.r, run.color.g, run.color.b, run.color.a * base.a} : base;
            const SDL_Color color = ToSdl(c, alpha);
            const int size = PixelSize(run.fontSize, scale);
            float glyphX = x;
            x += width;
            if (color.a == 0)
                continue;
            for (const Fonts::Run& glyphs : _fonts.CachedRuns(
                     std::string_view(source).substr(piece.begin, piece.end - piece.begin), size, run.style))
            {
                int w = 0, h = 0;
                if (SDL_Texture* texture = _fonts.RunTexture(_renderer, glyphs, size, w, h))
                {
                    const float top = std::round(lineTop + baseline - _fonts.Ascent(glyphs.face, size));
                    const float left = std::round(glyphX);
                    const SDL_FPoint q[4] = {{left, top + h}, {left + w, top + h}, {left + w, top}, {left, top}};
                    Quad(texture, q, engine::Rect{0, 0, 1, 1}, color);
                }
                glyphX += glyphs.width;
            }
        }
    }
}

int SceneRenderer::PixelSize(int fontSize, float scale)
{
    return std::max(1, static_cast<int>(std::lround(fontSize * scale)));
}

}  // namespace window
