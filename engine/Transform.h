#pragma once
// Transforms: local position, rotation and scale under a parent; RectTransform adds anchored layout.
#include "engine/Math.h"
#include "engine/SceneObject.h"

#include <string_view>
#include <vector>

namespace engine
{

class Transform : public Component
{
public:
    Transform() = default;

    virtual Vector3 localPosition() const { return _localPosition; }
    virtual void localPosition(Vector3 value) { _localPosition = value; }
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
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale{1, 1, 1};

private:
    friend class Engine;
    friend class SceneObject;
    static std::vector<SceneObject*>* SiblingRoots(const Transform* t);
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
    enum class Axis
    {
        Horizontal = 0,
        Vertical = 1
    };

    Vector2 anchorMin() const { return _anchorMin; }
    void anchorMin(Vector2 v) { _anchorMin = v; }
    Vector2 anchorMax() const { return _anchorMax; }
    void anchorMax(Vector2 v) { _anchorMax = v; }
    Vector2 pivot() const { return _pivot; }
    void pivot(Vector2 v) { _pivot = v; }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    void anchoredPosition(Vector2 v) { _anchoredPosition = v; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void sizeDelta(Vector2 v) { _sizeDelta = v; }

    Vector2 offsetMin() const;
    void offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void offsetMax(Vector2 v);

    // The rectangle in local space, relative to the pivot.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    Vector3 localPosition() const override;
    void localPosition(Vector3 value) override;

private:
    Vector2 ParentSize() const;
    Vector2 AnchorReference() const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100, 100};
};

}  // namespace engine
