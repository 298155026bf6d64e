#pragma once
// The interactive widgets: the selectable base with its transition states, button, toggle and toggle
// group, slider, scroll bar, scroll view and input field, and the on-screen keyboard's state.
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Base of the controls: interactable (also switched off by a canvas group above it), the pointer
// handlers a subclass may override, and the visual state (normal, highlighted, pressed, selected,
// disabled) laid over its target graphic as a colour tint or a sprite swap.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler
{
public:
    enum class Transition
    {
        None,
        ColorTint,
        SpriteSwap,
        Animation
    };
    enum class SelectionState
    {
        Normal,
        Highlighted,
        Pressed,
        Selected,
        Disabled
    };
    struct ColorBlock
    {
        Color normalColor{1, 1, 1, 1};
        Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
        Color pressedColor{0.784f, 0.784f, 0.784f, 1};
        Color selectedColor{0.96f, 0.96f, 0.96f, 1};
        Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
        float colorMultiplier = 1;
    };
    struct SpriteState
    {
        std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    };
    struct AnimationTriggers
    {
        std::string normalTrigger = "Normal";
        std::string highlightedTrigger = "Highlighted";
        std::string pressedTrigger = "Pressed";
        std::string selectedTrigger = "Selected";
        std::string disabledTrigger = "Disabled";
    };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    AnimationTriggers animationTriggers;

    bool interactable() const { return _interactable; }
    void interactable(bool value);
    // The graphic the transition acts on; the first graphic beside the control unless set.
    Graphic* targetGraphic() const { return _targetGraphic.get(); }
    void targetGraphic(Graphic* g);
    Image* image() const { return dynamic_cast<Image*>(targetGraphic()); }

    // Interactable, and no canvas group above it switches interaction off.
    bool IsInteractable() const;
    bool IsActive() const { return isActiveAndEnabled(); }
    bool IsPressed() const;
    bool IsHighlighted() const;
    SelectionState currentSelectionState() const;
    // The animation trigger of the last state change (Transition::Animation).
    const std::string& lastAnimationTrigger() const { return _lastTrigger; }
    // Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant = false);

private:
    bool _interactable = true;
    Ref<Graphic> _targetGraphic;
    bool _pointerDown = false;
    bool _pointerInside = false;
    bool _hasSelection = false;
    SelectionState _applied = SelectionState::Normal;
    bool _appliedOnce = false;
    std::string _lastTrigger;
};

class Button : public Selectable, public IPointerClickHandler
{
public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& data) override;
    // Clicks it from code, as a tap would (nothing when it is not active and interactable).
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler
{
public:
    // The mark shown while the toggle is on.
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    void isOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    ToggleGroup* group() const { return _group.get(); }
    void group(ToggleGroup* g);

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { ShowMark(); }

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowMark();
    bool _isOn = false;
    Ref<ToggleGroup> _group;
};

// At most one toggle of the group is on; with allowSwitchOff off, exactly one once any is.
class ToggleGroup : public Behaviour
{
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool notify = true);
    bool AnyTogglesOn() const;
    Toggle* GetFirstActiveToggle() const;
    void ActiveToggles(std::vector<Toggle*>& out) const;
    void SetAllTogglesOff(bool notify = true);
    void EnsureValidState();

    void Start() override { EnsureValidState(); }

private:
    std::vector<Ref<Toggle>> _toggles;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler
{
public:
    enum class Direction
    {
        LeftToRight,
        RightToLeft,
        BottomToTop,
        TopToBottom
    };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    UIEvent<float> onValueChanged;

    float minValue() const { return _min; }
    void minValue(float v);
    float maxValue() const { return _max; }
    void maxValue(float v);
    bool wholeNumbers() const { return _whole; }
    void wholeNumbers(bool v);
    float value() const { return _value; }
    void value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void normalizedValue(float v) { value(_min + (_max - _min) * v); }

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& data);
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    float _min = 0, _max = 1, _value = 0;
    bool _whole = false;
    Vector2 _offset;
};

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler
{
public:
    enum class Direction
    {
        LeftToRight,
        RightToLeft,
        BottomToTop,
        TopToBottom
    };

    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    UIEvent<float> onValueChanged;

    // 0 to 1: the handle's position along the bar.
    float value() const;
    void value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 to 1: the handle's share of the bar.
    float size() const { return _size; }
    void size(float v);
    // Values snap to this many steps when above 1.
    int numberOfSteps() const { return _steps; }
    void numberOfSteps(int v);

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    float _value = 0, _size = 0.2f;
    int _steps = 0;
    Vector2 _offset;
};

// A viewport over a larger content that the pointer drags, with elastic or clamped ends and inertia.
// Positions are in the viewport's units; the normalised position is 0 at the left and bottom, 1 at the
// right and top.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler
{
public:
    enum class MovementType
    {
        Unrestricted,
        Elastic,
        Clamped
    };

    Ref<RectTransform> content;
    // The visible area; the scroll view's own rectangle when none.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the velocity left after one second.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    UIEvent<Vector2> onValueChanged;

    Ref<Scrollbar> horizontalScrollbar() const { return _hBar; }
    void horizontalScrollbar(Scrollbar* bar);
    Ref<Scrollbar> verticalScrollbar() const { return _vBar; }
    void verticalScrollbar(Scrollbar* bar);

    Vector2 velocity() const { return _velocity; }
    void velocity(Vector2 v) { _velocity = v; }
    void StopMovement() { _velocity = {}; }
    bool dragging() const { return _dragging; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void normalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const;
    void horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const;
    void verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Box
    {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        friend bool operator==(const Box&, const Box&) = default;
    };
    RectTransform* viewRect() const;
    void UpdateBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();

    Ref<Scrollbar> _hBar, _vBar;
    Vector2 _velocity;
    bool _dragging = false;
    bool _scrolling = false;
    Vector2 _pointerStart;
    Vector2 _contentStart;
    mutable Box _view, _content;
    Box _prevView, _prevContent;
    Vector2 _prevPosition;
    bool _hasPrev = false;
};

class InputField : public Selectable, public IPointerClickHandler
{
public:
    enum class ContentType
    {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin
    };
    enum class LineType
    {
        SingleLine,
        MultiLineSubmit,
        MultiLineNewline
    };

    Ref<Text> textComponent;
    // Shown while the text is empty.
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    UIEvent<const std::string&> onValueChanged;
    // Editing ended: the field lost focus or the player submitted it.
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return _text; }
    // Set from code: cut to the character limit and to what the content type accepts.
    void text(std::string value);
    void SetTextWithoutNotify(std::string value);
    // Characters (code points); 0 is no limit.
    int characterLimit() const { return _limit; }
    void characterLimit(int v);

    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    // Typed text and keys, from the window or a test, reach the focused field.
    void Type(std::string_view utf8);
    void Backspace();
    void Submit();
    static InputField* focused();

    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Accepts(char32_t c, std::size_t position) const;
    void Apply(std::string value, bool notify);
    void UpdateLabel();
    std::string _text;
    int _limit = 0;
    bool _focused = false;
};

// The on-screen keyboard as the game reads it: shown while an input field has focus, and its height in
// screen pixels. A window sets the height its platform reports (0 for a desktop keyboard).
class OnScreenKeyboard
{
public:
    static bool visible();
    static float height();
    // The area the keyboard covers, at the bottom of the screen.
    static Rect area();
    // The height while shown; by default 40% of the screen's height.
    static void SetShownHeight(float pixels);
    static void ResetShownHeight();
    static InputField* target() { return InputField::focused(); }

    static void Type(std::string_view utf8);
    static void Backspace();
    static void Enter();
};

}  // namespace engine
