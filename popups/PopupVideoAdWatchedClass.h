#pragma once
// The thanks for a watched rewarded video: it adds the free video offer's pearls, records the claim the
// server grants them by, and asks whether the pond should offer another video later.

#include "foundation/Event.h"
#include "shell/ui/PopupBaseClass.h"
#include "state/RecordText.h"

#include <string>

namespace engine
{
class Animator;
class Text;
}  // namespace engine
class AdsManager;
class RippleButtonClass;

class PopupVideoAdWatchedClass : public PopupBaseClass
{
public:
    static constexpr const char* CLAIM_ACTION = "CLAIM_INCENTIVISED_REWARD|";
    static constexpr int GLOW_CLIP = 1;

    // Set in the scene.
    engine::Text* _questionText = nullptr;
    engine::Text* _yesText = nullptr;
    engine::Text* _noText = nullptr;
    RippleButtonClass* _yesButton = nullptr;
    RippleButtonClass* _noButton = nullptr;
    engine::Animator* _glowAnimator = nullptr;

    ~PopupVideoAdWatchedClass() override;

    void Show(float inFadeTime) override;

    // The facade's reward: pearls, the claim and the popup, unless the popup already shows.
    void HandleRewardVideoRewarded();
    // Hooks the handler to the facade's reward, once however often it is called.
    void ListenTo(AdsManager& inAds);

    // The first valid free video entry of the item data's pearl groups, or none.
    static const JSONNode* GetIncentivisedAdsDataFromPearlsList();
    static bool IsValidIncentivisedAdsData(const JSONNode& inEntry);
    // "pearl" for one, else "pearls".
    static std::string PearlUnit(int32_t inCount);

    void ButtonTriggeredHandler(const RippleButtonClass* inButton);
    int32_t PearlsEarned() const { return _pearlsEarned; }

protected:
    void Initialise() override;

private:
    int32_t _pearlsEarned = 0;
    AdsManager* _listenedTo = nullptr;
    lib::utils::Event<AdsManager>::Id _rewardToken = 0;
};
