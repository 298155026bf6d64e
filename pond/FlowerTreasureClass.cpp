/*
 * Runs a flower through one opening per placement. RunTimeReset closes and empties it, Open plays
 * the animation and then offers the flower to the treasure manager, and ShowTreasure and
 * RemoveItem pass on to that manager.
 */
#include "pond/FlowerTreasureClass.h"

#include "pond/TreasureManagerClass.h"
#include "shell/GameClass.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>

void FlowerTreasureClass::Initialise()
{
    // No sprite renderer: the flower's size is its mesh's.
    if (_flowerMesh)
    {
        // If the texture does not load, the mesh keeps the one it has.
        if (auto texture =
                AssetBundles::AssetBundleManager::LoadAssetVariant<engine::Texture>("qxassets", "FlowerTexture", true))
            _flowerMesh->material()->mainTexture(std::move(texture));
        _maxWidthHeight = std::max(_flowerMesh->bounds.size.x, _flowerMesh->bounds.size.y);
    }
    MoveUnderHolder(PondFloorContext::eHolder::Flower);
    _animation = gameObject()->GetComponent<engine::Animation>();
}

void FlowerTreasureClass::RunTimeReset(const DecoratorPlacementClass& inPlacement)
{
    DecorationClass::RunTimeReset(inPlacement);
    if (engine::Animation* animation = _animation.get())
    {
        // The closed pose.
        if (animation->clip)
            animation->clip->SampleAnimation(gameObject(), 0.0f);
        animation->Stop();
    }
    // A reused flower must be able to open again, and Open refuses while this flag is set.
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
    if (_isOpen || !gameObject()->activeInHierarchy())
        return;
    engine::Animation* animation = _animation.get();
    if (animation && animation->Play())
    {
        // The flag is set only once the animation has started, so a failed attempt can be repeated
        // on a later call.
        _isOpen = true;
        if (TreasureManagerClass::Obj)
            TreasureManagerClass::Obj->MaybeGiveItemToFlower(this);
        return;
    }
    if (!_flowerAnimationBugReported)
    {
        // The flag is static, so one report covers all flowers, however often Open fails.
        _flowerAnimationBugReported = true;
        GameClass::HandleError("Flower didn't open because animation would not play!!", true);
    }
}

void FlowerTreasureClass::ShowTreasure()
{
    if (TreasureManagerClass::Obj)
        TreasureManagerClass::Obj->DisplayTreasure();
}

// With a manager the removal is left to it; without one the item is just cleared here.
void FlowerTreasureClass::RemoveItem()
{
    if (TreasureManagerClass::Obj)
        TreasureManagerClass::Obj->RemoveItemFromFlower(this);
    else
        _item.clear();
}
