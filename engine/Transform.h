#pragma once
// Transforms: local position, rotation and scale under a parent; RectTransform adds anchored layout.
#include "engine/Math.h"
#include "engine/SceneObject.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine
{

class Transform : public Component
{
public:
    Transform() = default;

    // A RectTransform's comes from its anchored layout; a plain one is read without a call. Copied field
    // by field: a copy of the whole went through the stack in pieces and stalled reading them back.
    Vector3 localPosition() const
    {
        if (_isRect) [[unlikely]]
            return RectLocalPosition();
        return {_localPosition.x, _localPosition.y, _localPosition.z};
    }
    void localPosition(Vector3 value)
    {
        if (_isRect) [[unlikely]]
        {
            RectLocalPosition(value);
            return;
        }
        _localPosition.x = value.x;
        _localPosition.y = value.y;
        _localPosition.z = value.z;
    }
    Quaternion localRotation() const { return _localRotation; }
    void localRotation(Quaternion value) { _localRotation = value; }
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void localEulerAngles(Vector3 degrees) { _localRotation = Quaternion::Euler(degrees); }
    Vector3 localScale() const { return _localScale; }
    void localScale(Vector3 value) { _localScale = value; }

    Vector3 position() const;
    void position(Vector3 world);
    Quaternion rotation() const;
    void rotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void eulerAngles(Vector3 degrees) { rotation(Quaternion::Euler(degrees)); }
    // World scale as the product of the scales up the tree (exact without rotated, non-uniform parents).
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }

    Transform* parent() const { return _parent; }
    // A RectTransform, known without a type test.
    bool isRect() const { return _isRect; }
    // With keepWorldPosition the world position, rotation and scale stay as they were.
    void SetParent(Transform* parent, bool keepWorldPosition = true);
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;

    int childCount() const { return static_cast<int>(_children.size()); }
    // Throws EngineError for an index out of range.
    Transform* GetChild(int index) const;
    // The first direct child of that name; "a/b" walks down by names.
    Transform* Find(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

protected:
    bool _isRect = false;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale{1, 1, 1};

private:
    friend class Engine;
    friend class SceneObject;
    static std::vector<SceneObject*>* SiblingRoots(const Transform* t);
    Vector3 RectLocalPosition() const;
    void RectLocalPosition(Vector3 value);
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

// Anchored layout. The anchors are fractions of the parent's rectangle; the pivot is a fraction of
// this rectangle; anchoredPosition places the pivot relative to the anchor point (the pivot's share
// between the anchors); sizeDelta is the size beyond the anchors' span. offsetMin and offsetMax are the
// corners relative to the anchor corners and determine anchoredPosition and sizeDelta in turn.
class RectTransform : public Transform
{
public:
    RectTransform() { _isRect = true; }

    enum class Axis
    {
        Horizontal = 0,
        Vertical = 1
    };

    Vector2 anchorMin() const { return _anchorMin; }
    void anchorMin(Vector2 v) { SetShape(_anchorMin, v); }
    Vector2 anchorMax() const { return _anchorMax; }
    void anchorMax(Vector2 v) { SetShape(_anchorMax, v); }
    Vector2 pivot() const { return _pivot; }
    void pivot(Vector2 v) { SetShape(_pivot, v); }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    void anchoredPosition(Vector2 v) { _anchoredPosition = v; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void sizeDelta(Vector2 v) { SetShape(_sizeDelta, v); }

    Vector2 offsetMin() const;
    void offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void offsetMax(Vector2 v);

    // The rectangle in local space, relative to the pivot.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    Vector3 localPosition() const;
    void localPosition(Vector3 value);

    // Some rectangle's shape or some transform's parent changed: every cached rectangle is worked out
    // anew when next read.
    static void ShapesChanged() { ++sShapeGeneration; }

private:
    Vector2 ParentSize() const;
    Vector2 AnchorReference() const;
    void SetShape(Vector2& field, Vector2 value)
    {
        if (field != value)
        {
            field = value;
            ShapesChanged();
        }
    }
    void Refresh() const;

    // Positions are read far more often than shapes change (every tween reads and writes them), so the
    // rectangle and the anchor point in the parent are kept until any shape changes.
    inline static std::uint64_t sShapeGeneration = 1;
    mutable std::uint64_t _cachedGeneration = 0;
    mutable Rect _cachedRect;
    mutable Vector2 _cachedAnchorReference;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100, 100};
};

// The transform as a RectTransform, or null.
inline RectTransform* AsRect(Transform* t)
{
    return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}
inline const RectTransform* AsRect(const Transform* t)
{
    return t && t->isRect() ? static_cast<const RectTransform*>(t) : nullptr;
}

}  // namespace engine
