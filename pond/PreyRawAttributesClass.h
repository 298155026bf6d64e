#pragma once
// One record with two uses: a prey's own figures, or an effect that scales (the nine figures) and
// offsets (the nine _add parts) a swimmer's figures for a while.

#include <cstdint>
#include <functional>

class PreyRawAttributesClass
{
public:
    using RemoveCallbackDelegate = std::function<void(void*)>;

    // As an effect: pond time in ms at which it ends, 0 = never; 0 = not unique.
    uint32_t expiry = 0;
    uint32_t unique_id = 0;
    RemoveCallbackDelegate removeCallback;
    void* removeCallbackData = nullptr;

    float distance_detect = 1.0f;
    float distance_fatal = 1.0f;
    float speed_normal = 1.0f;
    float speed_fast = 1.0f;
    float speed_fastest = 1.0f;
    float acceleration = 1.0f;
    float turn_cooldown = 1.0f;
    float turn_rate = 1.0f;
    float edible = 1.0f;

    float distance_detect_add = 0.0f;
    float distance_fatal_add = 0.0f;
    float speed_normal_add = 0.0f;
    float speed_fast_add = 0.0f;
    float speed_fastest_add = 0.0f;
    float acceleration_add = 0.0f;
    float turn_cooldown_add = 0.0f;
    float turn_rate_add = 0.0f;
    float edible_add = 0.0f;

    // Figures back to 1 and additions to 0; the expiry, the id and the callback stay.
    void Reset();
    // Figures multiplied by the other's, additions increased by the other's.
    void CombineWith(const PreyRawAttributesClass& other);
};
