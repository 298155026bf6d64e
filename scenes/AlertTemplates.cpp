/*
 * Holds the makers of the alert objects and registers them by name as templates. Each maker builds
 * its tree under the given parent, stores the parts in the fields of its alert or button component
 * and returns the root. The three alerts start from Shade, which blocks the screen, and put a
 * panel on it. Alert buttons are a separate template, because a plain alert is made with an empty
 * button row.
 */
#include "scenes/AlertTemplates.h"

#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "foundation/EasyBehaviour.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/AlertManager.h"

#include <string>

namespace scenes
{
namespace
{

constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
constexpr engine::Color kPanel{0.09f, 0.27f, 0.36f, 1.0f};
constexpr engine::Color kTitle{1.0f, 0.86f, 0.5f, 1.0f};
constexpr engine::Color kButton{0.91f, 0.55f, 0.2f, 1.0f};
constexpr engine::Color kField{0.95f, 0.95f, 0.95f, 1.0f};
constexpr engine::Color kFieldText{0.1f, 0.1f, 0.1f, 1.0f};

// An alert's panel: as wide as the screen less a margin on each side, whatever the screen's shape (a tall
// phone's canvas is narrower than the interface's reference width), of a fixed height, centred.
engine::SceneObject* Band(const std::string& inName, engine::Transform* inParent, float inHeight)
{
    constexpr float margin = 16;
    // The offsets are measured from the parent's middle line. A height of 320 on a parent 480 wide
    // gives a panel 448 wide, reaching 160 above and 160 below the middle.
    return InsetBox(inName, inParent, {0, 0.5f}, {1, 0.5f}, {margin, -inHeight / 2}, {-margin, inHeight / 2});
}

// The whole canvas, shaded: it takes every tap so that nothing under the alert can be reached.
engine::SceneObject* Shade(const std::string& inName, engine::Transform* inParent)
{
    engine::SceneObject* root = InsetBox(inName, inParent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    FillImage(root, kShade);
    return root;
}

// The 320 of the panel's height is shared out from both edges: the title takes 16 to 64 from the
// top, the buttons 20 to 80 from the bottom. The description fills what lies between, from 72
// under the top to 96 above the bottom, so it is 152 high. A change of panel height is taken up by
// the description alone.
engine::SceneObject* MakeAlert(engine::Transform* inParent)
{
    engine::SceneObject* root = Shade("Alert", inParent);
    auto* alert = root->AddComponent<AlertClass>();
    engine::SceneObject* panel = Band("Panel", root->transform(), 320);
    FillImage(panel, kPanel);
    alert->_titleText = LabelText(InsetBox("TitleText", panel->transform(), {0, 1}, {1, 1}, {20, -64}, {-20, -16}), 30,
                                  kTitle, engine::FontStyle::Bold);
    engine::Text* description =
        LabelText(InsetBox("DescriptionText", panel->transform(), {0, 0}, {1, 1}, {24, 96}, {-24, -72}), 22,
                  engine::Color::white());
    // The description box cannot grow, so a long message shrinks from size 22 down to 12 to fit.
    description->resizeTextForBestFit(true);
    description->resizeTextMinSize(12);
    description->resizeTextMaxSize(22);
    alert->_descriptionText = description;
    // The row is 60 high, the same as the root that MakeAlertButton builds; change the two
    // together.
    engine::SceneObject* buttons = InsetBox("ButtonPanel", panel->transform(), {0, 0}, {1, 0}, {20, 20}, {-20, 80});
    auto* row = buttons->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing(16);
    row->childAlignment(engine::TextAnchor::MiddleCenter);
    alert->_buttonPanel = RectOf(buttons);
    return root;
}

// Makes one button of 180 by 60 with its label and icon. No click listener is attached here; the
// AlertButtonClass component gets the button and can do that.
engine::SceneObject* MakeAlertButton(engine::Transform* inParent)
{
    engine::SceneObject* root = SizedBox("AlertButton", inParent, {0.5f, 0.5f}, {0, 0}, {180, 60});
    auto* button = root->AddComponent<engine::Button>();
    button->targetGraphic(FillImage(root, kButton));
    auto* alertButton = root->AddComponent<AlertButtonClass>();
    alertButton->_button = button;
    alertButton->_labelText = LabelText(InsetBox("LabelText", root->transform(), {0, 0}, {1, 1}, {8, 4}, {-8, -4}), 24,
                                        engine::Color::white(), engine::FontStyle::Bold);
    engine::Image* icon =
        FillImage(SizedBox("IconImage", root->transform(), {1, 0.5f}, {-30, 0}, {36, 36}), engine::Color::white());
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // An image without a picture draws as a plain white square, so the icon starts switched off.
    // Only the image component is disabled; its object stays active.
    icon->enabled(false);
    alertButton->_iconImage = icon;
    return root;
}

// An alert without buttons: the lower part of the panel, where a plain alert has its button row,
// holds the distractor square instead. The description ends 100 above the panel's bottom to leave
// room for it.
engine::SceneObject* MakeAlertWithDistractor(engine::Transform* inParent)
{
    engine::SceneObject* root = Shade("AlertWithDistractor", inParent);
    auto* alert = root->AddComponent<AlertWithDistractorClass>();
    engine::SceneObject* panel = Band("Panel", root->transform(), 260);
    FillImage(panel, kPanel);
    alert->_titleText = LabelText(InsetBox("TitleText", panel->transform(), {0, 1}, {1, 1}, {20, -64}, {-20, -16}), 30,
                                  kTitle, engine::FontStyle::Bold);
    alert->_descriptionText =
        LabelText(InsetBox("DescriptionText", panel->transform(), {0, 0}, {1, 1}, {24, 100}, {-24, -70}), 22,
                  engine::Color::white());
    engine::SceneObject* distractor = SizedBox("Distractor", panel->transform(), {0.5f, 0}, {0, 56}, {56, 56});
    FillImage(distractor, kButton)->raycastTarget = false;
    // The component is put on the square itself, so what the alert holds is the square and not the
    // whole panel.
    alert->_distractorEasy = distractor->AddComponent<EasyBehaviour>();
    return root;
}

// Makes a button of 200 by 64, placed 60 above the anchor point, and hands its title back through
// outTitle. The title is overwritten whatever it held before, so the caller needs no valid text
// beforehand. The text itself is left unset.
engine::Button* TitledButton(const std::string& inName, engine::Transform* inParent, engine::Vector2 inAnchor,
                             engine::Text*& outTitle)
{
    engine::SceneObject* object = SizedBox(inName, inParent, inAnchor, {0, 60}, {200, 64});
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic(FillImage(object, kButton));
    outTitle = LabelText(InsetBox("Title", object->transform(), {0, 0}, {1, 1}, {8, 4}, {-8, -4}), 24,
                         engine::Color::white(), engine::FontStyle::Bold);
    return button;
}

// Asks for a keyword as well as a button press, so its panel is taller than the others: 520, from
// 260 below the middle to 260 above. The parts are stacked from the top edge: title 16 to 64,
// description 72 to 230, input title 240 to 280, field 290 to 350. The buttons hang from the
// bottom edge instead and keep their place there if the panel's height changes.
engine::SceneObject* MakeAlertAccountDeletion(engine::Transform* inParent)
{
    engine::SceneObject* root = Shade("AlertAccountDeletion", inParent);
    auto* alert = root->AddComponent<AlertAccountDeletion>();
    engine::SceneObject* content = InsetBox("Content", root->transform(), {0, 0.5f}, {1, 0.5f}, {30, -260}, {-30, 260});
    FillImage(content, kPanel);
    // The panel's rectangle is kept apart from the root, so the panel can be moved without the
    // shade.
    alert->_content = RectOf(content);
    engine::Transform* at = content->transform();
    alert->_titleText = LabelText(InsetBox("TitleText", at, {0, 1}, {1, 1}, {20, -64}, {-20, -16}), 30, kTitle,
                                  engine::FontStyle::Bold);
    engine::Text* description =
        LabelText(InsetBox("DescriptionText", at, {0, 1}, {1, 1}, {24, -230}, {-24, -72}), 20, engine::Color::white());
    description->resizeTextForBestFit(true);
    description->resizeTextMinSize(12);
    description->resizeTextMaxSize(20);
    alert->_descriptionText = description;
    alert->_keywordInputTitleText =
        LabelText(InsetBox("KeywordInputTitle", at, {0, 1}, {1, 1}, {24, -280}, {-24, -240}), 20, kTitle);

    engine::SceneObject* field = InsetBox("KeywordInputField", at, {0, 1}, {1, 1}, {40, -350}, {-40, -290});
    auto* input = field->AddComponent<engine::InputField>();
    input->targetGraphic(FillImage(field, kField));
    engine::Text* typed =
        LabelText(InsetBox("Text", field->transform(), {0, 0}, {1, 1}, {12, 4}, {-12, -4}), 22, kFieldText);
    // Shares the typed text's box and colour at half opacity, so the hint reads as fainter than
    // real input.
    engine::Text* placeholder =
        LabelText(InsetBox("Placeholder", field->transform(), {0, 0}, {1, 1}, {12, 4}, {-12, -4}), 22,
                  {kFieldText.r, kFieldText.g, kFieldText.b, 0.5f}, engine::FontStyle::Italic);
    input->textComponent = typed;
    input->placeholder = placeholder;
    alert->_keywordInputField = input;
    alert->_keywordInputPlaceholderText = placeholder;

    engine::Text* cancelTitle = nullptr;
    engine::Text* deleteTitle = nullptr;
    // The anchors 0.27 and 0.73 lie equally far, 0.23 of the panel's width, on either side of the
    // centre.
    alert->_cancelButton = TitledButton("CancelButton", at, {0.27f, 0}, cancelTitle);
    alert->_cancelButtonTitleText = cancelTitle;
    alert->_deleteButton = TitledButton("DeleteButton", at, {0.73f, 0}, deleteTitle);
    alert->_deleteButtonTitleText = deleteTitle;
    return root;
}

}  // namespace

// Ties each name to its maker; nothing is built until a template is asked for by that name. The
// registration goes to the current engine, so one has to exist before this call.
void RegisterAlertTemplates()
{
    engine::Templates::Register({"Alert", MakeAlert});
    engine::Templates::Register({"AlertButton", MakeAlertButton});
    engine::Templates::Register({"AlertWithDistractor", MakeAlertWithDistractor});
    engine::Templates::Register({"AlertAccountDeletion", MakeAlertAccountDeletion});
}

}  // namespace scenes
