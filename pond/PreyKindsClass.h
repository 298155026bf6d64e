#pragma once
// The prey kinds whose own behaviour is only the speed of their swim clip by alarm level.

#include "pond/PreyBaseClass.h"

#include <string>

namespace engine
{
class Animation;
}

// A kind whose clip plays faster the more alarmed it is.
class PreyClipSpeedClass : public PreyBaseClass
{
public:
    static constexpr float SECTOR_167 = 5.24646f;

    void Initialise(int32_t inType, const JSONNode& inData) override;
    void RunTimeReset() override;

protected:
    virtual const char* ClipName() const = 0;
    virtual float SightSector() const { return SECTOR_167; }
    // The clip's speed: 1 calm, then the fast and fastest speeds over the normal one.
    void FrameRender() override;

    engine::Animation* _animation = nullptr;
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
