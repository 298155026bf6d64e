#pragma once
// The daily login reward the server granted at the first pond start of a day: today's, the weekly and
// the monthly reward with their day counts, and tomorrow's. Claim shows what was received.

#include "shell/ui/PopupBaseClass.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine
{
class Animator;
class Image;
class Text;
struct Sprite;
}  // namespace engine
#include "state/RecordText.h"
class PulsingButtonClass;
class RewardsObjectClass;

enum class DailyRewardType : int32_t
{
    INVALID = 0,
    MISSING_KOI = 1,
    MYSTERY_KOI = 2,
    AGILITY_BOOST = 3,
    SPEED_BOOST = 4,
    ALL_BOOST = 5,
    PEARLS = 6,
    GEMS = 7,
};

class PopupDailyRewardsClass : public PopupBaseClass
{
public:
    static constexpr const char* MISSING_KOI_ID = "missing_koi_colour";
    static constexpr const char* MYSTERY_KOI_ID = "koi";
    static constexpr const char* AGILITY_BOOST_ID = "boost_agility";
    static constexpr const char* SPEED_BOOST_ID = "boost_speed";
    static constexpr const char* ALL_BOOST_ID = "boost_speed_and_agility";
    static constexpr const char* PEARLS_ID = "pearls";
    static constexpr const char* GEMS_ID = "gem";
    // The ray's clips: plain, and with sparkles for a mystery koi.
    static constexpr int RAY_CLIP_PLAIN = 2;
    static constexpr int RAY_CLIP_SPARKLES = 3;

    // Set in the scene.
    engine::Animator* _rayEffect = nullptr;
    PulsingButtonClass* _claimButton = nullptr;
    engine::Text* _upcomingRewardsLabel = nullptr;
    engine::Text* _todaysRewardLabel = nullptr;
    engine::Text* _weeklyDaysLeftText = nullptr;
    engine::Text* _weeklyDaysLabel = nullptr;
    engine::Text* _monthlyDaysLeftText = nullptr;
    engine::Text* _monthlyDaysLabel = nullptr;
    engine::Image* _todaysRewardImage = nullptr;
    engine::Image* _todaysRewardImageBG = nullptr;
    RewardsObjectClass* _weeklyRewardObject = nullptr;
    RewardsObjectClass* _monthlyRewardObject = nullptr;

    // Shows nothing, with a silent report, unless the login text and its art are complete.
    void Show(float inFadeTime) override;
    void ClaimTriggeredHandler();

    static DailyRewardType GetDailyRewardType(const std::string& inPrizeString);
    std::shared_ptr<engine::Sprite> GetSpriteByIndex(int32_t inIndex) const;
    std::optional<std::string> GetTodaysRewardCount(int32_t inIndex) const;
    std::string GetTodaysRewardData(int32_t inIndex) const;
    DailyRewardType TodaysRewardType() const { return _todaysRewardType; }

protected:
    void Initialise() override;

private:
    const JSONNode* Entry(int32_t inIndex) const;
    // Today's background and the ray follow today's prize on every show, not only the first.
    void ApplyTodaysLook();

    std::optional<JSONNode> _pondDailyLoginData;
    DailyRewardType _todaysRewardType = DailyRewardType::INVALID;
};
