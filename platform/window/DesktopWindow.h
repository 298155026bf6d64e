#pragma once
// The phone's screen, touch, back key and speaker on a desktop: an SDL window of a phone's shape (resizable,
// the content scaled to fit), the mouse as one touch, Escape and the mouse's back button as the back key,
// and closing the window as the application's quit.

#include "engine/Engine.h"
#include "platform/window/Fonts.h"
#include "platform/window/Offscreen.h"
#include "platform/window/SceneRenderer.h"

#include <memory>
#include <string>

namespace window
{

struct WindowOptions
{
    int width = 540;
    int height = 960;
    std::string title = "Kelpo";
    // Hidden windows still draw (tests under a virtual display).
    bool hidden = false;
};

class DesktopWindow
{
public:
    // The window, or none with the reason when there is no display to open it on.
    static std::unique_ptr<DesktopWindow> Open(engine::Engine& engine, const WindowOptions& options,
                                               std::string& outError);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Hands the events since the last call to the engine's input; a close request, or the display's
    // connection lost, quits the engine.
    void PumpEvents();
    // The display's connection was lost: the window draws and reads nothing any more.
    static bool DisplayLost();
    // Draws the engine's scenes and shows them (the engine's draw hook calls this).
    void Present();
    // The last frame drawn, as the game sees it (its logical size), rows bottom to top.
    std::shared_ptr<engine::Texture> ReadFrame();

    SceneRenderer& scene() { return *_scene; }
    SDL_Window* sdlWindow() const { return _window; }
    Fonts& fonts() { return _fonts; }
    int width() const { return _width; }
    int height() const { return _height; }

private:
    DesktopWindow(engine::Engine& engine, const WindowOptions& options);
    // Window pixels to the game's screen pixels (origin bottom left).
    engine::Vector2 ToScreen(int x, int y) const;

    engine::Engine& _engine;
    int _width, _height;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    Fonts _fonts;
    // On SDL's software renderer the frame is drawn by the scene renderer's own loops into this surface
    // and shown through one streaming texture.
    SDL_Surface* _frame = nullptr;
    SDL_Texture* _frameTexture = nullptr;
    std::unique_ptr<SceneRenderer> _scene;
    std::unique_ptr<OffscreenGraphics> _graphics;
    bool _touching = false;
    bool _lostReported = false;
};

}  // namespace window
