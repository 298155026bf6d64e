#pragma once
// The new egg: the egg incubating, the koi it could hatch into, and the choice to keep it in the egg
// list, hatch it now (for pearls while it incubates, free once ready) or release it.

#include "shell/ui/PopupBaseClass.h"

#include <memory>
#include <optional>
#include <string>

namespace engine
{
class Image;
class Text;
}  // namespace engine
class EggClass;
class EggDataClass;
class PossibleOffspringsDiagramClass;
class RippleButtonClass;

class PopupNewEggClass : public PopupBaseClass
{
public:
    static constexpr float FADE_DELAY_EXTRA = 0.0004f;
    static constexpr float HIDE_FADE_TIME = 0.402f;

    // Set in the scene.
    EggClass* _egg = nullptr;
    RippleButtonClass* _addToEggListButton = nullptr;
    RippleButtonClass* _hatchNowButton = nullptr;
    RippleButtonClass* _releaseEggButton = nullptr;
    PossibleOffspringsDiagramClass* _offspringsDiagram = nullptr;
    engine::Text* _addToEggListText = nullptr;
    engine::Text* _hatchNowButtonText = nullptr;
    engine::Text* _releaseEggText = nullptr;
    engine::Image* _pearlIcon = nullptr;

    void Show(float inFadeTime) override;
    void StartHide(float inFadeTime) override;
    void Update() override;

    // The buttons' actions (their ripples end here).
    void AddToEggListButtonHandler();
    void HatchNowButtonHandler();
    void ReleaseEggButtonHandler();

    const std::shared_ptr<EggDataClass>& EggData() const { return _eggData; }
    bool IsEggReady() const { return _isEggReady; }
    const std::optional<std::string>& TextRiserMessage() const { return _textRiserMessage; }

protected:
    void Initialise() override;
    engine::Routine Fade(float inTargetAlpha, float inDelay, float inTransitionDuration, Transitions inTransition,
                         PopupFadeCompleteEventHandler inOnComplete) override;
    void OnFadeInComplete() override;
    void OnFadeOutComplete() override;

private:
    void FrameUpdate();
    void GotoEggListButtonHandler();
    void GotoPondButtonHandler();
    void ProcessHatchNow();
    void TidyUpAndGoToPond();
    void YesReleaseEggButtonHandler();
    static void ClearNewEgg();
    static void SlideHeaderIn();

    std::shared_ptr<EggDataClass> _eggData;
    std::optional<std::string> _textRiserMessage;
    std::string _hatchNowText;
    std::string _hatchNowForText;
    bool _isEggReady = false;
};
