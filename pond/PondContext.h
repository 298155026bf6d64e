#pragma once
// What the koi reads of the pond's floor and prey: the stinging and hiding plants and the sticky prey
// that cling to a koi. The pond provides it; tests fake it. Without one the pond has neither.

#include <cstdint>

class FishControlClass;

class PondContext
{
public:
    // A plant's centre (its displayed position) and its size: the larger of its width and height for
    // a stinging plant, its width for a hiding plant.
    struct Plant
    {
        float x = 0.0f;
        float y = 0.0f;
        float size = 0.0f;
    };

    static inline PondContext* Obj = nullptr;

    PondContext() { Obj = this; }
    virtual ~PondContext()
    {
        if (Obj == this)
            Obj = nullptr;
    }
    PondContext(const PondContext&) = delete;
    PondContext& operator=(const PondContext&) = delete;

    virtual int32_t StingingPlantCount() const = 0;
    virtual Plant StingingPlant(int32_t inIndex) const = 0;
    virtual int32_t HidingPlantCount() const = 0;
    virtual Plant HidingPlant(int32_t inIndex) const = 0;
    // Every sticky prey in use that is attached to the koi lets go.
    virtual void DetachStickyPreyFrom(const FishControlClass* inFish) = 0;
};
