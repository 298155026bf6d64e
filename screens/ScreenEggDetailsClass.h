#pragma once
// One egg: it incubates with its parents and the koi it may become, counts down every frame, hatches at
// once for pearls, hatches for free once ready, or is released for good. Hatching hands it to the pond.

#include "shell/ui/ScreenPanelBaseClass.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine
{
class SceneObject;
class Text;
}  // namespace engine
class EggClass;
class EggDataClass;
class Gauge;
class PondClass;
class PossibleOffspringsDiagramClass;
class RippleButtonClass;

class ScreenEggDetailsClass : public ScreenPanelBaseClass
{
public:
    enum class HatchBlock
    {
        None,
        PartnerWooing,
        EggInPond,
    };

    // Set in the scene.
    engine::Text* _statusLabel = nullptr;
    engine::Text* _hatchCountdownLabel = nullptr;
    engine::SceneObject* _hatchCountdownProgressBar = nullptr;
    Gauge* _hatchCountdownProgressBarGauge = nullptr;
    EggClass* _eggDisplay = nullptr;
    PossibleOffspringsDiagramClass* _offspringsDiagram = nullptr;
    RippleButtonClass* _buyHatchNowButton = nullptr;
    RippleButtonClass* _releaseEggButton = nullptr;
    RippleButtonClass* _hatchReadyKoiButton = nullptr;
    engine::Text* _buyHatchNowText = nullptr;
    engine::Text* _releaseEggText = nullptr;
    engine::Text* _hatchReadyKoiText = nullptr;
    // The hatch button's parent, shown or hidden as a whole.
    engine::SceneObject* _hatchReadyKoiGroup = nullptr;

    void SetActive(bool inActive) override;
    void Update() override;

    void BuyHatchNowButtonTriggered();
    void ProcessBuyHatchNowButton();
    void ReleaseEggButtonTriggered();
    void HatchReadyKoiButtonTriggered();

    // What keeps an egg from hatching now: a partner that woos but has not started mating comes first.
    static HatchBlock HatchBlocker(bool inPartnerWooing, bool inEggInPond);
    // Tells the player with an alert when hatching is not possible now.
    static bool CanHatchNow();
    // Removes the pond's egg-ready panel of that egg.
    static void ClearEggNotification(int32_t inEggId);

    const std::shared_ptr<EggDataClass>& EggData() const { return _eggData; }
    bool IsEggReady() const { return _isEggReady; }

protected:
    void Initialise() override;

private:
    void FrameUpdate();
    void UpdateActiveUI();
    void TidyUpAndGoToPond();
    void YesReleaseEggHandler();

    std::shared_ptr<EggDataClass> _eggData;
    bool _isEggReady = false;
    std::string _hatchNowText;
    // The texts are rewritten only when the second or the price changes.
    int32_t _shownSeconds = -1;
    int32_t _shownPrice = -1;
};
