#pragma once
// What the daily login gave: a picture and a count, or the koi itself for a koi prize, with tomorrow's
// reward. It closes the daily popup behind it once it has faded in.

#include "popups/PopupDailyRewardsClass.h"
#include "shell/ui/PopupBaseClass.h"

#include <memory>
#include <string>

namespace engine
{
class Animator;
class Image;
class Text;
struct Sprite;
}  // namespace engine
class FishAnimationClass;
class PulsingButtonClass;
class RewardsObjectClass;
enum class DailyRewardsRarity : int32_t;

class PopupClaimRewardsClass : public PopupBaseClass
{
public:
    // Set in the scene.
    engine::Animator* _rayEffect = nullptr;
    PulsingButtonClass* _continueButton = nullptr;
    engine::Image* _todaysRewardImage = nullptr;
    FishAnimationClass* _uiKoi = nullptr;
    engine::Text* _todaysRewardText = nullptr;
    engine::Text* _todaysRewardCountText = nullptr;
    engine::Text* _tomorrowsRewardLabel = nullptr;
    RewardsObjectClass* _tomorrowsRewardObject = nullptr;

    // False when a koi prize's skin cannot be shown.
    bool TrySetRewardInfo(DailyRewardType inType, std::shared_ptr<engine::Sprite> inTodaysSprite,
                          const std::string& inTodaysText, const std::string& inTodaysRewardInfo,
                          std::shared_ptr<engine::Sprite> inTomorrowsSprite, DailyRewardsRarity inTomorrowsRarity);
    void Show(float inFadeTime) override;
    void StartHide(float inFadeTime) override;

    bool RayEffectHasSparkles() const { return _rayEffectHasSparkles; }

protected:
    void Initialise() override;
    void OnFadeInComplete() override;

private:
    bool _rayEffectHasSparkles = false;
};
