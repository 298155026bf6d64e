#include "scenes/KoiTemplate.h"

#include "engine/Animation.h"
#include "engine/Drawing.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "pond/FishAnimationClass.h"
#include "pond/FishControlClass.h"
#include "pond/FishFinClass.h"
#include "scenes/ScenePictures.h"

#include <memory>
#include <string>

namespace scenes
{
namespace
{
// The mesh is authored in metres: the control scales its skeleton by 1276 x the level scale.
constexpr float kMeshLength = 100.0f / 1276.0f;
constexpr float kBoneSpacing = kMeshLength / KOI_BONE_COUNT;
// The body's outline is its mask's: the ribbon is as wide as the mask's picture, the fins sit on the
// outline behind the head.
constexpr float kMeshHalfWidth = 16.0f / 1276.0f;
constexpr float kFinOffset = 8.0f / 1276.0f;

engine::SceneObject* Sprite(const std::string& inName, engine::Transform* inParent, const std::string& inPicture,
                            engine::Vector3 inPosition = {})
{
    engine::SceneObject* object = AddPictureObject(inName, inParent, "qxassets", inPicture);
    object->transform()->localPosition(inPosition);
    return object;
}

// A ribbon along the spine, as wide as the body's mask.
std::shared_ptr<engine::Mesh> BodyMesh()
{
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "KoiBody";
    constexpr int rings = KOI_BONE_COUNT + 1;
    for (int i = 0; i < rings; ++i)
    {
        const float along = static_cast<float>(i) / static_cast<float>(rings - 1);
        const float x = -along * kMeshLength;
        mesh->vertices.push_back({x, kMeshHalfWidth, 0.0f});
        mesh->vertices.push_back({x, -kMeshHalfWidth, 0.0f});
        mesh->normals.push_back({0.0f, 0.0f, -1.0f});
        mesh->normals.push_back({0.0f, 0.0f, -1.0f});
        // The body's pictures have the head on the right.
        mesh->uv.push_back({1.0f - along, 1.0f});
        mesh->uv.push_back({1.0f - along, 0.0f});
    }
    // Ring i lies on bone i (the last ring, the tail's root, on the last bone), so the body bends with the
    // chain and grows with the skeleton's scale.
    for (int i = 0; i < rings; ++i)
    {
        engine::BoneWeight weight;
        weight.boneIndex[0] = i < KOI_BONE_COUNT ? i : KOI_BONE_COUNT - 1;
        mesh->boneWeights.push_back(weight);
        mesh->boneWeights.push_back(weight);
    }
    for (int i = 0; i < KOI_BONE_COUNT; ++i)
        mesh->bindposes.push_back({{-kBoneSpacing * static_cast<float>(i), 0.0f, 0.0f}, {}, {1.0f, 1.0f, 1.0f}});
    for (int i = 0; i + 1 < rings; ++i)
    {
        const int a = 2 * i;
        mesh->triangles.insert(mesh->triangles.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    mesh->RecalculateBounds();
    return mesh;
}

// A boost's particles: short-lived sparks from a ring around the body.
engine::SceneObject* Particles(const std::string& inName, engine::Transform* inParent, float inSize, float inRadius)
{
    engine::SceneObject* object = engine::SceneObject::Create(inName, inParent);
    auto* system = object->AddComponent<engine::ParticleSystem>();
    system->maxParticles(24);
    system->startLifetime = engine::MinMax(0.4f, 0.8f);
    system->startSpeed = engine::MinMax(5.0f, 15.0f);
    system->startSizeMultiplier = inSize;
    system->shapeRadius = inRadius;
    system->rateOverTime = 30.0f;
    object->AddComponent<engine::Renderer>()->sharedMaterial(std::make_shared<engine::Material>(inName));
    // Shown only while a boost glows (the player koi switches them); a partner or baby never shows them.
    object->SetActive(false);
    return object;
}

// The bite flashes at the mouth and fades.
std::shared_ptr<engine::AnimationClip> BiteClip()
{
    auto clip = std::make_shared<engine::AnimationClip>("Bite", 0.3f);
    clip->Curve("", engine::AnimatedProperty::ColorA).Key(0.0f, 1.0f).Key(0.3f, 0.0f);
    return clip;
}

engine::SceneObject* Fin(const std::string& inName, engine::Transform* inBone, float inSide)
{
    engine::SceneObject* fin = Sprite(inName, inBone, "KoiFin", {0.0f, inSide * kFinOffset, 0.0f});
    fin->transform()->localScale({1.0f / 1276.0f, inSide / 1276.0f, 1.0f});
    Sprite("FinGlow", fin->transform(), "KoiFinGlow")->SetActive(false);
    auto* control = fin->AddComponent<FishFinClass>();
    control->_initialSortingOrder = 1;
    return fin;
}
}  // namespace

engine::SceneObject* MakeKoi(engine::Transform* inParent)
{
    engine::SceneObject* koi = engine::SceneObject::Create("Koi", inParent);
    engine::SceneObject* skeleton = engine::SceneObject::Create("Skeleton", koi->transform());
    engine::SceneObject* body = engine::SceneObject::Create("Body", koi->transform());
    auto* skin = body->AddComponent<engine::SkinnedMeshRenderer>();
    skin->sharedMesh = BodyMesh();
    skin->sharedMaterial(std::make_shared<engine::Material>("KoiBody"));

    engine::Transform* parent = skeleton->transform();
    for (int i = 0; i < KOI_BONE_COUNT; ++i)
    {
        engine::SceneObject* bone = engine::SceneObject::Create("Bone" + std::to_string(i), parent);
        bone->transform()->localPosition({i == 0 ? 0.0f : -kBoneSpacing, 0.0f, 0.0f});
        skin->bones.emplace_back(bone->transform());
        parent = bone->transform();
    }
    engine::Transform* head = skin->bones.front().get();
    Sprite("EyeSpriteClosed", head, "KoiEyeClosed", {-kBoneSpacing * 0.3f, 0.0f, -0.001f})
        ->transform()
        ->localScale({1.0f / 1276.0f, 1.0f / 1276.0f, 1.0f});
    Sprite("EyeSpriteOpen", head, "KoiEyeOpen", {-kBoneSpacing * 0.3f, 0.0f, -0.001f})
        ->transform()
        ->localScale({1.0f / 1276.0f, 1.0f / 1276.0f, 1.0f});
    engine::Transform* second = skin->bones[1].get();
    Fin("FinSprite1", second, 1.0f);
    Fin("FinSprite2", second, -1.0f);
    engine::Transform* last = skin->bones.back().get();
    engine::SceneObject* tailHolder = engine::SceneObject::Create("TailHolder", last);
    tailHolder->transform()->localPosition({-kBoneSpacing, 0.0f, 0.0f});
    engine::SceneObject* tail = Sprite("TailClass", tailHolder->transform(), "KoiTail");
    tail->transform()->localScale({1.0f / 1276.0f, 1.0f / 1276.0f, 1.0f});
    Sprite("TailGlow", tail->transform(), "KoiTailGlow")->SetActive(false);

    auto* animation = koi->AddComponent<FishAnimationClass>();
    // The mesh lies in the pond's plane: its bones turn about the view axis.
    animation->swimAxis = {0.0f, 0.0f, 1.0f};
    animation->InitialOrderInLayer = 10;
    animation->isActiveParticles = false;
    animation->biteAnimObject = Sprite("Bite", koi->transform(), "KoiBite");
    animation->biteAnimObject->GetComponent<engine::SpriteRenderer>()->color.a = 0.0f;
    animation->biteAnimObject->AddComponent<engine::Animation>()->AddClip(BiteClip());
    animation->agilityParticle = Particles("AgilityParticle", koi->transform(), 4.0f, 12.0f);
    animation->agilityParticle2 = Particles("AgilityParticle2", koi->transform(), 3.0f, 20.0f);
    animation->speedGlow = Particles("SpeedGlow", koi->transform(), 30.0f, 4.0f);
    animation->speedParticle = Particles("SpeedParticle", koi->transform(), 5.0f, 16.0f);
    return koi;
}

engine::SceneObject* MakeViewKoi(engine::Transform* inParent, float inScale)
{
    engine::SceneObject* koi = MakeKoi(inParent);
    if (engine::Transform* skeleton = koi->transform()->Find("Skeleton"))
        skeleton->localScale(engine::Vector3{1.0f, 1.0f, 1.0f} * (FishControlClass::SKELETON_SCALE * inScale));
    return koi;
}

void RegisterKoiTemplate()
{
    engine::Templates::Register({"Koi", [](engine::Transform* parent) { return MakeKoi(parent); }});
}

}  // namespace scenes
