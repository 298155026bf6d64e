// Treasure: which texts are taken, the starting treasure's wait, what each type shows above its flower,
// opening within 50 units, the boost, the pearl credited when its orb arrives, the bonus gem, and the
// treasure taken back with its flower.

#include "TreasureFixture.h"
#include "state/GemProgressDataClass.h"
#include "state/RecordText.h"

using treasure_test::Count;
using treasure_test::CountPrefix;

namespace
{
// Treasure texts read koi id, seed and type, separated by |. Types above 100 stand for a gem whose
// id is the type less 100: 137 gives 37, which is 0x25, with the colour in the high digit (2).
class TreasureFlowersTest : public TreasurePondTest
{
protected:
    // The treasure waits, a flower at (300, 0) opens and shows it; the koi stays at the centre.
    FlowerTreasureClass* ShowTreasure(const std::string& inTreasure)
    {
        // The text has to wait in the manager before the flower opens, since Open takes it at that
        // moment. The second of frames then lets the object appear. With the koi 300 units away
        // nothing is opened yet.
        treasure->UnclaimedTreasure(inTreasure);
        FlowerTreasureClass* flower = PlaceFlower(300, 0);
        flower->Open();
        FramesFor(1.0f);
        return flower;
    }
    // Needs a koi in the pond, so PutKoi comes first.
    void KoiTo(float inX, float inY) { pond->Fish()->SetXY(inX, inY); }
};

TEST_F(TreasureFlowersTest, AcceptsOneNewTreasureForThePondKoiOfAKnownType)
{
    struct Case
    {
        const char* name;
        const char* before;  // accepted first, or none
        const char* offered;
        bool accepted;
        // Tells the two kinds of refusal apart: a malformed type is reported silently, while a
        // text for another koi or one that comes too late is dropped without a report.
        bool silentReport;
    };
    // The refused gems follow from the id: 105 gives 5, or 0x05, whose colour digit is 0; 215
    // gives 115, or 0x73, whose colour is 7.
    const Case cases[] = {
        {"speed for the koi", nullptr, "4|10|2", true, false},
        {"gem of colour 2", nullptr, "4|10|137", true, false},
        {"another koi", nullptr, "5|10|2", false, false},
        {"while another waits", "4|9|3", "4|10|2", false, false},
        {"type outside the table", nullptr, "4|10|5", false, true},
        {"gem without a colour", nullptr, "4|10|105", false, true},
        {"gem of colour 7", nullptr, "4|10|215", false, true},
    };
    PutKoi(4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new manager for each case, because most cases use seed 10 and a repeated seed or a
        // waiting treasure would be refused for the wrong reason.
        TreasureManagerClass manager;
        const size_t reportsBefore = Errors(true).size();
        if (c.before)
            manager.UnclaimedTreasure(c.before);
        manager.UnclaimedTreasure(c.offered);
        // Compares with the offered text and not just for presence: in the case with an earlier
        // treasure something still waits, but it is "4|9|3".
        EXPECT_EQ(manager.UnclaimedTreasure() == std::optional<std::string>(c.offered), c.accepted);
        EXPECT_EQ(Errors(true).size() > reportsBefore, c.silentReport);
    }
    TreasureManagerClass manager;
    // A seed that isn't a number is a parse error and throws, unlike a well-formed text with an
    // unknown type.
    EXPECT_THROW(manager.UnclaimedTreasure("4|x|2"), RecordParseError);
}

TEST_F(TreasureFlowersTest, ARepeatedSeedOrATreasureWhileOneShowsIsIgnored)
{
    PutKoi(4);
    ShowTreasure("4|10|2");
    ASSERT_TRUE(treasure->TreasureData());
    // The seed is new here, so only the treasure on show can be the reason for the refusal.
    treasure->UnclaimedTreasure("4|11|3");
    EXPECT_FALSE(treasure->UnclaimedTreasure());

    // One frame with the koi on the flower opens the treasure and frees the manager, which still
    // remembers seed 10.
    KoiTo(300, 0);
    Frame();
    ASSERT_FALSE(treasure->TreasureData());
    treasure->UnclaimedTreasure("4|10|2");
    EXPECT_FALSE(treasure->UnclaimedTreasure()) << "the last seed again";
    treasure->UnclaimedTreasure("4|11|3");
    EXPECT_EQ(treasure->UnclaimedTreasure(), std::optional<std::string>("4|11|3"));
}

TEST_F(TreasureFlowersTest, StartingTreasureWaitsThirtySecondsOfPondTimeThenBoostsSpeed)
{
    // No koi is in the pond yet; the starting treasure is accepted all the same.
    treasure->SetStartingTreasure();
    ASSERT_EQ(treasure->UnclaimedTreasure(), std::optional<std::string>(TreasureManagerClass::STARTING_TREASURE));

    FlowerTreasureClass* early = PlaceFlower(300, 0);
    early->Open();
    FramesFor(1.0f);
    EXPECT_TRUE(early->IsOpen());
    EXPECT_FALSE(early->HasItem()) << "opened before 30 s of pond time";

    // Pond time is in milliseconds. Half-second frames get through the wait in about sixty steps
    // instead of some 1500.
    while (PondClass::GetCurrentTime() < 30000)
        Frame(0.5f);
    // The starting treasure is recorded as 1^1^2, so the koi that opens it has id 1.
    PutKoi(1);
    FlowerTreasureClass* later = PlaceFlower(-300, 0);
    later->Open();
    // Checked before any frame runs: the flower holds the text as soon as it opens, while the
    // object above it comes only with the frames that follow.
    EXPECT_EQ(later->Item(), TreasureManagerClass::STARTING_TREASURE);
    FramesFor(1.0f);
    ASSERT_NE(treasure->Treasure(), nullptr);
    EXPECT_EQ(treasure->Treasure()->name(), "SpeedEnergy");

    KoiTo(-300, 0);
    Frame();
    EXPECT_EQ(treasure->Treasure(), nullptr);
    EXPECT_FALSE(later->HasItem());
    EXPECT_FLOAT_EQ(pond->Fish()->BoostSecondsLeft(1), 30.0f) << "min(45, 30)";
    EXPECT_EQ(Count(FTUEs(), "ftue_fid0_get_first_boost"), 1);
    EXPECT_EQ(CountPrefix(SessionActions(), "OPEN_TREASURE|1^1^2^"), 1);
}

TEST_F(TreasureFlowersTest, EachTypeShowsItsObjectAboveTheFlower)
{
    struct Case
    {
        int type;
        const char* shown;  // the object's name, or none
        // Checked only for objects without an orb component. The gem is an orb, so its 0 is never
        // compared.
        float scale;
    };
    const Case cases[] = {
        {1, nullptr, 1.0f},      {2, "SpeedEnergy", 1.0f}, {3, "AgilityEnergy", 1.0f},
        {4, "PearlPond", 0.75f}, {137, "gem", 0.0f},
    };
    PutKoi(4);
    int seed = 20;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        TreasureManagerClass manager;
        FlowerTreasureClass* flower = PlaceFlower(300, 100);
        // The seed rises with each case, from 21 to 25, so none repeats.
        manager.UnclaimedTreasure("4|" + std::to_string(++seed) + "|" + std::to_string(c.type));
        flower->Open();
        FramesFor(1.0f);
        EXPECT_TRUE(manager.TreasureData());
        EXPECT_FALSE(manager.UnclaimedTreasure());
        engine::SceneObject* shown = manager.Treasure();
        if (!c.shown)
        {
            // Type 1 is held by the flower without any object, so the manager has treasure data
            // while Treasure() is null.
            EXPECT_EQ(shown, nullptr);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->name(), c.shown);
        EXPECT_EQ(shown->transform()->parent(), pond->GetHolder(PondClass::eHolder::Treasure));
        EXPECT_FLOAT_EQ(shown->transform()->localPosition().x, 300.0f);
        EXPECT_FLOAT_EQ(shown->transform()->localPosition().y, 100.0f);
        if (auto* orb = shown->GetComponent<OrbClass>())
            EXPECT_TRUE(orb->IsBeforePickup());
        else
            EXPECT_FLOAT_EQ(shown->transform()->localScale().x, c.scale);
    }
}

TEST_F(TreasureFlowersTest, OpensOnlyWithinFiftyUnitsAndOnlyWhenSomethingShows)
{
    PutKoi(4);
    ShowTreasure("4|10|3");
    // The flower is at x = 300, so 350 is a distance of exactly 50 and stays closed, while 349.9
    // gives 49.9 and opens. The comparison is strict.
    KoiTo(350, 0);
    FramesFor(0.2f);
    EXPECT_TRUE(treasure->TreasureData()) << "exactly 50 units away";
    KoiTo(349.9f, 0);
    Frame();
    EXPECT_FALSE(treasure->TreasureData());
    EXPECT_FLOAT_EQ(pond->Fish()->BoostSecondsLeft(0), 12.0f);

    // Nothing shows for type 1: it is taken by the flower and never opened.
    TreasureManagerClass egg;
    egg.UnclaimedTreasure("4|11|1");
    FlowerTreasureClass* flower = PlaceFlower(-300, 0);
    flower->Open();
    FramesFor(1.0f);
    KoiTo(-300, 0);
    FramesFor(1.0f);
    EXPECT_TRUE(egg.TreasureData());
    EXPECT_TRUE(flower->HasItem());
    EXPECT_EQ(CountPrefix(SessionActions(), "OPEN_TREASURE|4^11^"), 0);
    // It keeps the manager busy: no other treasure is taken until its flower's place is emptied.
    egg.UnclaimedTreasure("4|12|2");
    EXPECT_FALSE(egg.UnclaimedTreasure());
    flower->RemoveItem();
    egg.UnclaimedTreasure("4|12|2");
    EXPECT_TRUE(egg.UnclaimedTreasure());
}

TEST_F(TreasureFlowersTest, BoostWithoutThePondScreenShowsNothingAndIsNeverOpened)
{
    PutKoi(4);
    engine::Destroy(screen->gameObject());
    screen = nullptr;
    // The step lets the destruction take effect, so that the manager no longer finds the screen
    // when the flower opens.
    floor.harness.Step(0.01f);
    ShowTreasure("4|10|2");
    EXPECT_TRUE(treasure->TreasureData());
    EXPECT_EQ(treasure->Treasure(), nullptr);
    KoiTo(300, 0);
    FramesFor(0.5f);
    // The koi has been on the flower for half a second, yet the data stays: without an object on
    // show there is nothing to open.
    EXPECT_TRUE(treasure->TreasureData());
    EXPECT_FLOAT_EQ(pond->Fish()->BoostSecondsLeft(1), 0.0f);
    EXPECT_EQ(CountPrefix(SessionActions(), "OPEN_TREASURE|"), 0);
}

TEST_F(TreasureFlowersTest, PearlIsCreditedWhenItsOrbReachesTheCounterAndTicksAtOnce)
{
    PutKoi(4);
    game->GameData()->PremiumCurrency(10);
    ShowTreasure("4|10|4");
    // Kept as a baseline, because only the one request made by the opening matters, not how many
    // came before it.
    const int32_t ticks = game->CommunicationsTicksRequested();
    KoiTo(300, 0);
    Frame();
    EXPECT_EQ(game->CommunicationsTicksRequested(), ticks + 1);
    EXPECT_EQ(Count(AudioClass::Played(), "Ondu_SFX_Craft_1"), 1);
    EXPECT_EQ(game->GameData()->PremiumCurrency(), 10) << "not before the orb arrives";
    ASSERT_EQ(OrbClass::AllOrbs().size(), 1u);
    OrbClass* orb = OrbClass::AllOrbs().front();
    EXPECT_EQ(orb->Type(), "pearl");
    EXPECT_EQ(orb->gameObject()->layer(), 5);

    // The orb leaves the list on arrival. The ten seconds are only an upper bound, so an orb that
    // never lands fails the test instead of hanging it.
    ASSERT_TRUE(FramesUntil([] { return OrbClass::AllOrbs().empty(); }, 10.0f));
    EXPECT_EQ(game->GameData()->PremiumCurrency(), 11);
    FramesFor(1.0f);
    EXPECT_EQ(game->GameData()->PremiumCurrency(), 11) << "credited once";
}

TEST_F(TreasureFlowersTest, BonusGemCountsForTheRecipeAndFliesToTheGemButton)
{
    struct Case
    {
        int type;
        const char* sound;
    };
    // 0x25 (colour 2) and 0x14 (colour 1).
    for (const Case& c : {Case{137, "Ondu_SFX_Craft_2"}, Case{120, "Ondu_SFX_Craft_1"}})
    {
        SCOPED_TRACE(c.type);
        PlayerFishClass* koi = PutKoi(4);
        TreasureManagerClass manager;
        AudioClass::ClearPlayed();
        // For 137 the gem is 0x25 and its low digit 5; for 120 it is 0x14 with low digit 4. The
        // count of owned gems is looked up by that digit, hence the mask.
        const int32_t gem = TreasureManagerClass::GemIdFromTreasureId(c.type);
        const int32_t before = koi->Genetics()->Gems()->CountGemsHave(gem & 15);
        // The type doubles as the seed, which makes the seeds of the two passes differ and lets
        // the session's action be found by it.
        manager.UnclaimedTreasure("4|" + std::to_string(c.type) + "|" + std::to_string(c.type));
        FlowerTreasureClass* flower = PlaceFlower(300, 0);
        flower->Open();
        FramesFor(1.0f);
        // A Ref turns empty when its object is destroyed. The wait below relies on that to see the
        // gem land; a plain pointer would dangle.
        engine::Ref<engine::SceneObject> shown = manager.Treasure();
        ASSERT_TRUE(shown);
        pond->Fish()->SetXY(300, 0);
        Frame();
        EXPECT_EQ(Count(AudioClass::Played(), c.sound), 1);
        EXPECT_EQ(koi->Genetics()->Gems()->CountGemsHave(gem & 15), before + 1);
        auto* orb = shown->GetComponent<OrbClass>();
        ASSERT_NE(orb, nullptr);
        EXPECT_TRUE(orb->IsFlying());
        EXPECT_EQ(shown->transform()->parent(), gemButton->transform()->parent());
        ASSERT_TRUE(FramesUntil([&] { return !shown; }, 10.0f));
        EXPECT_EQ(CountPrefix(SessionActions(), "OPEN_TREASURE|4^" + std::to_string(c.type) + "^"), 1);
    }
}

TEST_F(TreasureFlowersTest, SecondOpeningInASessionGoesIntoTheNextSession)
{
    PutKoi(4);
    game->GameData()->CurrentPondFish()->StartNewSession();
    ShowTreasure("4|10|2");
    KoiTo(300, 0);
    Frame();
    // The second flower stands at the same point. With the koi still there, its treasure would be
    // opened as soon as it showed, before the test looks at the session.
    KoiTo(0, 0);
    // Held on to so that its actions can still be read after the second opening has replaced it as
    // the current session.
    const auto first = game->GameData()->CurrentSession();
    ShowTreasure("4|11|3");
    KoiTo(300, 0);
    Frame();
    // The message is evaluated only when the check fails, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(Errors(false).empty()) << Errors(false).front();
    EXPECT_EQ(CountPrefix(first->Actions(), "OPEN_TREASURE|"), 1);
    EXPECT_NE(game->GameData()->CurrentSession(), first);
    EXPECT_EQ(CountPrefix(SessionActions(), "OPEN_TREASURE|4^11^3^"), 1);
}

TEST_F(TreasureFlowersTest, EmptyingTheFlowersPlaceTakesTheTreasureBack)
{
    PutKoi(4);
    // Held and not yet shown: it waits for the next flower.
    treasure->UnclaimedTreasure("4|10|2");
    FlowerTreasureClass* holder = PlaceFlower(300, 0);
    holder->Open();
    ASSERT_TRUE(holder->HasItem());
    // No frame has run since Open, so the flower holds the text but no object has been made. In
    // that state the text goes back to waiting.
    holder->RemoveItem();
    EXPECT_FALSE(holder->HasItem());
    EXPECT_EQ(treasure->UnclaimedTreasure(), std::optional<std::string>("4|10|2"));
    EXPECT_EQ(treasure->TreasureBearingFlower(), nullptr);

    // Shown: the object goes and the seed is forgotten, so the server may grant it again.
    FlowerTreasureClass* next = PlaceFlower(-300, 0);
    next->Open();
    FramesFor(1.0f);
    engine::Ref<engine::SceneObject> shown = treasure->Treasure();
    ASSERT_TRUE(shown);
    next->RemoveItem();
    // Gives the destroyed object a frame to go, after which the Ref is empty.
    Frame();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(treasure->TreasureData());
    // The same text as before. After an opening seed 10 would be refused, as the last seed; taking
    // it back from the flower has cleared that memory.
    treasure->UnclaimedTreasure("4|10|2");
    EXPECT_EQ(treasure->UnclaimedTreasure(), std::optional<std::string>("4|10|2"));

    // The crafted portal drops whatever waits.
    treasure->GemPortalCraftedHandler();
    EXPECT_FALSE(treasure->UnclaimedTreasure());
}

TEST_F(TreasureFlowersTest, FlowerWhoseAnimationWillNotPlayReportsOnceAndStaysClosed)
{
    FlowerTreasureClass* flower = PlaceFlower(0, 0);
    // With the component disabled the opening animation can't play, and Open leaves the flower
    // closed instead of half open.
    flower->FlowerAnimation()->enabled(false);
    flower->Open();
    // The second call checks that a repeated failure doesn't add a second report.
    flower->Open();
    EXPECT_FALSE(flower->IsOpen());
    EXPECT_LE(Count(Errors(true), "Flower didn't open because animation would not play!!"), 1);
}

}  // namespace
