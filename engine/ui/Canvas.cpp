/*
 * Works out where UI rectangles fall on the screen, fits the root canvases to it, and walks their
 * trees to list what to draw and what a point hits. Canvases join a shared list when enabled and
 * leave it when disabled. Drawing and hit tests both run Visit over the roots in draw order, so
 * they agree on position, clipping and group state. Neither runs the layout pass, so callers must
 * do that first. Both fill the same scratch list of canvases, so one must not start inside the
 * other.
 */
#include "engine/ui/Canvas.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

std::vector<Canvas*> gCanvases;
// Grows on each enabling, so a canvas switched off and on again moves above others of the same
// sorting order.
unsigned long long gEnableSerial = 0;
int gLastUpdatedFrame = -1;
// Kept beside the frame number because another engine may reach the same frame count.
const Engine* gLastUpdatedEngine = nullptr;

// Maps a rectangle's local space to screen pixels: screen = offset + scale x local.
struct Geometry
{
    Vector2 offset;
    Vector2 scale{1, 1};
    Rect local;
};

// Sorts the two corners so that a negative scale still gives a positive size: offset 100, scale -2
// and local 0 to 10 give corners 100 and 80, so x is 80 and the width 20.
Rect ToScreen(const Geometry& g)
{
    Vector2 a = g.offset + Vector2::Scale(g.scale, g.local.min());
    Vector2 b = g.offset + Vector2::Scale(g.scale, g.local.max());
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

Geometry RootGeometry(const RectTransform* rt)
{
    Vector3 p = rt->position();
    Vector3 s = rt->lossyScale();
    return {{p.x, p.y}, {s.x, s.y}, rt->rect()};
}

// Places the child's pivot in the parent's local space, then carries it to the screen. For x, take
// a parent with offset 800, scale 2 and local -400 to 400, and a child with anchors 0.25 and 0.75,
// pivot 0.5, size delta -20, anchored position 10 and scale 1. Its width is 400 - 20 = 380 and its
// pivot lies at -400 + 800 x 0.5 + 10 = 10, so its offset is 820 and it spans 440 to 1200 pixels.
Geometry ChildGeometry(const Geometry& parent, const RectTransform* c)
{
    const Rect& pr = parent.local;
    Vector2 aMin = c->anchorMin(), aMax = c->anchorMax(), pivot = c->pivot();
    Vector2 size = Vector2::Scale(pr.size(), aMax - aMin) + c->sizeDelta();
    Vector2 lp =
        pr.position() + Vector2::Scale(pr.size(), aMin + Vector2::Scale(aMax - aMin, pivot)) + c->anchoredPosition();
    Vector3 ls = c->localScale();
    Geometry g;
    g.offset = parent.offset + Vector2::Scale(parent.scale, lp);
    g.scale = Vector2::Scale(parent.scale, Vector2{ls.x, ls.y});
    g.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return g;
}

// Climbs to the top of an unbroken chain of rectangles, which takes its world position and scale,
// and applies each child on the way back down.
Geometry GeometryOf(const RectTransform* rt)
{
    const RectTransform* parent = AsRect(rt->parent());
    return parent ? ChildGeometry(GeometryOf(parent), rt) : RootGeometry(rt);
}

Rect Intersect(Rect a, Rect b)
{
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give a zero size, not a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// What a subtree inherits. Visit takes it by value, so changes made by one child's groups and
// masks do not reach its siblings. The clip has meaning only while clipped is set.
struct VisitState
{
    Rect clip;
    bool clipped = false;
    bool blocksRaycasts = true;
    float alpha = 1;
};

// Walks a canvas tree in draw order (parents before children, earlier siblings first), calling
// f(object, graphic or null, screen rect, state before this object's mask, mask hides graphic).
template <class F>
void Visit(SceneObject* o, const Geometry& g, VisitState st, F& f)
{
    if (!o->activeInHierarchy())
        return;
    Graphic* graphic = nullptr;
    bool masks = false, hideGraphic = false;
    for (const SceneObject::UIComponent& u : o->uiComponents())
    {
        switch (u.part)
        {
        case UIPart::CanvasGroup:
        {
            auto* group = static_cast<CanvasGroup*>(u.component);
            if (!group->enabled())
                break;
            // Replaces the inherited values instead of combining with them: under a group of alpha
            // 0.5, a group of 0.8 gives 0.4, or 0.8 when it ignores its parents.
            if (group->ignoreParentGroups)
            {
                st.alpha = group->alpha;
                st.blocksRaycasts = group->blocksRaycasts;
            }
            else
            {
                st.alpha *= group->alpha;
                st.blocksRaycasts = st.blocksRaycasts && group->blocksRaycasts;
            }
            break;
        }
        case UIPart::Graphic:
        {
            auto* gr = static_cast<Graphic*>(u.component);
            // With several graphics on one object, only the first enabled one is reported.
            if (!graphic && gr->enabled())
                graphic = gr;
            break;
        }
        case UIPart::Mask:
        {
            auto* mask = static_cast<Mask*>(u.component);
            if (mask->enabled())
            {
                masks = true;
                hideGraphic = !mask->showMaskGraphic;
            }
            break;
        }
        case UIPart::RectMask2D:
            if (static_cast<RectMask2D*>(u.component)->enabled())
                masks = true;
            break;
        case UIPart::None:
            break;
        }
    }
    Rect screen = ToScreen(g);
    // Comes after the object's own groups but before its own mask, which clips only the children.
    // f must not add or remove children, since the loop below reads their count once.
    f(o, graphic, screen, st, hideGraphic);
    if (masks)
    {
        st.clip = st.clipped ? Intersect(st.clip, screen) : screen;
        st.clipped = true;
    }
    Transform* t = o->transform();
    // A child without a RectTransform is skipped along with everything below it.
    for (int i = 0, n = t->childCount(); i < n; ++i)
        if (RectTransform* child = AsRect(t->GetChild(i)))
            Visit(child->gameObject(), ChildGeometry(g, child), st, f);
}

bool Inside(Rect r, Vector2 p)
{
    // Edges count as inside, so a point on the border of two neighbours lies in both.
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

Color Multiply(Color a, Color b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

std::vector<Canvas*> gOrderScratch;

}  // namespace

Vector2 UIScreenSize()
{
    if (!Engine::Current())
        return {};
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect WorldRect(const RectTransform* rect)
{
    return ToScreen(GeometryOf(rect));
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint)
{
    return Inside(WorldRect(rect), screenPoint);
}

Vector2 ScreenPointToLocalPoint(const RectTransform* rect, Vector2 screenPoint)
{
    Geometry g = GeometryOf(rect);
    // A scale of zero cannot be inverted, so that axis gives 0.
    auto safe = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    return {safe(screenPoint.x - g.offset.x, g.scale.x), safe(screenPoint.y - g.offset.y, g.scale.y)};
}

// ---- Canvas ----------------------------------------------------------------------------------

bool Canvas::isRootCanvas() const
{
    Transform* p = transform()->parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() const
{
    const Canvas* root = this;
    // Goes on to the top instead of stopping at the first canvas found, so the outermost one wins.
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>())
            root = c;
    return const_cast<Canvas*>(root);
}

float Canvas::scaleFactor() const
{
    // A nested canvas takes its root's factor; a scaler beside the nested one has no effect.
    if (!isRootCanvas())
        return rootCanvas()->scaleFactor();
    if (renderMode == RenderMode::WorldSpace)
        return 1.0f;
    auto* scaler = GetComponent<CanvasScaler>();
    return scaler && scaler->enabled() ? scaler->ScaleFor(UIScreenSize()) : 1.0f;
}

void Canvas::OnEnable()
{
    _enableSerial = ++gEnableSerial;
    if (std::find(gCanvases.begin(), gCanvases.end(), this) == gCanvases.end())
        gCanvases.push_back(this);
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(transform()));
}

void Canvas::OnDisable()
{
    std::erase(gCanvases, this);
}

void Canvas::LateUpdate()
{
    Engine* e = Engine::Current();
    // The first canvas to get here in a frame does the work for the others.
    if (e == gLastUpdatedEngine && Time::frameCount() == gLastUpdatedFrame)
        return;
    gLastUpdatedEngine = e;
    gLastUpdatedFrame = Time::frameCount();
    ForceUpdateCanvases();
}

void Canvas::FitToScreen()
{
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt || renderMode == RenderMode::WorldSpace || !isRootCanvas())
        return;
    Vector2 screen = UIScreenSize();
    float s = scaleFactor();
    // The negated test also catches NaN, which would otherwise spread into the size and scale
    // below.
    if (!(s > 0) || !std::isfinite(s))
        s = 1;
    Vector2 size = screen / s;
    // Written only on a difference, so an unchanged screen does not mark the layout dirty every
    // frame. A 1920 x 1080 screen at factor 2 gives a 960 x 540 rectangle, which, scaled by 2 and
    // centred at (960, 540), covers the screen exactly.
    if (rt->sizeDelta() != size || rt->anchorMin() != rt->anchorMax())
    {
        rt->anchorMin({0.5f, 0.5f});
        rt->anchorMax({0.5f, 0.5f});
        rt->sizeDelta(size);
        LayoutRebuilder::MarkLayoutForRebuild(rt);
    }
    if (rt->pivot() != Vector2{0.5f, 0.5f})
        rt->pivot({0.5f, 0.5f});
    Vector3 scale{s, s, 1};
    if (rt->localScale() != scale)
        rt->localScale(scale);
    Vector3 centre{screen.x / 2, screen.y / 2, 0};
    if (rt->position() != centre)
        rt->position(centre);
}

void Canvas::ForceUpdateCanvases()
{
    // Fitting can mark layouts dirty, so it has to come before the rebuild.
    for (Canvas* c : gCanvases)
        c->FitToScreen();
    LayoutRebuilder::RebuildDirty();
}

void Canvas::RootCanvasesInDrawOrder(std::vector<Canvas*>& out)
{
    out.clear();
    // Nested canvases are left out: Visit reaches them inside their root's tree, so their own
    // sorting order plays no part.
    for (Canvas* c : gCanvases)
        if (c->isRootCanvas() && c->isActiveAndEnabled())
            out.push_back(c);
    // Insertion sort: stable and without a scratch buffer.
    for (std::size_t i = 1; i < out.size(); ++i)
    {
        Canvas* c = out[i];
        std::size_t j = i;
        // Serials are unique, so two canvases never tie. Orders 5, 0, 0 with serials 1, 2, 3 end
        // up as serials 2, 3, 1.
        auto before = [](const Canvas* a, const Canvas* b)
        {
            if (a->sortingOrder != b->sortingOrder)
                return a->sortingOrder < b->sortingOrder;
            return a->_enableSerial < b->_enableSerial;
        };
        while (j > 0 && before(c, out[j - 1]))
        {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = c;
    }
}

// ---- CanvasScaler ----------------------------------------------------------------------------

float CanvasScaler::ScaleFor(Vector2 screen) const
{
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    Vector2 ref = referenceResolution;
    if (!(ref.x > 0) || !(ref.y > 0))
    {
        if (!_warned)
            Log::Warning("CanvasScaler: reference resolution must be positive; using 1 for a zero component");
        _warned = true;
        ref = {ref.x > 0 ? ref.x : 1.0f, ref.y > 0 ? ref.y : 1.0f};
    }
    // Reached with a zero size when no engine is current; the ratios and logarithms below need
    // positive values.
    if (!(screen.x > 0) || !(screen.y > 0))
        return 1.0f;
    // With a reference of 800 x 600 and a screen of 1600 x 300 the ratios are 2 and 0.5. Expand
    // takes 0.5, so the canvas measures 3200 x 600 units, at least the reference both ways; Shrink
    // takes 2, giving 800 x 150, at most the reference.
    switch (screenMatchMode)
    {
    case ScreenMatchMode::Expand:
        return std::min(screen.x / ref.x, screen.y / ref.y);
    case ScreenMatchMode::Shrink:
        return std::max(screen.x / ref.x, screen.y / ref.y);
    case ScreenMatchMode::MatchWidthOrHeight:
    default:
    {
        // Blending logarithms lets opposite ratios cancel: 2 and 0.5 have logs 1 and -1, which at
        // a match of 0.5 give 0 and so a factor of 1, where a plain average would give 1.25.
        float logW = std::log2(screen.x / ref.x);
        float logH = std::log2(screen.y / ref.y);
        float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        return std::pow(2.0f, logW + (logH - logW) * t);
    }
    }
}

// ---- Draw list and raycasts ------------------------------------------------------------------

void CollectUIDrawList(std::vector<UIDrawItem>& out)
{
    out.clear();
    Canvas::RootCanvasesInDrawOrder(gOrderScratch);
    for (Canvas* canvas : gOrderScratch)
    {
        RectTransform* rt = AsRect(canvas->transform());
        if (!rt)
            continue;
        auto add = [&](SceneObject*, Graphic* g, Rect screen, const VisitState& st, bool hidden)
        {
            if (!g || hidden)
                return;
            // Wholly clipped away: nothing to draw.
            if (st.clipped && (screen.xMax() <= st.clip.xMin() || screen.xMin() >= st.clip.xMax() ||
                               screen.yMax() <= st.clip.yMin() || screen.yMin() >= st.clip.yMax()))
                return;
            Color c = Multiply(g->color, g->tint());
            c.a *= st.alpha;
            // Tested once the group alpha is in, so a graphic faded out by a group is dropped too.
            if (c.a <= 0)
                return;
            out.push_back({g, canvas, screen, st.clip, st.clipped, c});
        };
        Visit(canvas->gameObject(), RootGeometry(rt), VisitState{}, add);
    }
}

void RaycastUI(Vector2 p, std::vector<UIRaycastHit>& out)
{
    out.clear();
    Canvas::RootCanvasesInDrawOrder(gOrderScratch);
    for (auto it = gOrderScratch.rbegin(); it != gOrderScratch.rend(); ++it)
    {
        Canvas* canvas = *it;
        RectTransform* rt = AsRect(canvas->transform());
        if (!rt)
            continue;
        // An index, since push_back may move the storage. Visit adds this canvas's hits bottom
        // first, so only the part from here on is reversed; hits from the canvases above stay in
        // front.
        std::size_t start = out.size();
        // Takes no notice of the hidden flag or the alpha, so a mask can be hit while its graphic
        // is not shown. The graphic's own Raycast is asked last, once the flags, rectangle and
        // clip have passed.
        auto hit = [&](SceneObject* o, Graphic* g, Rect screen, const VisitState& st, bool)
        {
            if (g && g->raycastTarget && st.blocksRaycasts && Inside(screen, p) &&
                (!st.clipped || Inside(st.clip, p)) && g->Raycast(p))
                out.push_back({g, o, canvas});
        };
        Visit(canvas->gameObject(), RootGeometry(rt), VisitState{}, hit);
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
    }
}

}  // namespace engine
