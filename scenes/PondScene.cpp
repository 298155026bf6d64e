#include "scenes/PondScene.h"

#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "foundation/EasyBehaviour.h"
#include "pond/ClickTapClass.h"
#include "pond/DamageFrameClass.h"
#include "pond/FloorTexturedClass.h"
#include "pond/PondBoundaryClass.h"
#include "pond/PondClass.h"
#include "pond/WaterCausticClass.h"

#include <array>
#include <utility>

namespace scenes
{

namespace
{
constexpr float CAMERA_DEPTH = -1000.0f;
constexpr float MAIN_CAMERA_SIZE = 380.0f;

// Draw order is child order: the floor first, the layers from the bottom up, the rim on top.
constexpr std::array<std::pair<PondClass::eHolder, const char*>, 12> HOLDERS = {{
    {PondClass::eHolder::Symbol, "SymbolHolder"},
    {PondClass::eHolder::Rock, "RockHolder"},
    {PondClass::eHolder::Plant, "PlantHolder"},
    {PondClass::eHolder::Flower, "FlowerHolder"},
    {PondClass::eHolder::Treasure, "TreasureHolder"},
    {PondClass::eHolder::Bubble, "BubbleHolder"},
    {PondClass::eHolder::Prey, "PreyHolder"},
    {PondClass::eHolder::MiddlePlant, "MiddlePlantHolder"},
    {PondClass::eHolder::OtherFish, "OtherFishHolder"},
    {PondClass::eHolder::PlayerFish, "PlayerFishHolder"},
    {PondClass::eHolder::Stickies, "StickiesHolder"},
    {PondClass::eHolder::TopPlant, "TopPlantHolder"},
}};

engine::SceneObject* FromTemplate(const char* inName, engine::Transform* inParent)
{
    const engine::Template* entry = engine::Templates::Find(inName);
    return entry ? engine::Instantiate(*entry, inParent) : nullptr;
}
}  // namespace

PondComponent::PondComponent() : _pond(std::make_unique<PondClass>())
{
}

PondComponent::~PondComponent() = default;

void PondComponent::OnDestroy()
{
    _pond->OnDestroy();
}

PondClass* BuildPondScene(engine::Transform* inParent, engine::Camera* inMainCamera)
{
    engine::SceneObject* root = engine::SceneObject::Create("Pond", inParent);
    auto* component = root->AddComponent<PondComponent>();
    PondClass& pond = component->Pond();
    pond.PondObject(component);

    engine::SceneObject* environment = engine::SceneObject::Create("Environment", root->transform());
    pond.Environment(environment->AddComponent<EasyBehaviour>());
    FromTemplate("PondFloor", environment->transform());
    FromTemplate("WaterCaustics", environment->transform());
    for (const auto& [key, name] : HOLDERS)
    {
        engine::SceneObject* holder = engine::SceneObject::Create(name, environment->transform());
        pond.SetHolder(key, holder->transform());
        if (key == PondClass::eHolder::Bubble)
            FromTemplate("PondBubbles", holder->transform());
    }
    if (engine::SceneObject* rim = FromTemplate("PondBoundary", environment->transform()))
        pond.PondBoundary(rim->GetComponent<PondBoundaryClass>());

    engine::SceneObject* clickTapHolder = engine::SceneObject::Create("ClickTapHolder", environment->transform());
    engine::SceneObject* marker = engine::SceneObject::Create("ClickTap", clickTapHolder->transform());
    auto* clickTap = marker->AddComponent<ClickTapClass>();
    clickTap->_material = std::make_shared<engine::Material>("ClickTapRing");
    pond.ClickTap(clickTap);

    if (!DamageFrameClass::Obj())
    {
        engine::SceneObject* frame = engine::SceneObject::CreateUI("DamageFrame", root->transform());
        // The red frame only shows; taps go through it to the pond.
        frame->AddComponent<engine::Image>()->raycastTarget = false;
        frame->AddComponent<DamageFrameClass>();
    }

    engine::Camera* camera = inMainCamera;
    if (!camera)
    {
        engine::SceneObject* cameraObject = engine::SceneObject::Create("MainCamera", inParent);
        cameraObject->transform()->localPosition({0.0f, 0.0f, CAMERA_DEPTH});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographicSize = MAIN_CAMERA_SIZE;
        camera->isMainCamera = true;
    }
    pond.MainCamera(camera);

    // The floor and the caustics stay under the camera, which they find through the pond.
    if (auto* floor = environment->GetComponentInChildren<FloorTexturedClass>(true))
        floor->_environment = pond.Environment();
    if (auto* caustics = environment->GetComponentInChildren<WaterCausticClass>(true))
        caustics->_environment = pond.Environment();

    root->SetActive(false);
    return &pond;
}

}  // namespace scenes
