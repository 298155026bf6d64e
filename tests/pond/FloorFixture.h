/*
 * Gives a floor test its own engine, a pond whose answers come from plain public fields, a
 * template factory and a decorator manager, all built and torn down together. A test sets fields
 * such as the koi id, the camera or the size, then starts the manager or runs a frame, and the
 * floor code reads them through the context interface. The fields are read at the time of the
 * call, so a change made between two frames counts from the next one.
 */
#pragma once
// A small pond of its own for the floor: the context the floor reads, its layers, and the decoration
// templates behind the template factory.

#include "engine/Harness.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/PondFloorContext.h"
#include "scenes/PondFloorTemplates.h"
#include "shell/ui/TemplateInstantiator.h"

#include <map>
#include <optional>

namespace floor_test
{

class FakePond : public PondFloorContext
{
public:
    FakePond()
    {
        using H = eHolder;
        // Layers lie 10 units apart in the order of the list, from Symbol at 0 down to TopPlant at
        // -70.
        float z = 0.0f;
        for (H key : {H::Symbol, H::Rock, H::Plant, H::Flower, H::Treasure, H::Bubble, H::MiddlePlant, H::TopPlant})
        {
            engine::SceneObject* holder = engine::SceneObject::Create("Holder" + std::to_string(int(key)));
            holder->transform()->localPosition({0, 0, z});
            z -= 10.0f;
            holders[key] = holder->transform();
        }
    }

    std::optional<int32_t> PlayerFishId() const override { return fid; }
    std::optional<engine::Vector2> PlayerFishPosition() const override
    {
        // Without an id there is no position either, so the two answers cannot contradict each
        // other.
        return fid ? std::optional<engine::Vector2>(fish) : std::nullopt;
    }
    int32_t PondSizeIndex() const override { return sizeIndex; }
    // The index is not checked, so sizeIndex must stay within WORLD_RADII.
    int32_t WorldMoveLimit() const override { return WORLD_RADII[static_cast<std::size_t>(sizeIndex)]; }
    bool IsExpanding() const override { return expanding; }
    float Width() const override { return width; }
    float Height() const override { return height; }
    engine::Vector2 CameraPosition() const override { return camera; }
    engine::Transform* GetHolder(eHolder inKey) const override
    {
        auto found = holders.find(inKey);
        return found == holders.end() ? nullptr : found->second;
    }

    std::optional<int32_t> fid = 1;
    engine::Vector2 fish{0, 0};
    int32_t sizeIndex = 0;
    bool expanding = false;
    float width = 540.0f;
    float height = 960.0f;
    engine::Vector2 camera{0, 0};
    std::map<eHolder, engine::Transform*> holders;
};

class TestPrefabs : public TemplateInstantiator
{
public:
    TestPrefabs() { Obj = this; }
    ~TestPrefabs() override
    {
        // Only its own registration is cleared; a factory registered later stays in place.
        if (Obj == this)
            Obj = nullptr;
    }
    engine::SceneObject* MakeInfoPanel() override { return nullptr; }
};

// The engine comes first: the pond's layers and the decorations are objects in it.
struct Floor
{
    // The body runs after the members are built, so the engine already exists when the templates
    // are registered.
    Floor() { scenes::RegisterPondFloorTemplates(); }

    engine::Harness harness{7};
    FakePond pond;
    TestPrefabs prefabs;
    DecoratorManagerClass manager;
};

}  // namespace floor_test
