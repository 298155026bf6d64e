#pragma once
// The rewards of an ascension or of a completed pattern collection: the koi or dragon, a sentence and
// the reward icons. Its Continue leads on: to the dragon collection completed by the ascension, to a
// collector's pattern just unlocked, or to the koi list.

#include "shell/ui/PopupBaseClass.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine
{
class Text;
}  // namespace engine
class DataRewardClass;
class DragonImageClass;
class FishAnimationClass;
class RewardsPanelClass;
class RippleButtonClass;

class PopupRewardsClass : public PopupBaseClass
{
public:
    static constexpr float FADE_DELAY_EXTRA = 0.0005f;

    // The reward of a completed half of a pattern (or of a dragon collection) goes into the context
    // and its popup shows it, when the popup exists.
    static void ShowPopupRewardsForCollectionCompletion(bool inIsDragon, int32_t inPatternIndex, bool inIsRare);

    // Set in the scene.
    FishAnimationClass* _fish = nullptr;
    DragonImageClass* _dragon = nullptr;
    engine::Text* _rewardsLabel = nullptr;
    RewardsPanelClass* _rewardsPanel = nullptr;
    RippleButtonClass* _continueButton = nullptr;

    void Show(float inFadeTime) override;
    void StartHide(float inFadeTime) override;
    void CloseButtonHandler() override;
    void SeeRankingsButtonTriggered();

    const std::shared_ptr<DataRewardClass>& Reward() const { return _context; }

protected:
    void Initialise() override;
    engine::Routine Fade(float inTargetAlpha, float inDelay, float inTransitionDuration, Transitions inTransition,
                         PopupFadeCompleteEventHandler inOnComplete) override;
    virtual float FadeDelayExtra() const { return FADE_DELAY_EXTRA; }

private:
    void CreateComponents();
    void CreateComponentsForAscension();
    void CreateComponentsForCollection(int32_t inPatternIndex, bool inIsRare);
    void CreateComponentsForDragonCollection(int32_t inPatternIndex, bool inIsRare);
    void CreateRewardIcons(const std::string& inContextType);
    void GotoFishScreen();
    // Whatever closes an ascension's rewards, Continue or a hide without it, gives the pond its header,
    // panels and koi back and disposes the cutscene, once.
    void FinishAscension();
    void RestorePond();
    void RemoveAscensionCutscene();
    static bool PatternIndexKnown(int32_t inPatternIndex);

    std::shared_ptr<DataRewardClass> _context;
};

// The same popup for a completed dragon collection; it fades a little later.
class PopupDragonCollectionRewardsClass : public PopupRewardsClass
{
public:
    static constexpr float DRAGON_FADE_DELAY_EXTRA = 0.0014f;

protected:
    float FadeDelayExtra() const override { return DRAGON_FADE_DELAY_EXTRA; }
};
