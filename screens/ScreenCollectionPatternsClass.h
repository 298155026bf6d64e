#pragma once
// The pattern collection: a row per half of every pattern with a koi collected, opened by the main menu's
// collection button. A row opens that half's colour grid.

#include "screens/ScreenPatternListBaseClass.h"

class ScreenCollectionPatternsClass : public ScreenPatternListBaseClass
{
public:
    static constexpr int32_t TARGET_NUM_OF_UI_ITEMS_ON_SCREEN = 7;

protected:
    void Initialise() override;
    const GameDataClass::Collection_t* Masks(GameDataClass& inData) const override { return inData.FishCollection(); }
    const std::vector<int32_t>& RecentlyCompleted(GameDataClass& inData) const override
    {
        return inData.CollectionsRecentlyCompleted;
    }
    engine::SceneObject* MakeCell() const override;
    int32_t TargetRowsOnScreen() const override { return TARGET_NUM_OF_UI_ITEMS_ON_SCREEN; }
};
