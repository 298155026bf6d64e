#pragma once
// The credits: a long roll that scrolls up by itself, from its start on every visit.

#include "shell/ui/ScreenPanelBaseClass.h"

#include <memory>
#include <string>

namespace engine
{
class Text;
}
class EasyBehaviour;
class Tween;

class ScreenCreditsClass : public ScreenPanelBaseClass
{
public:
    // The roll's duration in seconds, and where it ends.
    static constexpr float SCROLL_SPEED = 50.0f;
    static constexpr float END_Y = 2300.0f;
    static const std::string& CREDITS_STRING();

    // Set in the scene.
    engine::Text* _creditsScrollText = nullptr;

    ScreenCreditsClass();
    ~ScreenCreditsClass() override;

    void SetActive(bool inActive) override;
    float InitY() const { return _initY; }
    EasyBehaviour* RollElement() const { return _element; }

protected:
    void Initialise() override;

private:
    EasyBehaviour* _element = nullptr;
    std::unique_ptr<Tween> _textTween;
    float _initY = 0.0f;
};
