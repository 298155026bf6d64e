/*
 * Draws the loaded scenes, or one subtree, through an SDL renderer or for a surface held in
 * memory. A frame runs from BeginTarget through collecting, sorting and drawing to EndTarget;
 * world items are sorted and drawn for each camera, and canvases follow on top. _worldCentre and
 * _worldScale must be set before world items are drawn, because WorldToTarget and the particle
 * sizes read them. The item lists and the vertex buffer are members refilled for each use, and
 * cached pictures are swept every thirtieth frame.
 */
#include "platform/window/SceneRenderer.h"

#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Scene.h"
#include "engine/Systems.h"
#include "engine/Transform.h"
#include "platform/window/SceneColours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <malloc.h>

namespace window
{

// A surface that Takes refuses is stored as null, which sends the drawing to the SDL renderer
// instead.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Fonts& fonts, SDL_Surface* target)
    : _renderer(renderer)
    , _fonts(fonts)
    , _target(Takes(target) ? target : nullptr)
{
}

bool SceneRenderer::Takes(const SDL_Surface* target)
{
    // 0xAARRGGBB pixels, or the same with the top byte unused (a window's), in reach without a lock.
    return target && !SDL_MUSTLOCK(target) &&
           (target->format->format == SDL_PIXELFORMAT_ARGB8888 || target->format->format == SDL_PIXELFORMAT_RGB888);
}

// Swaps one surface for another, but does not switch a renderer built without a surface over to
// one. On false the former target stays in place.
bool SceneRenderer::DrawInto(SDL_Surface* target)
{
    if (!_target || !Takes(target))
        return false;
    _target = target;
    return true;
}

// The fonts are held by reference and are used here, so they must outlive this object.
SceneRenderer::~SceneRenderer()
{
    for (auto& [key, u] : _textures)
        u.picture.Release();
    for (auto& [key, b] : _bodies)
        b.picture.Release();
    _fonts.ReleaseTextures(_renderer);
}

// An unknown name gives 0, the same as the first layer, so its items sort among that layer's.
int SceneRenderer::LayerIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < sortingLayers.size(); ++i)
        if (sortingLayers[i] == name)
            return static_cast<int>(i);
    return 0;
}

// Walks depth first, an object before its children, which makes the sequence numbers follow the
// hierarchy. An inactive object or an enabled canvas ends the walk for its whole subtree; a
// disabled canvas is passed through like any other object.
void SceneRenderer::Collect(engine::SceneObject* object, std::vector<WorldItem>& out, bool underInterface)
{
    if (!object->activeInHierarchy())
        return;
    if (auto* canvas = object->GetComponent<engine::Canvas>(); canvas && canvas->enabled())
    {
        // The canvas draws its subtree itself, on top of the world.
        if (!underInterface)
            _canvases.push_back({object->transform(), canvas->sortingOrder, _canvases.size()});
        return;
    }
    CollectOwn(object, out);
    engine::Transform* t = object->transform();
    for (int i = 0; i < t->childCount(); ++i)
        Collect(t->GetChild(i)->gameObject(), out, underInterface);
}

void SceneRenderer::CollectOwn(engine::SceneObject* object, std::vector<WorldItem>& out)
{
    // The shared scratch list is finished with before Collect goes down to the children, so their
    // calls can clear it.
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
            // The distance starts at 0 and is filled in for each camera by DrawFrame; out.size()
            // numbers the items and so breaks ties.
            out.push_back({r, own ? nullptr : particles, LayerIndex(r->sortingLayerName), r->sortingOrder,
                           object->transform()->position(), 0, out.size()});
            // The first enabled plain renderer takes the particles; clearing the pointer keeps a
            // second one from drawing them again.
            if (!own)
                particles = nullptr;
        }
    // With no plain renderer to carry them, the particles still get an item, in layer 0 at order
    // 0, drawn without a material.
    if (particles)
        out.push_back({nullptr, particles, 0, 0, object->transform()->position(), 0, out.size()});
}

void SceneRenderer::BeginTarget(int width, int height, engine::Color background)
{
    _width = width;
    _height = height;
    _drawnItems = 0;
    ++_frame;
    const SDL_Color c = ToSdl(background);
    if (_target)
    {
        // Cleared when something is first drawn: a first opaque fill of the whole target (the pond's
        // floor) takes the background's place instead of covering it.
        _pendingClear = c;
        return;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_renderer);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

// Must close what BeginTarget opened: for a surface, DrawTarget runs here, before the fonts end
// their frame and before Sweep can release pictures.
void SceneRenderer::EndTarget()
{
    if (_target)
        DrawTarget();
    SetClip(std::nullopt);
    _fonts.EndFrame();
    if (_frame % 30 == 0)
        Sweep();
}

// Draws the world once for each active camera, lowest depth first, then the canvases over all of
// it. Without a camera the view's own position and size stand in.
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
    // The camera with the lowest depth supplies the background, made opaque; the view's colour
    // serves when there is none.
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
                Collect(root, _world);
        });
    // Sorting layer, order in layer, then the farther from the camera first; the sequence (hierarchy order)
    // makes every key distinct, so a plain sort is stable without allocating.
    const auto drawWorld = [&](engine::Vector2 centre, float half, engine::Vector3 eye, engine::Vector3 forward)
    {
        for (WorldItem& item : _world)
        {
            // Depth is measured along the camera's forward direction, not as a straight-line
            // distance: with the eye at z = -10 looking along +z, an item at z = 5 is 15 away
            // wherever it lies sideways.
            const engine::Vector3 d = item.position - eye;
            item.distance = d.x * forward.x + d.y * forward.y + d.z * forward.z;
            // A NaN would break the strict ordering std::sort requires, so such items count as
            // distance 0.
            if (!std::isfinite(item.distance))
                item.distance = 0;
        }
        std::sort(_world.begin(), _world.end(),
                  [](const WorldItem& a, const WorldItem& b) {
                      // The distances are swapped between the two sides to reverse that one key:
                      // for a at 15 and b at 10, 10 < 15 holds and a is drawn first.
                      return std::tie(a.layer, a.order, b.distance, a.sequence) <
                             std::tie(b.layer, b.order, a.distance, b.sequence);
                  });
        _worldCentre = centre;
        // Pixels per world unit, half being half the visible height: a height of 600 with half 5
        // gives 60. A half of zero or less falls back to one pixel per unit.
        _worldScale = height / (2.0f * (half > 0 ? half : height / 2.0f));
        for (const WorldItem& item : _world)
            if (item.particles)
                DrawParticles(*item.particles, item.renderer);
            else
                DrawWorldItem(item.renderer);
    };
    if (_cameras.empty())
        drawWorld(view.position, view.orthographicSize, {view.position.x, view.position.y, 0}, {0, 0, 1});
    // Distances change with the camera, so each pass measures and sorts the items again.
    for (engine::Camera* camera : _cameras)
    {
        const engine::Vector3 p = camera->transform()->position();
        drawWorld({p.x, p.y}, camera->orthographicSize, p, camera->transform()->TransformDirection({0, 0, 1}));
    }

    std::sort(_canvases.begin(), _canvases.end(),
              [](const CanvasItem& a, const CanvasItem& b)
              { return std::tie(a.order, a.sequence) < std::tie(b.order, b.sequence); });
    for (const CanvasItem& canvas : _canvases)
    {
        // A clip left by the drawing before must not cut into the next canvas.
        SetClip(std::nullopt);
        DrawUi(canvas.root, 1.0f, UiMapping{});
    }
    EndTarget();
}

// Draws the world items under root as the camera frames them, in layer, order and hierarchy
// sequence; depth takes no part. Canvases met on the way are collected but not drawn here.
void SceneRenderer::DrawWorldSubtree(engine::Transform& root, engine::Camera& camera, int width, int height)
{
    const engine::Color bg = camera.backgroundColor;
    BeginTarget(width, height, {bg.r, bg.g, bg.b, 1});
    _world.clear();
    _canvases.clear();
    if (root.gameObject()->activeInHierarchy())
        Collect(root.gameObject(), _world);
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

// Draws the subtree as interface on a clear background, scaled to fit and centred. A root that is
// no RectTransform, or whose rectangle has no width or height, keeps the default mapping.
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
            // The smaller ratio keeps the proportions: a 200 x 100 rectangle in a 400 x 400 target
            // gets scale 2, not 4. The offset then centres it, leaving 100 pixels above and below,
            // and takes out where the rectangle's lower corner stood.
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

// While _uiMapping is set, world drawing follows the interface's mapping instead of the camera's.
SDL_FPoint SceneRenderer::WorldToTarget(engine::Vector3 world) const
{
    if (_uiMapping)
        return UiToTarget(world, *_uiMapping);
    // World y grows upwards and target y downwards, hence the minus. With width 800, centre 0 and
    // 60 pixels per unit, x = 2 lands at 520.
    return {_width / 2.0f + (world.x - _worldCentre.x) * _worldScale,
            _height / 2.0f - (world.y - _worldCentre.y) * _worldScale};
}

SDL_FPoint SceneRenderer::UiToTarget(engine::Vector3 world, const UiMapping& m) const
{
    // The offset counts from the bottom edge, so the height is applied last: y = 50 at scale 2
    // with offset 100 is 200 up, which in a target 400 high is row 200.
    return {world.x * m.scale + m.offset.x, _height - (world.y * m.scale + m.offset.y)};
}

// Transforms all four corners, so a rotated rectangle keeps its shape. They run from the minimum
// corner along x first, then up and back.
void SceneRenderer::RectCorners(engine::Transform* t, engine::Rect r, const UiMapping& m, SDL_FPoint out[4]) const
{
    out[0] = UiToTarget(t->TransformPoint({r.xMin(), r.yMin(), 0}), m);
    out[1] = UiToTarget(t->TransformPoint({r.xMax(), r.yMin(), 0}), m);
    out[2] = UiToTarget(t->TransformPoint({r.xMax(), r.yMax(), 0}), m);
    out[3] = UiToTarget(t->TransformPoint({r.xMin(), r.yMax(), 0}), m);
}

// The caches hold weak references, so they do not keep a source alive; entries whose source is
// gone are dropped here.
void SceneRenderer::Sweep()
{
    for (auto it = _textures.begin(); it != _textures.end();)
    {
        if (it->second.source.expired())
        {
            it->second.picture.Release();
            it = _textures.erase(it);
        }
        else
            ++it;
    }
    std::erase_if(_readAgain, [](const auto& kept) { return kept.second.expired(); });
    // The C library keeps freed pages for the process; the pixels freed by uploads go back to the system.
    if (_releasedBytes >= kTrimAfterBytes)
    {
        malloc_trim(0);
        _releasedBytes = 0;
    }
    for (auto it = _bodies.begin(); it != _bodies.end();)
    {
        // A body also goes once its frame mark is more than 30 behind: one marked 100 survives the
        // sweep at 120 and goes at 150.
        if (it->second.mask.expired() || it->second.frame + 30 < _frame)
        {
            it->second.picture.Release();
            it = _bodies.erase(it);
        }
        else
            ++it;
    }
}

// A skinned renderer brings its own mesh, while a plain mesh renderer takes it from the MeshFilter
// on the same object. Without a mesh nothing is drawn.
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
    // Local edges, with the pivot at the origin as a fraction of the size. 100 pixels at 50 per
    // unit are 2 units wide; with pivot 0.25 they run from -0.5 to 1.5, and flipX turns that into
    // 0.5 to -1.5. The corners keep their texture coordinates, which is what mirrors the picture.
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
    // A texture without a size counts as 1, so the divisions below stay finite.
    const float tw = tex.width > 0 ? static_cast<float>(tex.width) : 1,
                th = tex.height > 0 ? static_cast<float>(tex.height) : 1;
    const engine::Rect uv{sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw, sprite->rect.height / th};
    engine::Color color = r.color;
    if (auto m = r.sharedMaterial())
        color = Multiply(color, m->color());
    Quad(Upload(sprite->texture), corners, uv, ToSdl(color, _alpha));
}

void SceneRenderer::DrawMesh(engine::Renderer& r, const engine::Mesh& mesh, bool skinned)
{
    const std::size_t count = mesh.vertices.size();
    if (count == 0 || mesh.triangles.empty())
        return;
    // The indices are checked before anything reads vertices through them. One bad index, or a
    // count that is not a multiple of three, drops the whole mesh, with one warning per mesh name.
    for (int index : mesh.triangles)
        if (index < 0 || static_cast<std::size_t>(index) >= count || mesh.triangles.size() % 3 != 0)
        {
            if (!_warned[mesh.name])
                engine::Log::Warning("window: mesh \"" + mesh.name + "\" has a triangle outside its vertices");
            _warned[mesh.name] = true;
            return;
        }
    const auto material = r.sharedMaterial();
    Source texture;
    engine::Vector2 scale{1, 1}, offset{0, 0};
    engine::Color tint = engine::Color::white();
    const engine::Texture* tiles = nullptr;
    if (material)
    {
        // The koi body's colours make their own texture; other materials tint their main texture.
        const bool body = material->HasProperty("_BaseColor");
        texture = body ? BodyTexture(*material) : Upload(material->mainTexture());
        if (!body)
            tiles = material->mainTexture().get();
        scale = material->mainTextureScale();
        offset = material->mainTextureOffset();
        tint = material->color();
    }
    auto* skin = skinned ? static_cast<engine::SkinnedMeshRenderer*>(&r) : nullptr;
    // Bones are used when there is a weight entry for each vertex and a bind pose for each bone;
    // otherwise the mesh is drawn rigidly with the object's transform.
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
            // Sums the weights that found a usable bone, since missing ones are skipped. If 0.5
            // and 0.25 remain, dividing by 0.75 keeps the vertex from being pulled towards the
            // origin; if none remain, the object's own transform places it.
            float total = 0;
            for (int k = 0; k < 4; ++k)
            {
                const int b = bw.boneIndex[k];
                if (bw.weight[k] == 0 || b < 0 || static_cast<std::size_t>(b) >= skin->bones.size() || !skin->bones[b])
                    continue;
                const engine::BindPose& bind = mesh.bindposes[static_cast<std::size_t>(b)];
                // Undoes the bind pose in reverse: position, then rotation, then scale. An axis
                // with zero scale gives 0 instead of a division by zero.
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
        // Colours and texture coordinates may be fewer than the vertices; the rest take the plain
        // tint and coordinate (0, 0).
        const engine::Color c = i < mesh.colors.size() ? Multiply(mesh.colors[i], tint) : tint;
        v.color = ToSdl(c, _alpha);
        const engine::Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : engine::Vector2{};
        // Engine v runs upwards and the drawn picture's downwards, so after tiling 0.25 becomes
        // 0.75.
        v.tex_coord = {uv.x * scale.x + offset.x, 1 - (uv.y * scale.y + offset.y)};
    }
    ++_drawnItems;
    // A true result means the tiles are already drawn; otherwise the same vertices go on to
    // Geometry. Skinned meshes go straight there.
    if (!skinned && DrawTiles(texture, tiles, _vertices.data(), static_cast<int>(count), mesh.triangles))
        return;
    Geometry(texture, _vertices.data(), static_cast<int>(count), mesh.triangles.data(),
             static_cast<int>(mesh.triangles.size()));
}

void SceneRenderer::DrawParticles(engine::ParticleSystem& system, engine::Renderer* renderer)
{
    const auto live = system.particles();
    if (live.empty())
        return;
    Source texture;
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
    // The index list grows to the largest count met and is kept, because its pattern does not
    // depend on the particles: quad 1 adds 4, 5, 6, 4, 6, 7.
    if (_quadIndices.size() < live.size() * 6)
        for (std::size_t q = _quadIndices.size() / 6; q < live.size(); ++q)
            for (int k : {0, 1, 2, 0, 2, 3})
                _quadIndices.push_back(static_cast<int>(q * 4) + k);
    for (std::size_t i = 0; i < live.size(); ++i)
    {
        // Each particle is a square of its size facing the camera, centred on it.
        const engine::Particle& p = live[i];
        // Local particles move with the system's transform; the others already hold world
        // positions.
        const SDL_FPoint c = WorldToTarget(local ? t->TransformPoint(p.position) : p.position);
        // The size is scaled by the camera alone, not by the object's transform: 0.5 units at 60
        // pixels per unit gives a half side of 15.
        const float half = p.startSize * _worldScale / 2;
        const SDL_Color color = ToSdl(Multiply(p.startColor, tint), _alpha);
        SDL_Vertex* v = &_vertices[i * 4];
        // Target y grows downwards, so adding half gives the lower edge, where the texture's v is
        // 1.
        v[0] = {{c.x - half, c.y + half}, color, {0, 1}};
        v[1] = {{c.x + half, c.y + half}, color, {1, 1}};
        v[2] = {{c.x + half, c.y - half}, color, {1, 0}};
        v[3] = {{c.x - half, c.y - half}, color, {0, 0}};
    }
    // The counts come from the live particles because _quadIndices may be longer than this draw
    // needs.
    Geometry(texture, _vertices.data(), static_cast<int>(live.size() * 4), _quadIndices.data(),
             static_cast<int>(live.size() * 6));
    ++_drawnItems;
}

}  // namespace window
