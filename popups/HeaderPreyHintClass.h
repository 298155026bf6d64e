#pragma once
// The header's prey hint: which prey of the koi's gem recipe to hunt next, with its collected and needed
// counts, or the game's name when no prey is wanted. With every prey collected and the portal not yet
// crafted it tells the pond and the gem button that gems must be crafted.

#include "engine/Assets.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine
{
class Image;
class Text;
}  // namespace engine
class GemProgressDataClass;

class HeaderPreyHintClass : public engine::Behaviour
{
public:
    static constexpr float CHANGE_PREY_HINT_TIME_SECONDS = 1.0f;

    struct PreyHintResultClass
    {
        int32_t preyId = -1;
        int32_t accumulated = 0;
        int32_t rowIndex = -1;
        bool first = true;
    };

    void Initialise();
    void ShowGameName();
    bool PreyHintVisible() const { return _preyHintVisible; }
    void ChoosePreyHint();
    void DelayedChoosePreyHint(float inDelaySeconds);
    void StopPreyHintTimer();
    void UpdatePreyHint(int32_t inPreyId, int32_t inAccumulated, int32_t inRowIndex, bool inFirst, bool inVisible);
    void ShowPreyHint(int32_t inPreyId, int32_t inAccumulated, int32_t inNeeded, bool inPreyCompleted);

    int32_t LastHintedPreyId() const { return _lastHintedPreyId; }
    bool ChoicePending() const { return _changePreyHintTimer.isRunning(); }

    // Set in the scene.
    engine::Image* _preyIcon = nullptr;
    engine::Text* _preyLabel = nullptr;
    engine::Text* _gameNameLabel = nullptr;

private:
    void ShowIconAndLabel(bool inShown);
    void TellGemButton(bool inGemsNeedToBeCrafted);
    engine::Routine DelayedChoice(float inDelaySeconds);
    std::shared_ptr<engine::Sprite> PreyIconSprite(int32_t inPreyId);

    bool _preyHintVisible = false;
    int32_t _lastHintedPreyId = -1;
    engine::Routine _changePreyHintTimer;
    // The hint comes back to the same few prey every few seconds: each icon is looked up once.
    std::vector<std::pair<int32_t, std::shared_ptr<engine::Sprite>>> _preyIconSprites;
};
