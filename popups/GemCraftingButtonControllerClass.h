#pragma once
// The pond screen's gem button: opens the gem-crafting popup, shows an energy ball flying from the koi to
// the button for every prey that counts for the koi's recipe, pulses once after each ball or without end
// while a recipe row can be crafted, and shows a dimmed "no connection" symbol in its place on request.

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Pool.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
class Button;
class Image;
}  // namespace engine
class FishControlClass;
class GeneticsClass;
class PondClass;
class PopupLevelUnlockClass;
class Tween;

// One pooled energy ball with its two flight tweens, kept for reuse.
class GemEnergyBall : public EasyBehaviour
{
public:
    ~GemEnergyBall() override;
    std::unique_ptr<Tween> tweenX;
    std::unique_ptr<Tween> tweenY;
};

class GemCraftingButtonControllerClass : public engine::Behaviour
{
public:
    static constexpr float BALL_SECONDS = 1.0f;
    static constexpr float PULSE_SCALE = 1.25f;
    static constexpr float PULSE_SECONDS = 0.5f;
    static constexpr float PULSE_REPEAT_DELAY = 2.0f;

    ~GemCraftingButtonControllerClass() override;

    void Initialise(PondClass* inScreenPond);
    void CurrentFish(FishControlClass* inFish);
    void GemButtonTriggered();
    void GemsNeedToBeCrafted(bool inValue);
    bool GemsNeedToBeCrafted() const { return _gemsNeedToBeCraftedSoPulsateTheGemButtonContinuously; }
    void GameplayVisible(bool inVisible);
    void UiVisible(bool inVisible);
    bool ShowingOfflineSymbol() const { return _showingOfflineSymbol; }
    void ShowingOfflineSymbol(bool inShowing);
    engine::Button* GemCraftingButton() const { return _gemButton; }

    void PlayGemPreyEatenEffect();
    void PulsateGemCraftingButton(int inRepeatCount);
    void ResetButtonPulsing();

    // For the tests and the benchmark.
    bool ButtonImageShown() const;
    Tween* PulseTween() const { return _gemButtonScaleTween; }
    int BallsInFlight() const { return _energyBallPool.ActiveCount(); }
    int BallsMade() const { return _energyBallPool.Count(); }
    engine::SceneObject* OfflineSymbol() const { return _offlineSymbol; }
    const GeneticsClass* SubscribedGenetics() const { return _currentFishGenetics; }

private:
    void OnPlayGemPreyEatenEffectComplete(GemEnergyBall* inBall);
    void Unsubscribe();
    void ApplyVisibility();

    PondClass* _screenPond = nullptr;
    PopupLevelUnlockClass* _popupGemCraftingScreen = nullptr;
    engine::Image* _gemButtonImage = nullptr;
    GeneticsClass* _currentFishGenetics = nullptr;
    std::weak_ptr<GeneticsClass> _currentFishGeneticsRecord;
    std::uint64_t _preyEatenSubscription = 0;
    engine::Button* _gemButton = nullptr;
    EasyBehaviour* _easyButton = nullptr;
    Tween* _gemButtonScaleTween = nullptr;
    std::unique_ptr<Tween> _pulseTween;
    bool _gameplayVisible = true;
    bool _uiVisible = true;
    lib::utils::Pool<GemEnergyBall> _energyBallPool;
    engine::Vector3 _zero{0.0f, 0.0f, 0.0f};
    engine::Vector3 _temp{0.0f, 0.0f, 0.0f};
    bool _gemsNeedToBeCraftedSoPulsateTheGemButtonContinuously = false;
    bool _showingOfflineSymbol = false;
    engine::SceneObject* _offlineSymbol = nullptr;
};
