/*
 * Builds the add-friends popup as a tree of interface objects and hands the parts it works with to
 * PopupAddFriendsClass. A shaded full-size root holds a fixed panel, which stacks the search
 * field, the description and a scrolling list from top to bottom. The list starts empty: its
 * collection component sits on the scrolled content. The popup is left hidden once its fields are
 * set.
 */
#include "scenes/AddFriendsPopupScene.h"

#include "engine/ui/UI.h"
#include "engine/ui/Widgets.h"
#include "popups/PopupAddFriendsClass.h"
#include "popups/lists/ListCollectionFriendsClass.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/RippleButtonClass.h"

namespace scenes
{
namespace
{
constexpr engine::Color kPanel{0.93f, 0.9f, 0.8f, 0.97f};
constexpr engine::Color kText{0.0f, 0.2f, 0.4f, 1.0f};
constexpr engine::Color kField{1, 1, 1, 1};
}  // namespace

void BuildAddFriendsPopup(engine::Transform* inHolder)
{
    engine::SceneObject* object = AnchoredBox("Popup_AddFriends", inHolder, {0, 0}, {1, 1});
    FillImage(object, {0.0f, 0.0f, 0.0f, 0.55f});
    auto* popup = object->AddComponent<PopupAddFriendsClass>();
    engine::SceneObject* panelObject =
        SizedBox("Panel", object->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 620.0f});
    FillImage(panelObject, kPanel);
    engine::Transform* panel = panelObject->transform();

    engine::SceneObject* close = SizedBox("CloseButton", panel, {1.0f, 1.0f}, {-30.0f, -30.0f}, {48.0f, 48.0f});
    FillImage(close, {0.6f, 0.2f, 0.2f, 1.0f});
    close->AddComponent<engine::Button>();
    LabelText(AnchoredBox("X", close->transform(), {0, 0}, {1, 1}), 28, {1, 1, 1, 1}, engine::FontStyle::Bold)
        ->text("X");
    popup->_closeButton = close->AddComponent<RippleButtonClass>();

    // Offsets count down from the panel's top edge: the field spans 58 to 110, so it is 52 high.
    // The description follows at 120 to 190 and the list starts at 200, which leaves a gap of 10
    // between neighbours. Moving one means moving those below it.
    engine::SceneObject* field = InsetBox("SearchField", panel, {0, 1}, {1, 1}, {20, -110}, {-70, -58});
    auto* input = field->AddComponent<engine::InputField>();
    input->targetGraphic(FillImage(field, kField));
    engine::Text* typed =
        LabelText(InsetBox("Text", field->transform(), {0, 0}, {1, 1}, {12, 4}, {-12, -4}), 20, kText);
    typed->alignment(engine::TextAnchor::MiddleLeft);
    // Fills the same box as the typed text, so the hint stands exactly where the input will
    // appear.
    engine::Text* placeholder =
        LabelText(InsetBox("Placeholder", field->transform(), {0, 0}, {1, 1}, {12, 4}, {-12, -4}), 20,
                  {kText.r, kText.g, kText.b, 0.5f}, engine::FontStyle::Italic);
    placeholder->alignment(engine::TextAnchor::MiddleLeft);
    input->textComponent = typed;
    input->placeholder = placeholder;
    popup->_searchField = input;
    popup->_searchPlaceholder = placeholder;

    engine::Text* description =
        LabelText(InsetBox("Description", panel, {0, 1}, {1, 1}, {20, -190}, {-20, -120}), 17, kText);
    description->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    popup->_descriptionText = description;

    // The friends' rows go in the list under the description.
    engine::SceneObject* view = InsetBox("ScrollView", panel, {0, 0}, {1, 1}, {16, 16}, {-16, -200});
    // Clips rows that are scrolled beyond the view; without it they would draw over the
    // description.
    view->AddComponent<engine::RectMask2D>();
    FillImage(view, {1, 1, 1, 0.35f});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->viewport = RectOf(view);
    // Starts with no height along the view's top edge. With the pivot at the top, added height
    // extends downwards and the first row stays in place.
    engine::SceneObject* content = InsetBox("ListCollection", view->transform(), {0, 1}, {1, 1}, {0, 0}, {0, 0});
    RectOf(content)->pivot({0.5f, 1});
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing(6);
    layout->childControlWidth(true);
    layout->childForceExpandWidth(true);
    // Rows keep their own height while their width follows the list's.
    layout->childControlHeight(false);
    layout->childForceExpandHeight(false);
    scroll->content = RectOf(content);
    popup->_friendSelectorList = content->AddComponent<ListCollectionFriendsClass>();
    object->SetActive(false);
}

}  // namespace scenes
