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
    if (!_renderer)
        throw engine::EngineError(std::string("cannot make an offscreen target: ") + SDL_GetError());
    _scene = std::make_unique<SceneRenderer>(_renderer, fonts, drawing == Drawing::Direct ? _surface : nullptr);
}

Offscreen::~Offscreen()
{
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
    std::vector<std::uint8_t> top(static_cast<std::size_t>(stride) * height);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, top.data(), stride) != 0)
    {
        engine::Log::Warning(std::string("window: cannot read the frame back: ") + SDL_GetError());
        return nullptr;
    }
    texture->pixels.emplace(top.size());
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

OffscreenGraphics::OffscreenGraphics(engine::Engine& engine, Fonts& fonts, WorldView inView)
    : view(inView)
    , _engine(engine)
    , _fonts(fonts)
    , _metrics(fonts)
{
}

OffscreenGraphics::~OffscreenGraphics()
{
    if (engine::Graphics::backend() == this)
        engine::Graphics::backend(nullptr);
}

std::shared_ptr<engine::Texture> OffscreenGraphics::RenderFrame(int width, int height)
{
    Offscreen target(width, height, _fonts);
    target.scene().view = view;
    target.scene().DrawFrame(_engine, width, height);
    return target.ReadPixels("frame");
}

std::shared_ptr<engine::Texture> OffscreenGraphics::RenderSubtree(engine::Transform& root, int width, int height)
{
    Offscreen target(width, height, _fonts);
    target.scene().DrawSubtree(root, width, height);
    return target.ReadPixels("subtree");
}

std::shared_ptr<engine::Texture> OffscreenGraphics::RenderWorldSubtree(engine::Transform& root, engine::Camera& camera,
                                                                       int width, int height)
{
    Offscreen target(width, height, _fonts);
    target.scene().DrawWorldSubtree(root, camera, width, height);
    return target.ReadPixels("world subtree");
}

}  // namespace window
