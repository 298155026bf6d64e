/*
 * Turns the login text into the daily rewards display. Show splits the text at '^', resolves four
 * indices against the pond data's "dailyLogin" table, fills the claim popup and only then calls
 * the base Show; a failed check is reported through HandleError and ends the call before that.
 * Today's table entry names a prize, whose DailyRewardType decides the texts, the background and
 * the ray. The table is copied on first need and kept for later showings.
 */
#include "popups/PopupDailyRewardsClass.h"

#include "engine/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "popups/PopupClaimRewardsClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/PulsingButtonClass.h"
#include "shell/ui/RewardsObjectClass.h"
#include "state/GameDataClass.h"
#include "state/content/AssetBundleManager.h"

#include <array>
#include <utility>
#include <vector>

using lib::locale::Loc;

namespace
{
// The fields as Show reads them: 1, 2 and 3 are the indices of today's, tomorrow's and the weekly
// reward, 4 and 5 the weekly day counts, 6 the monthly index, 7 and 8 the monthly day counts. A
// tenth field, number 9, carries the skin of a koi prize. Field 0 is not read.
constexpr size_t kLoginFields = 9;
constexpr size_t kLoginFieldsWithKoi = 10;

std::string Truth(bool inValue)
{
    return inValue ? "True" : "False";
}

// Only a count of exactly 1 takes the singular text. Everything else, zero included, puts the
// number before the suffix, so 0 with " Gems" gives "0 Gems", and the number is also passed on its
// own beside the text id.
std::string Counted(int32_t inCount, std::string_view inOne, std::string_view inOneId, const std::string& inManySuffix,
                    std::string_view inManyId)
{
    if (inCount == 1)
        return Loc::T(inOne, inOneId);
    const std::string n = std::to_string(inCount);
    return Loc::T(n + inManySuffix, inManyId, n);
}

std::string AgilityCount(int32_t n)
{
    return Counted(n, "1 Agility Boost", "IDS_ONE_AGILITY_BOOST", " Agility Boosts", "IDS_MANY_AGILITY_BOOSTS");
}

std::string SpeedCount(int32_t n)
{
    return Counted(n, "1 Speed Boost", "IDS_ONE_SPEED_BOOST", " Speed Boosts", "IDS_MANY_SPEED_BOOSTS");
}

// Without game data the count reads as 0, so the label still has a number.
std::string CurrentAgility(const GameDataClass* inData)
{
    const std::string n = std::to_string(inData ? inData->BoostAgility() : 0);
    return Loc::T("Current Agility Boosts: " + n, "IDS_CURRENT_AGILITY_BOOSTS", n);
}

std::string CurrentSpeed(const GameDataClass* inData)
{
    const std::string n = std::to_string(inData ? inData->BoostSpeed() : 0);
    return Loc::T("Current Speed Boosts: " + n, "IDS_CURRENT_SPEED_BOOSTS", n);
}
}  // namespace

// The match is exact, with case: "gem" is known, while "gems" or an empty string gives INVALID,
// which makes Show give up.
DailyRewardType PopupDailyRewardsClass::GetDailyRewardType(const std::string& inPrizeString)
{
    static const std::array<std::pair<const char*, DailyRewardType>, 7> kTypes{{
        {MISSING_KOI_ID, DailyRewardType::MISSING_KOI},
        {MYSTERY_KOI_ID, DailyRewardType::MYSTERY_KOI},
        {AGILITY_BOOST_ID, DailyRewardType::AGILITY_BOOST},
        {SPEED_BOOST_ID, DailyRewardType::SPEED_BOOST},
        {ALL_BOOST_ID, DailyRewardType::ALL_BOOST},
        {PEARLS_ID, DailyRewardType::PEARLS},
        {GEMS_ID, DailyRewardType::GEMS},
    }};
    for (const auto& [id, type] : kTypes)
        if (inPrizeString == id)
            return type;
    return DailyRewardType::INVALID;
}

// Negative indices are turned away before the cast, where -1 would become a huge size_t. The
// result is also null until Show has loaded the table, so the public readers by index find nothing
// before then.
const JSONNode* PopupDailyRewardsClass::Entry(int32_t inIndex) const
{
    if (!_pondDailyLoginData || inIndex < 0)
        return nullptr;
    return RecordText::At(&*_pondDailyLoginData, static_cast<size_t>(inIndex));
}

std::shared_ptr<engine::Sprite> PopupDailyRewardsClass::GetSpriteByIndex(int32_t inIndex) const
{
    const JSONNode* entry = Entry(inIndex);
    if (!entry || !RecordText::Has(entry, "image"))
        return nullptr;
    return AssetBundles::AssetBundleManager::LoadSprite("qxassets", RecordText::TextAt(entry, "image"), true);
}

// Describes what is granted. A missing count reads as 0, and the combined boost uses its one count
// for both lines: 2 gives "2 Agility Boosts" above "2 Speed Boosts". The koi prizes ignore the
// count.
std::optional<std::string> PopupDailyRewardsClass::GetTodaysRewardCount(int32_t inIndex) const
{
    const JSONNode* entry = Entry(inIndex);
    if (!entry)
        return std::nullopt;
    const std::string prize = RecordText::TextAt(entry, "prize");
    const int32_t n = RecordText::Has(entry, "count") ? RecordText::IntAt(entry, "count") : 0;
    switch (GetDailyRewardType(prize))
    {
    case DailyRewardType::GEMS:
        return Counted(n, "1 Gem", "IDS_ONE_GEM", " Gems", "IDS_MANY_GEMS");
    case DailyRewardType::AGILITY_BOOST:
        return AgilityCount(n);
    case DailyRewardType::SPEED_BOOST:
        return SpeedCount(n);
    case DailyRewardType::ALL_BOOST:
        return AgilityCount(n) + "\n" + SpeedCount(n);
    case DailyRewardType::PEARLS:
        return Counted(n, "1 Pearl", "IDS_ONE_PEARL", " Pearls", "IDS_MANY_PEARLS");
    case DailyRewardType::MYSTERY_KOI:
        return Loc::T("New Collectors Koi", "IDS_NEW_COLLECTORS_KOI");
    case DailyRewardType::MISSING_KOI:
        return Loc::T("Missing Koi", "IDS_MISSING_KOI");
    case DailyRewardType::INVALID:
        break;
    }
    return std::nullopt;
}

// For boosts and pearls this tells what the player holds now, read from the game data. For a koi
// prize it returns the raw prize id, which Show compares with the id constants, so that value must
// stay untranslated.
std::string PopupDailyRewardsClass::GetTodaysRewardData(int32_t inIndex) const
{
    const JSONNode* entry = Entry(inIndex);
    const std::string prize = entry ? RecordText::TextAt(entry, "prize") : std::string();
    const GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    switch (GetDailyRewardType(prize))
    {
    case DailyRewardType::AGILITY_BOOST:
        return CurrentAgility(data);
    case DailyRewardType::SPEED_BOOST:
        return CurrentSpeed(data);
    case DailyRewardType::ALL_BOOST:
        return CurrentAgility(data) + "\n" + CurrentSpeed(data);
    case DailyRewardType::PEARLS:
    {
        const std::string n = std::to_string(data ? data->PremiumCurrency() : 0);
        return Loc::T("Current Pearls: " + n, "IDS_CURRENT_PEARLS", n);
    }
    case DailyRewardType::GEMS:
        return prize + " user value not found.";
    case DailyRewardType::MYSTERY_KOI:
    case DailyRewardType::MISSING_KOI:
        return prize;
    case DailyRewardType::INVALID:
        break;
    }
    return "Value not found.";
}

void PopupDailyRewardsClass::Show(float inFadeTime)
{
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    const std::optional<std::string>* login = data ? &data->DailyRewards() : nullptr;
    // Three cases end here: no game data, no login text, and an empty one.
    if (!login || !*login || (*login)->empty())
    {
        GameClass::HandleError("Daily rewards data is null or empty.", true);
        return;
    }
    const std::string& text = **login;
    const std::vector<std::string> fields = RecordText::Split(text, '^');
    // Nine is the minimum; a longer text passes, as the koi field makes ten.
    if (fields.size() < kLoginFields)
    {
        GameClass::HandleError("daily login data: " + text + " does not have all the values required to process.",
                               true);
        return;
    }
    // GameClass::Obj is set by now, since there would be no login text without it. A missing table
    // or one that is not an array is stored as an empty array, so no index can find an entry in
    // it.
    if (!_pondDailyLoginData)
    {
        const JSONNode* pond = GameClass::Obj->PondData();
        const JSONNode* table = RecordText::Child(pond, "dailyLogin");
        _pondDailyLoginData = table && table->is_array() ? *table : JSONNode::array();
    }
    // The indices come from the server: each must name an entry of the pond data's table.
    std::array<int32_t, 4> index{};
    // The order is today, tomorrow, weekly, monthly, and the structured binding after the loop
    // unpacks it the same way; change both together.
    const std::array<size_t, 4> indexFields{1, 2, 3, 6};
    // One index that does not parse or has no entry rejects the whole text, before any widget is
    // touched.
    for (size_t i = 0; i < index.size(); ++i)
        if (!RecordText::TryParseInt32(fields[indexFields[i]], index[i]) || !Entry(index[i]))
        {
            GameClass::HandleError("daily login data: " + text + ", has an invalid index.", true);
            return;
        }
    const auto [today, tomorrow, weekly, monthly] = index;

    const std::string prize = RecordText::TextAt(Entry(today), "prize");
    _todaysRewardType = GetDailyRewardType(prize);
    if (_todaysRewardType == DailyRewardType::INVALID)
    {
        GameClass::HandleError("Todays reward type is invalid: " + prize, true);
        return;
    }
    // The picture may be null here. It is tested further down, together with tomorrow's, before
    // the claim popup is filled.
    std::shared_ptr<engine::Sprite> todaysImage = GetSpriteByIndex(today);
    if (_todaysRewardImage)
        _todaysRewardImage->sprite = todaysImage;
    const std::string todaysLabel = GetTodaysRewardCount(today).value_or("");
    if (_todaysRewardLabel)
        _todaysRewardLabel->text(todaysLabel);
    std::string rewardData = GetTodaysRewardData(today);
    bool koiChecked = true;
    // A koi prize needs exactly ten fields. With "koi" and a last field "abc" the data becomes
    // "koi_abc", the form TrySetRewardInfo cuts at its last underscore. koiChecked itself goes
    // only into the report at the end.
    if (rewardData == MISSING_KOI_ID || rewardData == MYSTERY_KOI_ID)
    {
        koiChecked = fields.size() == kLoginFieldsWithKoi;
        if (koiChecked)
            rewardData += "_" + fields[9];
    }

    std::shared_ptr<engine::Sprite> weeklySprite = GetSpriteByIndex(weekly);
    std::shared_ptr<engine::Sprite> monthlySprite = GetSpriteByIndex(monthly);
    if (_weeklyRewardObject)
        _weeklyRewardObject->SetData(weeklySprite, DailyRewardsRarity::SPECIAL, 0);
    if (_weeklyDaysLeftText)
        _weeklyDaysLeftText->text(fields[4] + "/" + fields[5]);
    if (_monthlyRewardObject)
        _monthlyRewardObject->SetData(monthlySprite, DailyRewardsRarity::MYSTERY, 0);
    if (_monthlyDaysLeftText)
        _monthlyDaysLeftText->text(fields[7] + "/" + fields[8]);

    std::shared_ptr<engine::Sprite> tomorrowsSprite = GetSpriteByIndex(tomorrow);
    bool accepted = false;
    if (todaysImage && tomorrowsSprite)
    {
        // Tomorrow's rarity comes from comparing table indices: tomorrow 6 and weekly 6 give
        // SPECIAL. The weekly reward is asked first, so it wins if all three indices are equal.
        const DailyRewardsRarity rarity = tomorrow == weekly    ? DailyRewardsRarity::SPECIAL
                                          : tomorrow == monthly ? DailyRewardsRarity::MYSTERY
                                                                : DailyRewardsRarity::NONE;
        // The claim popup is filled before this one opens because its answer helps to decide
        // whether this one may open.
        auto* claim = PopupManagerClass::GetPopup<PopupClaimRewardsClass>();
        accepted = claim && claim->TrySetRewardInfo(_todaysRewardType, todaysImage, todaysLabel, rewardData,
                                                    tomorrowsSprite, rarity);
        if (accepted && weeklySprite && monthlySprite)
        {
            PopupBaseClass::Show(inFadeTime);
            ApplyTodaysLook();
            return;
        }
    }
    // The flags tell, in this order, whether the claim popup accepted the prize, the koi field was
    // in order, and the pictures for today, tomorrow, the week and the month were found. The first
    // is also False when the claim popup was not asked because today's or tomorrow's picture is
    // missing.
    GameClass::HandleError("daily login data: " + text + ", is missing art assets: " + Truth(accepted) + " " +
                               Truth(koiChecked) + " " + Truth(todaysImage != nullptr) + " " +
                               Truth(tomorrowsSprite != nullptr) + " " + Truth(weeklySprite != nullptr) + " " +
                               Truth(monthlySprite != nullptr),
                           true);
}

void PopupDailyRewardsClass::Initialise()
{
    PopupBaseClass::Initialise();
    if (_title)
        _title->text(Loc::T("Daily Rewards", "IDS_DAILY_REWARDS"));
    if (_subtitle)
        _subtitle->text(Loc::T("Today's Reward", "IDS_TODAYS_REWARD_LABEL"));
    for (engine::Text* days : {_weeklyDaysLabel, _monthlyDaysLabel})
        if (days)
            days->text(Loc::T("Days", "IDS_TIME_DAYS_LABEL"));
    if (_upcomingRewardsLabel)
        _upcomingRewardsLabel->text(Loc::T("Upcoming Rewards", "IDS_UPCOMING_REWARDS"));
    if (_claimButton)
    {
        if (auto* label = _claimButton->GetComponentInChildren<engine::Text>(true))
            label->text(Loc::T("Claim", "IDS_CLAIM"));
        _claimButton->onClick.AddListener([this]() { ClaimTriggeredHandler(); });
        _claimButton->Initialise();
        _claimButton->SetPulsing(true);
    }
}

// Both koi kinds get the background, but only the mystery koi gets the sparkling ray.
void PopupDailyRewardsClass::ApplyTodaysLook()
{
    const bool koi =
        _todaysRewardType == DailyRewardType::MISSING_KOI || _todaysRewardType == DailyRewardType::MYSTERY_KOI;
    if (_todaysRewardImageBG)
    {
        _todaysRewardImageBG->gameObject()->SetActive(koi);
        if (_todaysRewardType == DailyRewardType::MYSTERY_KOI)
            _todaysRewardImageBG->sprite =
                AssetBundles::AssetBundleManager::LoadSprite("qxassets", "prizeIconOrangeBG", true);
    }
    if (_rayEffect && _rayEffect->controller())
        _rayEffect->SetInteger("animClip",
                               _todaysRewardType == DailyRewardType::MYSTERY_KOI ? RAY_CLIP_SPARKLES : RAY_CLIP_PLAIN);
}

// Shows the claim popup with what the last successful Show put into it; nothing is passed along
// here.
void PopupDailyRewardsClass::ClaimTriggeredHandler()
{
    if (auto* claim = PopupManagerClass::GetPopup<PopupClaimRewardsClass>())
        claim->Show(DEFAULT_FADE_IN_TIME);
}
