/*
 * Adds a header bar over the top 8% of a screen's parent object and stores its title label and
 * back button in the screen's base class, so that the screen can fill and handle them.
 */
#pragma once
// The header bar of the screens around the game: the title in the middle, the back button on the left.

#include "engine/ui/UI.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenPanelBaseClass.h"

namespace scenes
{

inline void ScreenHeader(ScreenPanelBaseClass* inScreen, engine::Transform* inParent)
{
    constexpr engine::Color kHeader{0.03f, 0.15f, 0.20f, 1.0f};
    constexpr engine::Color kTitle{1.0f, 0.86f, 0.5f, 1.0f};
    constexpr engine::Color kButton{0.16f, 0.50f, 0.56f, 1.0f};
    engine::SceneObject* header = AnchoredBox("Header", inParent, {0, 0.92f}, {1, 1});
    FillImage(header, kHeader);
    // This field holds the title label, whose text is not set here.
    inScreen->_headerProperties =
        LabelText(AnchoredBox("Title", header->transform(), {0.2f, 0}, {0.8f, 1}), 28, kTitle, engine::FontStyle::Bold);
    engine::SceneObject* back = AnchoredBox("BackButton", header->transform(), {0.02f, 0.15f}, {0.17f, 0.85f});
    engine::Image* image = FillImage(back, kButton);
    back->AddComponent<engine::Button>()->targetGraphic(image);
    LabelText(AnchoredBox("Arrow", back->transform(), {0, 0}, {1, 1}), 30, engine::Color::white(),
              engine::FontStyle::Bold)
        ->text("<");
    // No click handler is attached here; the screen reacts through this ripple component.
    inScreen->_backButton = back->AddComponent<RippleButtonClass>();
}

}  // namespace scenes
