/*
 * Builds the egg view and the yield-egg animation object, and registers both as engine templates
 * whose factories call the same builder functions that scene code can call directly. An egg is
 * three stacked sprites with an EggClass on the root. A yield egg is a single ring sprite under a
 * root that carries the animation, and its clip is built once and then shared by the template and
 * the objects made from it.
 */
#include "scenes/MatingTemplates.h"

#include "engine/Animation.h"
#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "pond/EggClass.h"
#include "pond/YieldEggAnimationClass.h"
#include "scenes/ScenePictures.h"

#include <memory>
#include <string>

namespace scenes
{
namespace
{
// A ring that grows and fades; its events mark the egg's middle and end moments.
std::shared_ptr<engine::AnimationClip> YieldEggClip()
{
    auto clip = std::make_shared<engine::AnimationClip>(YieldEggAnimationClass::CLIP_NAME, YIELD_EGG_END_SECONDS);
    // The curves address the ring by the name "Radial", so the child made in MakeYieldEgg must
    // keep that name.
    clip->Curve("Radial", engine::AnimatedProperty::ScaleX).Key(0, 0.2f).Key(YIELD_EGG_END_SECONDS, 3.0f);
    clip->Curve("Radial", engine::AnimatedProperty::ScaleY).Key(0, 0.2f).Key(YIELD_EGG_END_SECONDS, 3.0f);
    // Invisible at 0 s, opaque at 1 s and invisible again at 2 s, while the scale grows through
    // the whole clip.
    clip->Curve("Radial", engine::AnimatedProperty::ColorA)
        .Key(0, 0.0f)
        .Key(YIELD_EGG_MID_SECONDS, 1.0f)
        .Key(YIELD_EGG_END_SECONDS, 0.0f);
    clip->AddEvent(YIELD_EGG_MID_SECONDS, "RadialStartComplete");
    clip->AddEvent(YIELD_EGG_END_SECONDS, "RadialMidComplete");
    return clip;
}

const std::shared_ptr<engine::AnimationClip>& SharedYieldEggClip()
{
    static const std::shared_ptr<engine::AnimationClip> clip = YieldEggClip();
    return clip;
}
}  // namespace

EggClass* MakeEggForScene(engine::Transform* inParent)
{
    engine::SceneObject* root = engine::SceneObject::Create("Egg", inParent);
    // The egg's own picture is the centre symbol, drawn over the shell.
    root->AddComponent<engine::SpriteRenderer>()->sortingOrder = 2;
    // Blob 0, shell 1 and symbol 2: the sorting orders fix the layers, whatever order the children
    // are created in.
    engine::SceneObject* shell = AddPictureObject("Shell", root->transform(), "qxpond", "EggShell");
    shell->GetComponent<engine::SpriteRenderer>()->sortingOrder = 1;
    engine::SceneObject* blob = AddPictureObject("Blob", root->transform(), "qxpond", "EggBlob");
    blob->GetComponent<engine::SpriteRenderer>()->sortingOrder = 0;
    auto* egg = root->AddComponent<EggClass>();
    egg->Blob = blob;
    return egg;
}

engine::SceneObject* MakeYieldEgg()
{
    // The comma expression makes the static's initialiser call RegisterEvents on the first yield
    // egg and not on later ones.
    static const bool registered = (YieldEggAnimationClass::RegisterEvents(), true);
    (void)registered;
    engine::SceneObject* root = engine::SceneObject::Create("YieldEgg");
    AddPictureObject("Radial", root->transform(), "qxpond", "EggYieldRadial");
    auto* animation = root->AddComponent<engine::Animation>();
    // The clip is attached but stays still until a caller plays it.
    animation->playAutomatically = false;
    animation->AddClip(SharedYieldEggClip());
    animation->clip = SharedYieldEggClip();
    root->AddComponent<YieldEggAnimationClass>();
    return root;
}

void RegisterMatingTemplates()
{
    engine::Templates::Register(
        {"EggForScene", [](engine::Transform* parent) { return MakeEggForScene(parent)->gameObject(); }});
    engine::Templates::Register({"YieldEgg",
                                 [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* object = MakeYieldEgg();
                                     object->transform()->SetParent(parent, false);
                                     return object;
                                 },
                                 {SharedYieldEggClip()}});
}

}  // namespace scenes
