#pragma once
// The awards: every achievement with the player's progress, a row every 0.1 s. Opening it acknowledges new
// achievements: their pond panels go at once, the recently-unlocked mask once the last row is shown.

#include "shell/ui/ScreenPanelBaseClass.h"

namespace engine
{
class SceneObject;
}
class ListCollectionAchievementsClass;

class ScreenAchievementsClass : public ScreenPanelListClass
{
public:
    // Set in the scene.
    engine::SceneObject* _gameCenterButtonGroup = nullptr;
    engine::SceneObject* _gpgsButtonGroup = nullptr;

    void SetActive(bool inActive) override;
    engine::Routine RefreshListItems(float inDelayTime) override;
    void AchievementsButtonHandler();

    int NextAddListItemIndex() const { return _nextAddListItemIndex; }

protected:
    void Initialise() override;
};
