#pragma once
// The prey kinds: those whose swim clip plays faster the more alarmed they are, the angel that dashes,
// the boatman and the jelly whose speed follows their stroke, the leaf that hides in plants and the
// puffer that puffs up.

#include "pond/PreyBaseClass.h"

#include <array>
#include <optional>
#include <span>
#include <string>

namespace engine
{
class SpriteRenderer;
}

// The piecewise-linear curve through the (position, value) pairs at the time taken modulo 1.
float PreyCurveAt(std::span<const float> inPositions, std::span<const float> inValues, float inTime);

namespace prey_sectors
{
inline constexpr float FULL = 6.2831855f;
inline constexpr float SECTOR_15 = 4.712389f;
inline constexpr float SECTOR_16 = 5.0265484f;
inline constexpr float SECTOR_167 = 5.24646f;
}  // namespace prey_sectors

// A kind whose clip plays faster the more alarmed it is.
class PreyClipSpeedClass : public PreyBaseClass
{
public:
    static constexpr float SECTOR_167 = prey_sectors::SECTOR_167;

    void RunTimeReset() override;

protected:
    virtual const char* ClipName() const = 0;
    // The clip's speed: 1 calm, then the fast and fastest speeds over the normal one.
    void FrameRender() override;
};

class PreyTadpoleClass : public PreyClipSpeedClass
{
public:
    void Initialise(int32_t inType, const JSONNode& inData) override;

protected:
    const char* ClipName() const override { return "TadpoleAnimation"; }
};

class PreyDartClass : public PreyClipSpeedClass
{
protected:
    const char* ClipName() const override { return "DartFishAnimation"; }
};

class PreyUpDownFishClass : public PreyClipSpeedClass
{
protected:
    const char* ClipName() const override { return "UpDownFishAnimation"; }
};

// Dashes away when it sees the koi; its speed cap follows the dash clip.
class PreyAngelClass : public PreyBaseClass
{
public:
    static constexpr std::array<float, 4> SpeedCurvePosition{0.0f, 0.2f, 0.35f, 1.0f};
    // Fixed by the first angel reset in the run.
    static const std::optional<std::array<float, 4>>& SpeedCurveValues() { return _speedCurveValues; }
    // A new run: the next angel reset fixes the curve again.
    static void ForgetSpeedCurve() { _speedCurveValues.reset(); }

    void Initialise(int32_t inType, const JSONNode& inData) override;
    void RunTimeReset() override;
    // The dash clip's end event.
    void DashAnimationComplete();
    bool IsDashing() const { return _isDashing; }
    float CurrentSpeed();

protected:
    void UpdateStatus(float inElapsedSeconds) override;
    void PerformMove(float inElapsedSeconds, int32_t inCurrentTick) override;
    void OnDisable() override { _isDashing = false; }

private:
    bool _isDashing = false;
    static inline std::optional<std::array<float, 4>> _speedCurveValues;
};

// Rows: its speed follows the stroke of its clip, which plays faster when alarmed.
class PreyBoatmanClass : public PreyBaseClass
{
public:
    static constexpr std::array<float, 4> SpeedCurvePosition{0.0f, 0.2f, 0.35f, 1.0f};
    static constexpr std::array<float, 4> SpeedCurveFactors{0.36f, 0.07f, 1.0f, 0.36f};

    void Initialise(int32_t inType, const JSONNode& inData) override;
    void RunTimeReset() override;

protected:
    void FrameRender() override;
};

// Pulses: its speed follows its clip.
class PreyJellyClass : public PreyBaseClass
{
public:
    static constexpr std::array<float, 5> SpeedCurvePosition{0.0f, 0.25f, 0.5f, 0.6f, 1.0f};
    static constexpr std::array<float, 5> SpeedCurveFactors{0.8f, 0.5f, 0.1f, 1.0f, 0.8f};

    void RunTimeReset() override;

protected:
    void FrameRender() override;
};

// Hides in a hiding plant when alarmed: stopped, invisible and inedible inside the plant, fading in
// as it leaves.
class PreyLeafClass : public PreyClipSpeedClass
{
public:
    using PreyClipSpeedClass::alpha;
    void Initialise(int32_t inType, const JSONNode& inData) override;
    // The head's alpha; set on the head and the tail, clamped to [0, 1].
    float alpha() override;
    void alpha(float value) override;
    bool IsHidingNow() const { return _isHidingNow; }
    float StartFadeRadius() const { return _startFadeRadius; }
    float InvisibleRadius() const { return _invisibleRadius; }

protected:
    const char* ClipName() const override { return "LeaffishAnimation"; }
    void PerformMove(float inElapsedSeconds, int32_t inCurrentTick) override;

private:
    bool _isHidingNow = false;
    engine::SpriteRenderer* _spriteRendererHead = nullptr;
    engine::SpriteRenderer* _spriteRendererTail = nullptr;
    float _startFadeRadius = -1.0f;
    float _invisibleRadius = -1.0f;
};

// Puffs up at the fatal distance and cannot be eaten until it has shrunk back; its clips' end events
// drive the cycle.
class PreyPufferClass : public PreyBaseClass
{
public:
    void Initialise(int32_t inType, const JSONNode& inData) override;
    void RunTimeReset() override;
    // "Small_Swim", "Small_To_Big", "Big_Swim" or "Big_To_Small" ended.
    void AnimationCompleteCallback(const std::string& inAnimationName);

protected:
    // Enabling starts the small swim clip again, so the puffer is small and edible again.
    void OnEnable() override;
    void Play(const char* inClip);
};
