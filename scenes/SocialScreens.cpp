/*
 * Builds three full screens and three kinds of list cell as object trees, and stores each widget
 * the owning component needs in that component's fields. The small helpers turn anchor fractions
 * of a parent into labels, buttons, rows and pictures, and the screen and cell builders are made
 * of calls to them. The cell builders run only when a registered template is copied, so they may
 * run many times, while each call to build the screens makes one set. Button clicks go through
 * lambdas that hold a plain pointer to the component on the same object tree. Screens are built
 * active and switched off as their last step.
 */
#include "scenes/SocialScreens.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "pond/FishAnimationClass.h"
#include "popups/lists/ListCollectionFriendsClass.h"
#include "popups/lists/ListItemFriendBaseClass.h"
#include "popups/lists/ListItemInboxItemClass.h"
#include "popups/lists/ListItemRanking.h"
#include "scenes/KoiTemplate.h"
#include "scenes/ListView.h"
#include "scenes/PanelScreenParts.h"
#include "scenes/SceneLayout.h"
#include "scenes/ScreenHeader.h"
#include "screens/ScreenGiftingKoiClass.h"
#include "screens/ScreenInboxClass.h"
#include "screens/ScreenRankingClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"

#include <string>

namespace scenes
{
namespace
{
using engine::Color;
using engine::Vector2;

using parts::kHeader;
using parts::kPanel;
using parts::kRow;
constexpr Color kPlayerRow{0.16f, 0.44f, 0.40f, 1.0f};
using parts::kAccent;
using parts::kButton;
constexpr Color kWarning{0.85f, 0.25f, 0.2f, 1.0f};
constexpr engine::Color kTitle = parts::kGold;
using parts::kWhite;
// Row heights are fixed canvas units, while everything inside a row is placed by fractions of it.
// A change here stretches the contents of the row with it.
constexpr float kRowHeight = 110.0f;
constexpr float kInboxRowHeight = 140.0f;
constexpr float kRowKoiScale = 0.7f;
constexpr float kGiftKoiScale = 1.5f;

// Hands back the animation component instead of the object, because that is what the cell and
// screen fields hold. Callers use the result without a null check, so the koi made by the template
// must carry this component.
FishAnimationClass* Koi(engine::Transform* inHolder, float inScale)
{
    return MakeViewKoi(inHolder, inScale)->GetComponent<FishAnimationClass>();
}

// The corners are fractions of the parent, with y growing upwards. In a row, {0.23, 0} to {0.62,
// 1} covers 39% of the width and the full height. The text itself stays unset, so the caller or
// the owning component has to fill it.
engine::Text* Label(const std::string& inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax, int inSize,
                    engine::TextAnchor inAlignment = engine::TextAnchor::MiddleCenter, Color inColour = kWhite)
{
    engine::Text* text = LabelText(AnchoredBox(inName, inParent, inMin, inMax), inSize, inColour);
    text->alignment(inAlignment);
    return text;
}

// A button with a caption; the caption text is given back.
engine::Button* CaptionButton(const std::string& inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax,
                              Color inColour, engine::Text** outCaption, const std::string& inCaption = "")
{
    engine::SceneObject* object = AnchoredBox(inName, inParent, inMin, inMax);
    engine::Image* image = FillImage(object, inColour);
    auto* button = object->AddComponent<engine::Button>();
    // The button is tied to its background picture, not to its caption.
    button->targetGraphic(image);
    // The caption's object is named after the button, so "ActionButton" holds "ActionButtonText",
    // and it covers the whole button.
    engine::Text* caption = Label(inName + "Text", object->transform(), {0, 0}, {1, 1}, 22);
    caption->text(inCaption);
    // Null is allowed for a caller that has no use for the caption, but the argument has no
    // default and must be written out.
    if (outCaption)
        *outCaption = caption;
    return button;
}

// The base of the three cells. The height is given twice: as the rectangle's own size, and as the
// layout minimum, so that a layout group does not squeeze the row below it. The zero width delta
// adds nothing to the width that the anchors give.
engine::SceneObject* Row(const char* inName, engine::Transform* inParent, float inHeight, Color inColour)
{
    engine::SceneObject* row = engine::SceneObject::CreateUI(inName, inParent);
    RectOf(row)->sizeDelta({0, inHeight});
    row->AddComponent<engine::LayoutElement>()->minHeight(inHeight);
    // The background takes no part in hit testing, so it cannot catch touches itself. The buttons
    // added to the row later still can.
    FillImage(row, inColour)->raycastTarget = false;
    return row;
}

// A white tint leaves the colours of the sprite as they are. No sprite is set here, so the cell
// has to supply one. The object's name is fixed, and a caller that wants another must rename it
// afterwards.
engine::Image* Picture(engine::Transform* inParent, Vector2 inMin, Vector2 inMax)
{
    engine::Image* image = FillImage(AnchoredBox("FriendImage", inParent, inMin, inMax), kWhite);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// The cell of the friend lists: picture on the left, name in the middle, then an action button and
// a small delete button. The component is added before its widgets, because each of them is stored
// straight into its fields.
engine::SceneObject* MakeFriendRow(engine::Transform* inParent)
{
    engine::SceneObject* row = Row("ListItemFriend", inParent, kRowHeight, kRow);
    auto* cell = row->AddComponent<ListItemAddFriendClass>();
    engine::Transform* r = row->transform();
    cell->_friendImage = Picture(r, {0.03f, 0.12f}, {0.2f, 0.88f});
    cell->_nameLabel = Label("NameLabel", r, {0.23f, 0}, {0.62f, 1}, 24, engine::TextAnchor::MiddleLeft);
    // This label takes the same rectangle as the name label and would print over it. It therefore
    // starts hidden, and showing it calls for the name to be hidden or empty.
    cell->_inviteLabel = Label("InviteLabel", r, {0.23f, 0}, {0.62f, 1}, 20, engine::TextAnchor::MiddleLeft);
    cell->_inviteLabel->gameObject()->SetActive(false);
    // The helper writes the caption's pointer directly into the cell's field. The caption starts
    // empty, as its wording is not chosen here.
    cell->_actionButton =
        CaptionButton("ActionButton", r, {0.64f, 0.2f}, {0.86f, 0.8f}, kAccent, &cell->_actionButtonText);
    // The lambda keeps a raw pointer to the cell. That holds because the button is a child of the
    // row that carries the cell, so neither is meant to outlive the other.
    cell->_actionButton->onClick.AddListener([cell]() { cell->ActionButtonHandler(); });
    // The cross never changes, so its text pointer goes to a local and is dropped, unlike the
    // action caption above.
    engine::Text* cross = nullptr;
    cell->_deleteButton = CaptionButton("DeleteButton", r, {0.88f, 0.3f}, {0.97f, 0.7f}, kWarning, &cross, "x");
    cell->_deleteButton->onClick.AddListener([cell]() { cell->DeleteFriendHandler(); });
    return row;
}

// The ranking cell runs from left to right as rank, picture, name and score. It has no delete
// button, and its action button shares the place of the score.
engine::SceneObject* MakeRankingRow(engine::Transform* inParent)
{
    engine::SceneObject* row = Row("ListItemRanking", inParent, kRowHeight, kRow);
    auto* cell = row->AddComponent<ListItemRanking>();
    engine::Transform* r = row->transform();
    cell->_rankText = Label("RankText", r, {0.01f, 0}, {0.11f, 1}, 30, engine::TextAnchor::MiddleCenter, kTitle);
    cell->_friendImage = Picture(r, {0.12f, 0.12f}, {0.27f, 0.88f});
    cell->_nameLabel = Label("NameLabel", r, {0.3f, 0}, {0.7f, 1}, 24, engine::TextAnchor::MiddleLeft);
    cell->_scoreText = Label("ScoreText", r, {0.7f, 0}, {0.97f, 1}, 28, engine::TextAnchor::MiddleRight, kAccent);
    // The button spans 0.72 to 0.96 of the width, inside the score's 0.7 to 0.97, so the two would
    // overlap. It is switched off below, which leaves the score as the part shown first.
    cell->_actionButton =
        CaptionButton("ActionButton", r, {0.72f, 0.2f}, {0.96f, 0.8f}, kAccent, &cell->_actionButtonText);
    cell->_actionButton->onClick.AddListener([cell]() { cell->ActionButtonHandler(); });
    cell->_actionButton->gameObject()->SetActive(false);
    return row;
}

engine::SceneObject* MakeInboxRow(engine::Transform* inParent)
{
    engine::SceneObject* row = Row("ListItemInboxItem", inParent, kInboxRowHeight, kRow);
    auto* cell = row->AddComponent<ListItemInboxItemClass>();
    engine::Transform* r = row->transform();
    engine::SceneObject* koiHolder = AnchoredBox("KoiHolder", r, {0.02f, 0.08f}, {0.3f, 0.92f});
    cell->_uiKoi = Koi(koiHolder->transform(), kRowKoiScale);
    // Head forward, right of the holder's middle: the tail stays inside the cell.
    cell->_uiKoi->transform()->localPosition({35.0f, 0.0f, 0.0f});
    cell->_senderImage = Picture(r, {0.32f, 0.55f}, {0.42f, 0.92f});
    // The picture helper names every object "FriendImage", so the sender's picture gets its own
    // name here.
    cell->_senderImage->gameObject()->name("SenderImage");
    cell->_senderNameLabel =
        Label("SenderNameLabel", r, {0.44f, 0.55f}, {0.98f, 0.92f}, 22, engine::TextAnchor::MiddleLeft);
    cell->_sentYouAKoiLabel =
        Label("SentYouAKoiLabel", r, {0.32f, 0.32f}, {0.98f, 0.55f}, 18, engine::TextAnchor::MiddleLeft);
    cell->_acceptButton =
        CaptionButton("AcceptButton", r, {0.32f, 0.05f}, {0.64f, 0.3f}, kAccent, &cell->_acceptButtonText);
    cell->_acceptButton->onClick.AddListener([cell]() { cell->AcceptItemHandler(); });
    engine::Text* remove = nullptr;
    // The caption is looked up each time a row is made, not when the template is registered, so a
    // new row uses the wording in force at that moment. The text pointer is dropped because the
    // cell does not need it.
    cell->_deleteButton = CaptionButton("DeleteButton", r, {0.67f, 0.05f}, {0.97f, 0.3f}, kButton, &remove,
                                        lib::locale::Loc::T("Remove", "IDS_INBOX_ITEM_REMOVE"));
    cell->_deleteButton->onClick.AddListener([cell]() { cell->DeleteItemHandler(); });
    return row;
}

// A scroll view between the anchors holding a vertical list collection of type T, given back.
template <class T>
T* ScrollList(engine::Transform* inParent, Vector2 inMin, Vector2 inMax)
{
    // The list component sits on the very object the list view returns, so the view and its
    // collection share one object.
    return VerticalListView(inParent, inMin, inMax)->AddComponent<T>();
}

// From top to bottom: the header, the koi beside its name, the prompt, and the list of friends
// that fills the lower two thirds. The screen component must exist before the header is made,
// since the header takes it as an argument.
void BuildGifting(engine::Transform* inScreens)
{
    engine::SceneObject* object = parts::ScreenObject("GiftingKoi", inScreens);
    auto* screen = object->AddComponent<ScreenGiftingKoiClass>();
    engine::Transform* root = object->transform();
    ScreenHeader(screen, root);
    engine::SceneObject* koiHolder = AnchoredBox("KoiHolder", root, {0.05f, 0.74f}, {0.4f, 0.9f});
    screen->_fish = Koi(koiHolder->transform(), kGiftKoiScale);
    // The koi's head is its origin: right of the holder's middle, the koi looks centred.
    screen->_fish->transform()->localPosition({50.0f, 0.0f, 0.0f});
    screen->_giftNameLabelText =
        Label("GiftNameLabel", root, {0.42f, 0.8f}, {0.97f, 0.88f}, 28, engine::TextAnchor::MiddleLeft, kTitle);
    // Players type koi names: drawn as they stand.
    screen->_giftNameLabelText->supportRichText(false);
    screen->_chooseFriendLabelText = Label("ChooseFriendLabel", root, {0.03f, 0.68f}, {0.97f, 0.74f}, 22);
    // This screen keeps a pointer to its list. The inbox and ranking builders below add a list
    // too, but do not store the result.
    screen->_listCollection = ScrollList<ListCollectionGiftFriendsClass>(root, {0.03f, 0.02f}, {0.97f, 0.67f});
    // Switching off comes last, once all the widgets are made and stored.
    object->SetActive(false);
}

void BuildInbox(engine::Transform* inScreens)
{
    engine::SceneObject* object = parts::ScreenObject("Inbox", inScreens);
    auto* screen = object->AddComponent<ScreenInboxClass>();
    engine::Transform* root = object->transform();
    ScreenHeader(screen, root);
    screen->_slotCounter =
        Label("SlotCounter", root, {0.6f, 0.86f}, {0.97f, 0.915f}, 26, engine::TextAnchor::MiddleRight, kTitle);
    // The warning has exactly the same rectangle as the slot counter, so only one of the two
    // should be active at a time. The counter is the one shown at first.
    screen->_slotFullWarning =
        Label("SlotFullWarning", root, {0.6f, 0.86f}, {0.97f, 0.915f}, 26, engine::TextAnchor::MiddleRight, kWarning);
    screen->_slotFullWarning->gameObject()->SetActive(false);
    ScrollList<ListCollectionBaseClass>(root, {0.03f, 0.02f}, {0.97f, 0.85f});
    // The message lies across the middle of the list's area, from 0.4 to 0.6 of the screen's
    // height. It is made after the list so that it follows it among the children.
    screen->_emptyInboxMessage = Label("EmptyInboxMessage", root, {0.08f, 0.4f}, {0.92f, 0.6f}, 26);
    object->SetActive(false);
}

// The bands must not overlap: the heading ends at 0.86 where the subheading starts, the list runs
// from 0.12 to 0.81, and the button group stays below 0.1. Moving one edge means checking its
// neighbour.
void BuildRanking(engine::Transform* inScreens)
{
    engine::SceneObject* object = parts::ScreenObject("Ranking", inScreens);
    auto* screen = object->AddComponent<ScreenRankingClass>();
    engine::Transform* root = object->transform();
    ScreenHeader(screen, root);
    screen->_headingLabel =
        Label("HeadingLabel", root, {0.03f, 0.86f}, {0.97f, 0.915f}, 28, engine::TextAnchor::MiddleCenter, kTitle);
    screen->_subHeadingLabel = Label("SubHeadingLabel", root, {0.03f, 0.82f}, {0.97f, 0.86f}, 20);
    ScrollList<ListCollectionBaseClass>(root, {0.03f, 0.12f}, {0.97f, 0.81f});
    // One group per games service; this build speaks to the one with leaderboards on every platform.
    screen->_gameCenterButtonGroup = AnchoredBox("GameCenterButtonGroup", root, {0.2f, 0.02f}, {0.8f, 0.1f});
    // Both groups occupy the same rectangle, so one has to be off. The button is added only to the
    // group that stays on.
    screen->_gameCenterButtonGroup->SetActive(false);
    screen->_gpgsButtonGroup = AnchoredBox("GpgsButtonGroup", root, {0.2f, 0.02f}, {0.8f, 0.1f});
    engine::Text* caption = nullptr;
    engine::Button* leaderboards =
        CaptionButton("LeaderboardsButton", screen->_gpgsButtonGroup->transform(), {0, 0}, {1, 1}, kAccent, &caption,
                      lib::locale::Loc::T("Leaderboards", "IDS_LEADERBOARDS"));
    // The click goes to the screen itself, which owns the button through its group, so the
    // captured pointer stays good for as long as the button can be pressed.
    leaderboards->onClick.AddListener([screen]() { screen->LeaderboardsButtonHandler(); });
    object->SetActive(false);
}
}  // namespace

// Only the factories are stored here and no cell is built yet. Each template name equals the name
// its builder gives the row object, so change both together.
void RegisterSocialTemplates()
{
    engine::Templates::Register({"ListItemFriend", [](engine::Transform* parent) { return MakeFriendRow(parent); }});
    engine::Templates::Register({"ListItemRanking", [](engine::Transform* parent) { return MakeRankingRow(parent); }});
    engine::Templates::Register({"ListItemInboxItem", [](engine::Transform* parent) { return MakeInboxRow(parent); }});
}

// No builder reads what another has made. Their order only sets the order of the screens under the
// parent.
void BuildSocialScreens(engine::Transform* inScreens)
{
    BuildGifting(inScreens);
    BuildInbox(inScreens);
    BuildRanking(inScreens);
}

}  // namespace scenes
