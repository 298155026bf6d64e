#include "scenes/AdScenes.h"

#include "engine/SceneObject.h"
#include "engine/ui/UI.h"
#include "scenes/SceneLayout.h"
#include "services/DesktopAdPlaceholders.h"

namespace scenes
{
namespace
{
using engine::Vector2;

engine::Text* Label(engine::SceneObject* inObject, const char* inText, int inSize)
{
    engine::Text* text = LabelText(inObject, inSize, engine::Color::white(), engine::FontStyle::Bold);
    text->text(inText);
    return text;
}
}  // namespace

void BuildAdPlaceholders()
{
    engine::SceneObject* root = engine::SceneObject::CreateUI("AdPlaceholders");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 500;
    // Sits on the root, not on the banner or the page, so it stays active while both of them are
    // hidden.
    auto* placeholders = root->AddComponent<DesktopAdPlaceholders>();

    // The banner covers the bottom of the screen, as a real one does, without taking taps.
    engine::SceneObject* banner = InsetBox("Banner", root->transform(), {0, 0}, {1, 0}, {0, 0}, {0, 50});
    auto* strip = banner->AddComponent<engine::Image>();
    strip->color = engine::Color{0.15f, 0.15f, 0.15f, 0.92f};
    strip->raycastTarget = false;
    Label(InsetBox("Text", banner->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "Test banner ad", 20);
    banner->SetActive(false);
    placeholders->_banner = banner;

    engine::SceneObject* page = InsetBox("FullScreen", root->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* shade = page->AddComponent<engine::Image>();
    shade->color = engine::Color{0.1f, 0.1f, 0.12f, 0.97f};
    // The shade is both backdrop and button graphic, so a tap anywhere on the page counts.
    auto* button = page->AddComponent<engine::Button>();
    button->targetGraphic(shade);
    button->onClick.AddListener([placeholders] { placeholders->FullScreenTapped(); }, placeholders);
    placeholders->_fullScreenText =
        Label(InsetBox("Text", page->transform(), {0, 0}, {1, 1}, {20, 0}, {-20, 0}), "Test ad", 40);
    page->SetActive(false);
    placeholders->_fullScreen = page;
}

}  // namespace scenes
