#pragma once
// The awards list: one cell per achievement of the games-service data, with its name, description,
// rewards and icon (locked until earned), a tick once earned and a red dot for a fresh unlock.

#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemBaseClass.h"
#include "state/RecordText.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine
{
class Image;
class Text;
struct Sprite;
}  // namespace engine
class RewardsPanelClass;

class ListItemDataAchievementClass : public ListItemDataBaseClass
{
public:
    ListItemDataAchievementClass(std::string inName, std::string inDescription, std::string inIcon,
                                 const JSONNode* inRewards, float inProgress, bool inJustUnlocked)
        : Name(std::move(inName))
        , Description(std::move(inDescription))
        , Icon(std::move(inIcon))
        , Rewards(inRewards)
        , Progress(inProgress)
        , JustUnlocked(inJustUnlocked)
    {
    }

    std::string Name;
    std::string Description;
    std::string Icon;
    // The pond data's entry; it lives as long as the pond data.
    const JSONNode* Rewards;
    float Progress;
    // Cleared by the cell once shown.
    bool JustUnlocked;
};

class ListItemAchievementsClass : public ListItemBaseClass
{
public:
    static constexpr const char* LOCKED_ICON = "icon-achievement-locked";

    // Set in the scene.
    engine::Image* _achievementImage = nullptr;
    engine::Image* _tickImage = nullptr;
    engine::Image* _redDotImage = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Text* _descText = nullptr;
    RewardsPanelClass* _rewardsPanel = nullptr;

    void Initialise() override;
    void RunTimeReset() override;
    void OnCellDisabled() override;

    const ListItemDataAchievementClass* AchievementData() const;

private:
    // Shared by every cell, loaded once.
    static std::shared_ptr<engine::Sprite>& LockedSprite();
    std::shared_ptr<engine::Sprite> _achievementSprite;
};

class ListCollectionAchievementsClass : public ListCollectionBaseClass
{
public:
    // The mask has 32 bits: entries from this index on are never earned.
    static constexpr int32_t MASK_BITS = 32;

    // Makes or refreshes the cell of the display index; false once the index lies past the achievements.
    // Index 0 first re-reads the achievements and the recently-unlocked mask.
    bool AddAchievementByDisplayIndex(int32_t inDisplayIndex);
    std::shared_ptr<ListItemDataAchievementClass> GetNewData(int32_t inIndex);

private:
    const JSONNode* _achievementsList = nullptr;
    int32_t _achievementsRecentlyUnlocked = 0;
};
