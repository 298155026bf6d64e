#pragma once
// A one-dimensional motion to a destination with constant acceleration: it speeds up, then brakes at
// the same rate so as to stop exactly on the destination, also from a start speed toward or away from
// it. It follows the millisecond game clock.
class AcceleratorClass
{
public:
    explicit AcceleratorClass(float inDefaultAcceleration);

    // Clears the motion; the default acceleration and the start time stay.
    void RunTimeReset();
    // Plans the motion from inX0 with speed inV0 to rest on inX1, starting inDelayMillisecs from now.
    // An acceleration of 0 or less cannot plan a motion: the position jumps to inX1 at rest.
    void Setup(float inX1, float inX0, float inV0, float inA, int inDelayMillisecs);
    // The position at the current game time; called once a frame by the owner.
    float FrameUpdate();

    float LastValue() const { return mD; }
    void LastValue(float value);
    float DefaultAcceleration() const { return mDefaultAcceleration; }
    void DefaultAcceleration(float value) { mDefaultAcceleration = value; }
    float Destination() const { return mD1; }
    void SetNewDestination(float inX1);
    void JumpTo(float inX1);
    // Seconds.
    float TimeFromSetupToDestination() const { return mT; }

    float Speed() const { return mV; }
    bool arrived() const { return _arrived; }

private:
    float mDefaultAcceleration;
    float mD0 = 0;
    float mV0 = 0;
    float mD1 = 0;
    float mD = 0;
    float mA = 0;
    float mAccelerationSign = 0;
    int mStartTime = 0;
    float mT = 0;
    float mTM = 0;
    float mVM = 0;
    float mDM = 0;
    float mV = 0;
    bool _arrived = true;
};
