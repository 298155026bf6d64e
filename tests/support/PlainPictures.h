#pragma once
// Headless runs have no renderer: this one answers each picture of an off-screen stage (the share's) with a
// plain grey one and keeps the names of the stages it was asked for. It is the graphics backend while it
// lives.
#include "engine/Camera.h"
#include "engine/Graphics.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace test_support
{

class PlainPictures : public engine::GraphicsBackend
{
public:
    PlainPictures() { engine::Graphics::backend(this); }
    ~PlainPictures() override { engine::Graphics::backend(nullptr); }
    PlainPictures(const PlainPictures&) = delete;
    PlainPictures& operator=(const PlainPictures&) = delete;

    std::shared_ptr<engine::Texture> RenderFrame(int, int) override { return nullptr; }
    std::shared_ptr<engine::Texture> RenderSubtree(engine::Transform&, int, int) override { return nullptr; }
    std::shared_ptr<engine::Texture> RenderWorldSubtree(engine::Transform& inRoot, engine::Camera&, int inWidth,
                                                        int inHeight) override
    {
        roots.push_back(inRoot.gameObject()->name());
        auto texture = std::make_shared<engine::Texture>();
        texture->width = inWidth;
        texture->height = inHeight;
        texture->pixels = std::vector<std::uint8_t>(static_cast<std::size_t>(inWidth * inHeight * 4), 128);
        return texture;
    }

    std::vector<std::string> roots;
};

}  // namespace test_support
