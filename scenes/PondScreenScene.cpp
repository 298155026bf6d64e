/*
 * Assembles the pond screen's interface tree in code, from one full-size root object that carries
 * the screen component down to the header's buttons. The root comes first, then the ring gauge,
 * the text riser, the overlay and the header as its children. The header's builder also hands the
 * menu button to the screen component, so that component has to exist before the header is built.
 * The gauge and the riser's text start out invisible.
 */
#include "scenes/PondScreenScene.h"

#include "engine/ui/Widgets.h"
#include "scenes/LevelGaugeLayout.h"
#include "scenes/PondOverlayScene.h"
#include "scenes/SceneLayout.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/TextRiser.h"
#include "state/content/AssetBundleManager.h"

namespace scenes
{
namespace
{
// Two rows: the level gauge and the menu button above, the counters and the prey hint below, so that
// a phone's narrow screen has room for all.
constexpr float kHeaderHeight = 136.0f;
// Measured up from the header's middle: half the header is 68 high, so 34 is the middle of the
// upper half, and the 56-high menu button spans 6 to 62 inside it.
constexpr float kTopRowY = 34.0f;
constexpr float kRingSize = 360.0f;

void BuildRingGauge(engine::Transform* inScreen)
{
    engine::SceneObject* ring =
        SizedBox("FullScreenCircularGauge", inScreen, {0.5f, 0.5f}, {0, 0}, {kRingSize, kRingSize});
    ring->AddComponent<FullScreenCircularGaugeClass>();
    engine::SceneObject* fill = AnchoredBox("Gauge", ring->transform(), {0, 0}, {1, 1});
    // The colour's alpha is 0, so even an active and filled ring stays unseen until its alpha is
    // raised.
    engine::Image* image = FillImage(fill, {1.0f, 0.86f, 0.5f, 0.0f});
    image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", "fullScreenGaugeRing", true);
    image->type = engine::Image::Type::Filled;
    image->fillMethod = engine::Image::FillMethod::Radial360;
    image->fillOrigin = 2;
    image->raycastTarget = false;
    image->fillAmount(0.0f);
    fill->AddComponent<Gauge>();
    ring->SetActive(false);
}

ScreenPondHeaderClass* BuildHeader(engine::Transform* inScreen, ScreenPondClass& ioScreen)
{
    // Across the screen, centred vertically: the header's slides set its height.
    engine::SceneObject* object = engine::SceneObject::CreateUI("Header", inScreen);
    engine::RectTransform* rect = RectOf(object);
    // With both vertical anchors at 0.5 the height is the difference of the offsets, 68 - (-68) =
    // 136, while the width follows the screen.
    rect->anchorMin({0.0f, 0.5f});
    rect->anchorMax({1.0f, 0.5f});
    rect->offsetMin({0.0f, -kHeaderHeight / 2.0f});
    rect->offsetMax({0.0f, kHeaderHeight / 2.0f});
    FillImage(object, {0.03f, 0.16f, 0.21f, 0.7f})->raycastTarget = false;
    auto* header = object->AddComponent<ScreenPondHeaderClass>();

    LevelGaugeClass* gauge = BuildLevelGauge(object->transform(), {0.0f, 0.5f}, {100.0f, kTopRowY}, {180.0f, 64.0f});
    // The level gauge must come with a button on its own object, as the result is used at once
    // without a check.
    auto* gaugeButton = gauge->gameObject()->GetComponent<engine::Button>();
    gaugeButton->onClick.AddListener(
        [header]()
        {
            GameController::GenericButtonClickHandler();
            header->LevelGaugeTriggeredHandler();
        });

    // The way back to the main menu for a player without a back key.
    engine::SceneObject* menu =
        SizedBox("MenuButton", object->transform(), {1.0f, 0.5f}, {-70.0f, kTopRowY}, {120.0f, 56.0f});
    FillImage(menu, {0.91f, 0.55f, 0.2f, 1.0f});
    auto* menuButton = menu->AddComponent<engine::Button>();
    // No listener is added here: the screen reaches the menu button through this ripple component,
    // while the header's list below takes the plain button of the same object.
    ioScreen._backButton = menu->AddComponent<RippleButtonClass>();
    LabelText(AnchoredBox("Label", menu->transform(), {0, 0}, {1, 1}), 22, {1, 1, 1, 1}, engine::FontStyle::Bold)
        ->text(lib::locale::Loc::T("Menu", "IDS_MENU"));

    header->_headerButtons = {gaugeButton, menuButton};
    BuildPondHeaderWidgets(object->transform(), ioScreen);
    return header;
}

void BuildTextRiser(engine::Transform* inScreen)
{
    // The band's top edge is the riser's rest height and it reaches 9% of the screen's height
    // below that.
    engine::SceneObject* riser =
        AnchoredBox("TextRiser", inScreen, {0.05f, TextRiser::REST_Y - 0.09f}, {0.95f, TextRiser::REST_Y});
    engine::Text* text = LabelText(riser, 26, {1, 1, 1, 0}, engine::FontStyle::Bold);
    text->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    riser->AddComponent<TextRiser>();
}
}  // namespace

ScreenPondClass* BuildPondScreen(engine::Transform* inScreenCanvas)
{
    engine::SceneObject* object = AnchoredBox("Screen_Pond", inScreenCanvas, {0, 0}, {1, 1});
    auto* screen = object->AddComponent<ScreenPondClass>();
    BuildRingGauge(object->transform());
    BuildTextRiser(object->transform());
    BuildPondOverlay(object->transform());
    BuildHeader(object->transform(), *screen);
    return screen;
}

}  // namespace scenes
