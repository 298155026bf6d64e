#pragma once
// One row of the gem-crafting popup: one or two ingredients with their counts, the result, the row's
// Craft or Activate button, the tick of a completed row and the line to the next row.

#include "engine/SceneObject.h"

#include <memory>
#include <vector>

namespace engine
{
class Image;
class Text;
}  // namespace engine
class PulsingButtonClass;
class Tween;

class CraftPanelClass : public engine::Behaviour
{
public:
    // Written by the popup each time it fills the rows.
    int Index = -1;

    // Set in the scene.
    engine::SceneObject* Slot01 = nullptr;
    engine::SceneObject* Slot02 = nullptr;
    engine::SceneObject* Slot03 = nullptr;
    engine::SceneObject* ImagePlus = nullptr;
    engine::SceneObject* ImageTick = nullptr;
    engine::Text* Count01 = nullptr;
    engine::Text* Count02 = nullptr;
    PulsingButtonClass* CraftButton = nullptr;
    engine::Image* Glowline = nullptr;

    // The pictures now in the three slots, and every picture made for this row.
    engine::Ref<engine::SceneObject> Data01;
    engine::Ref<engine::SceneObject> Data02;
    engine::Ref<engine::SceneObject> Data03;
    std::vector<engine::SceneObject*> SlotImages;
};

// Keeps a landed gem copy's pulse alive as long as the copy.
class GemPulseHolder : public engine::Behaviour
{
public:
    ~GemPulseHolder() override;
    std::unique_ptr<Tween> tween;
};
