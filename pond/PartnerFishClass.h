#pragma once
// A partner koi that swims into the pond for the koi that triggered it.

#include <cstdint>
#include <memory>

class GeneticsClass;

class PartnerFishClass
{
public:
    PartnerFishClass(std::shared_ptr<GeneticsClass> inGenetics, int32_t inTriggerFid)
        : _genetics(std::move(inGenetics))
        , _triggerFid(inTriggerFid)
    {
    }

    GeneticsClass* Genetics() const { return _genetics.get(); }
    int32_t TriggerFid() const { return _triggerFid; }

private:
    std::shared_ptr<GeneticsClass> _genetics;
    int32_t _triggerFid;
};
