/*
 * Resets and merges the multiplier and offset halves of a prey attribute record.
 */
#include "pond/PreyRawAttributesClass.h"

// The result is neutral: combining it with another record leaves that record's figures and
// additions unchanged.
void PreyRawAttributesClass::Reset()
{
    distance_detect = distance_fatal = speed_normal = speed_fast = speed_fastest = 1.0f;
    acceleration = turn_cooldown = turn_rate = edible = 1.0f;
    distance_detect_add = distance_fatal_add = speed_normal_add = speed_fast_add = speed_fastest_add = 0.0f;
    acceleration_add = turn_cooldown_add = turn_rate_add = edible_add = 0.0f;
}

// Factors and offsets are merged separately: 1.5 with offset 2, combined with 0.5 and offset 3,
// gives 0.75 and 5. Expiry, id and callback of this record are not touched.
void PreyRawAttributesClass::CombineWith(const PreyRawAttributesClass& other)
{
    distance_detect *= other.distance_detect;
    distance_fatal *= other.distance_fatal;
    speed_normal *= other.speed_normal;
    speed_fast *= other.speed_fast;
    speed_fastest *= other.speed_fastest;
    acceleration *= other.acceleration;
    turn_cooldown *= other.turn_cooldown;
    turn_rate *= other.turn_rate;
    edible *= other.edible;
    distance_detect_add += other.distance_detect_add;
    distance_fatal_add += other.distance_fatal_add;
    speed_normal_add += other.speed_normal_add;
    speed_fast_add += other.speed_fast_add;
    speed_fastest_add += other.speed_fastest_add;
    acceleration_add += other.acceleration_add;
    turn_cooldown_add += other.turn_cooldown_add;
    turn_rate_add += other.turn_rate_add;
    edible_add += other.edible_add;
}
