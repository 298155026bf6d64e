/*
 * Keeps an achievement's index and JSON record until the panel's text is asked for: the index
 * picks the localised name, and the record supplies the name to fall back on.
 */
#pragma once
// The info panel that shows a newly unlocked achievement; tapping it opens the awards.

#include "shell/ui/InfoPanelClass.h"
#include "state/RecordText.h"

#include <cstdint>

class InfoPanelNewAchievementClass : public InfoPanelClass
{
public:
    using InfoPanelClass::Initialise;
    void Initialise(int32_t inAchievementIndex, const JSONNode& inAchievementData)
    {
        _achievementIndex = inAchievementIndex;
        _achievementData = inAchievementData;
        // The base set-up runs last, so whatever it asks of the overrides already sees the new
        // achievement.
        InfoPanelClass::Initialise();
    }

    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;

    int32_t AchievementIndex() const { return _achievementIndex; }
    const JSONNode& AchievementData() const { return _achievementData; }

private:
    int32_t _achievementIndex = -1;
    JSONNode _achievementData;
};
