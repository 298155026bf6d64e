#pragma once
// The treasure flower: the decoration kind that can hold the server's treasure and opens when the koi
// comes near. Here it is placed, reset and opened; what it shows and gives is the treasure's own part.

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

    void Open();
    bool IsOpen() const { return _isOpen; }
    void Item(std::string inItem) { _item = std::move(inItem); }
    bool HasItem() const { return !_item.empty(); }
    // Gives the treasure back when the flower's place is emptied.
    void RemoveItem() { _item.clear(); }

private:
    std::string _item;
    bool _isOpen = false;
};
