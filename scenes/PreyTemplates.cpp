/*
 * Registers one template per prey kind, each a recipe that builds a fresh prey object on demand.
 * The clips are made once at registration and shared by the objects a template builds, while
 * pictures, extra parts and the prey component are made anew for each object. Clips and objects
 * are tied together by strings: a clip's curve path must name a child of the prey, and an event's
 * name must be one registered for the component that receives it.
 */
#include "scenes/PreyTemplates.h"

#include "engine/Animation.h"
#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "pond/PreyKindsClass.h"
#include "pond/PreyShieldClass.h"
#include "pond/PreyStickyClass.h"
#include "scenes/ScenePictures.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scenes
{
namespace
{
using ClipPtr = std::shared_ptr<engine::AnimationClip>;

// A clip that sways the body; a looping swim or a one-pass stroke.
ClipPtr SwayClip(const std::string& inName, float inLength, engine::WrapMode inWrap = engine::WrapMode::Loop,
                 const std::string& inPath = "Body")
{
    // The first and last keys are equal, so a looping clip starts over without a jump: at length
    // 0.8 the body turns from -8 to 8 at 0.4 and is back at -8 at 0.8.
    auto clip = std::make_shared<engine::AnimationClip>(inName, inLength, inWrap);
    clip->Curve(inPath, engine::AnimatedProperty::RotationZ).Key(0, -8).Key(inLength / 2, 8).Key(inLength, -8);
    return clip;
}

// A one-pass puffer clip from one body size to another, telling the puffer at its end.
ClipPtr PufferClip(const std::string& inName, const std::string& inEnded, float inFrom, float inTo)
{
    // Both axes get the same keys, so the body keeps its shape. With equal sizes, as in the two
    // swims, the clip just holds the size for 0.6 seconds and then reports its end.
    auto clip = std::make_shared<engine::AnimationClip>(inName, 0.6f, engine::WrapMode::Once);
    clip->Curve("Body", engine::AnimatedProperty::ScaleX).Key(0, inFrom).Key(0.6f, inTo);
    clip->Curve("Body", engine::AnimatedProperty::ScaleY).Key(0, inFrom).Key(0.6f, inTo);
    // The event sits at the clip's very end, so it must move along if the length changes; its text
    // tells the callback which clip has ended.
    clip->AddEvent(0.6f, "AnimationCompleteCallback", inEnded);
    return clip;
}

// The prey object: an animation with the kind's clips (the first the default), the picture on the
// "Body" child, any extra display parts, and the component T.
template <class T>
engine::Template KindTemplate(const std::string& inKind, const std::string& inPicture, std::vector<ClipPtr> inClips,
                              std::function<void(engine::SceneObject*, T*)> inParts = {})
{
    // The recipe runs after this function has returned, so the lambda captures its arguments by
    // value; a reference would dangle.
    return {"Prey" + inKind,
            [inKind, inPicture, inClips, inParts](engine::Transform* parent)
            {
                engine::SceneObject* root = engine::SceneObject::Create("Prey" + inKind, parent);
                // A kind without a picture name gets no "Body" child, so its clips must then move
                // a child that inParts makes.
                if (!inPicture.empty())
                    AddPictureObject("Body", root->transform(), "qxpond", inPicture);
                auto* animation = root->AddComponent<engine::Animation>();
                for (const ClipPtr& clip : inClips)
                    animation->AddClip(clip);
                // The clip list must not be empty, because front() of an empty vector is
                // undefined.
                animation->clip = inClips.front();
                T* prey = root->AddComponent<T>();
                if (inParts)
                    inParts(root, prey);
                return root;
            },
            inClips};
}

void RegisterEventsOnce()
{
    // The initialiser of a local static runs a single time, so registering the templates again
    // does not register the events again.
    static const bool registered = []
    {
        engine::RegisterAnimationEvent("DashAnimationComplete", &PreyAngelClass::DashAnimationComplete);
        engine::RegisterAnimationEvent("AnimationCompleteCallback", &PreyPufferClass::AnimationCompleteCallback);
        return true;
    }();
    (void)registered;
}
}  // namespace

void RegisterPreyTemplates()
{
    RegisterEventsOnce();
    using engine::Templates;
    Templates::Register(KindTemplate<PreyTadpoleClass>("Tadpole", "Tadpole", {SwayClip("TadpoleAnimation", 0.8f)}));
    Templates::Register(KindTemplate<PreyDartClass>("Dart", "Dartfish", {SwayClip("DartFishAnimation", 0.8f)}));
    Templates::Register(
        KindTemplate<PreyUpDownFishClass>("UpDownFish", "UDF_Spline", {SwayClip("UpDownFishAnimation", 0.8f)}));

    // The dash is built apart because it needs an end event, placed at its full length of 1.2. It
    // goes last in the list, since the first clip becomes the default.
    auto dash = SwayClip("Angelfish_swim_faster", 1.2f, engine::WrapMode::Once);
    dash->AddEvent(1.2f, "DashAnimationComplete");
    Templates::Register(KindTemplate<PreyAngelClass>(
        "Angel", "Angelfish", {SwayClip("AngelfishAnimation", 1.0f), SwayClip("Angelfish_swim", 1.0f), dash}));
    Templates::Register(KindTemplate<PreyBoatmanClass>("Boatman", "Boatman", {SwayClip("BoatmanAnimation", 1.0f)}));
    Templates::Register(KindTemplate<PreyJellyClass>("Jelly", "Jellyfish", {SwayClip("JellyfishAnimation", 1.5f)}));

    // The leaf's head is its first child and the tail the head's first child.
    Templates::Register(KindTemplate<PreyLeafClass>(
        "Leaf", "", {SwayClip("LeaffishAnimation", 1.2f, engine::WrapMode::Loop, "Head")},
        [](engine::SceneObject* root, PreyLeafClass*)
        {
            engine::SceneObject* head = AddPictureObject("Head", root->transform(), "qxpond", "Leaffish_Head");
            head->transform()->SetAsFirstSibling();
            // Hanging the tail under the head makes it turn with the head, which is the part this
            // kind's clip sways.
            engine::SceneObject* tail = AddPictureObject("Tail", head->transform(), "qxpond", "Leaffish_Tail");
            tail->transform()->localPosition({-12, 0, 0});
        }));

    // The sizes chain from clip to clip: growing ends at 1.6, where the big swim begins, and
    // shrinking returns to 1.0. Change them together or the body will jump.
    Templates::Register(
        KindTemplate<PreyPufferClass>("Puffer", "Pufferfish",
                                      {PufferClip("Pufferfish_Small_Swim", "Small_Swim", 1.0f, 1.0f),
                                       PufferClip("Pufferfish_Small_To_Big", "Small_To_Big", 1.0f, 1.6f),
                                       PufferClip("Pufferfish_Big_Swim", "Big_Swim", 1.6f, 1.6f),
                                       PufferClip("Pufferfish_Big_To_Small", "Big_To_Small", 1.6f, 1.0f)}));

    // Five shield pieces around the head, piece 4 on the nose.
    Templates::Register(KindTemplate<PreyShieldClass>(
        "Shield", "Shieldfish", {SwayClip("ShieldfishAnimation", 1.0f)},
        [](engine::SceneObject* root, PreyShieldClass* shield)
        {
            engine::SceneObject* group = engine::SceneObject::Create("HeadPattern", root->transform());
            std::vector<EasyBehaviour*> pieces;
            for (int k = 0; k < PreyShieldClass::PIECE_COUNT; ++k)
            {
                engine::SceneObject* piece =
                    AddPictureObject("Piece" + std::to_string(k), group->transform(), "qxpond", "Shieldfish_Piece");
                // Pieces 0 to 3 sit at angles -1.2, -0.6, 0 and 0.6 on a circle of radius 10
                // around (14, 0), so piece 2 lands at (24, 0). The last piece has radius 0 and
                // lies on the centre itself. The depth of -1 brings them nearer the camera than
                // the body.
                const float angle = 0.6f * static_cast<float>(k - 2);
                const float radius = k == PreyShieldClass::PIECE_COUNT - 1 ? 0.0f : 10.0f;
                piece->transform()->localPosition({14.0f + radius * std::cos(angle), radius * std::sin(angle), -1});
                pieces.push_back(piece->AddComponent<EasyBehaviour>());
            }
            // The pieces are handed over in index order, so entry k is "Piece" k.
            shield->HeadPattern(std::move(pieces), group->transform());
        }));

    Templates::Register(KindTemplate<PreyStickyClass>("Sticky", "Plankton", {SwayClip("PlanktonAnimation", 0.6f)}));
}

}  // namespace scenes
