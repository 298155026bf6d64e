#include "pond/FlowerTreasureClass.h"

#include "state/content/AssetBundleManager.h"

#include <algorithm>

void FlowerTreasureClass::Initialise()
{
    // No sprite renderer: the flower's size is its mesh's.
    if (_flowerMesh)
    {
        if (auto texture =
                AssetBundles::AssetBundleManager::LoadAssetVariant<engine::Texture>("qxassets", "FlowerTexture", true))
            _flowerMesh->material()->mainTexture(std::move(texture));
        _maxWidthHeight = std::max(_flowerMesh->bounds.size.x, _flowerMesh->bounds.size.y);
    }
    MoveUnderHolder(PondFloorContext::eHolder::Flower);
}

void FlowerTreasureClass::RunTimeReset(const DecoratorPlacementClass& inPlacement)
{
    DecorationClass::RunTimeReset(inPlacement);
    _isOpen = false;
    _item.clear();
}

float FlowerTreasureClass::alpha()
{
    if (_flowerMesh && _flowerMesh->sharedMaterial())
        return _flowerMesh->sharedMaterial()->color().a;
    return 1.0f;
}

void FlowerTreasureClass::alpha(float /*value*/)
{
}

void FlowerTreasureClass::Open()
{
    _isOpen = true;
}
