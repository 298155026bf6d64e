/*
 * Forwards requests for pictures to one registered renderer, shared by the whole process. Without
 * a renderer, or for a size that UsableSize refuses, a request answers null and the renderer is
 * not called.
 */
#include "engine/Graphics.h"

namespace engine
{
namespace
{
// Not owned: replacing or clearing it deletes nothing.
GraphicsBackend* g_backend = nullptr;

// Both limits are included: 1 x 4096 passes, 4097 x 100 does not.
bool UsableSize(int width, int height)
{
    return width >= 1 && height >= 1 && width <= 4096 && height <= 4096;
}
}  // namespace

GraphicsBackend* Graphics::backend()
{
    return g_backend;
}

void Graphics::backend(GraphicsBackend* value)
{
    g_backend = value;
}

std::shared_ptr<Texture> Graphics::RenderFrame(int width, int height)
{
    return g_backend && UsableSize(width, height) ? g_backend->RenderFrame(width, height) : nullptr;
}

std::shared_ptr<Texture> Graphics::RenderSubtree(Transform& root, int width, int height)
{
    return g_backend && UsableSize(width, height) ? g_backend->RenderSubtree(root, width, height) : nullptr;
}

std::shared_ptr<Texture> Graphics::RenderWorldSubtree(Transform& root, Camera& camera, int width, int height)
{
    return g_backend && UsableSize(width, height) ? g_backend->RenderWorldSubtree(root, camera, width, height)
                                                  : nullptr;
}

}  // namespace engine
