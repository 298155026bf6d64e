/*
 * Computes and applies automatic layout for rectangle trees. Changes mark the outermost affected
 * layout root as dirty, and RebuildDirty also compares each enabled group's signature to catch
 * changes that nobody marked. A rebuild runs four passes in a fixed order: gather widths, apply
 * widths, gather heights, apply heights. Gathering goes from the children up through the layout
 * elements; applying goes from the parent down through fitters and groups. The dirty list, the
 * group list and the rebuilding flag are shared by the whole file without locking, so callers must
 * stay on one thread.
 */
#include "engine/ui/Layout.h"

#include "engine/Log.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine
{

namespace
{

// Roots waiting for RebuildDirty. MarkLayoutForRebuild keeps a live root from being listed twice.
std::vector<Ref<RectTransform>> gDirty;
// Enabled groups, held as raw pointers: OnEnable adds them and OnDisable must take them out,
// because RebuildDirty and StoreSignatures dereference every entry.
std::vector<LayoutGroup*> gGroups;
// Set while a rebuild runs. Marks made then are dropped, so the sizes a layout writes cannot queue
// another rebuild or grow the dirty list while it is walked; a nested rebuild returns at once.
bool gRebuilding = false;

float Get(Vector2 v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

void SetAxis(Vector2& v, int axis, float value)
{
    (axis == 0 ? v.x : v.y) = value;
}

// Only a Behaviour can be switched off, so a component of another kind counts as usable.
bool Usable(const Component* c)
{
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

bool HasActiveGroup(const RectTransform* rt)
{
    for (const auto& c : rt->gameObject()->components())
        if (dynamic_cast<const LayoutGroup*>(c.get()) && Usable(c.get()))
            return true;
    return false;
}

// Tells Calculate whether to enter an object: one without a usable element or controller ends the
// descent, and its subtree is not gathered from above.
bool HasLayoutPart(const RectTransform* rt)
{
    for (const auto& c : rt->gameObject()->components())
        if ((dynamic_cast<const ILayoutElement*>(c.get()) || dynamic_cast<const ILayoutController*>(c.get())) &&
            Usable(c.get()))
            return true;
    return false;
}

int Depth(const Transform* t)
{
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent())
        ++d;
    return d;
}

// Picks one value from all usable layout elements on the object. The highest priority wins, and
// the larger value wins between equal priorities. With 50 at priority 0 and 30 at priority 1 the
// result is 30; with both at priority 0 it is 50. A null rectangle gives 0, not the default.
template <class F>
float LayoutProperty(const RectTransform* rt, F get, float defaultValue)
{
    if (!rt)
        return 0;
    float value = defaultValue;
    int maxPriority = INT_MIN;
    for (const auto& c : rt->gameObject()->components())
    {
        auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (!e || !Usable(c.get()))
            continue;
        int priority = e->layoutPriority();
        if (priority < maxPriority)
            continue;
        float prop = get(e);
        // A negative value means not set; written this way the test also rejects NaN. It comes
        // before the priority is recorded, so -1 at priority 1 leaves a 50 at priority 0 in force.
        if (!(prop >= 0))
            continue;
        if (priority > maxPriority)
        {
            value = prop;
            maxPriority = priority;
        }
        else if (prop > value)
        {
            value = prop;
        }
    }
    return value;
}

// Works depth first: a group adds up its children's sizes, so theirs must be ready before its own
// components are asked.
void Calculate(RectTransform* rt, int axis)
{
    SceneObject* o = rt->gameObject();
    if (!o->activeInHierarchy() || !HasLayoutPart(rt))
        return;
    for (int i = 0, n = rt->childCount(); i < n; ++i)
        if (auto* child = dynamic_cast<RectTransform*>(rt->GetChild(i)))
            Calculate(child, axis);
    for (std::size_t i = 0; i < o->components().size(); ++i)
    {
        Component* c = o->components()[i].get();
        if (auto* e = dynamic_cast<ILayoutElement*>(c); e && Usable(c))
        {
            if (axis == 0)
                e->CalculateLayoutInputHorizontal();
            else
                e->CalculateLayoutInputVertical();
        }
    }
}

// Works from the parent down, the reverse of Calculate, because a nested group divides the size
// that its parent has just given it. The descent ends at an object without a usable controller.
void Control(RectTransform* rt, int axis)
{
    SceneObject* o = rt->gameObject();
    if (!o->activeInHierarchy())
        return;
    bool any = false;
    // Self controllers (fitters) first, then the groups that place the children.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < o->components().size(); ++i)
        {
            Component* c = o->components()[i].get();
            auto* ctl = dynamic_cast<ILayoutController*>(c);
            if (!ctl || !Usable(c) || ctl->controlsItself() != (pass == 0))
                continue;
            any = true;
            if (axis == 0)
                ctl->SetLayoutHorizontal();
            else
                ctl->SetLayoutVertical();
        }
    if (!any)
        return;
    for (int i = 0, n = rt->childCount(); i < n; ++i)
        if (auto* child = dynamic_cast<RectTransform*>(rt->GetChild(i)))
            Control(child, axis);
}

// The order matters. The horizontal gathering also collects each group's child list, which the
// three later passes reuse, and heights can depend on the final width: a flexible grid counts its
// columns from it.
void Rebuild(RectTransform* rt)
{
    Calculate(rt, 0);
    Control(rt, 0);
    Calculate(rt, 1);
    Control(rt, 1);
}

// Takes the sizes left by a rebuild as the new baseline; otherwise the layout's own writes would
// look like changes at the next comparison.
void StoreSignatures()
{
    for (LayoutGroup* g : gGroups)
        g->storedSignature = g->Signature();
}

// An FNV-style step: xor, then multiply by the 64-bit FNV prime. The result depends on the order
// of the inputs, so swapping two children changes the signature.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v)
{
    return (h ^ v) * 1099511628211ull;
}

// Hashes the exact bit pattern, so even the smallest change of a size counts. The memcpy avoids
// the undefined behaviour of a pointer cast.
std::uint64_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

// ---- LayoutRebuilder ------------------------------------------------------------------------

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect)
{
    // Climbs from the rectangle as long as the direct parent has an enabled layout group. For a
    // label in a row in a column, the column becomes the root, since a new label size can move
    // everything in both. A parent without a group ends the climb, even if a group sits further
    // up.
    if (!rect || gRebuilding)
        return;
    RectTransform* root = rect;
    for (auto* p = dynamic_cast<RectTransform*>(rect->parent()); p && HasActiveGroup(p);
         p = dynamic_cast<RectTransform*>(p->parent()))
        root = p;
    for (const auto& d : gDirty)
        if (d.get() == root)
            return;
    gDirty.emplace_back(root);
}

void LayoutRebuilder::MarkLayoutForRebuild(Component* part)
{
    // A part on an object without a RectTransform makes the cast yield null, which the other
    // overload ignores.
    if (part && part->gameObject())
        MarkLayoutForRebuild(dynamic_cast<RectTransform*>(part->transform()));
}

bool LayoutRebuilder::anyDirty()
{
    return !gDirty.empty();
}

void LayoutRebuilder::RebuildDirty()
{
    if (gRebuilding)
        return;
    // Catches what no setter reports, such as a resized rectangle or a child added, removed,
    // reordered or switched. It has to run before the flag is set, because marks are dropped after
    // that.
    for (LayoutGroup* g : gGroups)
        if (g->Signature() != g->storedSignature)
            MarkLayoutForRebuild(g->rectTransform());
    if (gDirty.empty())
        return;
    gRebuilding = true;
    // Outer layouts first: an inner one then sees its final size. Insertion sort allocates nothing.
    for (std::size_t i = 1; i < gDirty.size(); ++i)
        for (std::size_t j = i;
             j > 0 && gDirty[j].get() && gDirty[j - 1].get() && Depth(gDirty[j].get()) < Depth(gDirty[j - 1].get());
             --j)
            std::swap(gDirty[j], gDirty[j - 1]);
    for (std::size_t i = 0; i < gDirty.size(); ++i)
        if (RectTransform* rt = gDirty[i].get())
            Rebuild(rt);
    gDirty.clear();
    StoreSignatures();
    gRebuilding = false;
}

// Rebuilds exactly this rectangle and what lies below it, without climbing to an outer group. The
// dirty list is left alone, so a root already marked is rebuilt again by the next RebuildDirty.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect)
{
    if (!rect || gRebuilding)
        return;
    gRebuilding = true;
    Rebuild(rect);
    StoreSignatures();
    gRebuilding = false;
}

// ---- LayoutUtility --------------------------------------------------------------------------

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis)
{
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement* e) { return e->minWidth(); }, 0)
                     : LayoutProperty(
                           rect, [](const ILayoutElement* e) { return e->minHeight(); }, 0);
}

// The preferred size is never below the minimum: a minimum of 80 with a preferred size of 50 gives
// 80. Layout code relies on this when it interpolates between the two.
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis)
{
    float preferred = axis == 0 ? LayoutProperty(
                                      rect, [](const ILayoutElement* e) { return e->preferredWidth(); }, 0)
                                : LayoutProperty(
                                      rect, [](const ILayoutElement* e) { return e->preferredHeight(); }, 0);
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis)
{
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement* e) { return e->flexibleWidth(); }, 0)
                     : LayoutProperty(
                           rect, [](const ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}

// ---- LayoutElement --------------------------------------------------------------------------

void LayoutElement::Set(float& field, float v)
{
    // Setting the same value again costs no rebuild, so a caller may assign it every frame.
    if (field == v)
        return;
    field = v;
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void LayoutElement::ignoreLayout(bool v)
{
    if (_ignoreLayout == v)
        return;
    _ignoreLayout = v;
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void LayoutElement::layoutPriority(int v)
{
    if (_priority == v)
        return;
    _priority = v;
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void LayoutElement::OnEnable()
{
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

// The parent's group has to be laid out again without this element's values; the mark climbs to it
// from here.
void LayoutElement::OnDisable()
{
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

// ---- LayoutGroup ----------------------------------------------------------------------------

RectTransform* LayoutGroup::rectTransform() const
{
    return dynamic_cast<RectTransform*>(transform());
}

// Does nothing while the group is not attached to an object.
void LayoutGroup::MarkDirty()
{
    if (gameObject())
        LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::padding(RectOffset p)
{
    if (p.left < 0 || p.right < 0 || p.top < 0 || p.bottom < 0)
    {
        // One negative side triggers the warning, but valid sides keep their values: left -5 and
        // right 8 become 0 and 8.
        Log::Warning("LayoutGroup: negative padding clamped to 0");
        p = {std::max(p.left, 0), std::max(p.right, 0), std::max(p.top, 0), std::max(p.bottom, 0)};
    }
    SetProperty(_padding, p);
}

void LayoutGroup::childAlignment(TextAnchor a)
{
    SetProperty(_childAlignment, a);
}

void LayoutGroup::OnEnable()
{
    // Keeps a second enable from listing the group twice, which would make every comparison and
    // store run twice for it.
    if (std::find(gGroups.begin(), gGroups.end(), this) == gGroups.end())
        gGroups.push_back(this);
    storedSignature = 0;
    MarkDirty();
}

// Removes the raw pointer before the group can go away, then marks the layout so that the
// rectangles are arranged without it.
void LayoutGroup::OnDisable()
{
    std::erase(gGroups, this);
    MarkDirty();
}

// Hashes what the arrangement depends on: the group's own size, and the identity, order and size
// delta of its active children. Child positions are left out, so moving a child by hand does not
// trigger a rebuild. Changed LayoutElement values are not covered either; their setters mark the
// layout themselves.
std::uint64_t LayoutGroup::Signature() const
{
    std::uint64_t h = 1469598103934665603ull;
    RectTransform* rt = rectTransform();
    if (!rt)
        return h;
    Rect r = rt->rect();
    h = Mix(h, Bits(r.width));
    h = Mix(h, Bits(r.height));
    for (int i = 0, n = rt->childCount(); i < n; ++i)
    {
        auto* child = dynamic_cast<RectTransform*>(rt->GetChild(i));
        if (!child || !child->gameObject()->activeSelf())
            continue;
        h = Mix(h, reinterpret_cast<std::uintptr_t>(child));
        h = Mix(h, Bits(child->sizeDelta().x));
        h = Mix(h, Bits(child->sizeDelta().y));
    }
    return h;
}

// Collects the children that take part: active rectangles, except those whose enabled
// LayoutElement asks to be ignored. Derived groups must call this before measuring, since the
// later passes read the list without refreshing it. The rectangle is not checked for null because
// Calculate only visits RectTransforms.
void LayoutGroup::CalculateLayoutInputHorizontal()
{
    _rectChildren.clear();
    RectTransform* rt = rectTransform();
    for (int i = 0, n = rt->childCount(); i < n; ++i)
    {
        auto* child = dynamic_cast<RectTransform*>(rt->GetChild(i));
        if (!child || !child->gameObject()->activeInHierarchy())
            continue;
        auto* le = child->gameObject()->GetComponent<LayoutElement>();
        if (le && le->isActiveAndEnabled() && le->ignoreLayout())
            continue;
        _rectChildren.push_back(child);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis)
{
    SetAxis(_totalMin, axis, min);
    SetAxis(_totalPreferred, axis, preferred);
    SetAxis(_totalFlexible, axis, flexible);
}

// Reads the anchor value as a three by three grid, row by row. Value 5 is column 2 and row 1,
// giving 1.0 across (far edge) and 0.5 down (middle).
float LayoutGroup::GetAlignmentOnAxis(int axis) const
{
    int a = static_cast<int>(_childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Gives the distance from the left or top edge at which the content starts. In a width of 200 with
// 10 padding on each side, content of 100 leaves a surplus of 80; centred, it starts at 10 + 40 =
// 50. Content that is too large makes the surplus negative and, unless aligned to the start, moves
// the content back past the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const
{
    float required =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical());
    float available = Get(rectTransform()->rect().size(), axis);
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? _padding.left : _padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Places a child by its distance from the left or top edge. Both anchors go to that edge, so the
// size delta is the real size and the anchored position only has to account for the pivot. The
// other axis keeps its values.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size)
{
    if (!child)
        return;
    Vector2 aMin = child->anchorMin(), aMax = child->anchorMax(), sd = child->sizeDelta(),
            ap = child->anchoredPosition();
    // Anchored to the left edge horizontally and to the top edge vertically.
    SetAxis(aMin, axis, axis == 0 ? 0.0f : 1.0f);
    SetAxis(aMax, axis, axis == 0 ? 0.0f : 1.0f);
    SetAxis(sd, axis, size);
    float pivot = Get(child->pivot(), axis);
    // Layout positions grow downwards but the y axis points up, hence the minus signs. At 20 from
    // the top with size 40 and pivot 0.5, y becomes -20 - 20 = -40.
    SetAxis(ap, axis, axis == 0 ? pos + size * pivot : -pos - size * (1 - pivot));
    child->anchorMin(aMin);
    child->anchorMax(aMax);
    child->sizeDelta(sd);
    child->anchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos)
{
    if (child)
        SetChildAlongAxis(child, axis, pos, Get(child->sizeDelta(), axis));
}

// ---- Horizontal and vertical groups ---------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const
{
    // A child whose size is not controlled reports its current size as both minimum and preferred,
    // so the group neither shrinks nor stretches it.
    if (!controlSize)
    {
        min = Get(child->sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    }
    else
    {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Gives every child at least one share of the spare space. If its size is not controlled, only
    // its slot grows and the child is aligned inside it.
    if (forceExpand)
        flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical)
{
    float combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    bool controlSize = axis == 0 ? _controlWidth : _controlHeight;
    bool forceExpand = axis == 0 ? _expandWidth : _expandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the stacking direction: the width of a vertical group or the
    // height of a horizontal one. Across, the largest child decides; along, the children add up.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children)
    {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis)
        {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing after every child, one too many. Preferred widths of 50 and 70 with
    // spacing 10 and total padding 10 give 10 + 60 + 80 - 10 = 140. An empty group has no spacing
    // to take back.
    if (!alongOtherAxis && !children.empty())
    {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical)
{
    float size = Get(rectTransform()->rect().size(), axis);
    bool controlSize = axis == 0 ? _controlWidth : _controlHeight;
    bool forceExpand = axis == 0 ? _expandWidth : _expandHeight;
    float alignmentOnAxis = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    const int count = static_cast<int>(children.size());
    // Reversing changes only which child gets the next slot; the list itself and the totals stay
    // the same.
    auto childAt = [&](int i) { return children[static_cast<std::size_t>(_reverse ? count - 1 - i : i)]; };
    if (alongOtherAxis)
    {
        float innerSize = size - static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
        for (int i = 0; i < count; ++i)
        {
            RectTransform* child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // Fills the inner size, but no more than the preferred size unless the child is
            // flexible, and never less than the minimum. With an inner size of 100, minimum 20 and
            // preferred 60 the result is 60, or 100 if flexible. The inner max keeps the upper
            // bound from falling below the lower one, which std::clamp requires.
            float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
            float start = GetStartOffset(axis, required);
            if (controlSize)
                SetChildAlongAxis(child, axis, start, required);
            else
                SetChildAlongAxis(child, axis, start + (required - Get(child->sizeDelta(), axis)) * alignmentOnAxis);
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
    float itemFlexibleMultiplier = 0;
    float surplus = size - GetTotalPreferredSize(axis);
    // Space beyond the preferred total either moves the whole block by the alignment, when no
    // child is flexible, or is shared out per flexible unit. A surplus of 100 over flexible values
    // 1 and 3 gives 25 per unit, so 25 and 75. GetStartOffset adds the padding itself, so it is
    // subtracted from the total first.
    if (surplus > 0)
    {
        if (GetTotalFlexibleSize(axis) == 0)
            pos =
                GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                         static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical()));
        else
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Says how far children grow from minimum to preferred when space is short: size 150 between
    // totals of 100 and 200 gives 0.5, so each child gets half of its own difference. Equal totals
    // would divide by zero, and then there is nothing to interpolate.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)),
                                0.0f, 1.0f);
    for (int i = 0; i < count; ++i)
    {
        RectTransform* child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
        if (controlSize)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
            SetChildAlongAxis(child, axis, pos + (childSize - Get(child->sizeDelta(), axis)) * alignmentOnAxis);
        // Advances by the slot, not by the child's own size, so an uncontrolled child does not
        // shift its neighbours.
        pos += childSize + _spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // The base call must come first: it refills the child list that is measured here and reused by
    // the vertical pass.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, true);
}

// ---- GridLayoutGroup ------------------------------------------------------------------------

void GridLayoutGroup::constraintCount(int v)
{
    // The count is used as a divisor for rows and columns, so it must be at least 1.
    SetProperty(_constraintCount, std::max(1, v));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren().size());
    // A fixed row count rounds the columns up: 7 children in 3 rows need (7 + 2) / 3 = 3. Without
    // a constraint the grid can shrink to one column but prefers a roughly square shape, so 10
    // children ask for 4.
    int minColumns, preferredColumns;
    if (_constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = _constraintCount;
    else if (_constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = (count + _constraintCount - 1) / _constraintCount;
    else
    {
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    float pad = static_cast<float>(padding().horizontal());
    // Every column brings a spacing and the last one is taken back: three cells of 100 with
    // spacing 10 need 330 - 10 = 320 plus padding. The flexible size of -1 is a value that
    // LayoutProperty skips.
    SetLayoutInputForAxis(pad + (_cellSize.x + _spacing.x) * static_cast<float>(minColumns) - _spacing.x,
                          pad + (_cellSize.x + _spacing.x) * static_cast<float>(preferredColumns) - _spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int count = static_cast<int>(rectChildren().size());
    int minRows;
    if (_constraint == Constraint::FixedColumnCount)
        minRows = (count + _constraintCount - 1) / _constraintCount;
    else if (_constraint == Constraint::FixedRowCount)
        minRows = _constraintCount;
    else
    {
        // The width is already final here, as the horizontal control pass has run. One spacing is
        // added because the last cell needs none after it: 320 wide without padding gives 330 /
        // 110 = 3 columns. The small extra keeps rounding errors from losing a column on an exact
        // fit.
        float width = rectTransform()->rect().width;
        int cellCountX = std::max(
            1, static_cast<int>(std::floor((width - static_cast<float>(padding().horizontal()) + _spacing.x + 0.001f) /
                                           (_cellSize.x + _spacing.x))));
        minRows = (count + cellCountX - 1) / cellCountX;
    }
    float minSpace = static_cast<float>(padding().vertical()) +
                     (_cellSize.y + _spacing.y) * static_cast<float>(minRows) - _spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal()
{
    SetCellsAlongAxis(0);
}

void GridLayoutGroup::SetLayoutVertical()
{
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis)
{
    const auto& children = rectChildren();
    const int count = static_cast<int>(children.size());
    if (axis == 0)
    {
        // Sizes only; the placement needs both axes and happens with the vertical pass.
        for (RectTransform* child : children)
        {
            child->anchorMin({0, 1});
            child->anchorMax({0, 1});
            child->sizeDelta(_cellSize);
        }
        return;
    }
    // The clamps below use the count as an upper bound with a lower bound of 1, which an empty
    // grid would break.
    if (count == 0)
        return;
    Vector2 size = rectTransform()->rect().size();
    auto fit = [&](int ax)
    {
        float cell = Get(_cellSize, ax) + Get(_spacing, ax);
        if (cell <= 0)
            return INT_MAX;
        float pad = static_cast<float>(ax == 0 ? padding().horizontal() : padding().vertical());
        return std::max(1, static_cast<int>(std::floor((Get(size, ax) - pad + Get(_spacing, ax) + 0.001f) / cell)));
    };
    int cellCountX = 1, cellCountY = 1;
    if (_constraint == Constraint::FixedColumnCount)
    {
        cellCountX = _constraintCount;
        if (count > cellCountX)
            cellCountY = (count + cellCountX - 1) / cellCountX;
    }
    else if (_constraint == Constraint::FixedRowCount)
    {
        cellCountY = _constraintCount;
        if (count > cellCountY)
            cellCountX = (count + cellCountY - 1) / cellCountY;
    }
    else
    {
        cellCountX = fit(0);
        cellCountY = fit(1);
    }
    // The corner value holds two choices: its remainder by 2 mirrors the columns, its half mirrors
    // the rows.
    int cornerX = static_cast<int>(_startCorner) % 2;
    int cornerY = static_cast<int>(_startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (_startAxis == Axis::Horizontal)
    {
        cellsPerMainAxis = cellCountX;
        // Counts only the cells in use, so alignment works on the visible block: two children in a
        // four-column grid are aligned as two columns, not four.
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, (count + cellsPerMainAxis - 1) / cellsPerMainAxis);
    }
    else
    {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, (count + cellsPerMainAxis - 1) / cellsPerMainAxis);
    }
    Vector2 required{static_cast<float>(actualX) * _cellSize.x + static_cast<float>(actualX - 1) * _spacing.x,
                     static_cast<float>(actualY) * _cellSize.y + static_cast<float>(actualY - 1) * _spacing.y};
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i)
    {
        int px, py;
        // The start axis decides which index runs fastest. With 3 cells per line, child 5 lands in
        // column 2, row 1 when filling horizontally, and in column 1, row 2 when filling
        // vertically.
        if (_startAxis == Axis::Horizontal)
        {
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        }
        else
        {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        if (cornerX == 1)
            px = actualX - 1 - px;
        if (cornerY == 1)
            py = actualY - 1 - py;
        RectTransform* child = children[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (_cellSize.x + _spacing.x) * static_cast<float>(px), _cellSize.x);
        SetChildAlongAxis(child, 1, start.y + (_cellSize.y + _spacing.y) * static_cast<float>(py), _cellSize.y);
    }
}

// ---- ContentSizeFitter ----------------------------------------------------------------------

void ContentSizeFitter::horizontalFit(FitMode m)
{
    if (_horizontal == m)
        return;
    _horizontal = m;
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void ContentSizeFitter::verticalFit(FitMode m)
{
    if (_vertical == m)
        return;
    _vertical = m;
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void ContentSizeFitter::OnEnable()
{
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void ContentSizeFitter::OnDisable()
{
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

// Sizes its own rectangle from the layout elements on the same object, for example a group's
// totals. The gathering pass for the axis must have run before, and Control calls fitters ahead of
// groups so that a group places its children in the fitted size. An unconstrained axis keeps its
// size.
void ContentSizeFitter::Fit(int axis)
{
    FitMode mode = axis == 0 ? _horizontal : _vertical;
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (mode == FitMode::Unconstrained || !rt)
        return;
    float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    Fit(0);
}

void ContentSizeFitter::SetLayoutVertical()
{
    Fit(1);
}

}  // namespace engine
