/*
 * Builds the main menu: header, koi view, level gauge, seven big buttons and a footer, and stores
 * the parts in the menu component's fields. The small helpers make one button or dot each, and the
 * builder places them and hands their pointers to the menu. Footer clicks are bound here, while
 * the big buttons get no listener here and are passed on as ripple components. The koi hangs under
 * the camera instead of the canvas, so it is not part of the menu's own object tree.
 */
#include "scenes/MainMenuScene.h"

#include "engine/ui/Widgets.h"
#include "pond/FishAnimationClass.h"
#include "scenes/KoiTemplate.h"
#include "scenes/LevelGaugeLayout.h"
#include "scenes/SceneLayout.h"
#include "screens/ScreenMainMenuClass.h"
#include "shell/GameController.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/content/AssetBundleManager.h"

#include <string>

namespace scenes
{
namespace
{
using engine::Vector2;

constexpr engine::Color kBar{0.03f, 0.16f, 0.21f, 0.85f};
constexpr engine::Color kBigButton{0.91f, 0.55f, 0.2f, 1.0f};
constexpr engine::Color kPondButton{0.18f, 0.55f, 0.62f, 1.0f};
constexpr engine::Color kFooterButton{0.09f, 0.27f, 0.36f, 1.0f};
constexpr engine::Color kDot{0.86f, 0.1f, 0.1f, 1.0f};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGold{1.0f, 0.86f, 0.5f, 1.0f};
// Size relative to the pond koi, since MakeViewKoi multiplies it by the koi control's skeleton
// scale.
constexpr float kKoiScale = 2.5f;

// A red dot on the top right corner of a button, with its counter when it has one.
engine::Image* Dot(engine::Transform* inButton, engine::Ref<engine::Text>* outCounter)
{
    // The counter is a child of the dot, so hiding the dot hides its number too. Pass null for a
    // dot without a number, as the help button does.
    engine::SceneObject* dot = SizedBox("RedDot", inButton, {1.0f, 1.0f}, {-6.0f, -6.0f}, {30.0f, 30.0f});
    engine::Image* image = FillImage(dot, kDot);
    image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", "redDot", true);
    image->raycastTarget = false;
    if (outCounter)
        *outCounter =
            LabelText(AnchoredBox("Count", dot->transform(), {0, 0}, {1, 1}), 18, kWhite, engine::FontStyle::Bold);
    dot->SetActive(false);
    return image;
}

// What the builder needs from a finished big button: the ripple and label go to the menu's fields,
// and the transform is kept so that a dot can be hung on it.
struct BigButton
{
    RippleButtonClass* ripple;
    engine::Text* label;
    engine::Transform* transform;
};

BigButton MakeBigButton(const std::string& inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax,
                        engine::Color inColour)
{
    engine::SceneObject* object = AnchoredBox(inName, inParent, inMin, inMax);
    // Pulls each side in by 6 units, so neighbours whose anchors touch end up 12 units apart.
    RectOf(object)->offsetMin({6.0f, 6.0f});
    RectOf(object)->offsetMax({-6.0f, -6.0f});
    FillImage(object, inColour);
    object->AddComponent<engine::Button>();
    auto* ripple = object->AddComponent<RippleButtonClass>();
    engine::Text* label =
        LabelText(AnchoredBox("Label", object->transform(), {0, 0}, {1, 1}), 26, kWhite, engine::FontStyle::Bold);
    return {ripple, label, object->transform()};
}

// A footer button: a plain button that pushes its screen, or runs inAction.
engine::Button* FooterButton(const std::string& inName, engine::Transform* inParent, int inIndex, int inCount,
                             engine::Ref<engine::Text>* outLabel)
{
    // The footer is cut into inCount equal slots. With six, slot 3 runs from 0.5 to about 0.667 of
    // the width, less 3 units on each side. The index must stay below the count or the button
    // lands outside the bar.
    const float w = 1.0f / static_cast<float>(inCount);
    engine::SceneObject* object = AnchoredBox(inName, inParent, {w * static_cast<float>(inIndex), 0.0f},
                                              {w * static_cast<float>(inIndex + 1), 1.0f});
    RectOf(object)->offsetMin({3.0f, 6.0f});
    RectOf(object)->offsetMax({-3.0f, -6.0f});
    FillImage(object, kFooterButton);
    auto* button = object->AddComponent<engine::Button>();
    engine::Text* label = LabelText(AnchoredBox("Label", object->transform(), {0, 0}, {1, 1}), 14, kWhite);
    // A slot is narrow, so a long word runs past its box instead of breaking onto a second line.
    label->horizontalOverflow(engine::Text::HorizontalWrap::Overflow);
    *outLabel = label;
    return button;
}

void BindPush(engine::Button* inButton, const char* inScreen)
{
    // The listener owns a copy of the name, so the caller's string need not outlive this call. The
    // general click handling runs before the screen is pushed.
    inButton->onClick.AddListener(
        [name = std::string(inScreen)]()
        {
            GameController::GenericButtonClickHandler();
            ScreenMainMenuClass::PushScreen(name);
        });
}
}  // namespace

ScreenMainMenuClass* BuildMainMenu(engine::Transform* inScreenCanvas, engine::Transform* inCamera)
{
    engine::SceneObject* object = AnchoredBox("Screen_MainMenu", inScreenCanvas, {0, 0}, {1, 1});
    auto* menu = object->AddComponent<ScreenMainMenuClass>();
    engine::Transform* root = object->transform();

    engine::SceneObject* header = AnchoredBox("Header", root, {0.0f, 0.92f}, {1.0f, 1.0f});
    FillImage(header, kBar);
    menu->_headerProperties =
        LabelText(AnchoredBox("Title", header->transform(), {0, 0}, {1, 1}), 32, kGold, engine::FontStyle::Bold);

    // The koi: drawn with the world in the middle of the screen, where the menu is see-through.
    menu->_youAreNowPlayingWithLabel =
        LabelText(AnchoredBox("YouAreNowPlayingWith", root, {0.05f, 0.86f}, {0.95f, 0.91f}), 20, kWhite);
    engine::SceneObject* koiHolder = engine::SceneObject::Create("MainMenuKoi", inCamera);
    // The koi's head is its origin: the holder sits right of the middle so that the koi looks centred.
    koiHolder->transform()->localPosition({60.0f, 195.0f, 10.0f});
    engine::SceneObject* koi = MakeViewKoi(koiHolder->transform(), kKoiScale);
    // MakeViewKoi returns the koi's root, which is the object that carries the animation
    // component.
    menu->_fish = koi->GetComponent<FishAnimationClass>();
    // Starts hidden. Switching the menu's object on or off does not touch the koi, so it has to be
    // shown and hidden separately.
    koi->SetActive(false);
    menu->_fishNameLabel =
        LabelText(AnchoredBox("FishName", root, {0.05f, 0.63f}, {0.95f, 0.68f}), 26, kWhite, engine::FontStyle::Bold);
    menu->_levelGauge = BuildLevelGauge(root, {0.5f, 0.595f}, {0.0f, 0.0f}, {180.0f, 64.0f});

    // The seven big buttons: the pond across the top, then three rows of two.
    engine::SceneObject* grid = AnchoredBox("Buttons", root, {0.03f, 0.14f}, {0.97f, 0.545f});
    engine::Transform* g = grid->transform();
    BigButton pond = MakeBigButton("ToPondButton", g, {0.0f, 0.75f}, {1.0f, 1.0f}, kPondButton);
    // No menu field keeps this label, so its play triangle is set once here.
    pond.label->text("\u25B6");
    menu->_toPondButton = pond.ripple;
    // Each row gives a button's name, its box within the grid and the two menu fields to fill. The
    // boxes are halves of the width and quarters of the height; the top quarter, from 0.75 to 1,
    // belongs to the pond button.
    const struct
    {
        const char* name;
        Vector2 min, max;
        engine::Ref<RippleButtonClass>* button;
        engine::Ref<engine::Text>* label;
    } bigs[] = {
        {"MyKoiButton", {0.0f, 0.5f}, {0.5f, 0.75f}, &menu->_myKoiButton, &menu->_myKoiText},
        {"EggsButton", {0.5f, 0.5f}, {1.0f, 0.75f}, &menu->_eggsButton, &menu->_eggsText},
        {"CollectionsButton", {0.0f, 0.25f}, {0.5f, 0.5f}, &menu->_collectionsButton, &menu->_collectionsText},
        {"DragonsButton", {0.5f, 0.25f}, {1.0f, 0.5f}, &menu->_dragonsButton, &menu->_dragonsText},
        {"ShopButton", {0.0f, 0.0f}, {0.5f, 0.25f}, &menu->_shopButton, &menu->_shopText},
        {"AchievementsButton", {0.5f, 0.0f}, {1.0f, 0.25f}, &menu->_achievementsButton, &menu->_achievementsText},
    };
    engine::Transform* eggs = nullptr;
    engine::Transform* collections = nullptr;
    engine::Transform* dragons = nullptr;
    engine::Transform* awards = nullptr;
    for (const auto& big : bigs)
    {
        BigButton made = MakeBigButton(big.name, g, big.min, big.max, kBigButton);
        *big.button = made.ripple;
        *big.label = made.label;
        // These names must match the table above. If one is changed in only one place, its
        // transform stays null and is passed to Dot as the parent.
        const std::string name = big.name;
        if (name == "EggsButton")
            eggs = made.transform;
        else if (name == "CollectionsButton")
            collections = made.transform;
        else if (name == "DragonsButton")
            dragons = made.transform;
        else if (name == "AchievementsButton")
            awards = made.transform;
    }
    menu->_redDotEggs = Dot(eggs, &menu->_redDotEggsText);
    menu->_redDotFishCollection = Dot(collections, &menu->_redDotFishCollectionText);
    menu->_redDotDragonCollection = Dot(dragons, &menu->_redDotDragonCollectionText);
    menu->_redDotAchievements = Dot(awards, &menu->_redDotAchievementsText);

    // The footer: settings, help, inbox, ranking (one of two), news, about the maker.
    engine::SceneObject* footer = AnchoredBox("Footer", root, {0.0f, 0.0f}, {1.0f, 0.12f});
    FillImage(footer, kBar);
    engine::Transform* f = footer->transform();
    constexpr int count = 6;
    BindPush(FooterButton("SettingsButton", f, 0, count, &menu->_footerSettingsText), "Settings");
    engine::Button* help = FooterButton("HelpButton", f, 1, count, &menu->_footerHelpText);
    BindPush(help, "Help");
    menu->_redDotHelp = Dot(help->transform(), nullptr);
    engine::Button* inbox = FooterButton("InboxButton", f, 2, count, &menu->_footerInboxText);
    BindPush(inbox, "Inbox");
    menu->_redDotInbox = Dot(inbox->transform(), &menu->_redDotInboxText);
    // Both ranking buttons are built in slot 3, one exactly over the other, which is why seven
    // buttons fit a count of six. The menu keeps a pointer to each so that it can show just one.
    menu->_normalRankingButton = FooterButton("RankingButton", f, 3, count, &menu->_footerRankingNormalText);
    menu->_gpgRankingButton = FooterButton("RankingGpgButton", f, 3, count, &menu->_footerRankingGpgText);
    // Both variants run the same listener. It calls the menu instead of pushing a fixed screen, so
    // the choice of what to open stays in RankingButtonTriggered.
    for (engine::Button* ranking : {menu->_normalRankingButton.get(), menu->_gpgRankingButton.get()})
        ranking->onClick.AddListener(
            [menu]()
            {
                GameController::GenericButtonClickHandler();
                menu->RankingButtonTriggered();
            });
    BindPush(FooterButton("NewsButton", f, 4, count, &menu->_footerNewsText), "News");
    BindPush(FooterButton("PebblerunButton", f, 5, count, &menu->_footerPebblerunText), "Pebblerun");
    // Unlike the help, about and credits builders, this one leaves its screen object active.
    return menu;
}

}  // namespace scenes
