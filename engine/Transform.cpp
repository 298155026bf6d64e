// Transforms: parenting, local and world space, sibling order, rect layout.
#include "engine/EngineInternal.h"

#include <algorithm>
#include <string>

namespace engine
{

// ---- Transform --------------------------------------------------------------------------------

namespace
{
float SafeDiv(float a, float b)
{
    // An axis scaled to 0 has lost its coordinate; 0 keeps infinity and NaN out of the results.
    return b == 0 ? 0 : a / b;
}
}  // namespace

Vector3 Transform::position() const
{
    // The local position is already in the parent's space, so the conversion starts at the parent;
    // starting at this transform would apply its own offset twice.
    return _parent ? _parent->TransformPoint(localPosition()) : localPosition();
}

void Transform::position(Vector3 world)
{
    localPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const
{
    return _parent ? _parent->rotation() * _localRotation : _localRotation;
}

void Transform::rotation(Quaternion world)
{
    // World rotation is parent times local, so the parent's inverse goes on the left; the order
    // matters for quaternions.
    _localRotation = _parent ? _parent->rotation().inverse() * world : world;
}

Vector3 Transform::lossyScale() const
{
    return _parent ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const
{
    // Scale, then rotation, then offset, repeated at each level up to the root. With scale 2, no
    // rotation and offset 1, a local x of 3 becomes 7.
    Vector3 q = localPosition() + _localRotation * Vector3::Scale(_localScale, local);
    return _parent ? _parent->TransformPoint(q) : q;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    // Undoes TransformPoint from the root downwards, so the parents come first and this level's
    // steps run in reverse: 7 less offset 1, divided by scale 2, is 3 again.
    Vector3 q = _parent ? _parent->InverseTransformPoint(world) : world;
    Vector3 d = _localRotation.inverse() * (q - localPosition());
    return {SafeDiv(d.x, _localScale.x), SafeDiv(d.y, _localScale.y), SafeDiv(d.z, _localScale.z)};
}

Transform* Transform::root() const
{
    const Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const
{
    // The walk starts at this transform, so it counts as a child of itself; SetParent relies on
    // that to refuse parenting to itself.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor)
            return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool keepWorldPosition)
{
    if (parent == _parent)
        return;
    // A cycle would make the walks up the parents, such as root(), run without end.
    if (parent && parent->IsChildOf(this))
    {
        Log::Error("cannot parent " + Describe(this) + " under itself or its descendant");
        return;
    }
    Engine& e = gameObject()->engine();
    // Taken before _parent changes, because all three are worked out through the current chain of
    // parents.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    SceneObject* o = gameObject();
    e.DetachFromParentOrScene(o);
    _parent = parent;
    // A rectangle depends on its parent's, so the cached ones must lapse before any position is
    // read under the new parent.
    RectTransform::ShapesChanged();
    if (parent)
    {
        parent->_children.push_back(this);
        e.SetSceneRecursive(o, parent->gameObject()->scene());
    }
    else if (o->scene())
    {
        // Without a new parent the object stays in its scene and becomes the last of its roots.
        o->scene()->_roots.push_back(o);
    }
    if (keepWorldPosition)
    {
        rotation(worldRot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // Divides out the new parent's scale: a world scale of 6 under a parent of 3 becomes a
        // local 2.
        _localScale = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
        position(worldPos);
    }
    // A root has nothing above it that could be inactive, so it is refreshed as if under an active
    // parent.
    e.RefreshTree(o, parent ? parent->gameObject()->activeInHierarchy() : true);
    e.KillRoutinesOfInactiveHosts();
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= childCount())
        throw EngineError("child index " + std::to_string(index) + " out of range on " + Describe(this));
    return _children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const
{
    const Transform* t = this;
    while (t)
    {
        // For "a/b" the first pass looks for "a" and the second, among its children, for "b".
        // Without a slash, substr takes the whole rest. Only the first match at each level is
        // followed: if a second "a" holds the "b", the result is null.
        std::size_t slash = name.find('/');
        std::string_view part = name.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->_children)
            if (c->gameObject()->name() == part)
            {
                next = c;
                break;
            }
        if (!next || slash == std::string_view::npos)
            return const_cast<Transform*>(next);
        t = next;
        name = name.substr(slash + 1);
    }
    return nullptr;
}

std::vector<SceneObject*>* Transform::SiblingRoots(const Transform* t)
{
    Scene* s = t->gameObject()->scene();
    return s ? &s->_roots : nullptr;
}

namespace
{
template <class V, class T>
void MoveTo(V& list, T item, int index)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return;
    // The index counts positions in the list without the item: moving A to 1 in A, B, C gives B,
    // A, C. An index beyond either end is clamped to it.
    list.erase(it);
    int n = static_cast<int>(list.size());
    index = std::clamp(index, 0, n);
    list.insert(list.begin() + index, item);
}
}  // namespace

int Transform::GetSiblingIndex() const
{
    if (_parent)
    {
        auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
        return static_cast<int>(it - _parent->_children.begin());
    }
    if (auto* roots = SiblingRoots(this))
    {
        auto it = std::find(roots->begin(), roots->end(), gameObject());
        return it == roots->end() ? 0 : static_cast<int>(it - roots->begin());
    }
    // With neither parent nor scene there are no siblings to count among.
    return 0;
}

void Transform::SetSiblingIndex(int index)
{
    if (_parent)
        MoveTo(_parent->_children, this, index);
    else if (auto* roots = SiblingRoots(this))
        MoveTo(*roots, gameObject(), index);
}

void Transform::SetAsLastSibling()
{
    // The full count is one past the last place once the item is taken out; MoveTo clamps it, so
    // with three children 3 becomes 2.
    SetSiblingIndex(_parent ? _parent->childCount()
                            : (SiblingRoots(this) ? static_cast<int>(SiblingRoots(this)->size()) : 0));
}

// ---- RectTransform ----------------------------------------------------------------------------

void RectTransform::Refresh() const
{
    // The shared generation starts at 1 and the cached one at 0, so the first read always
    // computes.
    if (_cachedGeneration == sShapeGeneration)
        return;
    const RectTransform* p = AsRect(parent());
    // Reading the parent's rect refreshes it first, so stale rectangles are renewed from the top
    // down.
    Rect pr = p ? p->rect() : Rect{};
    // With a parent 200 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 100 +
    // 20 = 120. A pivot of 0.5 then puts the left edge at -60, since the rectangle is measured
    // from its pivot.
    Vector2 size = Vector2::Scale(pr.size(), _anchorMax - _anchorMin) + _sizeDelta;
    _cachedRect = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    // The pivot's share between the anchors, in the parent's space: for the same numbers and a
    // parent starting at -100, x is -100 + 200 * 0.5 = 0.
    _cachedAnchorReference =
        p ? pr.position() + Vector2::Scale(pr.size(), _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot))
          : Vector2{};
    _cachedGeneration = sShapeGeneration;
}

Vector2 RectTransform::ParentSize() const
{
    const RectTransform* p = AsRect(parent());
    return p ? p->rect().size() : Vector2{};
}

Vector2 RectTransform::AnchorReference() const
{
    Refresh();
    return _cachedAnchorReference;
}

Rect RectTransform::rect() const
{
    Refresh();
    return _cachedRect;
}

Vector2 RectTransform::offsetMin() const
{
    return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot);
}

Vector2 RectTransform::offsetMax() const
{
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2{1, 1} - _pivot);
}

void RectTransform::offsetMin(Vector2 v)
{
    // Moves the lower corner and leaves the upper one in place. At position 10, sizeDelta 100 and
    // pivot 0.5 the offsets are -40 and 60; setting -20 gives sizeDelta 80 and position 20, so
    // offsetMax is still 60.
    Vector2 offset = v - offsetMin();
    ShapesChanged();
    _sizeDelta -= offset;
    _anchoredPosition += Vector2::Scale(offset, Vector2{1, 1} - _pivot);
}

void RectTransform::offsetMax(Vector2 v)
{
    // The mirror case: the size grows by the offset and the position takes the pivot's share,
    // which holds offsetMin still.
    Vector2 offset = v - offsetMax();
    ShapesChanged();
    _sizeDelta += offset;
    _anchoredPosition += Vector2::Scale(offset, _pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    // Solves the size rule in Refresh for sizeDelta: a width of 120 across half of a 200 wide
    // parent needs 20.
    Vector2 ps = ParentSize();
    ShapesChanged();
    if (axis == Axis::Horizontal)
        _sizeDelta.x = size - ps.x * (_anchorMax.x - _anchorMin.x);
    else
        _sizeDelta.y = size - ps.y * (_anchorMax.y - _anchorMin.y);
}

Vector3 RectTransform::localPosition() const
{
    // Only z is kept in _localPosition; x and y follow the anchors, so they shift when the
    // parent's rectangle does.
    Vector2 p = AnchorReference() + _anchoredPosition;
    return {p.x, p.y, _localPosition.z};
}

void RectTransform::localPosition(Vector3 value)
{
    // Moving changes no shape, since rectangles are relative to their pivots, so the caches stay
    // valid.
    _anchoredPosition = Vector2{value.x, value.y} - AnchorReference();
    _localPosition.z = value.z;
}

Vector3 Transform::RectLocalPosition() const
{
    // The inline accessors come here when _isRect is set, which makes the cast valid. It also
    // selects RectTransform's own localPosition; the base one would call straight back here.
    return static_cast<const RectTransform*>(this)->localPosition();
}

void Transform::RectLocalPosition(Vector3 value)
{
    static_cast<RectTransform*>(this)->localPosition(value);
}

}  // namespace engine
