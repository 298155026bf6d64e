#pragma once
// The info panel that shows a newly unlocked achievement.

#include "engine/SceneObject.h"
#include "state/RecordText.h"

#include <cstdint>

class InfoPanelNewAchievementClass : public engine::Behaviour
{
public:
    void Initialise(int32_t inAchievementIndex, const JSONNode& inAchievementData)
    {
        _achievementIndex = inAchievementIndex;
        _achievementData = inAchievementData;
    }

    int32_t AchievementIndex() const { return _achievementIndex; }
    const JSONNode& AchievementData() const { return _achievementData; }

private:
    int32_t _achievementIndex = -1;
    JSONNode _achievementData;
};
