#include "scenes/ShareScenes.h"

#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/SceneObject.h"
#include "engine/ui/UI.h"
#include "pond/FishAnimationClass.h"
#include "popups/PopupShareClass.h"
#include "scenes/KoiTemplate.h"
#include "scenes/SceneLayout.h"
#include "scenes/ScenePictures.h"
#include "services/QXNativeShare.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RippleButtonClass.h"

namespace scenes
{
namespace
{
using engine::Vector2;

// Far from the pond, so that the pond's camera never sees the stage while it is dressed.
constexpr engine::Vector3 kStagePosition{100000.0f, 0.0f, 0.0f};
// Half the height the share camera shows, in world units: a grown koi fills most of the picture.
constexpr float kStageHalfHeight = 90.0f;
constexpr float kPatternScale = 100.0f;

constexpr engine::Color kPanel{0.09f, 0.27f, 0.36f, 0.96f};
constexpr engine::Color kTitle{1.0f, 0.86f, 0.5f, 1.0f};
constexpr engine::Color kButton{0.91f, 0.55f, 0.2f, 1.0f};

engine::Text* Label(engine::SceneObject* inObject, int inSize, engine::Color inColour)
{
    return LabelText(inObject, inSize, inColour, engine::FontStyle::Bold);
}

RippleButtonClass* Button(const char* inName, engine::Transform* inParent, float inCentreX, engine::Text*& outText)
{
    // The popup slides each button to the middle of its holder, so the holder places it.
    engine::SceneObject* holder = InsetBox("Holder", inParent, {inCentreX, 0}, {inCentreX, 0}, {0, 62}, {0, 62});
    engine::SceneObject* object =
        InsetBox(inName, holder->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-75, -32}, {75, 32});
    auto* image = object->AddComponent<engine::Image>();
    image->color = kButton;
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic(image);
    outText =
        Label(InsetBox("Text", object->transform(), {0, 0}, {1, 1}, {6, 4}, {-6, -4}), 26, engine::Color::white());
    return object->AddComponent<RippleButtonClass>();
}
}  // namespace

void BuildNativeShare()
{
    engine::SceneObject* root = engine::SceneObject::Create("QXNativeShare");
    root->transform()->position(kStagePosition);
    auto* share = root->AddComponent<QXNativeShare>();

    engine::SceneObject* cameraObject = engine::SceneObject::Create("ShareCamera", root->transform());
    cameraObject->transform()->localPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = kStageHalfHeight;
    camera->backgroundColor = engine::Color{0.08f, 0.30f, 0.36f, 1};
    camera->enabled(false);
    share->_shareCamera = camera;

    engine::SceneObject* koiStage = engine::SceneObject::Create("_koiObject", root->transform());
    engine::SceneObject* koi = MakeKoi(koiStage->transform());
    share->_koiObject = koiStage;
    share->_fish = koi ? koi->GetComponent<FishAnimationClass>() : nullptr;

    engine::SceneObject* dragonStage = engine::SceneObject::Create("_dragonObject", root->transform());
    share->_dragonObject = dragonStage;
    engine::SceneObject* base = engine::SceneObject::Create("_dragonBase", dragonStage->transform());
    share->_dragonBase = AddPicture(base, "qxassets", "DragonBase");
    engine::SceneObject* spot = engine::SceneObject::Create("_dragonSpot", dragonStage->transform());
    // The pattern pictures are drawn at 100 pixels a unit, the base at one: the pattern is brought to the
    // base's scale so that it covers it.
    spot->transform()->localScale({kPatternScale, kPatternScale, 1});
    auto* spotRenderer = spot->AddComponent<engine::SpriteRenderer>();
    spotRenderer->sortingOrder = share->_dragonBase ? share->_dragonBase->sortingOrder + 1 : 1;
    share->_dragonSpot = spotRenderer;
}

void BuildSharePopup(engine::Transform* inHolder)
{
    engine::SceneObject* root = InsetBox("Popup_Share", inHolder, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    root->AddComponent<engine::CanvasGroup>();
    auto* popup = root->AddComponent<PopupShareClass>();
    // A band low on the screen, so the new dragon stays in view above it.
    engine::SceneObject* panel = InsetBox("Panel", root->transform(), {0, 0}, {1, 0}, {16, 40}, {-16, 240});
    panel->AddComponent<engine::Image>()->color = kPanel;
    popup->_title = Label(InsetBox("Title", panel->transform(), {0, 1}, {1, 1}, {16, -80}, {-16, -16}), 30, kTitle);
    popup->_title->text(lib::locale::Loc::T("Share your dragon!", "IDS_SHARE_DRAGON_TITLE"));
    popup->_shareButton = Button("ShareButton", panel->transform(), 0.28f, popup->_shareText);
    popup->_continueButton = Button("ContinueButton", panel->transform(), 0.72f, popup->_continueText);
    popup->_buttonList = {popup->_shareButton->gameObject(), popup->_continueButton->gameObject()};
}

}  // namespace scenes
