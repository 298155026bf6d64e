#pragma once
// Draws what the loaded scenes hold, through one SDL renderer (a window's) or straight into a 32-bit
// surface (the software target): world renderers by sorting layer, order in layer and depth from the
// camera, then the UI canvases by sorting order. Engine textures are uploaded once per renderer and
// dropped once the engine texture dies. A renderer that is the only one to draw the game's textures frees
// their own pixels once uploaded (releaseUploadedPixels), so that each picture is held once: the pictures
// the koi body compositor reads keep theirs, and one freed before the compositor wanted it is read back
// from its upload.

#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "platform/window/Fonts.h"
#include "platform/window/Raster.h"

#include <SDL.h>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace window
{

// The view of the world renderers when no camera is enabled: the point at the centre of the target and
// the half height shown, in world units. Zero or less: half the target's height (one unit per pixel).
struct WorldView
{
    engine::Vector2 position{0, 0};
    float orthographicSize = 0;
    engine::Color background{0.09f, 0.27f, 0.33f, 1};
};

class SceneRenderer
{
public:
    // With a target surface (32-bit ARGB) the frame is drawn into it by the renderer's own loops, far
    // quicker than SDL's software blitters; without, through the SDL renderer.
    SceneRenderer(SDL_Renderer* renderer, Fonts& fonts, SDL_Surface* target = nullptr);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Another surface for a renderer made with one (of the same kinds); false, and nothing changes, when
    // it was made without or the surface is of another kind.
    bool DrawInto(SDL_Surface* target);
    // The surface drawn into, or none when the frame goes through the SDL renderer.
    SDL_Surface* target() const { return _target; }
    SDL_Renderer* renderer() const { return _renderer; }

    // Once a texture is uploaded its engine pixels are freed, the upload being the one copy left. Only
    // for a renderer that draws the textures alone (a window's): another would find them gone.
    bool releaseUploadedPixels = false;

    // One frame of width x height pixels: the first camera's background, the world renderers seen by each
    // camera in depth order (each camera's aspect is the target's), then the canvases.
    void DrawFrame(engine::Engine& engine, int width, int height);
    // One UI subtree alone, its rectangle fitted into width x height, on a clear background.
    void DrawSubtree(engine::Transform& root, int width, int height);
    // The world renderers under root alone, through that camera, on its background.
    void DrawWorldSubtree(engine::Transform& root, engine::Camera& camera, int width, int height);

    WorldView view;
    // Sorting layers from back to front; a renderer's unknown layer name sorts as the first.
    std::vector<std::string> sortingLayers{"Default"};

    // Counters of the last frame, for tests and the benchmark.
    int drawnItems() const { return _drawnItems; }
    std::size_t textureCount() const { return _textures.size(); }

private:
    struct WorldItem
    {
        engine::Renderer* renderer;
        // A particle system, drawn with the sorting and main texture of the renderer on its object, if any.
        engine::ParticleSystem* particles;
        int layer;
        int order;
        // Where the object stands, for its distance from each camera.
        engine::Vector3 position;
        float distance;
        std::size_t sequence;
    };
    // A picture as the target draws it: an SDL texture, or on the software target its pixels. Neither:
    // a plain colour.
    struct Source
    {
        SDL_Texture* texture = nullptr;
        raster::Pixels pixels;
    };
    struct CanvasItem
    {
        engine::Transform* root;
        int order;
        std::size_t sequence;
    };
    // Canvas units to target pixels: x' = x * scale + offset.x, y' = height - (y * scale + offset.y).
    struct UiMapping
    {
        float scale = 1;
        engine::Vector2 offset;
    };

    // The world renderers of object and its subtree into out; under the interface a nested canvas is
    // skipped, elsewhere it is kept to draw over the world.
    void Collect(engine::SceneObject* object, std::vector<WorldItem>& out, bool underInterface = false);
    // The renderers on object itself.
    void CollectOwn(engine::SceneObject* object, std::vector<WorldItem>& out);
    int LayerIndex(const std::string& name) const;
    void DrawWorldItem(engine::Renderer* renderer);
    void DrawSprite(engine::SpriteRenderer& sprite);
    void DrawMesh(engine::Renderer& renderer, const engine::Mesh& mesh, bool skinned);
    void DrawParticles(engine::ParticleSystem& system, engine::Renderer* renderer);
    void DrawUi(engine::Transform* transform, float alpha, const UiMapping& mapping);
    // World renderers under a canvas (a koi in a popup or a cell), drawn in canvas units where they stand
    // among the interface's graphics, sorted among themselves as the world's are.
    void DrawInterfaceRenderers(std::vector<WorldItem>& items, float alpha, const UiMapping& mapping);
    void DrawImage(engine::Image& image, float alpha, const UiMapping& mapping);
    // Nine parts, the middle ones stretched (sliced) or repeated at the sprite's size (tiled).
    void DrawSlicedImage(engine::Image& image, const engine::Sprite& sprite, Source texture, engine::Rect rect,
                         engine::Rect uv, SDL_Color color, const UiMapping& mapping);
    void DrawFilledImage(engine::Image& image, Source texture, engine::Rect rect, engine::Rect uv, SDL_Color color,
                         const UiMapping& mapping);
    void DrawRawImage(engine::RawImage& image, float alpha, const UiMapping& mapping);
    void DrawText(engine::Text& text, float alpha, const UiMapping& mapping);
    static bool Drawable(const engine::TextLayout& layout, const std::string& source, std::uint32_t piece);
    // A piece's width as drawn at the target's scale.
    float PieceWidth(const engine::TextLayout& layout, const std::string& source, std::uint32_t piece, float scale);
    static int PixelSize(int fontSize, float scale);
    // Drawing inside a rectangle of the target (a mask's), or everywhere.
    void SetClip(const std::optional<SDL_Rect>& clip);
    void BeginTarget(int width, int height, engine::Color background);
    void EndTarget();

    SDL_FPoint WorldToTarget(engine::Vector3 world) const;
    SDL_FPoint UiToTarget(engine::Vector3 world, const UiMapping& mapping) const;
    // Corners of a rectangle under a transform, bottom left, bottom right, top right, top left.
    void RectCorners(engine::Transform* transform, engine::Rect rect, const UiMapping& mapping,
                     SDL_FPoint out[4]) const;
    // A textured quad; uv in engine texture space (0, 0) bottom left.
    void Quad(Source texture, const SDL_FPoint corners[4], engine::Rect uv, SDL_Color color);
    // Triangles with SDL's texture coordinates (0, 0) top left.
    void Geometry(Source texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount);
    // A mesh that is one upright rectangle of one colour whose picture repeats across it: drawn as copies
    // of the picture (the pond's caustics), or without a picture as one fill (its floor), far quicker than
    // its triangles. False: not such a mesh.
    // Drawn larger than it is, the picture of tiles (when known) is sampled smoothly.
    bool DrawTiles(Source texture, const engine::Texture* tiles, const SDL_Vertex* vertices, int count,
                   const std::vector<int>& triangles);
    // An uploaded picture to be drawn at about width x height pixels a copy, sampled smoothly: on the
    // software target resampled once to that size (within a bound), else SDL's linear scaling.
    Source Smooth(const engine::Texture* texture, Source uploaded, float width, float height);
    Source Upload(const std::shared_ptr<engine::Texture>& texture);
    // The koi body: the alpha mask "_MainTex" in "_BaseColor", "_SpotTex" in "_SpotColor" inside it, and
    // "_OverlayTex" over both, combined once per set of inputs.
    Source BodyTexture(const engine::Material& material);
    // Keeps a picture the compositor reads with its engine pixels from now on; pixels freed by an
    // earlier upload are read back from it. False when the texture has none to read.
    bool KeepReadable(const std::shared_ptr<engine::Texture>& texture);
    // Pixels for the software target: engine RGBA rows bottom to top into its ARGB rows top to bottom.
    static std::vector<std::uint32_t> TargetPixels(const std::vector<std::uint8_t>& rgba, int width, int height);
    raster::Target RasterTarget() const;
    // The software target to draw into, cleared first when its clear is still pending.
    raster::Target DrawTarget();
    static bool Takes(const SDL_Surface* target);
    struct Picture;
    // The engine pixels (RGBA, rows bottom to top) of an uploaded picture, read back; none when it cannot.
    std::optional<std::vector<std::uint8_t>> ReadBack(const Picture& picture);
    // A picture of the target's kind from engine pixels (RGBA, rows bottom to top).
    Picture MakePicture(const std::vector<std::uint8_t>& rgba, int width, int height);
    void Sweep();

    SDL_Renderer* _renderer;
    Fonts& _fonts;
    SDL_Surface* _target;
    int _width = 0, _height = 0;
    float _worldScale = 1;
    engine::Vector2 _worldCentre;
    std::uint64_t _frame = 0;
    int _drawnItems = 0;

    std::vector<WorldItem> _world;
    std::vector<WorldItem> _interfaceItems;
    // While world renderers draw under the interface: its mapping and alpha.
    const UiMapping* _uiMapping = nullptr;
    float _alpha = 1;
    std::vector<CanvasItem> _canvases;
    std::vector<engine::Renderer*> _scratch;
    std::vector<int> _quadIndices;
    std::vector<engine::Camera*> _cameras;
    std::vector<SDL_Vertex> _vertices;
    std::vector<float> _pieceWidths;  // a text line's pieces as drawn, reused from line to line
    std::vector<int> _indices;
    std::optional<SDL_Rect> _clip;
    // The software target's background, until the first drawing.
    std::optional<SDL_Color> _pendingClear;

    // An uploaded picture: an SDL texture, or the software target's pixels.
    struct Picture
    {
        SDL_Texture* texture = nullptr;
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        Source source() const;
        void Release();
    };
    struct Uploaded
    {
        std::weak_ptr<engine::Texture> source;
        Picture picture;
        std::uint64_t frame = 0;
        // The picture resampled to the size it is drawn at, for the software target.
        Picture smooth;
    };
    std::map<const engine::Texture*, Uploaded> _textures;
    using BodyKey = std::tuple<const engine::Texture*, const engine::Texture*, const engine::Texture*, std::uint32_t,
                               std::uint32_t>;
    struct Body
    {
        std::weak_ptr<engine::Texture> mask, spot, overlay;
        Picture picture;
        std::uint64_t frame = 0;
    };
    std::map<BodyKey, Body> _bodies;
    // Textures the compositor reads: their pixels are never freed by an upload.
    std::map<const engine::Texture*, std::weak_ptr<engine::Texture>> _readAgain;
    // Pixels freed by uploads since the memory was last handed back to the system.
    std::size_t _releasedBytes = 0;
    static constexpr std::size_t kTrimAfterBytes = 1 << 20;
    std::map<std::string, bool, std::less<>> _warned;
};

}  // namespace window
