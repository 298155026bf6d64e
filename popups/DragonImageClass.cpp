/*
 * Colours a stack of interface images as a dragon, or reduces it to a flat shadow.
 * SetColorsAndSkin loads the skin and hands over to SetColorsAndSprite, which also undoes
 * SetSilhouette. An image not set in the scene is skipped.
 */
#include "popups/DragonImageClass.h"

#include "engine/ui/Graphic.h"
#include "pond/CutsceneAscensionClass.h"
#include "pond/FishAnimationClass.h"
#include "state/content/AssetBundleManager.h"

void DragonImageClass::SetColorsAndSkin(const engine::Color& inBaseColor, const engine::Color& inPatternColor,
                                        int32_t inPatternIndex)
{
    SetColorsAndSprite(
        inBaseColor, inPatternColor,
        AssetBundles::AssetBundleManager::LoadAssetVariant<engine::Sprite>(
            FishAnimationClass::SERVER_QX_SKINS_AB_NAME, CutsceneAscensionClass::DragonSkinName(inPatternIndex), true));
}

void DragonImageClass::SetColorsAndSprite(const engine::Color& inBaseColor, const engine::Color& inPatternColor,
                                          std::shared_ptr<engine::Sprite> inSkin)
{
    // A disabled pattern image is the mark of a silhouette; the overlay is switched back on
    // together with it.
    if (_patternImage && !_patternImage->enabled())
    {
        _patternImage->enabled(true);
        if (_overlayImage)
            _overlayImage->enabled(true);
    }
    if (_baseImage)
        _baseImage->color = inBaseColor;
    if (_patternImage)
    {
        _patternImage->color = inPatternColor;
        _patternImage->sprite = std::move(inSkin);
    }
}

void DragonImageClass::SetSilhouette()
{
    // The base stays enabled, as its shape is the silhouette; black at 0.16 alpha replaces its
    // colour until the next SetColorsAndSprite.
    if (_baseImage)
        _baseImage->color = SILHOUETTE_COLOUR;
    if (_patternImage)
        _patternImage->enabled(false);
    if (_overlayImage)
        _overlayImage->enabled(false);
}
