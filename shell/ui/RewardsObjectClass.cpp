/*
 * Fills a daily-reward tile and a small panel of two reward icons. The tile's rarity decides its
 * banner, background, label and sparkle in one call, while the panel reads whole-number amounts
 * from a JSON record, shows an icon for an amount above 0 and can set the alpha of both icons and
 * their texts. Absent scene references are skipped, though the panel's alpha depends on the dragon
 * icon being there.
 */
#include "shell/ui/RewardsObjectClass.h"

#include "engine/Animator.h"
#include "engine/Drawing.h"
#include "shell/locale/Loc.h"
#include "state/content/AssetBundleManager.h"

#include <optional>
#include <string>

using lib::locale::Loc;

namespace
{

std::shared_ptr<engine::Sprite> Asset(const char* inName)
{
    return AssetBundles::AssetBundleManager::LoadSprite("qxassets", inName, true);
}

engine::Text* TextOf(const engine::Ref<engine::Image>& inIcon)
{
    return inIcon ? inIcon->GetComponentInChildren<engine::Text>(true) : nullptr;
}

// The integer of a reward and its own text; none for a value that is no whole number.
std::optional<std::pair<int64_t, std::string>> Amount(const JSONNode& inData, const char* inKey)
{
    const auto it = inData.find(inKey);
    if (it == inData.end())
        return std::nullopt;
    if (it->is_number_integer())
        return std::pair{it->get<int64_t>(), it->dump()};
    if (it->is_string())
    {
        // The text is kept beside the number and shown as it stands in the record, so "007"
        // appears as "+007".
        const std::string text = it->get<std::string>();
        // stoll throws both for text that does not start with a number and for a value out of
        // range; either way the reward counts as having no amount.
        try
        {
            size_t used = 0;
            const long long value = std::stoll(text, &used);
            // stoll stops at the first character it cannot use: "12" uses 2 of 2 characters and
            // passes, "12.5" uses 2 of 4 and is refused.
            if (used == text.size())
                return std::pair{static_cast<int64_t>(value), text};
        }
        catch (const std::exception&)
        {
        }
    }
    return std::nullopt;
}

void ShowReward(const engine::Ref<engine::Image>& inIcon, const JSONNode& inData, const char* inKey)
{
    const auto amount = Amount(inData, inKey);
    if (!amount || amount->first <= 0 || !inIcon)
        return;
    inIcon->gameObject()->SetActive(true);
    if (engine::Text* text = TextOf(inIcon))
        text->text("+" + amount->second);
}

}  // namespace

void RewardsObjectClass::SetData(std::shared_ptr<engine::Sprite> inSprite, DailyRewardsRarity inRarity, int inDaysLeft)
{
    (void)inDaysLeft;
    if (_rewardImage)
        _rewardImage->sprite = std::move(inSprite);
    // NONE hides the banner and matches neither branch below, so the label keeps whatever text it
    // had.
    if (_rewardBannerImage)
        _rewardBannerImage->gameObject()->SetActive(inRarity != DailyRewardsRarity::NONE);
    if (_rewardBackgroundImage)
        _rewardBackgroundImage->sprite =
            Asset(inRarity == DailyRewardsRarity::MYSTERY ? "prizeIconOrangeBG" : "prizeIconBlueBG");
    if (_sparkleEffect)
        _sparkleEffect->gameObject()->SetActive(inRarity == DailyRewardsRarity::MYSTERY);
    if (inRarity == DailyRewardsRarity::SPECIAL)
    {
        if (_rewardPeriodTypeLabel)
            _rewardPeriodTypeLabel->text(Loc::T("Special", "IDS_SPECIAL_LABEL"));
        if (_rewardBannerImage)
            _rewardBannerImage->sprite = Asset("shop-BlueBanner");
    }
    else if (inRarity == DailyRewardsRarity::MYSTERY)
    {
        if (_rewardPeriodTypeLabel)
            _rewardPeriodTypeLabel->text(Loc::T("Mystery", "IDS_MYSTERY_LABEL"));
        if (_rewardBannerImage)
            _rewardBannerImage->sprite = Asset("shop-OrangeBanner");
    }
}

void RewardsObjectClass::OnEnable()
{
    // SetData switches the sparkle off for every rarity but MYSTERY, so the trigger goes only to
    // an animator that is active.
    if (engine::Animator* sparkle = _sparkleEffect.get(); sparkle && sparkle->isActiveAndEnabled())
        sparkle->SetTrigger(SPACED_SPARKLE);
}

void RewardsPanelClass::UpdateRewardIcons(const JSONNode* inRewardsData)
{
    if (!inRewardsData || !inRewardsData->is_object())
        return;
    ShowReward(_rewardDragon, *inRewardsData, "d_points");
    ShowReward(_rewardPearl, *inRewardsData, "pearls");
}

void RewardsPanelClass::SetAlpha(float inValue)
{
    engine::Image* dragon = _rewardDragon.get();
    // The dragon icon supplies the colour for both icons; without it the pearl icon and both texts
    // keep their alpha too.
    if (!dragon)
        return;
    engine::Color icon = dragon->color;
    icon.a = inValue;
    dragon->color = icon;
    if (_rewardPearl)
        _rewardPearl->color = icon;
    engine::Text* dragonText = TextOf(_rewardDragon);
    // Both icons have changed by now; without a dragon text only the pearl's text is left as it
    // was.
    if (!dragonText)
        return;
    engine::Color text = dragonText->color;
    text.a = inValue;
    dragonText->color = text;
    if (engine::Text* pearlText = TextOf(_rewardPearl))
        pearlText->color = text;
}
