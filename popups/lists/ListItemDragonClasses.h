#pragma once
// The dragon collection's cells: a pattern half's row, and a page of one colour pair. Both draw a dragon
// from three stacked images.

#include "popups/lists/ListItemBaseClass.h"
#include "popups/lists/ListItemDataCollectionClass.h"
#include "popups/lists/PatternCellViews.h"

#include <cstdint>

namespace engine
{
class Image;
class Text;
}  // namespace engine
class DragonImageClass;

class ListItemDragonBaseClass : public ListItemBaseClass
{
public:
    // Set in the scene.
    DragonImageClass* _dragonUI = nullptr;

    void CreateDragonFromColourAndPatternIndex(int32_t inPatternIndex, int32_t inBaseColourIndex,
                                               int32_t inSpotColourIndex);
};

class ListItemDragonPatternClass : public ListItemDragonBaseClass
{
public:
    // Set in the scene.
    PatternCellViews _views;

    void Initialise() override;
    void RunTimeReset() override;
    void ButtonTriggeredHandler();

    const ListItemDataPatternClass* PatternData() const;
};

class ListItemDragonColourClass : public ListItemDragonBaseClass
{
public:
    // Set in the scene.
    engine::Text* _nameLabel = nullptr;
    engine::Image* _baseColourIndicator = nullptr;
    engine::Image* _spotColourIndicator = nullptr;

    // One page fills its parent's width.
    void Initialise() override;
    void RunTimeReset() override;

    const ListItemDataColourClass* ColourData() const;
};
