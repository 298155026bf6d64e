#include "scenes/PondFloorTemplates.h"

#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "pond/DecorationClass.h"
#include "pond/DecorationPondSymbolClass.h"
#include "pond/FloorTexturedClass.h"
#include "pond/FlowerTreasureClass.h"
#include "pond/PondBoundaryClass.h"
#include "pond/WaterCausticClass.h"
#include "state/content/AssetBundleManager.h"

#include <string>

namespace scenes
{
namespace
{
// A sprite renderer showing a picture of "qxpond" (none while the archive is not loaded).
engine::SpriteRenderer* AddPicture(engine::SceneObject* inObject, const std::string& inPicture)
{
    auto* renderer = inObject->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxpond", inPicture, true);
    return renderer;
}

template <class Plant>
engine::SceneObject* MakePlant(engine::Transform* inParent, const std::string& inName, const std::string& inPrefix)
{
    engine::SceneObject* root = engine::SceneObject::Create(inName, inParent);
    AddPicture(root, inPrefix + "Base");
    engine::SceneObject* middle = engine::SceneObject::Create("middle", root->transform());
    AddPicture(middle, inPrefix + "Middle");
    engine::SceneObject* top = engine::SceneObject::Create("top", root->transform());
    AddPicture(top, inPrefix + "Top");
    auto* plant = root->AddComponent<Plant>();
    plant->middle = middle;
    plant->top = top;
    return root;
}
}  // namespace

void RegisterPondFloorTemplates()
{
    engine::Templates::Register({"DecorationImage", [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root = engine::SceneObject::Create("Flower", parent);
                                     AddPicture(root, "DecorationFlower");
                                     root->AddComponent<DecorationFlowerClass>();
                                     return root;
                                 }});
    engine::Templates::Register({"DecorationRock", [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root = engine::SceneObject::Create("Rock", parent);
                                     AddPicture(root, "Set3_BD_Rock1");
                                     root->AddComponent<DecorationRockClass>();
                                     return root;
                                 }});
    engine::Templates::Register({"DecorationHidingPlant", [](engine::Transform* parent) {
                                     return MakePlant<DecorationHidingPlantClass>(parent, "HidingPlant", "HidingPlant");
                                 }});
    engine::Templates::Register({"DecorationStingingPlant", [](engine::Transform* parent) {
                                     return MakePlant<DecorationStingingPlantClass>(parent, "StingingPlant",
                                                                                    "StingingPlant");
                                 }});
    engine::Templates::Register({"TreasureFlower", [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root = engine::SceneObject::Create("TreasureFlower", parent);
                                     auto* mesh = root->AddComponent<engine::SkinnedMeshRenderer>();
                                     mesh->sharedMaterial(std::make_shared<engine::Material>("FlowerMaterial"));
                                     mesh->bounds.size = {120.0f, 120.0f, 0.0f};
                                     auto* flower = root->AddComponent<FlowerTreasureClass>();
                                     flower->_flowerMesh = mesh;
                                     return root;
                                 }});
    engine::Templates::Register({"PondBoundary", [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root = engine::SceneObject::Create("PondBoundary", parent);
                                     root->AddComponent<engine::MeshRenderer>()->sharedMaterial(
                                         std::make_shared<engine::Material>("PondBoundary"));
                                     root->AddComponent<PondBoundaryClass>();
                                     return root;
                                 }});
    engine::Templates::Register({"PondFloor", [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root = engine::SceneObject::Create("Floor", parent);
                                     root->AddComponent<engine::MeshRenderer>()->sharedMaterial(
                                         std::make_shared<engine::Material>("PondFloor"));
                                     root->AddComponent<FloorTexturedClass>();
                                     return root;
                                 }});
    engine::Templates::Register({"WaterCaustics", [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root = engine::SceneObject::Create("Caustics", parent);
                                     root->AddComponent<engine::MeshRenderer>()->sharedMaterial(
                                         std::make_shared<engine::Material>("Caustics"));
                                     auto* caustics = root->AddComponent<WaterCausticClass>();
                                     caustics->TextureScaleX = 2.0f;
                                     caustics->TextureScaleY = 2.0f;
                                     return root;
                                 }});
    engine::Templates::Register({"DecorationPondSymbol", [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root = engine::SceneObject::Create("PondSymbol", parent);
                                     root->AddComponent<DecorationPondSymbolClass>();
                                     return root;
                                 }});
}

}  // namespace scenes
