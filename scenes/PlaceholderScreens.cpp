/*
 * Builds simple full-size screens from one function template: a coloured root named "Screen_" plus
 * a key, a header bar, a title and a back button. The screen class is the template argument and
 * needs the fields _headerProperties and _backButton, through which it receives the title and the
 * button. The title is left empty here.
 */
#include "scenes/PlaceholderScreens.h"

#include "engine/SceneObject.h"
#include "engine/ui/UI.h"
#include "scenes/SceneLayout.h"
#include "screens/PlaceholderScreens.h"
#include "screens/ScreenInboxClass.h"
#include "shell/ui/RippleButtonClass.h"

#include <string>

namespace scenes
{
namespace
{
using engine::Vector2;

constexpr engine::Color kBackground{0.06f, 0.24f, 0.32f, 1.0f};
constexpr engine::Color kHeader{0.03f, 0.15f, 0.21f, 1.0f};
constexpr engine::Color kTitle{1.0f, 0.86f, 0.5f, 1.0f};
constexpr engine::Color kButton{0.91f, 0.55f, 0.2f, 1.0f};
constexpr float kHeaderHeight = 90.0f;

engine::Text* Label(engine::SceneObject* inObject, const char* inText, int inSize, engine::Color inColour)
{
    engine::Text* text = LabelText(inObject, inSize, inColour, engine::FontStyle::Bold);
    text->text(inText);
    return text;
}

// A full-screen panel with a header bar: the title in the middle, the back button on the left.
template <class TScreen>
void Screen(const std::string& inKey, engine::Transform* inCanvas)
{
    const std::string name = "Screen_" + inKey;
    engine::SceneObject* root = InsetBox(name.c_str(), inCanvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    root->AddComponent<engine::Image>()->color = kBackground;
    auto* screen = root->AddComponent<TScreen>();

    // Both anchors lie on the top edge, so the offset of -90 makes a bar 90 units high that
    // stretches with the screen's width.
    engine::SceneObject* header = InsetBox("Header", root->transform(), {0, 1}, {1, 1}, {0, -kHeaderHeight}, {0, 0});
    header->AddComponent<engine::Image>()->color = kHeader;
    // Insets of 100 on both sides keep the title centred and clear of the back button, which ends
    // at 88.
    screen->_headerProperties =
        Label(InsetBox("HeaderTitle", header->transform(), {0, 0}, {1, 1}, {100, 8}, {-100, -8}), "", 34, kTitle);

    // Stretches with the header's height: 90 less 12 above and below leaves 66, and the width is
    // 88 - 12 = 76.
    engine::SceneObject* back = InsetBox("BackButton", header->transform(), {0, 0}, {0, 1}, {12, 12}, {88, -12});
    auto* image = back->AddComponent<engine::Image>();
    image->color = kButton;
    back->AddComponent<engine::Button>()->targetGraphic(image);
    Label(InsetBox("Arrow", back->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "<", 40, engine::Color::white());
    screen->_backButton = back->AddComponent<RippleButtonClass>();
}
}  // namespace

void BuildPlaceholderScreens(engine::Transform* inScreenCanvas)
{
    // The name each screen registers under; a screen built in full leaves this table.
    Screen<ScreenInboxClass>("Inbox", inScreenCanvas);
    Screen<ScreenRankingClass>("Ranking", inScreenCanvas);
    // Uses the panel base class directly, with no class of its own.
    Screen<ScreenPanelBaseClass>("GiftingKoi", inScreenCanvas);
}

}  // namespace scenes
