#pragma once
// A cell of a pattern's colour grid: the koi of one colour pair (a silhouette until collected), its name,
// colour marks and, once collected, the clone button with its price. The host screen runs the clone.

#include "popups/lists/ListItemDataCollectionClass.h"
#include "popups/lists/ListItemFishBaseClass.h"

namespace engine
{
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace engine

class ListItemCollectionColourClass : public ListItemFishBaseClass
{
public:
    // Set in the scene.
    engine::Text* _cloneLabel = nullptr;
    engine::Text* _clonePrice = nullptr;
    engine::Text* _nameLabel = nullptr;
    engine::SceneObject* _koiGlow = nullptr;
    engine::SceneObject* _completionTick = nullptr;
    engine::Image* _baseColourIndicator = nullptr;
    engine::Image* _spotColourIndicator = nullptr;
    engine::Button* _cloneButton = nullptr;

    engine::Button* CloneButton() const { return _cloneButton; }

    void Initialise() override;
    void RunTimeReset() override;

    const ListItemDataColourClass* ColourData() const;
};
