#include "scenes/PreyTemplates.h"

#include "engine/Animation.h"
#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "pond/PreyKindsClass.h"
#include "state/content/AssetBundleManager.h"

#include <memory>
#include <string>

namespace scenes
{
namespace
{
// A looping swim clip that sways the body.
std::shared_ptr<engine::AnimationClip> SwimClip(const std::string& inName, float inLength)
{
    auto clip = std::make_shared<engine::AnimationClip>(inName, inLength, engine::WrapMode::Loop);
    clip->Curve("Body", engine::AnimatedProperty::RotationZ).Key(0, -8).Key(inLength / 2, 8).Key(inLength, -8);
    return clip;
}

// The prey object: the component T, an animation playing the swim clip, and the picture on a child.
template <class T>
engine::Template KindTemplate(const std::string& inKind, const std::string& inPicture, const std::string& inClip)
{
    auto clip = SwimClip(inClip, 0.8f);
    return {"Prey" + inKind,
            [inKind, inPicture, clip](engine::Transform* parent)
            {
                engine::SceneObject* root = engine::SceneObject::Create("Prey" + inKind, parent);
                engine::SceneObject* body = engine::SceneObject::Create("Body", root->transform());
                auto* renderer = body->AddComponent<engine::SpriteRenderer>();
                renderer->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxpond", inPicture, true);
                auto* animation = root->AddComponent<engine::Animation>();
                animation->AddClip(clip);
                animation->clip = clip;
                root->AddComponent<T>();
                return root;
            },
            {clip}};
}
}  // namespace

void RegisterPreyTemplates()
{
    engine::Templates::Register(KindTemplate<PreyTadpoleClass>("Tadpole", "Tadpole", "TadpoleAnimation"));
    engine::Templates::Register(KindTemplate<PreyDartClass>("Dart", "Dartfish", "DartFishAnimation"));
    engine::Templates::Register(KindTemplate<PreyUpDownFishClass>("UpDownFish", "UDF_Spline", "UpDownFishAnimation"));
}

}  // namespace scenes
