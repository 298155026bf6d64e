#pragma once
// The egg list: eight egg slots placed in the scene, refilled one by one after the slide, with the number
// of eggs and the FULL warning once every slot holds an egg.

#include "shell/ui/ScreenPanelBaseClass.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Text;
}
class EggDataClass;

class ScreenEggsClass : public ScreenPanelListClass
{
public:
    // Set in the scene.
    engine::Text* _slotCounter = nullptr;
    engine::Text* _slotFullWarning = nullptr;

    engine::Routine RefreshListItems(float inDelayTime) override;

    // "3/8": the number of eggs over the slots.
    static std::string CounterText(size_t inEggs);

protected:
    void Initialise() override;

private:
    std::vector<std::shared_ptr<EggDataClass>> _sortedEggs;
};
