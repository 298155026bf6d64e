/*
 * Opens the desktop window or, for a screenshot without one, a software renderer, hooks it into
 * the engine and takes it out again when destroyed. BeforeFrame and AfterFrame go around each
 * engine frame, in which the draw hook presents the window and times it; AfterFrame saves the
 * screenshot and says whether to go on. The engine and the options are held by reference and must
 * outlive this object.
 */
#include "app/Frontend.h"

#include "engine/Graphics.h"
#include "engine/Picture.h"
#include "engine/Systems.h"
#include "engine/Time.h"
#include "platform/window/DesktopWindow.h"
#include "platform/window/Offscreen.h"
#include "platform/window/SdlAudio.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

namespace
{
// A variable that is set but empty counts as no display.
bool DisplayPresent()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
}  // namespace

Frontend::Frontend(engine::Engine& inEngine, const RunOptions& inOptions) : _engine(inEngine), _options(inOptions)
{
    _engine.systems().screen.SetSize(_options.windowWidth, _options.windowHeight);
    if (!_options.headless && DisplayPresent())
    {
        window::WindowOptions w;
        w.width = _options.windowWidth;
        w.height = _options.windowHeight;
        std::string error;
        _window = window::DesktopWindow::Open(_engine, w, error);
        // A failure ends the run only when the window was asked for. Otherwise _window stays null,
        // and a screenshot falls to the software renderer below.
        if (!_window && _options.windowGiven)
        {
            std::cerr << "kelpo: " << error << "; cannot open the window that --window asks for\n";
            _failed = true;
        }
        else if (!_window)
            std::cerr << "kelpo: " << error << "; running without a window\n";
    }
    if (_window)
    {
        _engine.SetDrawHook(
            [this](engine::Engine&)
            {
                const auto start = std::chrono::steady_clock::now();
                _window->Present();
                _lastDrawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
        // The speaker comes with the window; without a sound device the game is silent.
        _audio = std::make_unique<window::SdlAudio>();
        if (_audio->hasDevice())
            _engine.systems().audioBackend = _audio.get();
    }
    else if (_options.screenshot)
    {
        // Without a window the screenshot and the game's pictures are drawn by the software renderer.
        _fonts = std::make_unique<window::Fonts>();
        _graphics = std::make_unique<window::OffscreenGraphics>(_engine, *_fonts);
        _graphics->scene().releaseUploadedPixels = true;
        engine::Graphics::backend(_graphics.get());
    }
}

Frontend::~Frontend()
{
    // The hook captures this object and its window, so it goes before the members are destroyed.
    _engine.SetDrawHook(nullptr);
    // Only a backend that this object installed is taken out; one set by someone else since then
    // stays.
    if (_engine.systems().audioBackend == _audio.get())
        _engine.systems().audioBackend = nullptr;
    if (engine::Graphics::backend() == _graphics.get())
        engine::Graphics::backend(nullptr);
}

int Frontend::LastDrawnItems() const
{
    return _window ? _window->scene().drawnItems() : 0;
}

void Frontend::BeforeFrame()
{
    if (_window)
        _window->PumpEvents();
}

bool Frontend::AfterFrame()
{
    const int frame = _engine.clock().frameCount();
    // With no frame limit (0) the picture is of frame 1; with a limit of 120 it is of frame 120.
    if (_options.screenshot && frame >= std::max(1, _options.frames))
    {
        _taken = true;
        const auto picture =
            _window ? _window->ReadFrame() : engine::Graphics::RenderFrame(_options.windowWidth, _options.windowHeight);
        std::string why = picture ? "" : "no frame was drawn";
        if (picture)
        {
            errno = 0;
            std::ofstream out(*_options.screenshot, std::ios::binary | std::ios::trunc);
            if (out)
            {
                const auto png = engine::picture::EncodePng(*picture);
                out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
                // Closed before the stream is tested, since the last buffered bytes may fail to be
                // written only now.
                out.close();
            }
            if (!out)
                why = errno ? std::strerror(errno) : "the write failed";
        }
        if (!why.empty())
        {
            std::cerr << "kelpo: cannot write the screenshot " << *_options.screenshot << ": " << why << "\n";
            _status = 1;
        }
        else
            std::cout << "kelpo: wrote frame " << frame << " to " << *_options.screenshot << "\n";
        return false;
    }
    // A limit of 0 never ends the run here.
    return !(_options.frames > 0 && frame >= _options.frames);
}
