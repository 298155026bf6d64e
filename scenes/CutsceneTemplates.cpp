/*
 * Registers the ascension cutscene, in which a glow swells over the koi's place and a dragon
 * appears. One clip, made in code, animates the glow and calls the cutscene component's methods by
 * name at set times. Those names have to be registered as animation events, and the curves find
 * the glow by its object name. Everything starts unseen, and playing is left to the cutscene's
 * code.
 */
#include "scenes/CutsceneTemplates.h"

#include "engine/Animation.h"
#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "pond/CutsceneAscensionClass.h"
#include "scenes/RewardsPopupScene.h"
#include "scenes/SceneLayout.h"
#include "scenes/ScenePictures.h"

#include <memory>

namespace scenes
{
namespace
{
// The dragon over the pond screen: most of its width, twice as wide as high.
constexpr engine::Vector2 kDragonImageSize{400.0f, 200.0f};

// The curves address the child named "glow", so the name in MakeAscensionCutscene has to stay the
// same.
std::shared_ptr<engine::AnimationClip> AscensionClip()
{
    auto clip = std::make_shared<engine::AnimationClip>("Ascension", ASCENSION_COMPLETED_TIME);
    // The glow rises and spreads where the koi was.
    clip->Curve("glow", engine::AnimatedProperty::ScaleX).Key(0, 0.2f).Key(ASCENSION_SHOW_DRAGON_TIME, 2.0f);
    // Repeats the keys of the X scale, growing from 0.2 to 2, so the glow spreads without being
    // stretched.
    clip->Curve("glow", engine::AnimatedProperty::ScaleY).Key(0, 0.2f).Key(ASCENSION_SHOW_DRAGON_TIME, 2.0f);
    clip->Curve("glow", engine::AnimatedProperty::ColorA)
        .Key(0, 0.0f)
        .Key(ASCENSION_SHOW_DRAGON_TIME, 1.0f)
        .Key(ASCENSION_COMPLETED_TIME, 0.0f);
    // The names are looked up among the events registered in RegisterCutsceneTemplates; rename
    // them in both places.
    clip->AddEvent(ASCENSION_HIDE_KOI_TIME, "CutsceneEventHideKoi");
    clip->AddEvent(ASCENSION_SHOW_DRAGON_TIME, "CutsceneEventShowDragon");
    clip->AddEvent(ASCENSION_COMPLETED_TIME, "CutsceneCompleted");
    return clip;
}

engine::SceneObject* MakeAscensionCutscene(engine::Transform* inParent,
                                           const std::shared_ptr<engine::AnimationClip>& inClip)
{
    engine::SceneObject* root = engine::SceneObject::Create("AscensionCutscene", inParent);
    engine::SceneObject* glow = engine::SceneObject::Create("glow", root->transform());
    AddPicture(glow, "qxassets", "TrailDotWhite")->color.a = 0.0f;
    // An interface picture: the cutscene moves it over the pond screen when the dragon shows.
    engine::SceneObject* dragon = SizedBox("DragonImage", root->transform(), {0.5f, 0.5f}, {0, 0}, kDragonImageSize);
    AddDragonImage(dragon);
    dragon->SetActive(false);
    auto* animation = root->AddComponent<engine::Animation>();
    animation->AddClip(inClip);
    animation->clip = inClip;
    animation->playAutomatically = false;
    // Placed on the same object as the animation, because that is where its events look for their
    // methods.
    auto* cutscene = root->AddComponent<CutsceneAscensionClass>();
    cutscene->_dragonImageObj = dragon;
    return root;
}

}  // namespace

void RegisterCutsceneTemplates()
{
    // The event names are registered once per run of the program, however often this function is
    // called. The template below is registered at each call.
    static const bool registered = []
    {
        engine::RegisterAnimationEvent("CutsceneEventHideKoi", &CutsceneAscensionClass::CutsceneEventHideKoi);
        engine::RegisterAnimationEvent("CutsceneEventShowDragon", &CutsceneAscensionClass::CutsceneEventShowDragon);
        engine::RegisterAnimationEvent("CutsceneCompleted", &CutsceneBaseClass::CutsceneCompleted);
        return true;
    }();
    (void)registered;

    // Captured by the maker, so the clip lives as long as the template. Cutscenes made from it
    // share this one clip, and a change to it would show in each of them.
    const auto ascension = AscensionClip();
    engine::Templates::Register({"AscensionCutscene",
                                 [ascension](engine::Transform* parent)
                                 { return MakeAscensionCutscene(parent, ascension); },
                                 {ascension}});
}

}  // namespace scenes
