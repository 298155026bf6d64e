#pragma once
// What the desktop's placeholder ads look like in the window: a strip at the bottom for a shown banner,
// and a whole-screen "test ad" page for an interstitial or a video, which a tap or a few seconds end.

#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace engine
{
class Text;
}

class DesktopAdPlaceholders : public engine::Behaviour
{
public:
    static constexpr float FULL_SCREEN_SECONDS = 3.0f;

    // Set in the scene.
    engine::Ref<engine::SceneObject> _banner;
    engine::Ref<engine::SceneObject> _fullScreen;
    engine::Text* _fullScreenText = nullptr;

    void Update() override;
    // The full-screen page's tap.
    void FullScreenTapped();

private:
    float _shownSeconds = 0.0f;
};
