#pragma once
// The dragon collection: a row per half of every pattern with a dragon, or a message before the first
// ascension. A row opens that half's dragon pages.

#include "screens/ScreenPatternListBaseClass.h"

namespace engine
{
class Text;
}

class ScreenDragonsPatternsClass : public ScreenPatternListBaseClass
{
public:
    static constexpr int32_t TARGET_NUM_OF_UI_ITEMS_ON_SCREEN = 4;

    // Set in the scene.
    engine::Text* _noDragonsMessageLabel = nullptr;

    void SetActive(bool inActive) override;
    static bool HasAtLeastOneDragonAscended();

protected:
    void Initialise() override;
    const GameDataClass::Collection_t* Masks(GameDataClass& inData) const override { return inData.DragonCollection(); }
    const std::vector<int32_t>& RecentlyCompleted(GameDataClass& inData) const override
    {
        return inData.DragonCollectionsRecentlyCompleted;
    }
    engine::SceneObject* MakeCell() const override;
    int32_t TargetRowsOnScreen() const override { return TARGET_NUM_OF_UI_ITEMS_ON_SCREEN; }
    bool HasRows() const override { return HasAtLeastOneDragonAscended(); }
};
