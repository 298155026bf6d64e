#pragma once
// Drawing without a display: a surface drawn by the scene renderer's own loops (or, when asked, by SDL's
// software renderer), read back into a texture. It serves screenshots, render to texture, the software
// window and the tests alike, with the same drawing code as the window.

#include "engine/Graphics.h"
#include "platform/window/SceneRenderer.h"

#include <memory>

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

// The engine's render-to-texture through offscreen targets, drawing the engine's loaded scenes.
class OffscreenGraphics final : public engine::GraphicsBackend
{
public:
    OffscreenGraphics(engine::Engine& engine, Fonts& fonts, WorldView view = {});
    ~OffscreenGraphics() override;
    std::shared_ptr<engine::Texture> RenderFrame(int width, int height) override;
    std::shared_ptr<engine::Texture> RenderSubtree(engine::Transform& root, int width, int height) override;
    std::shared_ptr<engine::Texture> RenderWorldSubtree(engine::Transform& root, engine::Camera& camera, int width,
                                                        int height) override;
    WorldView view;

private:
    engine::Engine& _engine;
    Fonts& _fonts;
    // The toolkit measures its texts with the fonts these pictures draw them in.
    UseFontsMetrics _metrics;
};

}  // namespace window
