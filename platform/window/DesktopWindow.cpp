#include "platform/window/DesktopWindow.h"

#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Systems.h"
#include "engine/ui/Widgets.h"
#include "platform/DesktopDevice.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <atomic>
#include <cstdlib>
#include <string_view>

namespace window
{
namespace
{
// Set once the X server's connection is gone (its server killed, as when a virtual display ends first).
std::atomic<bool> g_displayLost = false;

// Xlib's own handlers end the process on a lost connection; these only note it, so that the run ends
// through the quit path and still sends what it owes the server.
int OnDisplayIoError(Display*)
{
    g_displayLost = true;
    return 0;
}
void OnDisplayIoErrorExit(Display*, void*)
{
    g_displayLost = true;
}

void WatchForLostDisplay(SDL_Window* inWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(inWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XSetIOErrorHandler(&OnDisplayIoError);
    XSetIOErrorExitHandler(info.info.x11.display, &OnDisplayIoErrorExit, nullptr);
}
}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(engine::Engine& engine, const WindowOptions& options,
                                                   std::string& outError)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        outError = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // When no display answers, SDL falls back to drivers that show nothing: a window there could be
    // neither seen nor closed.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy")
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const char* display = std::getenv("DISPLAY");
        outError = std::string("no display answers") + (display ? std::string(" at DISPLAY=") + display : "") +
                   " (SDL offers only its invisible \"" + std::string(driver) + "\" video driver)";
        return nullptr;
    }
    std::unique_ptr<DesktopWindow> made(new DesktopWindow(engine, options));
    if (!made->_renderer)
    {
        outError = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    return made;
}

DesktopWindow::DesktopWindow(engine::Engine& engine, const WindowOptions& options)
    : _engine(engine)
    , _width(options.width)
    , _height(options.height)
{
    // On SDL's software renderer the window's pixels are put to the display as they are, not through an
    // OpenGL texture (which a software OpenGL would draw once more).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    platform::DesktopDevice::UseWindowClipboard([](std::string_view inText)
                                                { SDL_SetClipboardText(std::string(inText).c_str()); });
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : 0);
    _window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _width, _height, flags);
    if (!_window)
        return;
    WatchForLostDisplay(_window);
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!_renderer)
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer)
        return;
    // The game's screen keeps its size; the window scales it to fit, with bars where the shapes differ.
    SDL_RenderSetLogicalSize(_renderer, _width, _height);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    {
        _frame = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
        _frameTexture = _frame ? SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                   _width, _height)
                               : nullptr;
        if (!_frameTexture)
        {
            SDL_FreeSurface(_frame);
            _frame = nullptr;
        }
    }
    _scene = std::make_unique<SceneRenderer>(_renderer, _fonts, _frame);
    _engine.systems().screen.SetSize(_width, _height);
    // Pictures of the scenes are drawn by the window's renderer too, so that the game's textures are
    // held once: as uploaded.
    _scene->releaseUploadedPixels = true;
    _graphics = std::make_unique<OffscreenGraphics>(_engine, _fonts, *_scene);
    engine::Graphics::backend(_graphics.get());
    // A desktop keyboard covers nothing of the screen.
    engine::OnScreenKeyboard::SetShownHeight(0);
    SDL_StartTextInput();
}

DesktopWindow::~DesktopWindow()
{
    platform::DesktopDevice::UseWindowClipboard(nullptr);
    engine::OnScreenKeyboard::ResetShownHeight();
    _graphics.reset();
    _scene.reset();
    // Nothing more can be said to a display that is gone; the process ends soon after.
    if (g_displayLost)
        return;
    if (_frameTexture)
        SDL_DestroyTexture(_frameTexture);
    if (_frame)
        SDL_FreeSurface(_frame);
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_window)
        SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

engine::Vector2 DesktopWindow::ToScreen(int x, int y) const
{
    // With a logical size, SDL reports mouse positions in it already.
    return {static_cast<float>(x), static_cast<float>(_height - 1 - y)};
}

void DesktopWindow::PumpEvents()
{
    engine::InputState& input = _engine.systems().input;
    SDL_Event event;
    while (!g_displayLost && SDL_PollEvent(&event))
    {
        switch (event.type)
        {
        case SDL_QUIT:
            _engine.Quit();
            break;
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym)
            {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                input.BackPressed();
                break;
            // Editing keys go to the focused input field, if any.
            case SDLK_BACKSPACE:
                engine::OnScreenKeyboard::Backspace();
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                engine::OnScreenKeyboard::Enter();
                break;
            default:
                break;
            }
            break;
        case SDL_TEXTINPUT:
            engine::OnScreenKeyboard::Type(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID)
                break;
            if (event.button.button == SDL_BUTTON_LEFT)
            {
                input.FingerDown(0, ToScreen(event.button.x, event.button.y));
                _touching = true;
            }
            else if (event.button.button == SDL_BUTTON_X1)
                input.BackPressed();
            break;
        case SDL_MOUSEMOTION:
            // The touch moves only while the button is held (SDL keeps the mouse captured meanwhile, so
            // the release comes even outside the window).
            if (event.motion.which != SDL_TOUCH_MOUSEID && _touching && (event.motion.state & SDL_BUTTON_LMASK))
                input.FingerMove(0, ToScreen(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && _touching)
            {
                input.FingerMove(0, ToScreen(event.button.x, event.button.y));
                input.FingerUp(0);
                _touching = false;
            }
            break;
        default:
            break;
        }
    }
    if (g_displayLost && !_lostReported)
    {
        _lostReported = true;
        engine::Log::Warning("the display connection was lost: the game quits as when its window is closed");
        _engine.Quit();
    }
}

bool DesktopWindow::DisplayLost()
{
    return g_displayLost;
}

void DesktopWindow::Present()
{
    if (g_displayLost)
        return;
    SDL_RenderSetLogicalSize(_renderer, _width, _height);
    if (_frame)
    {
        // A window of the game's size takes the frame straight into its own pixels.
        SDL_Surface* shown = SDL_GetWindowSurface(_window);
        if (shown && shown->w == _width && shown->h == _height && _scene->DrawInto(shown))
        {
            _scene->DrawFrame(_engine, _width, _height);
            SDL_UpdateWindowSurface(_window);
            return;
        }
        _scene->DrawInto(_frame);
    }
    _scene->DrawFrame(_engine, _width, _height);
    if (_frame)
    {
        SDL_UpdateTexture(_frameTexture, nullptr, _frame->pixels, _frame->pitch);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        SDL_RenderCopy(_renderer, _frameTexture, nullptr, nullptr);
    }
    SDL_RenderPresent(_renderer);
}

std::shared_ptr<engine::Texture> DesktopWindow::ReadFrame()
{
    if (g_displayLost)
        return nullptr;
    // The window's back buffer may be scaled; draw the frame once more at the game's size instead.
    return _graphics->RenderFrame(_width, _height);
}

}  // namespace window
