#pragma once
// Automatic layout. Layout elements report minimum, preferred and flexible sizes; layout controllers
// (groups and content size fitters) set the rectangles of their children or of themselves. A layout is
// rebuilt when it is marked dirty, before the frame's drawing and before the event system's hit tests,
// never on every frame: setters of the layout parts mark it, and so does a change of a group's own size
// or of the set, order or sizes of its children.
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

#include <cstdint>
#include <vector>

namespace engine
{

enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct RectOffset
{
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// Sizes a part reports to the layout; a negative value means "no opinion". Among the parts of one object
// the one of the highest priority with an opinion wins; on equal priority the largest value.
class ILayoutElement
{
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

// Sets rectangles: groups their children's, fitters their own.
class ILayoutController
{
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    virtual bool controlsItself() const { return false; }
};

class LayoutRebuilder
{
public:
    // Marks the layout that this rectangle takes part in: the outermost group above it, or itself.
    static void MarkLayoutForRebuild(RectTransform* rect);
    static void MarkLayoutForRebuild(Component* part);
    // Rebuilds every marked layout now (outer ones first).
    static void RebuildDirty();
    // Rebuilds the layout of this rectangle and everything under it at once.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    static bool anyDirty();
};

class LayoutUtility
{
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
    static float GetMinHeight(const RectTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
};

// Sizes set by hand for the object's layout.
class LayoutElement : public Behaviour, public ILayoutElement
{
public:
    bool ignoreLayout() const { return _ignoreLayout; }
    void ignoreLayout(bool v);
    float minWidth() const override { return _min.x; }
    void minWidth(float v) { Set(_min.x, v); }
    float minHeight() const override { return _min.y; }
    void minHeight(float v) { Set(_min.y, v); }
    float preferredWidth() const override { return _preferred.x; }
    void preferredWidth(float v) { Set(_preferred.x, v); }
    float preferredHeight() const override { return _preferred.y; }
    void preferredHeight(float v) { Set(_preferred.y, v); }
    float flexibleWidth() const override { return _flexible.x; }
    void flexibleWidth(float v) { Set(_flexible.x, v); }
    float flexibleHeight() const override { return _flexible.y; }
    void flexibleHeight(float v) { Set(_flexible.y, v); }
    int layoutPriority() const override { return _priority; }
    void layoutPriority(int v);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(float& field, float v);
    bool _ignoreLayout = false;
    Vector2 _min{-1, -1};
    Vector2 _preferred{-1, -1};
    Vector2 _flexible{-1, -1};
    int _priority = 1;
};

// Base of the groups: padding, child alignment and the list of children that take part (active, not
// ignoring layout, with a rectangle), in child order.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController
{
public:
    RectOffset padding() const { return _padding; }
    // Negative padding is clamped to 0 with a warning.
    void padding(RectOffset p);
    TextAnchor childAlignment() const { return _childAlignment; }
    void childAlignment(TextAnchor a);

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return _totalMin.x; }
    float preferredWidth() const override { return _totalPreferred.x; }
    float flexibleWidth() const override { return _totalFlexible.x; }
    float minHeight() const override { return _totalMin.y; }
    float preferredHeight() const override { return _totalPreferred.y; }
    float flexibleHeight() const override { return _totalFlexible.y; }

    RectTransform* rectTransform() const;
    const std::vector<RectTransform*>& rectChildren() const { return _rectChildren; }

    void OnEnable() override;
    void OnDisable() override;

    // Layout bookkeeping: a summary of what the layout depends on, to see changes nobody announced.
    std::uint64_t Signature() const;
    std::uint64_t storedSignature = 0;

protected:
    void MarkDirty();
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetTotalMinSize(int axis) const { return axis == 0 ? _totalMin.x : _totalMin.y; }
    float GetTotalPreferredSize(int axis) const { return axis == 0 ? _totalPreferred.x : _totalPreferred.y; }
    float GetTotalFlexibleSize(int axis) const { return axis == 0 ? _totalFlexible.x : _totalFlexible.y; }
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Places a child along the axis from the top-left corner of this rectangle (inside the padding).
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

    template <class T>
    void SetProperty(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        MarkDirty();
    }

private:
    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    Vector2 _totalMin, _totalPreferred, _totalFlexible;
    std::vector<RectTransform*> _rectChildren;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
public:
    float spacing() const { return _spacing; }
    void spacing(float v) { SetProperty(_spacing, v); }
    bool childControlWidth() const { return _controlWidth; }
    void childControlWidth(bool v) { SetProperty(_controlWidth, v); }
    bool childControlHeight() const { return _controlHeight; }
    void childControlHeight(bool v) { SetProperty(_controlHeight, v); }
    bool childForceExpandWidth() const { return _expandWidth; }
    void childForceExpandWidth(bool v) { SetProperty(_expandWidth, v); }
    bool childForceExpandHeight() const { return _expandHeight; }
    void childForceExpandHeight(bool v) { SetProperty(_expandHeight, v); }
    bool reverseArrangement() const { return _reverse; }
    void reverseArrangement(bool v) { SetProperty(_reverse, v); }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
    float _spacing = 0;
    bool _controlWidth = true;
    bool _controlHeight = true;
    bool _expandWidth = true;
    bool _expandHeight = true;
    bool _reverse = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup
{
public:
    enum class Corner
    {
        UpperLeft,
        UpperRight,
        LowerLeft,
        LowerRight
    };
    enum class Axis
    {
        Horizontal,
        Vertical
    };
    enum class Constraint
    {
        Flexible,
        FixedColumnCount,
        FixedRowCount
    };

    Vector2 cellSize() const { return _cellSize; }
    void cellSize(Vector2 v) { SetProperty(_cellSize, v); }
    Vector2 spacing() const { return _spacing; }
    void spacing(Vector2 v) { SetProperty(_spacing, v); }
    Corner startCorner() const { return _startCorner; }
    void startCorner(Corner v) { SetProperty(_startCorner, v); }
    Axis startAxis() const { return _startAxis; }
    void startAxis(Axis v) { SetProperty(_startAxis, v); }
    Constraint constraint() const { return _constraint; }
    void constraint(Constraint v) { SetProperty(_constraint, v); }
    int constraintCount() const { return _constraintCount; }
    // At least 1.
    void constraintCount(int v);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetCellsAlongAxis(int axis);
    Vector2 _cellSize{100, 100};
    Vector2 _spacing;
    Corner _startCorner = Corner::UpperLeft;
    Axis _startAxis = Axis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

// Sizes its own rectangle to the minimum or preferred size of what is on its object.
class ContentSizeFitter : public Behaviour, public ILayoutController
{
public:
    enum class FitMode
    {
        Unconstrained,
        MinSize,
        PreferredSize
    };
    FitMode horizontalFit() const { return _horizontal; }
    void horizontalFit(FitMode m);
    FitMode verticalFit() const { return _vertical; }
    void verticalFit(FitMode m);

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool controlsItself() const override { return true; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit(int axis);
    FitMode _horizontal = FitMode::Unconstrained;
    FitMode _vertical = FitMode::Unconstrained;
};

}  // namespace engine
