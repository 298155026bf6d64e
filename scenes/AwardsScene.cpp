/*
 * Builds the awards screen and registers the cell for one achievement. The screen has a header, a
 * vertical list and, below it, a button to the games service's own achievements. The list content
 * carries the collection component, while the cell is a separate template found by name, so the
 * template has to be registered before cells are made. Taps on the service button end in the
 * screen's AchievementsButtonHandler.
 */
#include "scenes/AwardsScene.h"

#include "engine/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "popups/lists/ListItemAchievementsClass.h"
#include "scenes/PanelScreenParts.h"
#include "scenes/SceneLayout.h"
#include "screens/ScreenAwardsClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RippleButtonClass.h"

namespace scenes
{
namespace
{
using namespace parts;

constexpr float kRowHeight = 120.0f;

engine::SceneObject* MakeAchievement(engine::Transform* inParent)
{
    engine::SceneObject* row = engine::SceneObject::CreateUI("ListItemAchievement", inParent);
    // The height is given both as the rectangle's size and as the layout's minimum, so a layout
    // cannot squeeze the row below 120.
    RectOf(row)->sizeDelta({0, kRowHeight});
    row->AddComponent<engine::LayoutElement>()->minHeight(kRowHeight);
    FillImage(row, kRow)->raycastTarget = false;
    auto* cell = row->AddComponent<ListItemAchievementsClass>();
    engine::Transform* root = row->transform();
    cell->_achievementImage =
        Picture("AchievementImage", root, {0.02f, 0.1f}, {0.2f, 0.9f}, nullptr)->GetComponent<engine::Image>();
    // Overlaps the lower right corner of the achievement image. It is made after the image and so
    // draws on top of it.
    cell->_tickImage =
        Picture("Tick", root, {0.14f, 0.05f}, {0.22f, 0.35f}, "collectionTick")->GetComponent<engine::Image>();
    cell->_redDotImage =
        Picture("RedDot", root, {0.93f, 0.75f}, {0.99f, 0.97f}, nullptr, kRed)->GetComponent<engine::Image>();
    cell->_nameText = Label("NameText", root, {0.24f, 0.6f}, {0.98f, 0.95f}, 24);
    cell->_nameText->alignment(engine::TextAnchor::MiddleLeft);
    cell->_nameText->color = kGold;
    // The box is 0.3 of the row, 36 units high; longer text wraps inside its width instead of
    // running out over the row's edge.
    cell->_descText = Label("DescText", root, {0.24f, 0.3f}, {0.98f, 0.6f}, 18);
    cell->_descText->alignment(engine::TextAnchor::MiddleLeft);
    cell->_descText->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    cell->_rewardsPanel = RewardsPanel(root, {0.24f, 0.04f}, {0.64f, 0.28f});
    return row;
}
}  // namespace

void RegisterAwardsTemplates()
{
    engine::Templates::Register({"ListItemAchievement", &MakeAchievement});
}

void BuildAwardsScreen(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenObject("Awards", inScreens);
    auto* screen = object->AddComponent<ScreenAchievementsClass>();
    engine::Transform* root = object->transform();
    Header(screen, root);
    // The list ends at 0.12 of the screen's height and the service buttons reach up to 0.1, so
    // they do not overlap.
    engine::SceneObject* content = VerticalList(root, {0.03f, 0.12f}, {0.97f, 0.9f});
    content->AddComponent<ListCollectionAchievementsClass>();
    // One group per games service; each holds the button to that service's own achievements screen.
    for (const char* name : {"GameCenterButtonGroup", "GpgsButtonGroup"})
    {
        // Both groups fill the same box, so one of them has to be hidden. The second letter of the
        // name picks the field below: 'a' in "GameCenterButtonGroup", 'p' in "GpgsButtonGroup". A
        // new or renamed group has to keep that test working.
        engine::SceneObject* group = AnchoredBox(name, root, {0.2f, 0.02f}, {0.8f, 0.1f});
        engine::Text* text = nullptr;
        RippleButtonClass* button = Ripple("AchievementsButton", group->transform(), {0, 0}, {1, 1}, kAccent, &text);
        // Looked up once, while the screen is built; nothing here renews the text after a change
        // of language.
        text->text(lib::locale::Loc::T("Achievements", "IDS_AWARDS_ACHIEVEMENTS_BUTTON"));
        button->RippleEndEvent = [screen]() { screen->AchievementsButtonHandler(); };
        (name[1] == 'a' ? screen->_gameCenterButtonGroup : screen->_gpgsButtonGroup) = group;
    }
    // This platform's service is the second.
    screen->_gameCenterButtonGroup->SetActive(false);
    object->SetActive(false);
}

}  // namespace scenes
