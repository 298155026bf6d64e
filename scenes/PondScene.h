#pragma once
// The pond's part of the main scene: the "Pond" object that carries the pond controller, the pond
// world "Environment" with its drawing layers from the bottom up, the rim, the floor, the caustics, the
// bubbles and the tap marker, and the damage frame over the screen.

#include "engine/SceneObject.h"

#include <memory>

class PondClass;
namespace engine
{
class Camera;
}

namespace scenes
{

// The scene component that owns the pond controller for as long as the main scene lives.
class PondComponent : public engine::Behaviour
{
public:
    PondComponent();
    ~PondComponent() override;
    PondClass& Pond() { return *_pond; }
    void OnDestroy() override;

private:
    std::unique_ptr<PondClass> _pond;
};

// Builds the pond under inParent, with inMainCamera as the camera that follows it (a new main camera
// when none is given), and wires every reference the controller takes from its scene. The pond floor
// templates must be registered. The pond's object starts inactive, as its screen does.
PondClass* BuildPondScene(engine::Transform* inParent = nullptr, engine::Camera* inMainCamera = nullptr);

}  // namespace scenes
