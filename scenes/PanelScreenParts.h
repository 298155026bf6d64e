#pragma once
// Pieces the egg, collection and awards screens are built from: the screen object with its header and
// back button, ripple buttons with a caption, a bar gauge, a reward-icons panel and a scrolling list.

#include "engine/Math.h"
#include "engine/SceneObject.h"

#include <string>

namespace engine
{
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine
class Gauge;
class ListCollectionBaseClass;
class RewardsPanelClass;
class RippleButtonClass;
class ScreenPanelBaseClass;

namespace scenes::parts
{
constexpr engine::Color kPanel{0.06f, 0.25f, 0.31f, 1.0f};
constexpr engine::Color kHeader{0.03f, 0.15f, 0.20f, 1.0f};
constexpr engine::Color kRow{0.10f, 0.36f, 0.42f, 1.0f};
constexpr engine::Color kTrack{0.02f, 0.10f, 0.14f, 1.0f};
constexpr engine::Color kAccent{0.95f, 0.62f, 0.22f, 1.0f};
constexpr engine::Color kButton{0.16f, 0.50f, 0.56f, 1.0f};
constexpr engine::Color kGold{1.0f, 0.86f, 0.5f, 1.0f};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kRed{0.9f, 0.15f, 0.12f, 1.0f};

// "Screen_" + the name under the screens, filled, inactive once the caller is done with it.
engine::SceneObject* ScreenObject(const std::string& inName, engine::Transform* inScreens);
// The header bar: the title and the back button.
void Header(ScreenPanelBaseClass* inScreen, engine::Transform* inParent);
engine::Text* Label(const std::string& inName, engine::Transform* inParent, engine::Vector2 inMin,
                    engine::Vector2 inMax, int inSize, const std::string& inText = "");
RippleButtonClass* Ripple(const std::string& inName, engine::Transform* inParent, engine::Vector2 inMin,
                          engine::Vector2 inMax, engine::Color inColour, engine::Text** outText = nullptr);
// A horizontal bar filled by its gauge; the bar's object is returned through outBar when asked.
Gauge* BarGauge(const std::string& inName, engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax,
                engine::SceneObject** outBar = nullptr);
// The dragon-point and pearl icons of a reward, each with its amount.
RewardsPanelClass* RewardsPanel(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax);
// A small picture from the interface archive.
engine::SceneObject* Picture(const std::string& inName, engine::Transform* inParent, engine::Vector2 inMin,
                             engine::Vector2 inMax, const char* inSprite, engine::Color inColour = kWhite);
// A vertically scrolled view; the caller lays out the returned content and adds its list collection.
engine::SceneObject* ScrollContent(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax,
                                   engine::ScrollRect** outScroll = nullptr,
                                   engine::RectTransform** outContent = nullptr);
// The same, with a vertical layout of rows.
engine::SceneObject* VerticalList(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax,
                                  engine::ScrollRect** outScroll = nullptr,
                                  engine::RectTransform** outContent = nullptr);
}  // namespace scenes::parts
