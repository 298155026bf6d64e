#pragma once
// The koi details: one koi's picture, name (which the player can change), level, the three ability stats
// with the points still to allocate, the portals on its path to ascension and its two boosts. From here
// the koi is played, boosted, released, gifted or shared.

#include "shell/ui/ScreenPanelBaseClass.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Image;
class InputField;
class Text;
class Toggle;
}  // namespace engine
class EasyBehaviour;
class FishAnimationClass;
class GeneticsClass;
class LevelGaugeClass;
class PulsingButtonClass;
class RippleButtonClass;
class StatBarClass;
class Tween;

class ScreenFishDetailsClass : public ScreenPanelBaseClass
{
public:
    static constexpr int32_t PER_BOOST_DURATION = 300;
    static constexpr int32_t MAX_BOOST_DURATION = 1800;
    static constexpr int32_t BOOST_TYPE_COUNT = 2;
    static constexpr float SECONDS_WARNING_TWEEN_DURATION = 0.3f;
    static constexpr int STAT_COUNT = 3;
    static constexpr float KOI_MAX_SIZE = 0.8f;
    static constexpr float LEVEL_GAUGE_UPDATE_DELAY = 0.4f;
    static constexpr int NAME_FONT_SIZE = 30;
    static constexpr int NEW_NAME_FONT_SIZE = 20;

    ~ScreenFishDetailsClass() override;

    void SetActive(bool inActive) override;
    void BackButtonTriggeredHandler() override;

    // Bound in the scene.
    void AddPointButtonTriggered(int inIndex);
    void ResetAbilityPointsTriggered();
    void InfoButtonTriggered(engine::Toggle* inToggle);
    void FishNameLabelTouchTriggeredHandler();
    void FishNameTextEnterKeyHandler(const std::string& inName);

    void BoostAgilityTriggered();
    void BoostSpeedTriggered();
    void ToPondButtonTriggered();
    void ReleaseButtonTriggered();
    void ConfirmReleaseFishHandler();
    void GiftButtonTriggered();
    void ShareButtonTriggered();

    // Points the koi's level allows and the adjusted stats do not yet use; negative is inconsistent data.
    static int32_t UnspentPoints(const GeneticsClass& inKoi, const std::array<int32_t, STAT_COUNT>& inAdjusted);
    // Why a boost of that type is taken or refused.
    enum class BoostDecision
    {
        OpenShop,
        Refuse,
        Apply,
    };
    static BoostDecision DecideBoost(int32_t inStock, uint32_t inRemainingSeconds);
    // Why a koi may not be gifted, tested in this order; None lets the gift go ahead.
    enum class GiftRefusal
    {
        None,
        LastKoi,
        WasAGift,
        GiftedTooOften,
        LevelTooHigh,
        NotConnected,
    };
    static GiftRefusal CheckGift(size_t inKoiCount, uint32_t inGiftCount, int32_t inMaxGifts, int32_t inLevel,
                                 int32_t inMaxLevel, bool inConnected);

    const std::shared_ptr<GeneticsClass>& Koi() const { return _context; }
    const std::array<int32_t, STAT_COUNT>& AdjustedAbilityPoints() const { return _adjustedAbilityPoints; }
    int InfoButtonIndex() const { return _infoButtonIndex; }
    Tween* SecondsWarning(int32_t inType) const;

    // Set in the scene. The koi is drawn with the world, under the camera; it shows with the screen, over
    // the see-through part of the screen that _fishAnchor marks.
    FishAnimationClass* _fish = nullptr;
    engine::RectTransform* _fishAnchor = nullptr;
    engine::Text* FishNameLabel = nullptr;
    engine::Text* FishNameSubLabel = nullptr;
    engine::InputField* FishNameTextInput = nullptr;
    LevelGaugeClass* LevelGauge = nullptr;
    engine::Image* PathToAscensionIndicator = nullptr;
    engine::Text* PathToAscensionLabel = nullptr;
    engine::Text* AbilityPointsLabel = nullptr;
    engine::Text* AbilityPointsToAllocateLabel = nullptr;
    engine::Text* AgilityPointsHeader = nullptr;
    engine::Text* SpeedPointsHeader = nullptr;
    engine::Text* RarityPointsHeader = nullptr;
    engine::Text* TooltipLabel = nullptr;
    PulsingButtonClass* AbilityPointsResetButton = nullptr;
    RippleButtonClass* PlayButton = nullptr;
    RippleButtonClass* ReleaseButton = nullptr;
    RippleButtonClass* GiftButton = nullptr;
    RippleButtonClass* ShareButton = nullptr;
    engine::Text* ReleaseText = nullptr;
    engine::Text* GiftText = nullptr;
    engine::Text* ShareText = nullptr;
    engine::Text* _agilityBoostCountLabel = nullptr;
    engine::Text* _agilityBoostSecondsLabel = nullptr;
    engine::Text* _speedBoostCountLabel = nullptr;
    engine::Text* _speedBoostSecondsLabel = nullptr;
    std::vector<engine::Toggle*> PortalSymbols;
    std::vector<engine::Button*> AbilityBoostButtons;
    std::vector<engine::Toggle*> AbilityInfoButtons;
    std::vector<StatBarClass*> ProgressBarList;
    std::vector<engine::Text*> ProgressValueMax;
    std::vector<PulsingButtonClass*> ProgressAddPoint;

protected:
    void Initialise() override;

private:
    void RefreshFishImage();
    void PlaceFish();
    void Refresh();
    void RefreshBoosts();
    void ResetAbilityPoints();
    void RefreshAbilityPointsUI();
    void SetResetButtonActive(bool inActive);
    void SaveAbilityPointChanges();
    void BoostTriggered(int32_t inType, int32_t inStock);
    void ShowBoostRefused(int32_t inType);
    void CloseTooltip();
    void ProceedToGiftKoi();
    engine::Text* SecondsLabel(int32_t inType) const;

    std::shared_ptr<GeneticsClass> _context;
    std::array<int32_t, STAT_COUNT> _adjustedAbilityPoints{};
    int _infoButtonIndex = -1;
    engine::SceneObject* _tooltipLabelGroup = nullptr;
    EasyBehaviour* _agilitySecondsEasy = nullptr;
    EasyBehaviour* _speedSecondsEasy = nullptr;
    std::array<std::unique_ptr<Tween>, BOOST_TYPE_COUNT> _secondsLabelTweenArray;
};
