/*
 * Lays out the koi level gauge: a panel that is itself the button, two texts on the left and a
 * horizontal bar on the right. The builder passes no pointers to the returned component, so the
 * child object names are what tells the parts apart.
 */
#include "scenes/LevelGaugeLayout.h"

#include "engine/ui/Widgets.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/Gauge.h"

namespace scenes
{

LevelGaugeClass* BuildLevelGauge(engine::Transform* inParent, engine::Vector2 inAnchor, engine::Vector2 inPosition,
                                 engine::Vector2 inSize)
{
    engine::SceneObject* root = SizedBox("LevelGauge", inParent, inAnchor, inPosition, inSize);
    FillImage(root, {0.02f, 0.12f, 0.16f, 0.75f});
    root->AddComponent<engine::Button>();
    LabelText(AnchoredBox("LevelText", root->transform(), {0.0f, 0.55f}, {0.4f, 1.0f}), 14, {1.0f, 0.86f, 0.5f, 1.0f},
              engine::FontStyle::Bold);
    LabelText(AnchoredBox("LevelNumber", root->transform(), {0.0f, 0.0f}, {0.4f, 0.6f}), 26, {1, 1, 1, 1},
              engine::FontStyle::Bold);
    engine::SceneObject* track = AnchoredBox("Track", root->transform(), {0.45f, 0.3f}, {0.95f, 0.7f});
    // Track and fill take no hits, so a tap on the bar still reaches the panel's button.
    FillImage(track, {0.0f, 0.0f, 0.0f, 0.5f})->raycastTarget = false;
    engine::SceneObject* fill = AnchoredBox("Gauge", track->transform(), {0, 0}, {1, 1});
    engine::Image* bar = FillImage(fill, {0.95f, 0.62f, 0.22f, 1.0f});
    bar->type = engine::Image::Type::Filled;
    bar->fillMethod = engine::Image::FillMethod::Horizontal;
    bar->raycastTarget = false;
    // Empty until a level value is set.
    bar->fillAmount(0.0f);
    fill->AddComponent<Gauge>();
    return root->AddComponent<LevelGaugeClass>();
}

}  // namespace scenes
