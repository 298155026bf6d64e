#pragma once
// The pattern cells of the random-koi shop: the pattern's koi and name and how many of its colours the
// player holds; a collector's pattern also shows its lock and the dragon points that open it.

#include "popups/lists/ListItemDataShopItemClass.h"
#include "popups/lists/ListItemFishBaseClass.h"

namespace engine
{
class Image;
class SceneObject;
class Text;
}  // namespace engine
class RippleButtonClass;

class ListItemRandomKoiBaseClass : public ListItemFishBaseClass
{
public:
    // Set in the scene.
    engine::Text* _nameLabel = nullptr;
    RippleButtonClass* _patternButton = nullptr;
    engine::Text* _subLabel = nullptr;

    void RunTimeReset() override;

    ListItemDataShopItemClass* ShopData() const;

protected:
    // The koi of the pattern: base 3 and spot 7 for the rare look, else base 0 and spot 3.
    void RefreshFishImage(int32_t inPatternIndex, bool inRare);
};

class ListItemRandomKoiNormalClass : public ListItemRandomKoiBaseClass
{
};

class ListItemRandomKoiCollectorsClass : public ListItemRandomKoiBaseClass
{
public:
    // Set in the scene.
    engine::Text* _requiredLabel = nullptr;
    engine::SceneObject* _arrowImage = nullptr;
    engine::SceneObject* _dragonPointLogo = nullptr;
    engine::SceneObject* _lockImage = nullptr;

    void RunTimeReset() override;

    bool IsUnlocked() const { return _isUnlocked; }
    int32_t RequiredDragonPoints() const { return _requiredDragonPoints; }

private:
    // Only ever unlocks: a cell once open stays open.
    void CheckIfUnlocked(int32_t inPatternIndex);

    bool _isUnlocked = false;
    int32_t _requiredDragonPoints = 0;
};
