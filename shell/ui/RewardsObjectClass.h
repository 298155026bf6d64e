#pragma once
// The daily-reward tile, and the panel that shows the dragon-point and pearl rewards of a reward record.

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "state/RecordText.h"

#include <cstdint>
#include <memory>

namespace engine
{
class Animator;
class Image;
class Text;
struct Sprite;
}  // namespace engine

enum class DailyRewardsRarity : int32_t
{
    NONE = 0,
    SPECIAL = 1,
    MYSTERY = 2,
};

class RewardsObjectClass : public engine::Behaviour
{
public:
    static constexpr const char* SPACED_SPARKLE = "SparkleAnimationSpaced";

    // Set by the scene; the sparkle may be absent.
    engine::Ref<engine::Image> _rewardImage;
    engine::Ref<engine::Image> _rewardBannerImage;
    engine::Ref<engine::Image> _rewardBackgroundImage;
    engine::Ref<engine::Text> _rewardPeriodTypeLabel;
    engine::Ref<engine::Animator> _sparkleEffect;

    void SetData(std::shared_ptr<engine::Sprite> inSprite, DailyRewardsRarity inRarity, int inDaysLeft);
    void OnEnable() override;
};

class RewardsPanelClass : public engine::Behaviour
{
public:
    // Set by the scene: two icons, each with one text among its children.
    engine::Ref<engine::Image> _rewardDragon;
    engine::Ref<engine::Image> _rewardPearl;

    void Initialise(const JSONNode* inRewardsData) { (void)inRewardsData; }
    // Shows the icons of the rewards above 0 ("d_points", "pearls"); others stay as they were.
    void UpdateRewardIcons(const JSONNode* inRewardsData);
    // Both icons and texts at that alpha, in the dragon icon's and the dragon text's colours.
    void SetAlpha(float inValue);
};
