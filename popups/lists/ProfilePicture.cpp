/*
 * Supplies list cells with a profile picture: a default sprite from the asset bundle, or one
 * downloaded and decoded over several frames. The image is written only once a complete sprite
 * exists, so a failure on the way changes nothing on screen.
 */
#include "popups/lists/ProfilePicture.h"

#include "engine/Drawing.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/ui/Graphic.h"
#include "platform/HttpTransport.h"
#include "platform/Services.h"
#include "state/content/AssetBundleManager.h"

using AssetBundles::AssetBundleManager;

namespace profile_picture
{

std::shared_ptr<engine::Sprite> DefaultSprite()
{
    if (!AssetBundleManager::IsAssetBundleVariantLoaded("qxassets"))
        return nullptr;
    return AssetBundleManager::LoadSprite("qxassets", "profileImgDefault", true);
}

void Show(engine::Image* inImage, std::shared_ptr<engine::Sprite> inSprite)
{
    // With the bundle not loaded the default is null as well, and the image is then left without a
    // sprite.
    if (inImage)
        inImage->sprite = inSprite ? std::move(inSprite) : DefaultSprite();
}

// The address is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine Load(engine::Image* inImage, std::string inUrl)
{
    const std::shared_ptr<platform::HttpRequest> request = platform::Services::Http().Get(inUrl);
    if (!request)
        co_return;
    // Checks once a frame, giving control back in between.
    while (!request->IsDone())
        co_await engine::NextFrame{};
    if (!request->Succeeded())
    {
        engine::Log::Warning("Profile picture: " + request->Error());
        co_return;
    }
    if (request->Body().empty() || !inImage)
        co_return;
    try
    {
        auto texture = std::make_shared<engine::Texture>(engine::picture::Decode(request->Body(), inUrl));
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = inUrl;
        sprite->texture = texture;
        // The rectangle spans the whole texture, so a 50 by 50 picture gives 0, 0, 50, 50.
        sprite->rect = engine::Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
        sprite->pivot = engine::Vector2{0.5f, 0.5f};
        inImage->sprite = sprite;
    }
    catch (const std::exception&)
    {
        // A picture that does not decode leaves the one shown.
    }
}

}  // namespace profile_picture
