#pragma once
// One short message at a time over the pond, rising as it fades in, resting, and rising on as it fades
// out; messages that arrive meanwhile wait in a queue.

#include "engine/Object.h"
#include "engine/SceneObject.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace engine
{
class RectTransform;
class Text;
}  // namespace engine

class TextRiser : public engine::Behaviour
{
public:
    enum class STATE : int32_t
    {
        In = 0,
        Rest = 1,
        Out = 2,
        Complete = 3,
    };
    static constexpr float FADE_IN_SECONDS = 2.0f;
    static constexpr float REST_SECONDS = 4.0f;
    static constexpr float FADE_OUT_SECONDS = 2.0f;
    static constexpr float REST_Y = 0.737f;
    static constexpr float FADE_IN_RISE_Y = 0.092f;
    static constexpr float FADE_OUT_RISE_Y = 0.092f;
    static constexpr const char* SOUND = "Ondu_UI_Text";

    // The riser of the loaded scene.
    static inline TextRiser* obj = nullptr;

    // Shows an already localised message, or queues it behind the one showing (or until a riser exists).
    static void Display(const std::string& inMessage);
    // Nothing to do: a message in flight finishes on its own.
    static void DestroyAll() {}
    // The messages still waiting.
    static const std::deque<std::string>& RiserQueue() { return _riserQueue; }
    // The messages displayed so far, oldest first; only the latest DISPLAYED_RECORD_LIMIT are kept.
    static constexpr size_t DISPLAYED_RECORD_LIMIT = 256;
    static const std::vector<std::string>& Displayed() { return _displayed; }
    // Forgets what was displayed and what waits (a new run, or a test).
    static void ClearDisplayed()
    {
        _displayed.clear();
        _riserQueue.clear();
    }

    ~TextRiser() override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void Initialise(const std::string& inMessage);
    float alpha() const;
    void alpha(float inValue);
    // The top anchor, as a share of the parent's height; the bottom anchor moves with it.
    float anchorY() const;
    void anchorY(float inValue);
    STATE State() const { return _state; }

private:
    engine::Ref<engine::Text> _textField;
    engine::Ref<engine::RectTransform> _rectTransform;
    float _anchorHeight = 0.0f;
    float _startTime = 0.0f;
    STATE _state = STATE::Complete;
    static inline std::deque<std::string> _riserQueue;
    static inline std::vector<std::string> _displayed;
};
