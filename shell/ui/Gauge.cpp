/*
 * Drives four progress displays. Gauge wraps the fill amount and alpha of one image, and the level
 * gauge and the large ring each find such a Gauge among their children and write to it. The level
 * gauge fills at once or through a routine after a delay; the ring only notes a fade rate in Show
 * and Hide and does the fading in FrameUpdate, which has to be called every frame. The stat bar
 * uses no Gauge: it stores its maximum and value as the right offsets of two nested bars and reads
 * them back from there.
 */
#include "shell/ui/Gauge.h"

#include "engine/Drawing.h"
#include "engine/Time.h"
#include "foundation/Common.h"
#include "shell/GameClass.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/locale/Loc.h"
#include "state/GeneticsClass.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>
#include <vector>

using lib::utils::Common;

// ---------------------------------------------------------------- Gauge

engine::Image* Gauge::ImageOf()
{
    if (!_image)
        _image = GetComponent<engine::Image>();
    return _image.get();
}

float Gauge::Value()
{
    engine::Image* image = ImageOf();
    return image ? image->fillAmount() : 0.0f;
}

void Gauge::Value(float inValue)
{
    if (engine::Image* image = ImageOf())
        image->fillAmount(inValue);
}

float Gauge::alpha()
{
    engine::Image* image = ImageOf();
    return image ? image->color.a : 0.0f;
}

void Gauge::alpha(float inValue)
{
    const float value = std::clamp(inValue, 0.0f, 1.0f);
    if (engine::Image* image = ImageOf())
        image->color.a = value;
    gameObject()->SetActive(value > 0.0f);
}

// ---------------------------------------------------------------- LevelGaugeClass

void LevelGaugeClass::Initialise()
{
    _gauge = GetComponentInChildren<Gauge>(true);
    const std::vector<engine::Text*> texts = GetComponentsInChildren<engine::Text>(true);
    // The throw leaves _initialised false, so the next update searches the children again.
    if (texts.size() != 1 && texts.size() != 2)
        throw GaugeLayoutError("Did not find the expected 1 or 2 Text Fields in this gameObject!");
    _title = nullptr;
    _number = nullptr;
    for (engine::Text* text : texts)
    {
        // A lone text is the number whatever its name. Of two, the one named "LevelText" gets the
        // caption and the other the level.
        if (texts.size() == 2 && text->gameObject()->name() == "LevelText")
        {
            _title = text;
            text->text(lib::locale::Loc::TU("LEVEL", "IDS_LEVEL"));
        }
        else
        {
            _number = text;
        }
    }
    _initialised = true;
}

void LevelGaugeClass::genetics(std::shared_ptr<GeneticsClass> inGenetics)
{
    _genetics = std::move(inGenetics);
    UpdateTextAndGaugeValue();
}

void LevelGaugeClass::UpdateTextAndGaugeValue()
{
    if (!_initialised)
        Initialise();
    Gauge* gauge = _gauge.get();
    // Without genetics the display is emptied: no number and an empty bar.
    if (!_genetics)
    {
        if (_number)
            _number->text("");
        if (gauge)
            gauge->Value(0.0f);
        _targetGaugeValue = 0.0f;
        return;
    }
    if (_number)
        _number->text(std::to_string(_genetics->Level()));
    if (!gauge)
        return;
    const float progress = _genetics->xpProgressToNextLevel();
    if (_updateDelay == 0.0f)
    {
        gauge->Value(progress);
        return;
    }
    // The number is already up to date here; the bar starts from empty and the routine fills it
    // once the delay is over.
    _targetGaugeValue = progress;
    gauge->Value(0.0f);
    StartRoutine(FillAfterDelay(progress, _updateDelay));
}

engine::Routine LevelGaugeClass::FillAfterDelay(float inTarget, float inDelay)
{
    co_await engine::WaitForSeconds(inDelay);
    // A fuller bar takes longer: 0.3 s and 0.7 s more per full bar.
    const float duration = 0.3f + 0.7f * inTarget;
    float t = 0.0f;
    // The bar's own value ends the loop, as does a gauge that is gone. A target of 0 stops at the
    // first check; a target of 0.5 is eased over 0.3 + 0.35 = 0.65 s.
    while (Gauge* gauge = _gauge.get())
    {
        if (gauge->Value() >= inTarget)
            break;
        gauge->Value(Common::Transition(t, 0.0f, inTarget, duration, Common::Transitions::EASE_OUT));
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
}

// ---------------------------------------------------------------- FullScreenCircularGaugeClass

void FullScreenCircularGaugeClass::Initialise()
{
    _gauge = GetComponentInChildren<Gauge>(true);
    scaleX(_normalScale);
    scaleY(_normalScale);
    // This also deactivates the object, so the ring starts hidden and relies on its caller for
    // frame steps.
    alpha(0.0f);
    _gaugeMode = GaugeType::HATCHING;
}

void FullScreenCircularGaugeClass::Show(GaugeType inGaugeMode)
{
    _gaugeMode = inGaugeMode;
    // Sets the rate only. At 0.5 per second a full fade takes 2 s; called during a fade-out, it
    // turns the fade round from the current alpha.
    _alphaChangePerSecond = FADE_PER_SECOND;
}

void FullScreenCircularGaugeClass::Hide(GaugeType inGaugeMode)
{
    if (inGaugeMode == _gaugeMode)
        _alphaChangePerSecond = -FADE_PER_SECOND;
}

void FullScreenCircularGaugeClass::HideImmediately()
{
    _alphaChangePerSecond = 0.0f;
    _elapsedSeconds = 0.0f;
    alpha(0.0f);
}

float FullScreenCircularGaugeClass::Value()
{
    Gauge* gauge = _gauge.get();
    return gauge ? gauge->Value() : 0.0f;
}

void FullScreenCircularGaugeClass::Value(float inValue)
{
    if (Gauge* gauge = _gauge.get())
        gauge->Value(inValue);
}

void FullScreenCircularGaugeClass::alpha(float inValue)
{
    _alpha = std::clamp(inValue, 0.0f, 1.0f);
    EasyBehaviour::alpha(_alpha);
    if (Gauge* gauge = _gauge.get())
        gauge->alpha(_alpha);
    gameObject()->SetActive(_alpha > 0.0f);
}

void FullScreenCircularGaugeClass::FrameUpdate()
{
    // In release mode an exception is reported and the frame goes on; otherwise it reaches the
    // caller.
    const bool release = DeviceDetailsClass::Obj && DeviceDetailsClass::Obj->InReleaseMode();
    if (!release)
    {
        Step();
        return;
    }
    try
    {
        Step();
    }
    catch (const std::exception& e)
    {
        GameClass::HandleError(
            std::string(typeid(e).name()) + ", " + e.what() + ", FullScreenCircularGaugeClass.FrameUpdate", false);
    }
}

void FullScreenCircularGaugeClass::Step()
{
    if (!_gauge)
        return;
    // At rest: fully hidden and not fading in, or fully shown and not fading out. Neither the
    // scale nor the clock moves then.
    if ((_alpha <= 0.0f && _alphaChangePerSecond <= 0.0f) || (_alpha >= 1.0f && _alphaChangePerSecond >= 0.0f))
        return;
    // The cap keeps one long frame from jumping through the whole fade.
    const float dt = std::min(engine::Time::deltaTime(), engine::Time::maximumDeltaTime());
    _elapsedSeconds += dt;
    float next = _alpha + dt * _alphaChangePerSecond;
    if (next >= 1.0f)
    {
        _alphaChangePerSecond = 0.0f;
        next = 1.0f;
    }
    else if (next <= 0.0f)
    {
        // With the rate back at 0, Hiding() turns false and the next frames stop at the check
        // above.
        _alphaChangePerSecond = 0.0f;
        next = 0.0f;
        // The next fade-in then starts its swell from the normal scale, as the sine of 0 is 0.
        _elapsedSeconds = 0.0f;
    }
    alpha(next);
    if (_alpha > 0.0f)
    {
        // A slight swell and shrink while it fades.
        const float scale = _normalScale + WOBBLE * std::sin(std::numbers::pi_v<float> * _elapsedSeconds);
        // One swell and shrink lasts 2 s, as long as a full fade. From 0.85 the scale reaches 0.90
        // after 0.5 s, is back at 0.85 after 1 s, falls to 0.80 at 1.5 s and ends near 0.85.
        scaleX(scale);
        scaleY(scale);
    }
}

// ---------------------------------------------------------------- StatBarClass

int StatBarClass::Maximum() const
{
    // Until a maximum has been set the step width is unknown, and the full ten steps are reported.
    if (!CapBar || _capWidthPerInt == 0.0f)
        return MAXVALUE;
    return static_cast<int>(std::nearbyint(CapBar->offsetMax().x / _capWidthPerInt)) + MAXVALUE;
}

void StatBarClass::Maximum(int inMaximum)
{
    engine::RectTransform* cap = CapBar.get();
    if (!cap)
        return;
    // Measured once, while the cap bar still spans all ten steps. After the offset below is set
    // its width is shorter and would give too small a step.
    if (_capWidthPerInt == 0.0f)
    {
        _capWidthPerInt = cap->rect().width / static_cast<float>(MAXVALUE);
        _valueWidthPerInt = _capWidthPerInt;
    }
    // With a bar 200 wide a step is 20, so a maximum of 7 gives an offset of -60. Maximum() reads
    // it back as -3 + 10 = 7.
    cap->offsetMax({-static_cast<float>(MAXVALUE - inMaximum) * _capWidthPerInt, 0.0f});
}

float StatBarClass::Value() const
{
    if (!ValueBar || _valueWidthPerInt == 0.0f)
        return 0.0f;
    // The offset counts from the cap, not from ten: with a maximum of 7 and a step of 20, -60
    // reads as -3 + 7 = 4. Changing the maximum therefore shifts the value read here, so set the
    // maximum first and the value again after it. Fractions are rounded.
    return std::nearbyint(ValueBar->offsetMax().x / _valueWidthPerInt + static_cast<float>(Maximum()));
}

engine::Image* StatBarClass::ValueImage()
{
    if (!_valueImage && ValueBar)
        _valueImage = ValueBar->GetComponent<engine::Image>();
    return _valueImage.get();
}

void StatBarClass::Value(float inValue)
{
    engine::RectTransform* bar = ValueBar.get();
    if (!bar)
        return;
    // The value bar lies inside the cap bar: a full value reaches the cap.
    bar->offsetMax({-(static_cast<float>(Maximum()) - inValue) * _capWidthPerInt, 0.0f});
    engine::Image* image = ValueImage();
    if (!image)
        return;
    const engine::Color c = image->color;
    // True only when all four channels are near 0; opaque black does not count. A value of 0
    // clears the image, and the next other value makes it white, whatever colour it had before.
    const bool transparent = c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a < 1e-10f;
    if (inValue != 0.0f && transparent)
        image->color = engine::Color::white();
    else if (inValue == 0.0f && !transparent)
        image->color = engine::Color::clear();
}
