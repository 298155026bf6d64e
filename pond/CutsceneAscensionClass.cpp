/*
 * Plays the scene in which the player's koi swims up, grows and gives way to a dragon picture
 * coloured from its genetics. Awake finds the picture's parts and registers two timed steps, which
 * the base class fires as its clock passes 0.1 and 0.6 seconds; StartCutscene restarts that clock.
 * The steps for hiding the koi and showing the dragon get no time in Awake. Each step fetches the
 * koi again through the pond, so a missing koi skips the step or leaves its part out.
 */
#include "pond/CutsceneAscensionClass.h"

#include "engine/Animation.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "foundation/Common.h"
#include "pond/ClickTapClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "popups/DragonImageClass.h"
#include "screens/ScreenPondClass.h"
#include "state/GeneticsClass.h"
#include "state/content/AssetBundleManager.h"

using lib::utils::Common;

namespace
{
PlayerFishClass* Koi(PondClass* inPond)
{
    return inPond ? inPond->Fish() : nullptr;
}
}  // namespace

std::string CutsceneAscensionClass::DragonSkinName(int32_t inPatternIndex)
{
    // Pattern 7 gives "dragonSkin07".
    return "dragonSkin" + Common::ZeroPad(inPatternIndex, 2);
}

void CutsceneAscensionClass::Awake()
{
    _pond = PondClass::Obj;
    if (engine::SceneObject* picture = _dragonImageObj.get())
        _dragonImageClass = picture->GetComponent<DragonImageClass>();
    if (DragonImageClass* dragon = _dragonImageClass.get())
    {
        _dragonSkin = dragon->Pattern();
        _dragonSkinMask = dragon->Base();
    }
    gameObject()->SetActive(false);
    // A duration of 0 makes both events one-shot: with frames at 0.09 and 0.12 seconds, this one
    // fires in the second.
    RegisterCutsceneEvent(
        SCALE_UP_FISH_START_TIME, [this] { CutsceneEventScaleUpFish(); }, 0.0f);
    RegisterCutsceneEvent(
        START_ANIMATION_TIME, [this] { CutsceneEventStartAnimation(); }, 0.0f);
}

void CutsceneAscensionClass::StartCutscene(int32_t inCurrentTick)
{
    // The base call sets the elapsed time back to 0, so that both trigger times are still ahead.
    CutsceneBaseClass::StartCutscene(inCurrentTick);
    PlayerFishClass* koi = Koi(_pond);
    if (koi)
    {
        koi->SpeedGlowing(false);
        koi->AgilityGlowing(false);
    }
    if (_pond)
    {
        _pond->StopWooingOrMating();
        if (ClickTapClass* marker = _pond->ClickTap())
            marker->Hide();
        _pond->FadeToDestroyEgg();
    }
    if (koi)
        koi->SwimUpward();
}

void CutsceneAscensionClass::CutsceneEventScaleUpFish()
{
    PlayerFishClass* koi = Koi(_pond);
    if (!koi)
        return;
    // The tween is a member because it has to outlive this call: it runs from 0.1 to about 2.1
    // seconds, well past the start of the animation at 0.6.
    _koiScaleTween = std::make_unique<Tween>(koi, SCALE_UP_FISH_DURATION, Common::Transitions::EASE_IN, false);
    _koiScaleTween->scaleTo(1.2f);
    _koiScaleTween->Activate();
}

void CutsceneAscensionClass::CutsceneEventStartAnimation()
{
    gameObject()->SetActive(true);
    if (_pond && _pond->Environment())
        transform()->SetParent(_pond->Environment()->transform(), true);
    PlayerFishClass* koi = Koi(_pond);
    engine::Vector3 at{0, 0, CUTSCENE_DEPTH};
    // The cutscene is centred on the koi's first child; without a koi or a child it goes to x = 0,
    // y = 0.
    if (koi && koi->transform()->childCount() > 0)
    {
        const engine::Vector3 head = koi->transform()->GetChild(0)->position();
        at = {head.x, head.y, CUTSCENE_DEPTH};
    }
    transform()->position(at);
    // The koi's own origin moves to the same point, at depth -200 + 10 = -190.
    if (koi)
        koi->transform()->position({at.x, at.y, at.z + KOI_DEPTH_BEHIND_CUTSCENE});
    if (auto* animation = gameObject()->GetComponent<engine::Animation>())
        animation->Play();
}

void CutsceneAscensionClass::CutsceneEventHideKoi()
{
    PlayerFishClass* koi = Koi(_pond);
    if (!koi)
        return;
    _koiFadeTween = std::make_unique<Tween>(koi, 0.3f, Common::Transitions::LINEAR, false);
    _koiFadeTween->fadeTo(0.0f);
    _koiFadeTween->Activate();
}

void CutsceneAscensionClass::CutsceneEventShowDragon()
{
    PlayerFishClass* koi = Koi(_pond);
    engine::SceneObject* picture = _dragonImageObj.get();
    if (!koi || !koi->Genetics() || !picture)
        return;
    const GeneticsClass& genetics = *koi->Genetics();
    picture->SetActive(true);
    if (engine::Image* skin = _dragonSkin.get())
    {
        skin->color = genetics.ColourSpot();
        skin->sprite = AssetBundles::AssetBundleManager::LoadAssetVariant<engine::Sprite>(
            "server_qxskins", DragonSkinName(genetics.SkinPatternIndex()), false);
    }
    if (engine::Image* mask = _dragonSkinMask.get())
        mask->color = genetics.ColourBase();
    // Over the pond screen when it is there, so that the picture stays when the pond scrolls. (The object
    // named "Pond" is the pond's world, not its screen.)
    if (ScreenPondClass* screen = ScreenPondClass::Obj)
        picture->transform()->SetParent(screen->transform(), false);
    picture->transform()->localPosition({-8.0f, -1.0f, 0.0f});
    // Without this component the picture is still shown, just without the fade.
    DragonImageClass* dragon = _dragonImageClass.get();
    if (!dragon)
        return;
    dragon->alpha(0.0f);
    _dragonFadeTween = std::make_unique<Tween>(dragon, 0.5f, Common::Transitions::LINEAR, false);
    _dragonFadeTween->fadeTo(1.0f);
    _dragonFadeTween->Activate();
}

const lib::utils::Vec2* CutsceneAscensionClass::CameraTarget()
{
    // There is no camera target until the cutscene has a parent, which CutsceneEventStartAnimation
    // gives it when the pond has an environment.
    if (!transform()->parent())
        return nullptr;
    const engine::Vector3 p = transform()->position();
    _cameraTarget.Set(p.x, p.y);
    // The pointer leads to a member that the next call overwrites.
    return &_cameraTarget;
}

std::shared_ptr<engine::Sprite> CutsceneAscensionClass::DragonTexture() const
{
    const engine::Image* skin = _dragonSkin.get();
    return skin ? skin->sprite : nullptr;
}

void CutsceneAscensionClass::Dispose()
{
    CutsceneBaseClass::Dispose();
    _koiScaleTween.reset();
    _koiFadeTween.reset();
    _dragonFadeTween.reset();
    // The picture is destroyed on its own because CutsceneEventShowDragon may have moved it under
    // the pond screen, out of reach of this object's destruction.
    if (engine::SceneObject* picture = _dragonImageObj.get())
        engine::Destroy(picture);
    _pond = nullptr;
    engine::Destroy(gameObject());
}
