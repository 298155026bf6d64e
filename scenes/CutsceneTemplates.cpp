#include "scenes/CutsceneTemplates.h"

#include "engine/Animation.h"
#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "pond/CutsceneAscensionClass.h"
#include "scenes/ScenePictures.h"

#include <memory>

namespace scenes
{
namespace
{
std::shared_ptr<engine::AnimationClip> AscensionClip()
{
    auto clip = std::make_shared<engine::AnimationClip>("Ascension", ASCENSION_COMPLETED_TIME);
    // The glow rises and spreads where the koi was.
    clip->Curve("glow", engine::AnimatedProperty::ScaleX).Key(0, 0.2f).Key(ASCENSION_SHOW_DRAGON_TIME, 2.0f);
    clip->Curve("glow", engine::AnimatedProperty::ScaleY).Key(0, 0.2f).Key(ASCENSION_SHOW_DRAGON_TIME, 2.0f);
    clip->Curve("glow", engine::AnimatedProperty::ColorA)
        .Key(0, 0.0f)
        .Key(ASCENSION_SHOW_DRAGON_TIME, 1.0f)
        .Key(ASCENSION_COMPLETED_TIME, 0.0f);
    clip->AddEvent(ASCENSION_HIDE_KOI_TIME, "CutsceneEventHideKoi");
    clip->AddEvent(ASCENSION_SHOW_DRAGON_TIME, "CutsceneEventShowDragon");
    clip->AddEvent(ASCENSION_COMPLETED_TIME, "CutsceneCompleted");
    return clip;
}

}  // namespace

void RegisterCutsceneTemplates()
{
    static const bool registered = []
    {
        engine::RegisterAnimationEvent("CutsceneEventHideKoi", &CutsceneAscensionClass::CutsceneEventHideKoi);
        engine::RegisterAnimationEvent("CutsceneEventShowDragon", &CutsceneAscensionClass::CutsceneEventShowDragon);
        engine::RegisterAnimationEvent("CutsceneCompleted", &CutsceneBaseClass::CutsceneCompleted);
        return true;
    }();
    (void)registered;

    const auto ascension = AscensionClip();
    engine::Templates::Register(
        {"AscensionCutscene",
         [ascension](engine::Transform* parent)
         {
             engine::SceneObject* root = engine::SceneObject::Create("AscensionCutscene", parent);
             engine::SceneObject* glow = engine::SceneObject::Create("glow", root->transform());
             AddPicture(glow, "qxassets", "TrailDotWhite")->color.a = 0.0f;
             engine::SceneObject* dragon = engine::SceneObject::Create("DragonImage", root->transform());
             engine::SceneObject* mask = engine::SceneObject::Create("base", dragon->transform());
             engine::SceneObject* skin = engine::SceneObject::Create("pattern", dragon->transform());
             dragon->SetActive(false);
             auto* animation = root->AddComponent<engine::Animation>();
             animation->AddClip(ascension);
             animation->clip = ascension;
             animation->playAutomatically = false;
             auto* cutscene = root->AddComponent<CutsceneAscensionClass>();
             cutscene->_dragonImageObj = dragon;
             cutscene->_dragonSkinMask = AddPicture(mask, "qxassets", "DragonBase");
             cutscene->_dragonSkin = skin->AddComponent<engine::SpriteRenderer>();
             return root;
         },
         {ascension}});
}

}  // namespace scenes
