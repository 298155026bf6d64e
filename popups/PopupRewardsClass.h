#pragma once
// The rewards popup: shows the reward in GameDataClass::Context.

#include "shell/ui/PopupBaseClass.h"

#include <cstdint>

class PopupRewardsClass : public PopupBaseClass
{
public:
    // The reward of a completed half of a pattern (or of a dragon collection) goes into the context
    // and the popup shows it, when the popup exists.
    static void ShowPopupRewardsForCollectionCompletion(bool inDragon, int32_t inPatternIndex, bool inIsRare);

    // Closing after an ascension gives the pond its koi back and disposes the cutscene.
    void StartHide(float inFadeSeconds) override;

private:
    void FinishAscension();
};
