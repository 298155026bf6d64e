#pragma once
// The gem-crafting popup: the recipe of the koi's portal level as rows of ingredients and results. A row
// whose ingredients are complete is crafted into its gem, which flies into the row that needs it; crafting
// the last row activates the portal, closes the popup and starts the pond's portal sequence.

#include "engine/Routine.h"
#include "foundation/Event.h"
#include "popups/CraftPanelClass.h"
#include "shell/ui/PopupBaseClass.h"
#include "state/GemProgressDataClass.h"

#include <string>
#include <vector>

namespace engine
{
class Button;
struct Color;
}  // namespace engine

class AdsManager;

class PopupLevelUnlockClass : public PopupBaseClass
{
public:
    ~PopupLevelUnlockClass() override;

    static constexpr float PULSE_TIME = 0.5f;
    static constexpr float FLIGHT_SECONDS = 0.5f;
    static constexpr int32_t FINAL_PORTAL_LEVEL = 8;

    // The recipe rows of the layout, top to bottom; set in the scene.
    std::vector<CraftPanelClass*> _unlockEquationRowList;

    void Show(float inFadeTime) override;
    void StartHide(float inFadeTime) override;

    void CraftButtonTriggeredHandler(engine::Button* inButton);
    void ProcessCraftButtonPress(int32_t inRowIndex);
    void CheckAllRowsForCompletion();

    // The ads around the popup: the banner while it shows, an interstitial when it hides and one is due.
    void AdLoadedHandler() { ShowBannerAd(); }
    void ShowBannerAd();
    void HideBannerAd();
    void TryShowInterstitial();

    int32_t LevelToShow() const { return _levelToShow; }
    bool PortalCrafted() const { return _portalCrafted; }
    size_t GemsInFlight() const { return _gemCloneList.size(); }
    const std::vector<engine::SceneObject*>& GemClones() const;

    static engine::Color GetRowLabelColour(bool inLessThan);
    // The crafting sound of a gem's colour; any colour outside the six plays the first.
    static const std::string& CraftingSoundFor(int32_t inGemID);

protected:
    void Initialise() override;
    engine::Routine Fade(float inTargetAlpha, float inDelay, float inTransitionDuration, Transitions inTransition,
                         PopupFadeCompleteEventHandler inOnComplete) override;
    void OnFadeInComplete() override;
    void OnFadeOutComplete() override;

private:
    struct Flight
    {
        engine::SceneObject* clone = nullptr;
        engine::Routine routine;
    };

    void SetButtonsActive(bool inIsActive);
    void SetButtonsInteractable(bool inIsInteractable);
    void UpdateEquationRows();
    engine::SceneObject* GetTemplateBase(GemItemType inType, int32_t inID, engine::SceneObject* inParent);
    void CheckRowCompleted(int32_t inRow);
    void AnimateCraftGemPart1(int32_t inRowIndex);
    void UpdateRowLabels(int32_t inRow);
    std::string CountLabel(int32_t inRow, bool inFirst) const;
    void SetCount(engine::Text* inLabel, int32_t inRow, bool inFirst);
    engine::Routine AnimateCraftedGem(engine::SceneObject* inGem, float inPosX, float inPosY, int32_t inTargetRowIndex);
    void PulseImage(engine::SceneObject* inImage);
    void RemoveFlight(engine::SceneObject* inGem);
    bool FinalPortalTakesPartner() const;
    CraftPanelClass* Row(int32_t inRow) const;
    int32_t RecipeRows() const;

    void ForgetAdLoadedHandler();

    int32_t _levelToShow = 0;
    AdsManager* _bannerListenedTo = nullptr;
    lib::utils::Event<AdsManager>::Id _adLoadedToken = 0;
    std::vector<Flight> _gemCloneList;
    mutable std::vector<engine::SceneObject*> _cloneView;
    GemProgressDataClass* _gemProgressData = nullptr;
    bool _portalCrafted = false;
};
