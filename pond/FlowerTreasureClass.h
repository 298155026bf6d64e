#pragma once
// The treasure flower: the decoration kind that can hold the server's treasure and opens when the koi
// comes near. Its open animation shows the treasure at the moment the flower shows its heart.

#include "engine/Animation.h"
#include "engine/Drawing.h"
#include "engine/Object.h"
#include "pond/DecorationClass.h"

#include <string>

class FlowerTreasureClass : public DecorationClass
{
public:
    static constexpr int DISTANCE_TO_OPEN = 150;

    // Set on the template object.
    engine::SkinnedMeshRenderer* _flowerMesh = nullptr;

    void Initialise() override;
    void RunTimeReset(const DecoratorPlacementClass& inPlacement) override;
    // Drawn opaque: the flower does not fade.
    float alpha() override;
    void alpha(float value) override;

    // Plays the open animation once; the flower then takes a waiting treasure.
    void Open();
    // The open animation's event: the treasure shows above the flower.
    void ShowTreasure();
    bool IsOpen() const { return _isOpen; }
    void Item(std::string inItem) { _item = std::move(inItem); }
    const std::string& Item() const { return _item; }
    bool HasItem() const { return !_item.empty(); }
    // Gives the treasure back when the flower's place is emptied.
    void RemoveItem();
    engine::Animation* FlowerAnimation() const { return _animation.get(); }

private:
    std::string _item;
    engine::Ref<engine::Animation> _animation;
    bool _isOpen = false;
    static inline bool _flowerAnimationBugReported = false;
};
