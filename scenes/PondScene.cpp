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

// The layers from the bottom up. World renderers of equal sorting order draw the farther from the camera
// first, so each holder stands one depth band nearer than the one before it: what a layer holds stays in
// its band (decorations within a unit of it, baby koi up to 19 units nearer, a plant's upper layers in the
// bands of their own holders). The floor and the caustics lie behind every layer, the rim and the tap
// marker in front.
constexpr float DEPTH_BAND = 50.0f;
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
    const float back = static_cast<float>(HOLDERS.size() + 2) * DEPTH_BAND;
    if (engine::SceneObject* floor = FromTemplate("PondFloor", environment->transform()))
        floor->transform()->localPosition({0.0f, 0.0f, back});
    if (engine::SceneObject* caustics = FromTemplate("WaterCaustics", environment->transform()))
        caustics->transform()->localPosition({0.0f, 0.0f, back - DEPTH_BAND});
    float depth = back - 2 * DEPTH_BAND;
    for (const auto& [key, name] : HOLDERS)
    {
        engine::SceneObject* holder = engine::SceneObject::Create(name, environment->transform());
        holder->transform()->localPosition({0.0f, 0.0f, depth});
        depth -= DEPTH_BAND;
        pond.SetHolder(key, holder->transform());
        if (key == PondClass::eHolder::Bubble)
            FromTemplate("PondBubbles", holder->transform());
    }
    if (engine::SceneObject* rim = FromTemplate("PondBoundary", environment->transform()))
    {
        rim->transform()->localPosition({0.0f, 0.0f, -DEPTH_BAND});
        pond.PondBoundary(rim->GetComponent<PondBoundaryClass>());
    }

    engine::SceneObject* clickTapHolder = engine::SceneObject::Create("ClickTapHolder", environment->transform());
    clickTapHolder->transform()->localPosition({0.0f, 0.0f, -2 * DEPTH_BAND});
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
