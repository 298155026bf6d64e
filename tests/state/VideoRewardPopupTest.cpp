/*
 * Plays out what follows a rewarded video: a case writes an offer into the item data, reports a
 * video as watched, then reads the pearl balance, the session's claim actions and the popup's
 * texts and visibility. Cases within a test share one fixture, so balance and claims carry over
 * and are compared with values read just before the reward. The last test raises the ads facade's
 * event instead of calling the popup's handler.
 */
#include "StateFixture.h"
#include "engine/Animator.h"
#include "engine/ui/UI.h"
#include "platform/Services.h"
#include "platform/sdk/FakeSdks.h"
#include "pond/PondClass.h"
#include "popups/PopupVideoAdWatchedClass.h"
#include "scenes/VideoAdWatchedScene.h"
#include "services/AdsManager.h"
#include "services/AdsRewardClaim.h"
#include "state/PondSessionClass.h"

namespace
{
class VideoRewardPopup : public StateTest
{
protected:
    VideoRewardPopup()
    {
        Start(MinimalReply(10));
        holder = engine::SceneObject::CreateUI("Popups");
        scenes::BuildVideoAdWatchedPopup(holder->transform());
        popup = holder->GetComponentInChildren<PopupVideoAdWatchedClass>(true);
        // The popup has to start hidden, because it ignores a reward that arrives while it shows.
        popup->gameObject()->SetActive(false);
    }
    // The flag is static and outlives the fixture, so a false left by the answers test would leak
    // into later tests.
    ~VideoRewardPopup() override { PondClass::AllowRewardVideoInfoPanel = true; }

    void Offer(const char* inGroups)
    {
        JSONNode items = state_fixture::ItemData();
        items["pearls_18_27"] = JSONNode::parse(inGroups);
        game->SetItemData(items);
    }
    // Matches the claim prefix at position 0 only. The session keeps earlier claims, so callers
    // compare counts and read the newest from the back.
    std::vector<std::string> Claims()
    {
        std::vector<std::string> out;
        for (const std::string& action : Data().CurrentSession()->Actions())
            if (action.rfind(PopupVideoAdWatchedClass::CLAIM_ACTION, 0) == 0)
                out.push_back(action);
        return out;
    }
    bool Showing() const { return popup->gameObject()->activeSelf(); }

    engine::SceneObject* holder = nullptr;
    PopupVideoAdWatchedClass* popup = nullptr;
};

TEST_F(VideoRewardPopup, AWatchedVideoPaysTheOffersPearlsClaimsThemOnceAndNamesTheUnit)
{
    struct Case
    {
        // A JSON fragment with its own trailing comma, so the empty one still leaves a valid
        // entry, just without the field.
        const char* quantity;  // the entry's "quantity" field, or none
        int32_t pearls;
        const char* earned;
    };
    // Starting from 10 pearls, the balance runs 10, 11, 13, 13: a zero or absent quantity pays
    // nothing but still shows the popup and makes a claim.
    for (const Case& c : {Case{R"("quantity": 0,)", 0, "0 pearls"}, Case{R"("quantity": 1,)", 1, "1 pearl"},
                          Case{R"("quantity": 2,)", 2, "2 pearls"}, Case{"", 0, "0 pearls"}})
    {
        Offer((std::string(R"([[{"type": "incentivisedAds", )") + c.quantity + R"( "incentiveId": "video_1"}]])")
                  .c_str());
        const int32_t before = Data().PremiumCurrency();
        const size_t claimsBefore = Claims().size();
        popup->HandleRewardVideoRewarded();
        ASSERT_TRUE(Showing()) << c.earned;
        EXPECT_EQ(Data().PremiumCurrency(), before + c.pearls) << c.earned;
        EXPECT_EQ(popup->_title->text(),
                  std::string("Thank you for watching a video.\nYou have earned ") + c.earned + ".");
        // The subtitle shows the balance after the payout.
        EXPECT_EQ(popup->_subtitle->text(), "Current pearls: " + std::to_string(before + c.pearls));
        EXPECT_EQ(popup->_glowAnimator->GetInteger("animClip"), PopupVideoAdWatchedClass::GLOW_CLIP);

        // A reward while the popup shows is dropped.
        popup->HandleRewardVideoRewarded();
        EXPECT_EQ(Data().PremiumCurrency(), before + c.pearls) << c.earned;
        const std::vector<std::string> claims = Claims();
        ASSERT_EQ(claims.size(), claimsBefore + 1) << c.earned;
        const std::string prefix = "CLAIM_INCENTIVISED_REWARD|video_1|";
        ASSERT_EQ(claims.back().rfind(prefix, 0), 0u) << claims.back();
        // What follows the prefix is the claim's code; only its length and its digits are checked,
        // not its value.
        const std::string code = claims.back().substr(prefix.size());
        EXPECT_EQ(code.size(), AdsRewardClaim::CODE_DIGITS);
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
        // Left showing, the popup would drop the next case's reward.
        popup->HideImmediate();
    }
}

TEST_F(VideoRewardPopup, TheFirstValidEntryOfTheGroupsInOrderPaysAndWithoutOneNothingHappens)
{
    struct Case
    {
        const char* groups;
        int32_t pearls;
        const char* incentiveId;  // none: no claim, no popup
    };
    // In the first case the 5 pearl entry lacks an incentiveId and the 7 pearl one has another
    // type, so the search moves on into the second group and pays 3. The other two are malformed:
    // an entry outside a group beside a group with no ad entry, and an object where the list of
    // groups belongs.
    for (const Case& c : {
             Case{R"([[{"type": "incentivisedAds", "quantity": 5}],
                      [{"type": "iap", "incentiveId": "shop", "quantity": 7},
                       {"type": "incentivisedAds", "incentiveId": "late", "quantity": 3}]])",
                  3, "late"},
             Case{R"([{"type": "incentivisedAds", "incentiveId": "not_in_a_group"}, [{"id": "pearls_small"}]])", 0,
                  nullptr},
             Case{R"({"type": "incentivisedAds", "incentiveId": "no_groups"})", 0, nullptr},
         })
    {
        Offer(c.groups);
        const int32_t before = Data().PremiumCurrency();
        const size_t claimsBefore = Claims().size();
        popup->HandleRewardVideoRewarded();
        EXPECT_EQ(Data().PremiumCurrency(), before + c.pearls) << c.groups;
        EXPECT_EQ(Showing(), c.incentiveId != nullptr) << c.groups;
        const std::vector<std::string> claims = Claims();
        ASSERT_EQ(claims.size(), claimsBefore + (c.incentiveId ? 1 : 0)) << c.groups;
        if (c.incentiveId)
            EXPECT_EQ(claims.back().rfind(std::string("CLAIM_INCENTIVISED_REWARD|") + c.incentiveId + "|", 0), 0u);
        popup->HideImmediate();
    }
}

TEST_F(VideoRewardPopup, YesAsksForAnotherVideoAndNoStopsTheOfferUntilALaterYes)
{
    Offer(R"([[{"type": "incentivisedAds", "incentiveId": "video_1", "quantity": 1}]])");
    struct Case
    {
        bool yes;
        bool wish, offered;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, true, true}, Case{false, false, true}})
    {
        // Before a No the flag is preset to the expected value, which shows that No leaves it
        // alone, whether false or true. Yes gets no preset: it must turn the first case's false
        // into true.
        if (!c.yes)
            PondClass::AllowRewardVideoInfoPanel = c.offered;
        popup->HandleRewardVideoRewarded();
        harness.Step(1.0);
        popup->ButtonTriggeredHandler(c.yes ? popup->_yesButton : popup->_noButton);
        EXPECT_EQ(Data().WantToWatchAnotherVideoAd(), c.wish) << c.yes;
        EXPECT_EQ(PondClass::AllowRewardVideoInfoPanel, c.offered) << c.yes;
        // Hiding after an answer takes time, so this allows up to 40 steps of 0.05, two seconds in
        // all.
        for (int i = 0; i < 40 && Showing(); ++i)
            harness.Step(0.05);
        EXPECT_FALSE(Showing()) << "either answer hides the popup";
    }
}

TEST_F(VideoRewardPopup, TheFacadesRewardReachesThePopupOnceHoweverOftenItIsHooked)
{
    Offer(R"([[{"type": "incentivisedAds", "incentiveId": "video_1", "quantity": 1}]])");
    AdsManager ads;
    popup->ListenTo(ads);
    popup->ListenTo(ads);
    ads.OnVideoRewarded.Invoke(&ads);
    EXPECT_EQ(Claims().size(), 1u);
    // The 10 starting pearls plus the offer's 1; a second payout would make 12.
    EXPECT_EQ(Data().PremiumCurrency(), 11);
}
}  // namespace
