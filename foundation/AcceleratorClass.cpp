/*
 * Plans a move as two phases of equal and opposite acceleration, then samples it by time. Setup
 * stores the switch time, speed and displacement, and FrameUpdate evaluates the formulas from the
 * elapsed clock time, so uneven frames add no drift. Position and speed from the last sample are
 * the start of a replanned move.
 */
#include "foundation/AcceleratorClass.h"

#include "foundation/Common.h"

#include <cmath>

namespace
{
float SignOf(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}
}  // namespace

AcceleratorClass::AcceleratorClass(float inDefaultAcceleration) : mDefaultAcceleration(inDefaultAcceleration)
{
}

void AcceleratorClass::RunTimeReset()
{
    mD1 = mD = mD0 = mV0 = mA = mAccelerationSign = 0;
    mT = mTM = mVM = mDM = mV = 0;
    _arrived = true;
}

void AcceleratorClass::Setup(float inX1, float inX0, float inV0, float inA, int inDelayMillisecs)
{
    mD1 = inX1;
    mD0 = mD = inX0;
    mV0 = mV = inV0;
    mA = inA;
    mStartTime = lib::utils::Common::getTimer() + inDelayMillisecs;
    mT = mTM = mVM = mDM = 0;
    mAccelerationSign = 0;

    if (!(inA > 0.0f))
    {
        // Every phase would divide by the acceleration.
        mD = mD1;
        mV = 0;
        mA = 0;
        return;
    }

    const float d = inX1 - inX0;
    const float s = SignOf(d);
    const float a = inA;
    // The total time stays 0 here, so any leftover speed is dropped at the next FrameUpdate once
    // the delay is over.
    if (d == 0.0f)
        return;

    if (inV0 == 0.0f)
    {
        mAccelerationSign = s;
        const float h = std::sqrt(std::fabs(d / a));
        mTM = h;
        mT = 2.0f * h;
        mVM = s * a * h;
        mDM = d / 2.0f;
        return;
    }

    if (SignOf(inV0) == s && std::fabs(inV0) <= std::sqrt(2.0f * a * std::fabs(d)))
    {
        // Moving toward the destination and still able to stop in time.
        mAccelerationSign = s;
        // Displacement up to the switch: with d = 7, speed 2 and acceleration 1 it is 2.5, the
        // peak speed is 3 and the whole move takes 4 seconds.
        mDM = (d - s * inV0 * inV0 / (2.0f * a)) / 2.0f;
        const float c = inV0 * std::fabs(inV0) + 2.0f * a * mDM;
        mVM = SignOf(c) * std::sqrt(std::fabs(c));
    }
    else
    {
        // Moving away, or too fast to stop before the destination: brake first.
        mAccelerationSign = -SignOf(inV0);
        // Signed stopping displacement. With d = -2, speed 2 and acceleration 1, b is 2 and h is
        // -2, so the switch comes after 4 seconds at speed -2.
        const float b = inV0 * std::fabs(inV0) / (2.0f * a);
        const float h = (d - b) / 2.0f;
        mDM = b + h;
        mVM = h == 0.0f ? 0.0f : SignOf(h) * std::sqrt(std::fabs(2.0f * a * h));
    }
    mTM = std::fabs(mVM - inV0) / a;
    mT = mTM + std::fabs(mVM) / a;
}

float AcceleratorClass::FrameUpdate()
{
    // Speed is tested too, because an overshooting move can cross the destination while still
    // moving.
    if (mD != mD1 || mV != 0.0f)
    {
        _arrived = false;
        const float t = static_cast<float>(lib::utils::Common::getTimer() - mStartTime) / 1000.0f;
        if (t < 0.0f)
            return mD;
        if (mA != 0.0f)
        {
            const float sa = mAccelerationSign * mA;
            if (t >= mT)
            {
                // Assigned exactly, so rounding cannot keep the arrival test above from passing
                // next frame.
                mD = mD1;
                mV = 0;
                mA = 0;
            }
            else if (t <= mTM)
            {
                mV = mV0 + sa * t;
                mD = mD0 + mV0 * t + sa * t * t / 2.0f;
            }
            else
            {
                const float u = t - mTM;
                mV = mVM - sa * u;
                mD = mD0 + mDM + mVM * u - sa * u * u / 2.0f;
            }
        }
    }
    else
    {
        _arrived = true;
    }
    return mD;
}

void AcceleratorClass::LastValue(float value)
{
    mD = value;
    Setup(value, value, mV, mDefaultAcceleration, 0);
}

void AcceleratorClass::SetNewDestination(float inX1)
{
    // Keeps the current speed, so retargeting in mid-move causes no jolt.
    Setup(inX1, mD, mV, mDefaultAcceleration, 0);
}

void AcceleratorClass::JumpTo(float inX1)
{
    mD = inX1;
    mV = 0;
    Setup(inX1, inX1, 0, mDefaultAcceleration, 0);
}
