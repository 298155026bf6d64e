/*
 * Builds a full-canvas picture overlay with a close button, all under one group that starts fully
 * transparent. The fade component sits on the same object as the canvas group, and the
 * interstitial component on the picture is given the fade, the close object and the image once all
 * three exist. Nothing is returned, so the overlay is run through that component.
 */
#include "scenes/InterstitialScene.h"

#include "engine/SceneObject.h"
#include "engine/ui/UI.h"
#include "foundation/EasyBehaviour.h"
#include "services/CallableInterstitial.h"

namespace scenes
{

void BuildInterstitial(engine::Transform* inCanvas)
{
    using engine::Vector2;
    // With both offsets at zero the box fills exactly the space between its two anchors, at any
    // canvas size.
    const auto anchored = [](const char* inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax)
    {
        engine::SceneObject* object = engine::SceneObject::CreateUI(inName, inParent);
        auto* rect = static_cast<engine::RectTransform*>(object->transform());
        rect->anchorMin(inMin);
        rect->anchorMax(inMax);
        rect->offsetMin(Vector2{0, 0});
        rect->offsetMax(Vector2{0, 0});
        return object;
    };

    engine::SceneObject* group = anchored("Interstitial", inCanvas, Vector2{0, 0}, Vector2{1, 1});
    auto* canvasGroup = group->AddComponent<engine::CanvasGroup>();
    canvasGroup->alpha = 0.0f;
    auto* fade = group->AddComponent<EasyBehaviour>();

    // The picture keeps its shape inside a frame a little smaller than the screen.
    engine::SceneObject* picture =
        anchored("InterstitialImage", group->transform(), Vector2{0.04f, 0.04f}, Vector2{0.96f, 0.96f});
    auto* image = picture->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = true;
    auto* interstitial = picture->AddComponent<CallableInterstitial>();

    // Made after the picture so that it comes later among the siblings and is drawn over the
    // picture's top right corner.
    engine::SceneObject* close =
        anchored("CloseButton", group->transform(), Vector2{0.86f, 0.90f}, Vector2{0.96f, 0.955f});
    auto* closeImage = close->AddComponent<engine::Image>();
    closeImage->preserveAspect = true;
    closeImage->color = engine::Color{0.92f, 0.92f, 0.92f, 1};

    interstitial->_uiRectGroup = fade;
    interstitial->_closeButton = close;
    interstitial->_uiImage = image;
}

}  // namespace scenes
