#pragma once
// What the platform's renderer offers the game besides drawing each frame: pictures of the scenes or
// of one UI subtree, for the share and screenshot paths. Headless runs have no renderer: the calls
// answer none and the callers go on without a picture.
#include "engine/Assets.h"

#include <memory>

namespace engine
{

class Camera;
class Transform;

class GraphicsBackend
{
public:
    virtual ~GraphicsBackend() = default;
    // The loaded scenes drawn as one frame of width x height pixels, read back.
    virtual std::shared_ptr<Texture> RenderFrame(int width, int height) = 0;
    // One UI subtree alone, its rectangle fitted into width x height pixels on a clear background.
    virtual std::shared_ptr<Texture> RenderSubtree(Transform& root, int width, int height) = 0;
    // The world renderers of one subtree alone, seen through one camera (its position, size and
    // background), whether the camera is enabled or not. None from a renderer that cannot.
    virtual std::shared_ptr<Texture> RenderWorldSubtree(Transform& root, Camera& camera, int width, int height)
    {
        (void)root;
        (void)camera;
        (void)width;
        (void)height;
        return nullptr;
    }
};

class Graphics
{
public:
    // The renderer in use, or none; the platform sets it and clears it before it goes.
    static GraphicsBackend* backend();
    static void backend(GraphicsBackend* value);
    // None without a renderer or for a size outside 1..4096.
    static std::shared_ptr<Texture> RenderFrame(int width, int height);
    static std::shared_ptr<Texture> RenderSubtree(Transform& root, int width, int height);
    static std::shared_ptr<Texture> RenderWorldSubtree(Transform& root, Camera& camera, int width, int height);
};

}  // namespace engine
