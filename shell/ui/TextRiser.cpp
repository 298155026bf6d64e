/*
 * Shows short messages one at a time as text that rises while fading in, rests, and rises further
 * while fading out. Display hands a message to the live riser, or queues it when there is none.
 * Initialise starts it, or queues it while another is showing. Update works out the phase from the
 * time since the start, and starts the next queued message when one ends.
 */
#include "shell/ui/TextRiser.h"

#include "engine/Drawing.h"
#include "engine/Time.h"
#include "foundation/BoundedRecord.h"
#include "shell/audio/AudioClass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Equals the height Update computes at t = 0, so the first frame does not jump.
constexpr float kStartY = TextRiser::REST_Y - TextRiser::FADE_IN_RISE_Y;
}  // namespace

void TextRiser::Display(const std::string& inMessage)
{
    lib::utils::AppendBounded(_displayed, inMessage, DISPLAYED_RECORD_LIMIT);
    if (obj)
        obj->Initialise(inMessage);
    else
        _riserQueue.push_back(inMessage);
}

TextRiser::~TextRiser()
{
    if (obj == this)
        obj = nullptr;
}

void TextRiser::Awake()
{
    obj = this;
    _textField = GetComponent<engine::Text>();
    _rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    // Taken once, as the distance anchorY keeps between the two anchors on every move.
    if (_rectTransform)
        _anchorHeight = _rectTransform->anchorMax().y - _rectTransform->anchorMin().y;
}

void TextRiser::Start()
{
    // Idle until a message comes; one that came before the scene started keeps showing.
    if (_state == STATE::Complete)
        gameObject()->SetActive(false);
}

void TextRiser::Initialise(const std::string& inMessage)
{
    if (gameObject()->activeSelf() && _state != STATE::Complete)
    {
        _riserQueue.push_back(inMessage);
        return;
    }
    _startTime = engine::Time::time();
    _state = STATE::In;
    if (_textField)
        _textField->text(inMessage);
    anchorY(kStartY);
    alpha(0.0f);
    gameObject()->SetActive(true);
    AudioClass::Play(SOUND, 0, 0, 1.0f, false);
}

void TextRiser::Update()
{
    const float t = engine::Time::time() - _startTime;
    constexpr float quarterTurn = std::numbers::pi_v<float> / 4.0f;
    if (t < FADE_IN_SECONDS)
    {
        _state = STATE::In;
        // The angle grows by 45 degrees per second: after 1 s, b is about 0.71, so the text is 71%
        // opaque with 29% of the rise left.
        const float b = std::sin(t * quarterTurn);
        alpha(b);
        anchorY(REST_Y - FADE_IN_RISE_Y * (1.0f - b));
    }
    else if (t < FADE_IN_SECONDS + REST_SECONDS)
    {
        // Runs once on entering the rest, setting exact values because the last fade frame rarely
        // lands on them.
        if (_state != STATE::Rest)
        {
            _state = STATE::Rest;
            alpha(1.0f);
            anchorY(REST_Y);
        }
    }
    else if (t < FADE_IN_SECONDS + REST_SECONDS + FADE_OUT_SECONDS)
    {
        _state = STATE::Out;
        const float b = std::cos((t - FADE_IN_SECONDS - REST_SECONDS) * quarterTurn);
        alpha(b);
        anchorY(REST_Y + FADE_OUT_RISE_Y * (1.0f - b));
    }
    else
    {
        // Must come before Initialise(next), which would put the message back in the queue if the
        // riser still counted as busy.
        _state = STATE::Complete;
        alpha(0.0f);
        gameObject()->SetActive(false);
        if (!_riserQueue.empty())
        {
            // Copied because pop_front destroys the element.
            const std::string next = _riserQueue.front();
            _riserQueue.pop_front();
            Initialise(next);
        }
    }
}

float TextRiser::alpha() const
{
    return _textField ? _textField->color.a : 0.0f;
}

void TextRiser::alpha(float inValue)
{
    if (_textField)
        _textField->color.a = std::clamp(inValue, 0.0f, 1.0f);
}

float TextRiser::anchorY() const
{
    return _rectTransform ? _rectTransform->anchorMax().y : 0.0f;
}

void TextRiser::anchorY(float inValue)
{
    engine::RectTransform* rect = _rectTransform.get();
    if (!rect)
        return;
    // Both anchors move together: with a height of 0.1, a value of 0.5 sets the top to 0.5 and the
    // bottom to 0.4.
    rect->anchorMax({rect->anchorMax().x, inValue});
    rect->anchorMin({rect->anchorMin().x, inValue - _anchorHeight});
}
