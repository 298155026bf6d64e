#include "scenes/AlertTemplates.h"

#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "foundation/EasyBehaviour.h"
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

engine::RectTransform* RectOf(engine::SceneObject* inObject)
{
    return static_cast<engine::RectTransform*>(inObject->transform());
}

// A UI object spanning the anchors, inset by the offsets.
engine::SceneObject* Box(const std::string& inName, engine::Transform* inParent, engine::Vector2 inAnchorMin,
                         engine::Vector2 inAnchorMax, engine::Vector2 inOffsetMin, engine::Vector2 inOffsetMax)
{
    engine::SceneObject* object = engine::SceneObject::CreateUI(inName, inParent);
    engine::RectTransform* rect = RectOf(object);
    rect->anchorMin(inAnchorMin);
    rect->anchorMax(inAnchorMax);
    rect->offsetMin(inOffsetMin);
    rect->offsetMax(inOffsetMax);
    return object;
}

// An alert's panel: as wide as the screen less a margin on each side, whatever the screen's shape (a tall
// phone's canvas is narrower than the interface's reference width), of a fixed height, centred.
engine::SceneObject* Band(const std::string& inName, engine::Transform* inParent, float inHeight)
{
    constexpr float margin = 16;
    return Box(inName, inParent, {0, 0.5f}, {1, 0.5f}, {margin, -inHeight / 2}, {-margin, inHeight / 2});
}

// A UI object of a fixed size, centred on the anchor point.
engine::SceneObject* Sized(const std::string& inName, engine::Transform* inParent, engine::Vector2 inAnchor,
                           engine::Vector2 inPosition, engine::Vector2 inSize)
{
    engine::SceneObject* object = engine::SceneObject::CreateUI(inName, inParent);
    engine::RectTransform* rect = RectOf(object);
    rect->anchorMin(inAnchor);
    rect->anchorMax(inAnchor);
    rect->anchoredPosition(inPosition);
    rect->sizeDelta(inSize);
    return object;
}

engine::Image* Fill(engine::SceneObject* inObject, engine::Color inColour)
{
    auto* image = inObject->AddComponent<engine::Image>();
    image->color = inColour;
    return image;
}

engine::Text* Label(engine::SceneObject* inObject, int inSize, engine::Color inColour,
                    engine::FontStyle inStyle = engine::FontStyle::Normal)
{
    auto* text = inObject->AddComponent<engine::Text>();
    text->fontSize(inSize);
    text->fontStyle(inStyle);
    text->color = inColour;
    text->alignment(engine::TextAnchor::MiddleCenter);
    text->raycastTarget = false;
    return text;
}

// The whole canvas, shaded: it takes every tap so that nothing under the alert can be reached.
engine::SceneObject* Shade(const std::string& inName, engine::Transform* inParent)
{
    engine::SceneObject* root = Box(inName, inParent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Fill(root, kShade);
    return root;
}

engine::SceneObject* MakeAlert(engine::Transform* inParent)
{
    engine::SceneObject* root = Shade("Alert", inParent);
    auto* alert = root->AddComponent<AlertClass>();
    engine::SceneObject* panel = Band("Panel", root->transform(), 320);
    Fill(panel, kPanel);
    alert->_titleText = Label(Box("TitleText", panel->transform(), {0, 1}, {1, 1}, {20, -64}, {-20, -16}), 30, kTitle,
                              engine::FontStyle::Bold);
    engine::Text* description = Label(Box("DescriptionText", panel->transform(), {0, 0}, {1, 1}, {24, 96}, {-24, -72}),
                                      22, engine::Color::white());
    description->resizeTextForBestFit(true);
    description->resizeTextMinSize(12);
    description->resizeTextMaxSize(22);
    alert->_descriptionText = description;
    engine::SceneObject* buttons = Box("ButtonPanel", panel->transform(), {0, 0}, {1, 0}, {20, 20}, {-20, 80});
    auto* row = buttons->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing(16);
    row->childAlignment(engine::TextAnchor::MiddleCenter);
    alert->_buttonPanel = RectOf(buttons);
    return root;
}

engine::SceneObject* MakeAlertButton(engine::Transform* inParent)
{
    engine::SceneObject* root = Sized("AlertButton", inParent, {0.5f, 0.5f}, {0, 0}, {180, 60});
    auto* button = root->AddComponent<engine::Button>();
    button->targetGraphic(Fill(root, kButton));
    auto* alertButton = root->AddComponent<AlertButtonClass>();
    alertButton->_button = button;
    alertButton->_labelText = Label(Box("LabelText", root->transform(), {0, 0}, {1, 1}, {8, 4}, {-8, -4}), 24,
                                    engine::Color::white(), engine::FontStyle::Bold);
    engine::Image* icon =
        Fill(Sized("IconImage", root->transform(), {1, 0.5f}, {-30, 0}, {36, 36}), engine::Color::white());
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    icon->enabled(false);
    alertButton->_iconImage = icon;
    return root;
}

engine::SceneObject* MakeAlertWithDistractor(engine::Transform* inParent)
{
    engine::SceneObject* root = Shade("AlertWithDistractor", inParent);
    auto* alert = root->AddComponent<AlertWithDistractorClass>();
    engine::SceneObject* panel = Band("Panel", root->transform(), 260);
    Fill(panel, kPanel);
    alert->_titleText = Label(Box("TitleText", panel->transform(), {0, 1}, {1, 1}, {20, -64}, {-20, -16}), 30, kTitle,
                              engine::FontStyle::Bold);
    alert->_descriptionText = Label(Box("DescriptionText", panel->transform(), {0, 0}, {1, 1}, {24, 100}, {-24, -70}),
                                    22, engine::Color::white());
    engine::SceneObject* distractor = Sized("Distractor", panel->transform(), {0.5f, 0}, {0, 56}, {56, 56});
    Fill(distractor, kButton)->raycastTarget = false;
    alert->_distractorEasy = distractor->AddComponent<EasyBehaviour>();
    return root;
}

engine::Button* TitledButton(const std::string& inName, engine::Transform* inParent, engine::Vector2 inAnchor,
                             engine::Text*& outTitle)
{
    engine::SceneObject* object = Sized(inName, inParent, inAnchor, {0, 60}, {200, 64});
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic(Fill(object, kButton));
    outTitle = Label(Box("Title", object->transform(), {0, 0}, {1, 1}, {8, 4}, {-8, -4}), 24, engine::Color::white(),
                     engine::FontStyle::Bold);
    return button;
}

engine::SceneObject* MakeAlertAccountDeletion(engine::Transform* inParent)
{
    engine::SceneObject* root = Shade("AlertAccountDeletion", inParent);
    auto* alert = root->AddComponent<AlertAccountDeletion>();
    engine::SceneObject* content = Box("Content", root->transform(), {0, 0.5f}, {1, 0.5f}, {30, -260}, {-30, 260});
    Fill(content, kPanel);
    alert->_content = RectOf(content);
    engine::Transform* at = content->transform();
    alert->_titleText =
        Label(Box("TitleText", at, {0, 1}, {1, 1}, {20, -64}, {-20, -16}), 30, kTitle, engine::FontStyle::Bold);
    engine::Text* description =
        Label(Box("DescriptionText", at, {0, 1}, {1, 1}, {24, -230}, {-24, -72}), 20, engine::Color::white());
    description->resizeTextForBestFit(true);
    description->resizeTextMinSize(12);
    description->resizeTextMaxSize(20);
    alert->_descriptionText = description;
    alert->_keywordInputTitleText =
        Label(Box("KeywordInputTitle", at, {0, 1}, {1, 1}, {24, -280}, {-24, -240}), 20, kTitle);

    engine::SceneObject* field = Box("KeywordInputField", at, {0, 1}, {1, 1}, {40, -350}, {-40, -290});
    auto* input = field->AddComponent<engine::InputField>();
    input->targetGraphic(Fill(field, kField));
    engine::Text* typed = Label(Box("Text", field->transform(), {0, 0}, {1, 1}, {12, 4}, {-12, -4}), 22, kFieldText);
    engine::Text* placeholder = Label(Box("Placeholder", field->transform(), {0, 0}, {1, 1}, {12, 4}, {-12, -4}), 22,
                                      {kFieldText.r, kFieldText.g, kFieldText.b, 0.5f}, engine::FontStyle::Italic);
    input->textComponent = typed;
    input->placeholder = placeholder;
    alert->_keywordInputField = input;
    alert->_keywordInputPlaceholderText = placeholder;

    engine::Text* cancelTitle = nullptr;
    engine::Text* deleteTitle = nullptr;
    alert->_cancelButton = TitledButton("CancelButton", at, {0.27f, 0}, cancelTitle);
    alert->_cancelButtonTitleText = cancelTitle;
    alert->_deleteButton = TitledButton("DeleteButton", at, {0.73f, 0}, deleteTitle);
    alert->_deleteButtonTitleText = deleteTitle;
    return root;
}

}  // namespace

void RegisterAlertTemplates()
{
    engine::Templates::Register({"Alert", MakeAlert});
    engine::Templates::Register({"AlertButton", MakeAlertButton});
    engine::Templates::Register({"AlertWithDistractor", MakeAlertWithDistractor});
    engine::Templates::Register({"AlertAccountDeletion", MakeAlertAccountDeletion});
}

}  // namespace scenes
