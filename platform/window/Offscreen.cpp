/*
 * Draws the engine's scenes into memory and reads the result back as textures whose rows run
 * bottom to top. An Offscreen owns a surface, a software renderer on it and a scene renderer over
 * both. DrawPicture borrows a scene renderer, points it at a temporary target, runs the caller's
 * drawing and then puts the former target back. The render calls of OffscreenGraphics differ in
 * the size, name and draw callback they hand to DrawPicture.
 */
#include "platform/window/Offscreen.h"

#include "engine/Log.h"

#include <cstring>

namespace window
{

Offscreen::Offscreen(int width, int height, Fonts& fonts, Drawing drawing) : _width(width), _height(height)
{
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_surface)
        _renderer = SDL_CreateSoftwareRenderer(_surface);
    // The renderer stays null when the surface could not be made, so this one test catches both
    // failures.
    if (!_renderer)
        throw engine::EngineError(std::string("cannot make an offscreen target: ") + SDL_GetError());
    _scene = std::make_unique<SceneRenderer>(_renderer, fonts, drawing == Drawing::Direct ? _surface : nullptr);
}

Offscreen::~Offscreen()
{
    // The scene renderer was given the renderer and perhaps the surface, so it goes first; the
    // renderer goes before the surface it draws on.
    _scene.reset();
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_surface)
        SDL_FreeSurface(_surface);
}

std::shared_ptr<engine::Texture> ReadRendererPixels(SDL_Renderer* renderer, int width, int height, std::string name)
{
    auto texture = std::make_shared<engine::Texture>();
    texture->name = std::move(name);
    texture->width = width;
    texture->height = height;
    const int stride = width * 4;
    // Widened before multiplying, so the byte count of a large picture is not computed in int.
    std::vector<std::uint8_t> top(static_cast<std::size_t>(stride) * height);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, top.data(), stride) != 0)
    {
        engine::Log::Warning(std::string("window: cannot read the frame back: ") + SDL_GetError());
        return nullptr;
    }
    texture->pixels.emplace(top.size());
    // SDL hands the rows over top first: with a height of 3, row 0 lands in row 2 and row 2 in row
    // 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(texture->pixels->data() + static_cast<std::size_t>(height - 1 - y) * stride,
                    top.data() + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(stride));
    return texture;
}

std::shared_ptr<engine::Texture> Offscreen::ReadPixels(std::string name) const
{
    SDL_RenderFlush(_renderer);
    return ReadRendererPixels(_renderer, _width, _height, std::move(name));
}

std::shared_ptr<engine::Texture> DrawPicture(SceneRenderer& scene, int width, int height, std::string name,
                                             const std::function<void()>& draw)
{
    if (SDL_Surface* previous = scene.target())
    {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        // A null surface may reach SDL_FreeSurface here, which accepts it.
        if (!surface || !scene.DrawInto(surface))
        {
            engine::Log::Warning(std::string("window: cannot make a picture's target: ") + SDL_GetError());
            SDL_FreeSurface(surface);
            return nullptr;
        }
        draw();
        // The scene renderer must stop pointing at this surface before it is freed below.
        scene.DrawInto(previous);
        auto texture = std::make_shared<engine::Texture>();
        texture->name = std::move(name);
        texture->width = width;
        texture->height = height;
        texture->pixels.emplace(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
        {
            // Rows are stepped by pitch, in bytes, because SDL may pad them beyond width * 4.
            const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                    static_cast<std::size_t>(y) * surface->pitch);
            std::uint8_t* out = texture->pixels->data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
            for (int x = 0; x < width; ++x, out += 4)
            {
                // Shifts take the packed pixel apart into r, g, b, a bytes: 0x80FF4020 becomes FF,
                // 40, 20, 80.
                out[0] = static_cast<std::uint8_t>(in[x] >> 16), out[1] = static_cast<std::uint8_t>(in[x] >> 8);
                out[2] = static_cast<std::uint8_t>(in[x]), out[3] = static_cast<std::uint8_t>(in[x] >> 24);
            }
        }
        SDL_FreeSurface(surface);
        return texture;
    }
    SDL_Renderer* renderer = scene.renderer();
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    // Null here means the renderer's default target, and SDL accepts null again when it is
    // restored.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (!target || SDL_SetRenderTarget(renderer, target) != 0)
    {
        engine::Log::Warning(std::string("window: cannot make a picture's target: ") + SDL_GetError());
        if (target)
            SDL_DestroyTexture(target);
        return nullptr;
    }
    draw();
    SDL_RenderFlush(renderer);
    // SDL reads from the current target, so this must come before the former one is put back. The
    // result may be null; the cleanup below runs either way.
    auto texture = ReadRendererPixels(renderer, width, height, std::move(name));
    SDL_SetRenderTarget(renderer, previous);
    SDL_DestroyTexture(target);
    return texture;
}

// DrawPicture gives each picture a target of its own size, so 1 x 1 is enough here. _own is
// declared before _scene and is therefore built when its scene's address is taken.
OffscreenGraphics::OffscreenGraphics(engine::Engine& engine, Fonts& fonts, WorldView inView)
    : view(inView)
    , _engine(engine)
    , _metrics(fonts)
    , _own(std::make_unique<Offscreen>(1, 1, fonts))
    , _scene(&_own->scene())
{
}

OffscreenGraphics::OffscreenGraphics(engine::Engine& engine, Fonts& fonts, SceneRenderer& through)
    : _engine(engine)
    , _metrics(fonts)
    , _scene(&through)
{
}

OffscreenGraphics::~OffscreenGraphics()
{
    // Unregisters only itself; another backend set since then stays in place.
    if (engine::Graphics::backend() == this)
        engine::Graphics::backend(nullptr);
}

std::shared_ptr<engine::Texture> OffscreenGraphics::RenderFrame(int width, int height)
{
    // Copied for each frame, so a change to the public view shows in the next one. A borrowed
    // renderer keeps the view its owner gave it.
    if (_own)
        _scene->view = view;
    return DrawPicture(*_scene, width, height, "frame", [&] { _scene->DrawFrame(_engine, width, height); });
}

std::shared_ptr<engine::Texture> OffscreenGraphics::RenderSubtree(engine::Transform& root, int width, int height)
{
    return DrawPicture(*_scene, width, height, "subtree", [&] { _scene->DrawSubtree(root, width, height); });
}

std::shared_ptr<engine::Texture> OffscreenGraphics::RenderWorldSubtree(engine::Transform& root, engine::Camera& camera,
                                                                       int width, int height)
{
    return DrawPicture(*_scene, width, height, "world subtree",
                       [&] { _scene->DrawWorldSubtree(root, camera, width, height); });
}

}  // namespace window
