#pragma once
// A list cell that draws a koi: the koi renderer inside the cell fades with the cell.

#include "popups/lists/ListItemBaseClass.h"

#include <cstdint>

class FishAnimationClass;
class GeneticsClass;

class ListItemFishBaseClass : public ListItemBaseClass
{
public:
    // Set in the scene.
    FishAnimationClass* _uiKoi = nullptr;

    // The koi swims on the spot; it starts invisible, the cell's fade brings it up. The level is not used.
    void CreateFishFromColourAndPatternIndex(int32_t inPatternIndex, int32_t inBaseColourIndex,
                                             int32_t inSpotColourIndex, int32_t inFishLevel, bool inHasAgilityBoost,
                                             bool inHasSpeedBoost);
    // The record's koi with its boost glows; nothing for none.
    void CreateFishFromGenetics(const GeneticsClass* inGenetics);
    // The renderer's silhouette.
    void CreateSilhoutteFish();

    using ListItemBaseClass::alpha;
    float alpha() override;
    void alpha(float inValue) override;
    void OnCellDisabled() override;
};
