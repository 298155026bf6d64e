#pragma once
// One egg: its id, both parents and its creation time; incubation, readiness and hatch-now price.

#include "state/RecordText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class GeneticsClass;

class EggDataClass
{
public:
    // An absent or empty parent text leaves that parent none.
    EggDataClass(int32_t inEgid, const std::optional<std::string>& inTriggerFishData,
                 const std::optional<std::string>& inPartnerData, int32_t inCreated);
    // An egg object of the game start data: "egid", "triggerFishData", "partnerData", "created".
    static std::shared_ptr<EggDataClass> FromJSON(const JSONNode& inData);

    int32_t Egid() const { return _egid; }
    int32_t Created() const { return _created; }
    const std::shared_ptr<GeneticsClass>& TriggerFish() const { return _triggerFish; }
    const std::shared_ptr<GeneticsClass>& Partner() const { return _partner; }

    int32_t IncubationSeconds() const;
    int32_t ServerHatchTime() const;
    int32_t ClientSecondsRemainingUntilHatch() const;
    float PercentageOfIncubationComplete() const;
    // -1 when the item data gives no usable hatch interval (hatching at once is then unavailable).
    int32_t HatchNowCost() const;

    std::string SVR_triggerFishData() const;
    void SVR_triggerFishData(const std::string& inData);
    std::string SVR_partnerData() const;
    void SVR_partnerData(const std::string& inData);

    static constexpr int32_t MISSING_PARENT_INCUBATION_SECONDS = 259200;

private:
    int32_t _egid;
    std::shared_ptr<GeneticsClass> _triggerFish;
    std::shared_ptr<GeneticsClass> _partner;
    int32_t _created;
};
