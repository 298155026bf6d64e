#pragma once
// What the player sees of the game executable: the desktop window when a display is present (and
// --headless is not given), else nothing; and the screenshot of one frame, with or without a window.

#include "app/RunOptions.h"
#include "engine/Engine.h"

#include <memory>
#include <string>

namespace window
{
class DesktopWindow;
class Fonts;
class OffscreenGraphics;
class SdlAudio;
}  // namespace window

class Frontend
{
public:
    Frontend(engine::Engine& inEngine, const RunOptions& inOptions);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    bool HasWindow() const { return _window != nullptr; }
    // The window that --window asks for could not be opened (the reason is printed): the run stops.
    bool Failed() const { return _failed; }
    // Before each frame: the window's events go to the engine's input.
    void BeforeFrame();
    // After each frame: writes the screenshot when this is its frame. False when the run is to end here.
    bool AfterFrame();
    // The picture was asked for and written (or failed to be: then Status() is 1).
    bool ScreenshotTaken() const { return _taken; }
    int Status() const { return _status; }
    // How long the window took to draw the last frame, in seconds (0 without a window).
    double LastDrawSeconds() const { return _lastDrawSeconds; }
    // How many pieces (quads, meshes, particle systems) the window drew in the last frame.
    int LastDrawnItems() const;

private:
    engine::Engine& _engine;
    const RunOptions& _options;
    std::unique_ptr<window::Fonts> _fonts;
    std::unique_ptr<window::DesktopWindow> _window;
    std::unique_ptr<window::OffscreenGraphics> _graphics;
    std::unique_ptr<window::SdlAudio> _audio;
    bool _taken = false;
    bool _failed = false;
    int _status = 0;
    double _lastDrawSeconds = 0;
};
