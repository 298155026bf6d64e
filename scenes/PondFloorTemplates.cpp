/*
 * Registers the makers of the pond floor's objects under the names by which they are requested.
 * Each maker creates an object below the given parent, adds what draws it and its pond component,
 * and returns the root. Flat decorations use pictures, plants stack three picture layers, and the
 * floor, caustics and rim share one mesh-object builder. Registering creates no pond objects; the
 * makers run when a template is asked for.
 */
#include "scenes/PondFloorTemplates.h"

#include "engine/Drawing.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "pond/DecorationClass.h"
#include "pond/DecorationPondSymbolClass.h"
#include "pond/FloorTexturedClass.h"
#include "pond/FlowerTreasureClass.h"
#include "pond/PondBoundaryClass.h"
#include "pond/WaterCausticClass.h"
#include "scenes/ScenePictures.h"
#include "scenes/TreasureTemplates.h"

#include <string>

namespace scenes
{
namespace
{
// Fixes the archive to "qxpond" for the pictures in this file. The call inside must keep its
// scenes:: qualifier: an unqualified name would find just this two-argument function and fail to
// compile.
engine::SpriteRenderer* AddPicture(engine::SceneObject* inObject, const std::string& inPicture)
{
    return scenes::AddPicture(inObject, "qxpond", inPicture);
}

// The floor and the caustics cover more than any view around the camera.
constexpr float kFloorSize = 4000.0f;
constexpr engine::Color kFloorColour{0.16f, 0.30f, 0.36f, 1.0f};
// Serves as both the particle limit and the size of the burst, so the limit cannot cut the burst
// short.
constexpr int kBubbleCount = 60;
// Side of the flower's quad and also the size of its renderer's bounds; the two have to change
// together.
constexpr float kTreasureFlowerSize = 120.0f;

// A square of the side, centred, its texture once across it.
std::shared_ptr<engine::Mesh> Quad(float inSide)
{
    // The corners run round the square from the lower left, so a side of 120 gives coordinates
    // from -60 to 60. The two triangles share the diagonal from corner 0 to corner 2 and wind the
    // same way; reversing one would make half of the square face the other way.
    auto mesh = std::make_shared<engine::Mesh>();
    const float h = inSide / 2;
    mesh->vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    mesh->normals.assign(4, engine::Vector3{0, 0, -1});
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    // Has to follow the vertices, since the bounds are computed from them.
    mesh->RecalculateBounds();
    return mesh;
}

// An object drawn by a mesh renderer with a material of its own, carrying the component T.
template <class T>
engine::SceneObject* MakeMeshObject(engine::Transform* inParent, const std::string& inName, engine::Color inColour,
                                    std::shared_ptr<engine::Mesh> inMesh)
{
    engine::SceneObject* root = engine::SceneObject::Create(inName, inParent);
    // A null mesh is allowed: the object then gets a renderer but no mesh filter. The pond rim is
    // made this way.
    if (inMesh)
        root->AddComponent<engine::MeshFilter>()->mesh = std::move(inMesh);
    // A new material for each object, so recolouring one does not tint another made by the same
    // template.
    auto material = std::make_shared<engine::Material>(inName);
    material->color(inColour);
    root->AddComponent<engine::MeshRenderer>()->sharedMaterial(std::move(material));
    // Added last, so the renderer, and the filter if there is one, are already on the object when
    // the component arrives.
    root->AddComponent<T>();
    return root;
}

// Builds a plant from three nested layers whose picture names come from the prefix: "HidingPlant"
// gives "HidingPlantBase", "HidingPlantMiddle" and "HidingPlantTop". The Plant class must have the
// fields middle and top, which are set once both layers exist. As the top is a child of the
// middle, moving the middle carries the top along.
template <class Plant>
engine::SceneObject* MakePlant(engine::Transform* inParent, const std::string& inName, const std::string& inPrefix)
{
    engine::SceneObject* root = engine::SceneObject::Create(inName, inParent);
    AddPicture(root, inPrefix + "Base");
    engine::SceneObject* middle = engine::SceneObject::Create("middle", root->transform());
    AddPicture(middle, inPrefix + "Middle");
    // The top sits on the middle layer: each upper layer's depth is taken from the layer below it.
    engine::SceneObject* top = engine::SceneObject::Create("top", middle->transform());
    AddPicture(top, inPrefix + "Top");
    auto* plant = root->AddComponent<Plant>();
    plant->middle = middle;
    plant->top = top;
    return root;
}
}  // namespace

// Names given to Register are the ones to request a template by, and they can differ from the name
// of the object made: "DecorationImage" yields an object called "Flower", "PondFloor" one called
// "Floor".
void RegisterPondFloorTemplates()
{
    // The treasure flower's open animation shows its treasure through the treasure templates' event.
    RegisterTreasureTemplates();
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
    // Besides its maker, this template hands over the flower's opening clip.
    engine::Templates::Register({"TreasureFlower",
                                 [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root = engine::SceneObject::Create("TreasureFlower", parent);
                                     auto* mesh = root->AddComponent<engine::SkinnedMeshRenderer>();
                                     // Without bones the flower's quad is drawn where its object stands.
                                     mesh->sharedMesh = Quad(kTreasureFlowerSize);
                                     mesh->sharedMaterial(std::make_shared<engine::Material>("FlowerMaterial"));
                                     // The renderer's bounds are given by hand and match the quad:
                                     // 120 by 120 and flat in depth.
                                     mesh->bounds.size = {kTreasureFlowerSize, kTreasureFlowerSize, 0.0f};
                                     AddTreasureFlowerAnimation(root);
                                     auto* flower = root->AddComponent<FlowerTreasureClass>();
                                     // The flower class gets its renderer through this field.
                                     flower->_flowerMesh = mesh;
                                     return root;
                                 },
                                 {TreasureFlowerOpenClip()}});
    // No mesh is passed, so the rim starts out with just a white material and its component.
    engine::Templates::Register({"PondBoundary", [](engine::Transform* parent) {
                                     return MakeMeshObject<PondBoundaryClass>(parent, "PondBoundary",
                                                                              engine::Color::white(), nullptr);
                                 }});
    engine::Templates::Register({"PondFloor", [](engine::Transform* parent) {
                                     return MakeMeshObject<FloorTexturedClass>(parent, "Floor", kFloorColour,
                                                                               Quad(kFloorSize));
                                 }});
    engine::Templates::Register({"WaterCaustics", [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root = MakeMeshObject<WaterCausticClass>(
                                         parent, "Caustics", engine::Color::white(), Quad(kFloorSize));
                                     // The shared builder returns the object and not the
                                     // component, so the component is looked up here to set its
                                     // texture scales.
                                     auto* caustics = root->GetComponent<WaterCausticClass>();
                                     caustics->TextureScaleX = 0.25f;
                                     caustics->TextureScaleY = 0.25f;
                                     return root;
                                 }});
    engine::Templates::Register({"PondBubbles", [](engine::Transform* parent)
                                 {
                                     // The pond moves the bubbles itself: they are all made at once, never
                                     // fly and never age out.
                                     engine::SceneObject* root = engine::SceneObject::Create("Bubbles", parent);
                                     root->AddComponent<engine::Renderer>()->sharedMaterial(
                                         std::make_shared<engine::Material>("Bubbles"));
                                     auto* system = root->AddComponent<engine::ParticleSystem>();
                                     // Limit and burst are both 60: the whole set appears at time
                                     // zero. With no looping and a zero rate, no further bubbles
                                     // follow.
                                     system->maxParticles(kBubbleCount);
                                     system->looping = false;
                                     system->rateOverTime = 0;
                                     system->bursts = {{0.0f, kBubbleCount}};
                                     system->startSpeed = 0;
                                     // A million seconds is about eleven and a half days, so in
                                     // practice no bubble expires. The duration is equally long,
                                     // which keeps the system from ending before its bubbles do.
                                     system->startLifetime = 1.0e6f;
                                     system->duration = 1.0e6f;
                                     return root;
                                 }});
    // The object carries just its component; no picture or mesh is added here.
    engine::Templates::Register({"DecorationPondSymbol", [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root = engine::SceneObject::Create("PondSymbol", parent);
                                     root->AddComponent<DecorationPondSymbolClass>();
                                     return root;
                                 }});
}

}  // namespace scenes
