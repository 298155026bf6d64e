// The text riser and the reward tiles and panels on built objects and the manual clock.
#include "UiFixture.h"
#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/archive/ArchiveWriter.h"
#include "pond/PondClass.h"
#include "shell/ui/AnimationAddOn.h"
#include "shell/ui/RewardsObjectClass.h"
#include "shell/ui/TextRiser.h"
#include "state/content/AssetBundleManager.h"

#include <gtest/gtest.h>

namespace
{

// The record of displayed messages is static and outlives a test, so it is cleared both before and
// after each one.
class RiserTest : public ::testing::Test, public ui_fixture::UiWorld
{
protected:
    RiserTest() { TextRiser::ClearDisplayed(); }
    ~RiserTest() override { TextRiser::ClearDisplayed(); }

    TextRiser* MakeRiser()
    {
        engine::SceneObject* object = engine::SceneObject::CreateUI("TextRiser", canvas->transform());
        // The anchors and the text are in place before the riser component is added. They span a
        // band of 0.68 - 0.60 = 0.08, and the riser must keep that height while it moves.
        auto* rect = static_cast<engine::RectTransform*>(object->transform());
        rect->anchorMin({0.0f, 0.6f});
        rect->anchorMax({1.0f, 0.68f});
        text = object->AddComponent<engine::Text>();
        return object->AddComponent<TextRiser>();
    }
    // Counts over the whole play record, so an expected number includes each earlier riser sound
    // still held there.
    size_t Sounds() const
    {
        return static_cast<size_t>(
            std::count(AudioClass::Played().begin(), AudioClass::Played().end(), TextRiser::SOUND));
    }
    engine::Text* text = nullptr;
};

TEST_F(RiserTest, AMessageRisesInRestsAndRisesOut)
{
    TextRiser* riser = MakeRiser();
    // The riser switches itself off in its first frame. Display later has to reach it while its
    // object is inactive.
    harness.Step();
    EXPECT_FALSE(riser->gameObject()->activeSelf());
    TextRiser::Display("Level up!");
    EXPECT_TRUE(riser->gameObject()->activeSelf());
    EXPECT_EQ(text->text(), "Level up!");
    EXPECT_EQ(Sounds(), 1u);
    auto* rect = static_cast<engine::RectTransform*>(riser->transform());
    const float height = rect->anchorMax().y - rect->anchorMin().y;

    // The values fit a quarter sine over two seconds at each end, with the rest between 2 s and 6
    // s. At 1 s the rise is halfway, so alpha is sin 45° = 0.7071 and y is 0.737 - 0.092 × 0.2929,
    // about 0.710. At 7.98 s the way out has 0.02 s of 2 left, so alpha is sin 0.9° = 0.0157.
    const struct
    {
        float at;
        TextRiser::STATE state;
        float alpha, y;
    } marks[] = {
        {1.0f, TextRiser::STATE::In, 0.7071f, 0.737f - 0.092f * (1 - 0.7071f)},
        {3.0f, TextRiser::STATE::Rest, 1.0f, 0.737f},
        {7.0f, TextRiser::STATE::Out, 0.7071f, 0.737f + 0.092f * (1 - 0.7071f)},
        {7.98f, TextRiser::STATE::Out, 0.0157f, 0.829f},
    };
    const float start = engine::Time::time();
    for (const auto& m : marks)
    {
        // The small allowance absorbs rounding in the summed frame times. Without it a mark could
        // be met one frame late, and for the mark at 7.98 s that frame is the one at which the
        // message ends.
        harness.StepUntil([&] { return engine::Time::time() - start >= m.at - 1e-4f; }, 1000);
        EXPECT_EQ(riser->State(), m.state) << m.at;
        EXPECT_NEAR(riser->alpha(), m.alpha, 0.01f) << m.at;
        EXPECT_NEAR(riser->anchorY(), m.y, 0.002f) << m.at;
        EXPECT_NEAR(rect->anchorMax().y - rect->anchorMin().y, height, 1e-5f);
    }
    harness.Steps(2);
    EXPECT_EQ(riser->State(), TextRiser::STATE::Complete);
    EXPECT_FALSE(riser->gameObject()->activeSelf());
}

TEST_F(RiserTest, MessagesInOneFrameFollowEachOtherEightSecondsApart)
{
    MakeRiser();
    harness.Step();
    // The first message is shown at once and the other two are queued. They must differ from each
    // other, because the loop below notices a new message only by a change of text.
    for (const char* message : {"one", "two", "three"})
        TextRiser::Display(message);
    EXPECT_EQ(text->text(), "one");
    EXPECT_EQ(TextRiser::RiserQueue().size(), 2u);
    std::vector<std::pair<std::string, float>> shown{{"one", engine::Time::time()}};
    // 1300 frames of 0.02 s are 26 s, enough for three messages of 8 s each and a little more, so
    // an unexpected fourth change would show up as well.
    for (int frame = 0; frame < 1300; ++frame)
    {
        harness.Step();
        if (text->text() != shown.back().first)
            shown.emplace_back(text->text(), engine::Time::time());
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].first, "two");
    EXPECT_EQ(shown[2].first, "three");
    // The tolerance of 0.03 s leaves room for one frame of 0.02 s between the end of one message
    // and the start of the next.
    EXPECT_NEAR(shown[1].second - shown[0].second, 8.0f, 0.03f);
    EXPECT_NEAR(shown[2].second - shown[1].second, 8.0f, 0.03f);
    EXPECT_EQ(Sounds(), 3u);
    EXPECT_TRUE(TextRiser::RiserQueue().empty());
    EXPECT_EQ(TextRiser::Displayed(), (std::vector<std::string>{"one", "two", "three"}));
}

// A new riser does not look at the queue when it starts; it takes the next message only when one
// of its own completes. So the newer message is shown first and the older one follows it.
TEST_F(RiserTest, AMessageWithoutARiserWaitsForTheNextToComplete)
{
    TextRiser::Display("early");
    EXPECT_EQ(TextRiser::RiserQueue().size(), 1u);
    TextRiser* riser = MakeRiser();
    harness.Steps(10);
    EXPECT_FALSE(riser->gameObject()->activeSelf());
    TextRiser::Display("later");
    EXPECT_EQ(text->text(), "later");
    // 500 frames give 10 s, against the 8 s that the message on display takes.
    harness.StepUntil([&] { return text->text() == "early"; }, 500);
    EXPECT_EQ(text->text(), "early");
    EXPECT_TRUE(riser->gameObject()->activeSelf());
}

TEST_F(RiserTest, TheRecordOfShownMessagesKeepsTheLatestWithinItsBound)
{
    // More than twice the limit makes the record overflow repeatedly, and the extra three keep the
    // count from ending on a multiple of the limit.
    const size_t messages = TextRiser::DISPLAYED_RECORD_LIMIT * 2 + 3;
    // There is no riser in this test, so nothing appears on screen. Messages enter the record when
    // Display is called, even if they only go to the queue.
    for (size_t i = 0; i < messages; ++i)
        TextRiser::Display("message " + std::to_string(i));
    ASSERT_FALSE(TextRiser::Displayed().empty());
    // An upper bound instead of an exact size: the record may drop several old entries at a time,
    // as long as the latest stays at the back.
    EXPECT_LE(TextRiser::Displayed().size(), TextRiser::DISPLAYED_RECORD_LIMIT);
    EXPECT_EQ(TextRiser::Displayed().back(), "message " + std::to_string(messages - 1));
}

TEST_F(RiserTest, ARewardTileShowsItsRarity)
{
    // The tile finds its pictures by name in this bundle. The sprites are blank, since only their
    // names are compared.
    engine::archive::ArchiveWriter assets("qxassets.2x");
    for (const char* name : {"prizeIconOrangeBG", "prizeIconBlueBG", "shop-BlueBanner", "shop-OrangeBanner"})
        assets.Add(name, engine::archive::SpriteData{});
    AssetBundles::AssetBundleManager::OnServerAssetBundleLoaded("qxassets.2x", assets.Bytes(),
                                                                WWWCacheLoader::FileLoadOutcome::SUCCESS, "");
    // The bundle does not have to be ready when the call returns, so the test steps until it is.
    // Setting the tile's data earlier could leave it without pictures.
    harness.StepUntil([] { return AssetBundles::AssetBundleManager::IsAssetBundleLoaded("qxassets.2x"); }, 20);

    engine::SceneObject* tile = engine::SceneObject::CreateUI("Tile", canvas->transform());
    auto* reward = tile->AddComponent<RewardsObjectClass>();
    const auto part = [&](const char* inName) { return engine::SceneObject::CreateUI(inName, tile->transform()); };
    reward->_rewardImage = part("Reward")->AddComponent<engine::Image>();
    reward->_rewardBannerImage = part("Banner")->AddComponent<engine::Image>();
    reward->_rewardBackgroundImage = part("Background")->AddComponent<engine::Image>();
    reward->_rewardPeriodTypeLabel = part("Label")->AddComponent<engine::Text>();
    reward->_rewardPeriodTypeLabel->text("Tomorrow");
    reward->_sparkleEffect = part("Sparkle")->AddComponent<engine::Animator>();
    auto prize = std::make_shared<engine::Sprite>();

    // The order of the cases matters. The last one expects the label and banner sprite left by the
    // one before it, so moving or inserting a case changes what it has to expect.
    const struct
    {
        DailyRewardsRarity rarity;
        bool banner, sparkle;
        const char *background, *label, *bannerSprite;
    } cases[] = {
        {DailyRewardsRarity::MYSTERY, true, true, "prizeIconOrangeBG", "Mystery", "shop-OrangeBanner"},
        {DailyRewardsRarity::SPECIAL, true, false, "prizeIconBlueBG", "Special", "shop-BlueBanner"},
        // The label and banner picture stay as they were.
        {DailyRewardsRarity::NONE, false, false, "prizeIconBlueBG", "Special", "shop-BlueBanner"},
    };
    for (const auto& c : cases)
    {
        reward->SetData(prize, c.rarity, 3);
        SCOPED_TRACE(c.label);
        EXPECT_EQ(reward->_rewardImage->sprite, prize);
        EXPECT_EQ(reward->_rewardBannerImage->gameObject()->activeSelf(), c.banner);
        EXPECT_EQ(reward->_sparkleEffect->gameObject()->activeSelf(), c.sparkle);
        // Stops the test before the name is read through a null sprite.
        ASSERT_NE(reward->_rewardBackgroundImage->sprite, nullptr);
        EXPECT_EQ(reward->_rewardBackgroundImage->sprite->name, c.background);
        EXPECT_EQ(reward->_rewardPeriodTypeLabel->text(), c.label);
        EXPECT_EQ(reward->_rewardBannerImage->sprite->name, c.bannerSprite);
    }
    // The bundle manager is static, so the loaded bundle would otherwise stay for the tests that
    // follow.
    AssetBundles::AssetBundleManager::Reset();
}

TEST_F(RiserTest, ARewardPanelShowsOnlyTheRewardsAboveNought)
{
    engine::SceneObject* panel = engine::SceneObject::CreateUI("Rewards", canvas->transform());
    auto* rewards = panel->AddComponent<RewardsPanelClass>();
    // Each icon starts inactive, so one that is active later must have been switched on by the
    // update. Its amount is written to the text on a child object.
    const auto icon = [&](const char* inName)
    {
        engine::SceneObject* object = engine::SceneObject::CreateUI(inName, panel->transform());
        engine::SceneObject::CreateUI("Text", object->transform())->AddComponent<engine::Text>()->color = {0.9f, 0.8f,
                                                                                                           0.1f, 1};
        object->SetActive(false);
        return object->AddComponent<engine::Image>();
    };
    rewards->_rewardDragon = icon("Dragon");
    rewards->_rewardPearl = icon("Pearl");
    // The true argument includes inactive children, which is needed because an icon can be hidden
    // while its text is read.
    const auto textOf = [](engine::Image* inIcon) { return inIcon->GetComponentInChildren<engine::Text>(true); };

    // Null data is accepted and must leave the panel usable for the next call.
    rewards->UpdateRewardIcons(nullptr);
    const JSONNode data = JSONNode::parse(R"({"d_points": 0, "pearls": 5})");
    rewards->UpdateRewardIcons(&data);
    EXPECT_FALSE(rewards->_rewardDragon->gameObject()->activeSelf());
    EXPECT_TRUE(rewards->_rewardPearl->gameObject()->activeSelf());
    EXPECT_EQ(textOf(rewards->_rewardPearl.get())->text(), "+5");
    // A number given as a string counts like a number, so "12" becomes "+12". Text that is no
    // number leaves the icon's old amount in place: the pearls still read "+5".
    const JSONNode more = JSONNode::parse(R"({"d_points": "12", "pearls": "lots"})");
    rewards->UpdateRewardIcons(&more);
    EXPECT_TRUE(rewards->_rewardDragon->gameObject()->activeSelf());
    EXPECT_EQ(textOf(rewards->_rewardDragon.get())->text(), "+12");
    EXPECT_EQ(textOf(rewards->_rewardPearl.get())->text(), "+5");

    rewards->_rewardDragon->color = {0.2f, 0.3f, 0.4f, 1};
    // The pearl image takes over the dragon image's red, green and blue along with the new alpha,
    // so the dragon's colour must be set first. For the texts only the alpha is checked.
    rewards->SetAlpha(0.3f);
    EXPECT_EQ(rewards->_rewardPearl->color, (engine::Color{0.2f, 0.3f, 0.4f, 0.3f}));
    EXPECT_FLOAT_EQ(textOf(rewards->_rewardPearl.get())->color.a, 0.3f);
    EXPECT_FLOAT_EQ(textOf(rewards->_rewardDragon.get())->color.a, 0.3f);
}

}  // namespace

namespace
{

// Two looping clips of three seconds on one object, with the add-on listening to the pond's
// events. Nothing plays until a test asks for it, so a clip found running after an unpause was
// resumed by the add-on.
class ClipTest : public ::testing::Test, public ui_fixture::UiWorld
{
protected:
    ClipTest()
    {
        holder = engine::SceneObject::Create("Sparkle");
        animation = holder->AddComponent<engine::Animation>();
        animation->playAutomatically = false;
        for (const char* name : {"Idle", "Glint"})
        {
            auto clip = std::make_shared<engine::AnimationClip>(name, 3.0f, engine::WrapMode::Loop);
            clip->Curve("", engine::AnimatedProperty::PositionX).Key(0, 0).Key(3, 30);
            animation->AddClip(clip, name);
        }
        addOn = holder->AddComponent<AnimationAddOn>();
    }
    // Raises the static event directly, so the add-on is tested without a pond. The sender is
    // null, which its handlers must accept.
    static void Pause() { PondClass::PondPauseEvent.Invoke(nullptr); }
    static void Unpause() { PondClass::PondUnpauseEvent.Invoke(nullptr); }

    engine::SceneObject* holder = nullptr;
    engine::Animation* animation = nullptr;
    AnimationAddOn* addOn = nullptr;
};

TEST_F(ClipTest, AClipFrozenByThePondsPauseResumesWhereItWas)
{
    animation->Play("Glint");
    // Sixty frames of 0.02 s are 1.2 s, well inside the three-second clip, so looping plays no
    // part in the expected times.
    harness.Steps(60);
    EXPECT_NEAR(animation->GetState("Glint")->time(), 1.2f, 1e-4f);
    Pause();
    EXPECT_EQ(addOn->LastPlayedClipName(), "Glint");
    EXPECT_FALSE(animation->isPlaying());
    harness.Steps(50);
    EXPECT_FALSE(animation->isPlaying());
    Unpause();
    EXPECT_TRUE(animation->IsPlaying("Glint"));
    EXPECT_NEAR(animation->GetState("Glint")->time(), 1.2f, 1e-4f);
    // Resuming clears the remembered name. This is what keeps a second unpause from starting the
    // clip again.
    EXPECT_EQ(addOn->LastPlayedClipName(), "");
    harness.Step();
    EXPECT_NEAR(animation->GetState("Glint")->time(), 1.22f, 1e-4f);
    // A second unpause has nothing to resume.
    animation->Stop();
    Unpause();
    EXPECT_FALSE(animation->isPlaying());
}

TEST_F(ClipTest, NothingFreezesWhileInactiveAndAResetForgetsTheFrozenClip)
{
    animation->Play("Idle");
    harness.Steps(10);
    holder->SetActive(false);
    Pause();
    EXPECT_EQ(addOn->LastPlayedClipName(), "");
    holder->SetActive(true);
    // Played again after the object is switched back on, so that a clip is certainly running when
    // the second pause arrives.
    animation->Play("Idle");
    harness.Steps(10);
    Pause();
    EXPECT_EQ(addOn->LastPlayedClipName(), "Idle");
    // The reset clears the name and the time together. With no name left, the unpause that follows
    // has nothing to start.
    PondClass::PondResetEvent.Invoke(nullptr);
    EXPECT_EQ(addOn->LastPlayedClipName(), "");
    EXPECT_EQ(addOn->PausedTime(), 0.0f);
    Unpause();
    EXPECT_FALSE(animation->isPlaying());
}

TEST_F(ClipTest, ADestroyedAddOnHearsNoMore)
{
    // Other listeners may be registered on the static event, so the test compares with the count
    // before and does not expect zero.
    const size_t before = PondClass::PondPauseEvent.Count();
    engine::Destroy(holder);
    harness.Step();
    EXPECT_EQ(PondClass::PondPauseEvent.Count(), before - 1);
    // There is no value to check here: a handler still registered would be called on an object
    // that no longer exists.
    Pause();
    Unpause();
}

}  // namespace
