/*
 * Keeps an egg with its two parent koi and works out from their patterns how long it incubates,
 * when it hatches, how far along it is and what hatching it at once costs. The parents arrive as
 * koi texts, through the constructor, FromJSON or the setters, and are held as parsed objects.
 * Nothing derived is stored: each time, progress and price query goes back to IncubationSeconds,
 * so a changed parent takes effect at the next call. The current time, pond data and item data
 * come from the global GameClass object, and most results are limited to the 32-bit range.
 */
#include "state/EggDataClass.h"

#include "foundation/Settings.h"
#include "shell/GameClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace RecordText;

namespace
{
// The pond data's hours per pattern, copied into a table of MAX_PATTERNS entries; entries past
// the array read 0; patterns past the table grow by the increment per index. A negative pattern was
// reported when the koi text was read and is no table position.
float PatternIncubationHours(int32_t inPattern)
{
    // Must come before the lookup, where the index is cast to size_t and a negative one would turn
    // into a huge position.
    if (inPattern < 0)
        throw RecordIndexError("EggDataClass: negative skin pattern index " + std::to_string(inPattern));
    // The keys are made once: eggs ask for their time left on every frame they are shown.
    static const std::string kHours = "patternIncubationHours";
    static const std::string kIncrement = "patternIncubationIncrementHours";
    static const std::string kMax = "patternIncubationMaxHours";
    const JSONNode* pond = GameClass::Obj ? GameClass::Obj->PondData() : nullptr;
    const JSONNode* hours = Child(pond, kHours);
    const int32_t last = GameDataClass::MAX_PATTERNS - 1;
    auto entry = [&](int32_t inIndex) { return AsFloat(At(hours, static_cast<size_t>(inIndex))); };
    float value;
    // Two places past the table, for example, gives the last entry plus twice the increment.
    if (inPattern <= last)
        value = entry(inPattern);
    else
        value = entry(last) + AsFloat(Child(pond, kIncrement)) * static_cast<float>(inPattern - last);
    // The cap covers table entries and extrapolated hours alike, and applies only if the pond data
    // has the key.
    if (Has(pond, kMax))
        value = std::min(value, AsFloat(Child(pond, kMax)));
    return value;
}
}  // namespace

EggDataClass::EggDataClass(int32_t inEgid, const std::optional<std::string>& inTriggerFishData,
                           const std::optional<std::string>& inPartnerData, int32_t inCreated)
    : _egid(inEgid)
    , _created(inCreated)
{
    // An absent or empty text leaves the parent null, a state that IncubationSeconds and the text
    // getters handle.
    if (inTriggerFishData && !inTriggerFishData->empty())
        _triggerFish = GeneticsClass::MakeFromString(*inTriggerFishData);
    if (inPartnerData && !inPartnerData->empty())
        _partner = GeneticsClass::MakeFromString(*inPartnerData);
}

std::shared_ptr<EggDataClass> EggDataClass::FromJSON(const JSONNode& inData)
{
    auto text = [&](const char* inKey) -> std::optional<std::string>
    {
        // A missing key and a JSON null are treated the same: both give no text and so an egg
        // without that parent.
        if (!Has(&inData, inKey) || inData[inKey].is_null())
            return std::nullopt;
        return TextAt(&inData, inKey);
    };
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    return std::make_shared<EggDataClass>(static_cast<int32_t>(WholeAt(&inData, "egid", kMin, kMax)),
                                          text("triggerFishData"), text("partnerData"),
                                          static_cast<int32_t>(WholeAt(&inData, "created", kMin, kMax)));
}

int32_t EggDataClass::IncubationSeconds() const
{
    // Tested before the parents, so an egg with this id needs neither of them and has a fixed
    // time.
    if (_egid == -1)
        return static_cast<int32_t>(Settings::FIRST_TIME_INCUBATION_SECONDS);
    if (!_triggerFish)
    {
        GameClass::HandleError("get IncubationSeconds: _triggerFish == null", false);
        return MISSING_PARENT_INCUBATION_SECONDS;
    }
    if (!_partner)
    {
        GameClass::HandleError("get IncubationSeconds: _partner == null", false);
        return MISSING_PARENT_INCUBATION_SECONDS;
    }
    const float trigger = PatternIncubationHours(_triggerFish->SkinPatternIndex());
    const float partner = PatternIncubationHours(_partner->SkinPatternIndex());
    // The mean of both parents' hours, turned into seconds: 2 and 4 hours give 3 hours, or 10800
    // seconds.
    const float seconds = (trigger + partner) * 0.5f * 60.0f * 60.0f;
    return SaturatingToInt32(seconds);
}

int32_t EggDataClass::ServerHatchTime() const
{
    // Added in 64 bits, since a late creation time plus the incubation could overflow an int32_t
    // before the clamp.
    return ClampToInt32(int64_t{_created} + IncubationSeconds());
}

int32_t EggDataClass::ClientSecondsRemainingUntilHatch() const
{
    const int64_t now = GameClass::Obj ? GameClass::Obj->ServerTimeNow() : 0;
    // Turns negative once the egg is due: created at 1000 with 600 seconds to incubate, it gives
    // -100 at time 1700. HatchNowCost relies on this.
    return ClampToInt32(int64_t{_created} + IncubationSeconds() - now);
}

float EggDataClass::PercentageOfIncubationComplete() const
{
    const int32_t incubation = IncubationSeconds();
    // Avoids dividing by zero; an egg with no time to wait counts as complete.
    if (incubation <= 0)
        return 1.0f;
    const float elapsed = GameClass::Obj ? GameClass::Obj->ElapsedTimeInSecondsSinceGameStart() : 0.0f;
    const int64_t atStart = GameClass::Obj ? GameClass::Obj->ServerTimeAtGameStart() : 0;
    // The two timestamps are subtracted as integers first, because a float cannot hold present-day
    // Unix seconds exactly. Created at 1000, game start at 1300, 60 seconds played and 600 to
    // incubate give 360 / 600 = 0.6.
    const float progress = (elapsed + static_cast<float>(atStart - _created)) / static_cast<float>(incubation);
    return std::clamp(progress, 0.0f, 1.0f);
}

int32_t EggDataClass::HatchNowCost() const
{
    const JSONNode* items = GameClass::Obj ? GameClass::Obj->ItemData() : nullptr;
    const float interval = AsFloat(Child(items, "Hatch_intervalSeconds"));
    // Written as a negated test so that NaN is caught along with zero and negative values, before
    // the division below.
    if (!(interval > 0.0f))
    {
        GameClass::HandleError("HatchNowCost: ItemData has no positive Hatch_intervalSeconds", true);
        return -1;
    }
    const int64_t costPerInterval = IntAt(items, "Hatch_costPerInterval");
    // With an interval of 300, 599 seconds left make 2 intervals and 600 make 3, because of the
    // added second. From -1 downwards the result is 0 or less.
    const float intervals = std::ceil(static_cast<float>(int64_t{ClientSecondsRemainingUntilHatch()} + 1) / interval);
    // A ready egg costs nothing, however long it has been ready.
    const int64_t cost = costPerInterval * std::max<int64_t>(0, SaturatingToInt32(intervals));
    // A negative price in the item data ends up as 0, which leaves -1 to mean only that no
    // interval was configured.
    return ClampToInt32(std::max<int64_t>(0, cost));
}

std::string EggDataClass::SVR_triggerFishData() const
{
    // A missing parent is written as empty text, which the constructor reads back as no parent.
    return _triggerFish ? _triggerFish->ToFullString() : std::string();
}

void EggDataClass::SVR_triggerFishData(const std::string& inData)
{
    _triggerFish = GeneticsClass::MakeFromString(inData);
}

std::string EggDataClass::SVR_partnerData() const
{
    return _partner ? _partner->ToFullString() : std::string();
}

void EggDataClass::SVR_partnerData(const std::string& inData)
{
    _partner = GeneticsClass::MakeFromString(inData);
}
