#pragma once
// Drawing without a display: a surface drawn by the scene renderer's own loops (or, when asked, by SDL's
// software renderer), read back into a texture. It serves screenshots, render to texture, the software
// window and the tests alike, with the same drawing code as the window.

#include "engine/Graphics.h"
#include "platform/window/SceneRenderer.h"

#include <functional>
#include <memory>
#include <string>

namespace window
{

class Offscreen
{
public:
    enum class Drawing
    {
        Direct,      // the scene renderer's own loops
        ThroughSdl,  // SDL's software renderer, as a window's renderer is driven
    };
    Offscreen(int width, int height, Fonts& fonts, Drawing drawing = Drawing::Direct);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    SceneRenderer& scene() { return *_scene; }
    // The pixels drawn, 0xAARRGGBB rows top to bottom.
    const SDL_Surface& surface() const { return *_surface; }
    // The pixels drawn so far, rows bottom to top.
    std::shared_ptr<engine::Texture> ReadPixels(std::string name = "frame") const;

private:
    int _width, _height;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SceneRenderer> _scene;
};

// Reads an SDL renderer's whole target into a texture, rows bottom to top; none when it cannot.
std::shared_ptr<engine::Texture> ReadRendererPixels(SDL_Renderer* renderer, int width, int height, std::string name);

// One picture of width x height, drawn by draw through a scene renderer that keeps what it has uploaded:
// on the software target into a surface of that size, else into a target texture of its SDL renderer;
// read back rows bottom to top. The renderer draws where it drew before afterwards. None when it cannot.
std::shared_ptr<engine::Texture> DrawPicture(SceneRenderer& scene, int width, int height, std::string name,
                                             const std::function<void()>& draw);

// The engine's render-to-texture, drawing the engine's loaded scenes through one scene renderer kept from
// picture to picture (its uploads with it): its own on the software target, or a window's.
class OffscreenGraphics final : public engine::GraphicsBackend
{
public:
    OffscreenGraphics(engine::Engine& engine, Fonts& fonts, WorldView view = {});
    // Through the window's scene renderer, with its view.
    OffscreenGraphics(engine::Engine& engine, Fonts& fonts, SceneRenderer& through);
    ~OffscreenGraphics() override;
    std::shared_ptr<engine::Texture> RenderFrame(int width, int height) override;
    std::shared_ptr<engine::Texture> RenderSubtree(engine::Transform& root, int width, int height) override;
    std::shared_ptr<engine::Texture> RenderWorldSubtree(engine::Transform& root, engine::Camera& camera, int width,
                                                        int height) override;
    SceneRenderer& scene() { return *_scene; }
    // The view of the frames of its own renderer.
    WorldView view;

private:
    engine::Engine& _engine;
    // The toolkit measures its texts with the fonts these pictures draw them in.
    UseFontsMetrics _metrics;
    std::unique_ptr<Offscreen> _own;
    SceneRenderer* _scene;
};

}  // namespace window
