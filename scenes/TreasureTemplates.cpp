/*
 * Supplies the animated parts of treasure: templates for pulsing pictures, and an opening
 * animation that is attached to a flower. Clips are made once and shared by every object that
 * plays them, so changing a clip changes all its users. Curves find their target by the name of a
 * child object, which ties the names in the clips to the names given when the children are
 * created. Nothing here starts an animation; playing is left to the owner.
 */
#include "scenes/TreasureTemplates.h"

#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "pond/FlowerTreasureClass.h"
#include "scenes/ScenePictures.h"

#include <string>

namespace scenes
{
namespace
{
// A looping pulse of the picture; the object itself keeps the scale its owner gives it.
std::shared_ptr<engine::AnimationClip> PulseClip(const std::string& inName)
{
    auto clip = std::make_shared<engine::AnimationClip>(inName, 1.0f, engine::WrapMode::Loop);
    // The scale goes from 1 to 1.15 at half a second and back to 1 at the end. First and last key
    // are equal, so the loop shows no jump.
    clip->Curve("picture", engine::AnimatedProperty::ScaleX).Key(0, 1.0f).Key(0.5f, 1.15f).Key(1.0f, 1.0f);
    clip->Curve("picture", engine::AnimatedProperty::ScaleY).Key(0, 1.0f).Key(0.5f, 1.15f).Key(1.0f, 1.0f);
    return clip;
}

// The clip is made once for each template, and every copy shares it. The factory captures its
// strings by value because it runs long after the arguments are gone.
void RegisterPictureTemplate(const std::string& inName, const std::string& inArchive, const std::string& inPicture)
{
    auto clip = PulseClip(inName + "Pulse");
    engine::Templates::Register({inName,
                                 [clip, inName, inArchive, inPicture](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root = engine::SceneObject::Create(inName, parent);
                                     // The child must be called "picture", since the pulse curves
                                     // look for that name.
                                     engine::SceneObject* picture =
                                         engine::SceneObject::Create("picture", root->transform());
                                     AddPicture(picture, inArchive, inPicture);
                                     auto* animation = root->AddComponent<engine::Animation>();
                                     animation->AddClip(clip);
                                     animation->clip = clip;
                                     animation->playAutomatically = false;
                                     return root;
                                 },
                                 {clip}});
}
}  // namespace

std::shared_ptr<engine::AnimationClip> TreasureFlowerOpenClip()
{
    // A function-local static: the clip is built on the first call, and later calls return the
    // same one.
    static const std::shared_ptr<engine::AnimationClip> clip = []
    {
        // The clip lasts 1 second but the last key is at 0.6, so the heart stays at full size for
        // the remaining 0.4 seconds and, being clamped, after the end as well.
        auto open = std::make_shared<engine::AnimationClip>("Open", 1.0f, engine::WrapMode::ClampForever);
        open->Curve("heart", engine::AnimatedProperty::ScaleX).Key(0, 0.0f).Key(FLOWER_SHOW_TREASURE_TIME, 1.0f);
        open->Curve("heart", engine::AnimatedProperty::ScaleY).Key(0, 0.0f).Key(FLOWER_SHOW_TREASURE_TIME, 1.0f);
        // The event name must match the one registered with the treasure templates below.
        open->AddEvent(FLOWER_SHOW_TREASURE_TIME, "ShowTreasure");
        return open;
    }();
    return clip;
}

void AddTreasureFlowerAnimation(engine::SceneObject* inFlower)
{
    engine::SceneObject* heart = engine::SceneObject::Create("heart", inFlower->transform());
    // The heart starts at the scale of the first key, so it is invisible before the clip plays and
    // does not jump when it starts.
    heart->transform()->localScale({0, 0, 1});
    auto* animation = inFlower->AddComponent<engine::Animation>();
    animation->AddClip(TreasureFlowerOpenClip());
    animation->clip = TreasureFlowerOpenClip();
    animation->playAutomatically = false;
}

void RegisterTreasureTemplates()
{
    // The static makes the event registration happen once in the life of the program, however
    // often this function is called. The templates below are registered again on each call.
    static const bool registered =
        (engine::RegisterAnimationEvent("ShowTreasure", &FlowerTreasureClass::ShowTreasure), true);
    (void)registered;
    RegisterPictureTemplate("SpeedEnergy", "qxpond", "SpeedEnergy");
    RegisterPictureTemplate("AgilityEnergy", "qxpond", "AgilityEnergy");
    RegisterPictureTemplate("PearlSparkle", "qxassets", "Large_Pearl");
}

}  // namespace scenes
