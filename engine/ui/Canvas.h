#pragma once
// Canvases: the roots of UI trees. A root canvas in screen space covers the screen: its rectangle is the
// screen size divided by the scale factor (from the canvas scaler beside it) and world units are screen
// pixels, with (0, 0) at the bottom left. Canvases draw and take hits in sorting order across all loaded
// scenes (a higher order is on top; on a tie the one enabled later), children above their parents and later
// siblings above earlier ones.
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"

#include <vector>

namespace engine
{

// Fades a UI subtree and switches its interaction. The alpha is kept as stored, without clamping.
class CanvasGroup : public Behaviour
{
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // The groups further up do not apply below this one.
    bool ignoreParentGroups = false;
    UIPart uiPart() const final { return UIPart::CanvasGroup; }
};

class Canvas : public Behaviour
{
public:
    enum class RenderMode
    {
        ScreenSpaceOverlay,
        ScreenSpaceCamera,
        WorldSpace
    };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // ScreenSpaceCamera: the camera that draws the canvas, at this distance in front of it. It covers the
    // screen as an overlay does, and takes hits the same way.
    Ref<Camera> worldCamera;
    float planeDistance = 100;

    // No canvas further up the tree.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Screen pixels per canvas unit.
    float scaleFactor() const;

    // Lays the root canvases over the screen and rebuilds the layouts marked dirty. Runs after the
    // frame's updates; the event system and drawing code call it before they read the UI.
    static void ForceUpdateCanvases();
    // The enabled root canvases, bottom first (the order they draw in). Filled without allocating once the
    // vector has grown.
    static void RootCanvasesInDrawOrder(std::vector<Canvas*>& out);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void FitToScreen();
    unsigned long long _enableSerial = 0;
};

// Derives a root canvas's scale factor from the screen size.
class CanvasScaler : public Behaviour
{
public:
    enum class ScaleMode
    {
        ConstantPixelSize,
        ScaleWithScreenSize
    };
    enum class ScreenMatchMode
    {
        MatchWidthOrHeight,
        Expand,
        Shrink
    };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    // ConstantPixelSize: the factor itself.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the design resolution; a component of zero or less counts as 1 (warned once).
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, in between blends them on a logarithmic scale.
    float matchWidthOrHeight = 0.0f;
    float referencePixelsPerUnit = 100.0f;

    float ScaleFor(Vector2 screenSize) const;

private:
    mutable bool _warned = false;
};

// The screen size the canvases cover, in pixels: the current engine's screen.
Vector2 UIScreenSize();

// Rectangle helpers in screen pixels; rotation is not taken into account.
Rect WorldRect(const RectTransform* rect);
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
// The screen point in the rectangle's local space (relative to its pivot).
Vector2 ScreenPointToLocalPoint(const RectTransform* rect, Vector2 screenPoint);

// One graphic to draw, in back-to-front order.
struct UIDrawItem
{
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;
    Rect rect;             // screen pixels, y up from the bottom
    Rect clip;             // where clipping applies: the intersection of the masks above
    bool clipped = false;  // a mask applies
    Color color;           // colour x tint, alpha x the canvas groups' alpha
};

// Everything the UI draws this frame, bottom first, without what masks clip away entirely. Refills the vector without
// allocating once it has grown.
void CollectUIDrawList(std::vector<UIDrawItem>& out);

// A graphic hit by a screen point, topmost first.
struct UIRaycastHit
{
    Graphic* graphic = nullptr;
    SceneObject* gameObject = nullptr;
    const Canvas* canvas = nullptr;
};

// Every raycast target under the point, topmost first: targets under a canvas group that does not block
// raycasts and outside a mask above them are not hit.
void RaycastUI(Vector2 screenPoint, std::vector<UIRaycastHit>& out);

}  // namespace engine
