#pragma once
// A cell of the egg list: an egg slot with the egg, its countdown and progress bar, the ready badge once
// incubation has ended, or the empty slot. A tap on an egg opens its details.

#include "popups/lists/ListItemBaseClass.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine
{
class SceneObject;
class Text;
}  // namespace engine
class EggClass;
class EggDataClass;
class Gauge;

class ListItemDataEggClass : public ListItemDataBaseClass
{
public:
    ListItemDataEggClass(std::shared_ptr<EggDataClass> inEgg, int32_t inEggCount)
        : Egg(std::move(inEgg))
        , EggCount(inEggCount)
    {
    }

    // None for an empty slot.
    std::shared_ptr<EggDataClass> Egg;
    // The slot's number as the player sees it, 1 to 8.
    int32_t EggCount;
};

class ListItemEggsClass : public ListItemBaseClass
{
public:
    // Set in the scene.
    engine::SceneObject* _slotEmpty = nullptr;
    engine::SceneObject* _slotData = nullptr;
    engine::SceneObject* _slotDataReady = nullptr;
    engine::SceneObject* _slotDataProgress = nullptr;
    engine::SceneObject* _slotDataCountdown = nullptr;
    engine::Text* _emptyText = nullptr;
    engine::Text* _leftBracketText = nullptr;
    engine::Text* _slotDataReadyText = nullptr;
    engine::Text* _slotDataCountdownText = nullptr;
    Gauge* _slotDataProgressBarGauge = nullptr;

    void Initialise() override;
    void RunTimeReset() override;
    void Update() override;
    void ButtonTriggeredHandler();
    void UpdateUIVisibilityFromEggState(bool inEggReady, bool inNotEmpty);

    const std::shared_ptr<EggDataClass>& EggData() const { return _eggData; }
    bool IsEggReady() const { return _isEggReady; }
    EggClass* UiEgg() const { return _uiEgg; }

private:
    EggClass* _uiEgg = nullptr;
    std::shared_ptr<EggDataClass> _eggData;
    std::string _hatchInText;
    bool _isEggReady = false;
    // The countdown's text is rewritten only when its second changes.
    int32_t _shownSeconds = -1;
};
