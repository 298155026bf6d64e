// The communications tick's reply, from the scripted transport through the real server client into
// the player's state, the pond and the screens: one case per reply key, their errors, and a reply
// whose later key fails.

#include "TickFixture.h"
#include "engine/SceneObject.h"
#include "pond/EggClass.h"
#include "pond/MatingWheelClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/TreasureManagerClass.h"
#include "popups/infopanels/InfoPanelCollectionAlertClass.h"
#include "popups/infopanels/InfoPanelEggsListFullClass.h"
#include "popups/infopanels/InfoPanelNewGiftClass.h"
#include "popups/lists/ListItemDataCollectionClass.h"
#include "screens/ScreenFishSlotsClass.h"
#include "screens/ScreenInboxClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameController.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/TemplateInstantiator.h"
#include "shell/ui/TextRiser.h"
#include "state/DataRewardClass.h"
#include "state/EggDataClass.h"
#include "state/GemProgressDataClass.h"
#include "support/InfoButton.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Two items joined by "|". The second, on its own, raises no gift panel, so the panel seen with
// this text is owed to the first.
const char* kInbox =
    "f12_345_1~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2_999500|BVG__2~0~2~0^10^0~0^10^0~0^0^0~0^10^0~"
    "0~100~0~0~3-2_999600";
// Errors that begin with this were thrown out of the reply handler and caught around it. Errors
// the handler reports directly come without it, so comparing the whole text also tells the two
// routes apart.
const char* kCatch = "[catch Common_CompleteHandler] Error ";

// Info panels made on objects of a scene of the test.
class TestInstantiator : public TemplateInstantiator
{
public:
    // The instantiator is reached through a global pointer, so an instance works for as long as it
    // is in scope and two must not overlap.
    TestInstantiator() { Obj = this; }
    ~TestInstantiator() override { Obj = nullptr; }
    engine::SceneObject* MakeInfoPanel() override
    {
        made.push_back(engine::SceneObject::Create("InfoPanel"));
        return made.back();
    }
    // Kept in order of creation, so a test can check how many panels were raised and then look up
    // the component added to one. The pointers are not deleted here.
    std::vector<engine::SceneObject*> made;
};

// Sets up a player with koi 1 in the pond, koi 2 in a slot and three empty slots, plus the screens
// that the reply handling touches. Most tests call TickAndReply with one key and then read the
// player's state, the pond or the queued actions.
class TickReplyTest : public TickTest
{
protected:
    TickReplyTest()
    {
        // The main scene's root that the reply handling looks at.
        GameController::Obj = &navigator;
        JSONNode gems = state_fixture::GemsData();
        // Level 8 has a single row that yields the portal at once, so a koi can be put past this
        // last level with one short gems text. It has to be added before Start loads the koi.
        gems["8"] = JSONNode::parse(R"([{"first": {"type": "prey", "id": [4], "count": 1},
                                         "result": {"type": "portal", "id": 800}}])");
        game->SetGemsData(gems);
        // Five slots for two koi leave room for those that are hatched, bought or claimed later.
        URLVariables reply = MinimalReply(100, 5);
        JSONNode fish = JSONNode::array();
        fish.push_back(state_fixture::KoiJson(1, 10));
        fish.push_back(state_fixture::KoiJson(2, 20, 2));
        reply.AddField("fishList", fish.dump());
        reply.AddField("currentFishID", "1");
        reply.AddField("created", "999000");
        Start(reply);
        game->SetCommunicationsTickIntervalFromPondData();
        pond = std::make_unique<PondClass>();
        pond->PutPlayerFishInPond(Data().CurrentPondFish());
        // The game root gets a plain pointer while the fixture keeps ownership, so a test that
        // replaces or drops the pond has to tell the game root too.
        game->ScreenPond(pond.get());
        navigator.screenNavigator(&screens);
        screens.ResetStackToScreen("Pond");
        // Gives the koi a session, which TickAndReply needs: it adds an action to CurrentSession()
        // without a null check.
        Data().CurrentPondFish()->StartNewSession();
    }

    // An egg view in the pond, without an egg record.
    static EggClass* EggView(EggClass::EggMode inMode)
    {
        auto* egg = engine::SceneObject::Create("Egg")->AddComponent<EggClass>();
        egg->Initialise(nullptr, inMode);
        return egg;
    }

    // A koi text of another koi (fid inFid).
    static std::string KoiText(int inFid, int inPattern = 4, int inBase = 1, int inSpot = 2)
    {
        // The text is written by the game's own ToFullString, so replies follow the koi format
        // without a second copy of it here. The arguments run pattern, base, spot: KoiText(7, 5,
        // 2, 6) is koi 7 with pattern 5, base 2 and spot 6.
        GeneticsClass koi(state_fixture::KoiJson(inFid, 0, inPattern, inBase, inSpot));
        return koi.ToFullString();
    }

    // Sends the queued sessions and answers the tick with "result=ok", its seq and inKeys.
    void TickAndReply(const std::string& inKeys, const std::string& inResult = "ok")
    {
        Data().CurrentSession()->AddAction("FRAMERATE|60");
        game->CommunicationsTickHandler();
        // The queue numbers its head; a reply that failed leaves that number to the next message.
        const uint32_t seq = game->ServerPhp()->OutgoingMessageQueue().SequenceId();
        // With inKeys "EGG=7" and sequence number 4 the body is "result=ok&seq=4&EGG=7". Empty
        // inKeys add no trailing "&".
        AnswerTick("result=" + inResult + "&seq=" + std::to_string(seq) + (inKeys.empty() ? "" : "&" + inKeys));
        const size_t before = http->PendingScripts();
        // One pending script means that earlier answers were used up and that this tick gets its
        // own. A failed ASSERT leaves this helper but not the calling test, which goes on to its
        // own checks.
        ASSERT_EQ(before, 1u);
        // At most 40 frames of 0.1 s, so 4 s for an answer that takes 0.2 s. The limit ends the
        // loop if no request is ever made.
        for (int i = 0; i < 40 && http->PendingScripts() > 0; ++i)
            Frame(0.1);
        ASSERT_EQ(http->PendingScripts(), 0u);
        // Five more frames let work that follows the reply run, such as a reset put off until the
        // handler has returned.
        FramesFor(0.5);
    }

    // Looks at the queue of sessions still to be sent. Those a tick has sent are in
    // SentSessionQueue instead, so after TickAndReply this shows the actions that the reply
    // caused, without those of earlier ticks.
    std::vector<std::string> Actions() const
    {
        std::vector<std::string> all;
        for (const auto& session : *game->GameData()->SessionQueue())
            all.insert(all.end(), session->Actions().begin(), session->Actions().end());
        return all;
    }
    bool HasAction(const std::string& inAction) const
    {
        const auto all = Actions();
        return std::find(all.begin(), all.end(), inAction) != all.end();
    }
    std::string OnlyLoudError() const
    {
        const auto loud = Errors(false);
        // When the count is not one, the text names the count, for example "(0 loud errors)", so a
        // failed comparison says what happened and no element of an empty list is read.
        return loud.size() == 1 ? loud[0] : "(" + std::to_string(loud.size()) + " loud errors)";
    }
    static bool EndsWith(const std::string& inText, const std::string& inEnd)
    {
        // The length is compared first because the subtraction is unsigned and would wrap for a
        // text shorter than its ending.
        return inText.size() >= inEnd.size() && inText.compare(inText.size() - inEnd.size(), inEnd.size(), inEnd) == 0;
    }

    // A screen on its own object under the screen canvas, registered as the name after "Screen_".
    template <class T>
    T& Screen(const char* inObjectName)
    {
        return *engine::SceneObject::CreateUI(inObjectName, screenCanvas->transform())->AddComponent<T>();
    }

    // Members are initialised in this order, after TickTest and before the constructor body: the
    // canvas must exist before the screens placed on it, and screenPond before the info button on
    // its transform.
    GameController navigator;
    engine::SceneObject* screenCanvas = engine::SceneObject::CreateUI("ScreenCanvas");
    ScreenNavigator& screens = *screenCanvas->AddComponent<ScreenNavigator>();
    ScreenPondClass& screenPond = Screen<ScreenPondClass>("Screen_Pond");
    InfoPanelControllerClass* infoPanels = test_support::AddInfoButton(screenPond.transform());
    ScreenFishSlotsClass& screenSlots = Screen<ScreenFishSlotsClass>("Screen_FishList");
    ScreenInboxClass& screenInbox = Screen<ScreenInboxClass>("Screen_Inbox");
    // Declared last, so it is destroyed before the screens and the navigator.
    std::unique_ptr<PondClass> pond;
};

TEST_F(TickReplyTest, AcknowledgedSessionsLeaveTheSentQueue)
{
    auto older = std::make_shared<PondSessionClass>(nullptr);
    Data().SentSessionQueue()->push_back(older);
    Data().CurrentSession()->AddAction("BUY|SLT");
    // A copy of the queue, not a reference: the tick moves the session out, and its id is still
    // needed for the reply.
    const auto sending = *Data().SessionQueue();
    ASSERT_EQ(sending.size(), 1u);
    TickAndReply("sessions=" + sending[0]->SessionId() + "~1700^4200");
    // Two sessions were sent and the reply names one, so the other must still be there.
    ASSERT_EQ(Data().SentSessionQueue()->size(), 1u);
    EXPECT_EQ(Data().SentSessionQueue()->front(), older);
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(TickReplyTest, SocialIdUpdateOffersTheGames)
{
    TickAndReply("SOCIAL_ID_UPDATE=");
    EXPECT_EQ(AlertManager::TopAlert(), nullptr);
    // Games played within the last 300 seconds, and records that do not parse, are not offered.
    TickAndReply("SOCIAL_ID_UPDATE=n55^1^2^300~f77");
    EXPECT_EQ(AlertManager::TopAlert(), nullptr);
    TickAndReply("SOCIAL_ID_UPDATE=n55^1^2^301~f77");
    // The whole value is stored, including the f77 record, which did not lead to an offer in the
    // step before. One record that qualifies is enough for the alert.
    EXPECT_EQ(game->RestorableGameList(), "n55^1^2^301~f77");
    ASSERT_NE(AlertManager::TopAlert(), nullptr);
    EXPECT_EQ(AlertManager::TopAlert()->Message(), "Would you like to restore your game?");
    EXPECT_EQ(AlertManager::TopAlert()->Title(), std::optional<std::string>("Game Found"));
    EXPECT_TRUE(pond->Paused());
}

TEST_F(TickReplyTest, FlagsOnlySetTheSupportBit)
{
    struct Case
    {
        const char* flags;
        bool supportSet;
    };
    const int32_t before = Data().PreferenceFlags();
    ASSERT_EQ(before & 4, 0);
    // The bit in question is 4. 3 is 2 + 1 and 64 lacks it, "x4" is no number, and 68 is 64 + 4,
    // of which just the 4 is taken over. The case that sets the bit must stay last, since the
    // others compare with the flags from before the loop.
    for (const Case& c : std::vector<Case>{{"3", false}, {"x4", false}, {"64", false}, {"68", true}})
    {
        TickAndReply(std::string("flags=") + c.flags);
        EXPECT_EQ(Data().PreferenceFlags(), c.supportSet ? (before | 4) : before) << c.flags;
        EXPECT_EQ(HasAction("SET_USER_FLAGS|" + std::to_string(before | 4)), c.supportSet) << c.flags;
    }
}

TEST_F(TickReplyTest, InboxDataRaisesTheNewGiftPanel)
{
    // The inbox screen is on top, so its update count shows whether it was refreshed: it goes to 1
    // for the new items and stays there for the repeated ones.
    screens.Push("Inbox");
    TickAndReply(std::string("inboxData=") + kInbox);
    EXPECT_EQ(Data().Inbox().length(), 2);
    EXPECT_TRUE(Data().NewGift());
    auto* panel = screenPond.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelNewGiftClass>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->SecondsToStartMinimiseAfterFadeIn(), 3.0f);
    EXPECT_EQ(screenInbox.Updates(), 1);

    // The same inbox again: nothing new.
    TickAndReply(std::string("inboxData=") + kInbox);
    EXPECT_FALSE(Data().NewGift());
    EXPECT_EQ(screenInbox.Updates(), 1);
}

TEST_F(TickReplyTest, InboxItemsOfTheMakerRaiseNoPanel)
{
    TickAndReply("inboxData=BVG__2~0~2~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2_999600");
    EXPECT_EQ(Data().Inbox().length(), 1);
    // The flag is set although no panel appears, so the two are decided separately.
    EXPECT_TRUE(Data().NewGift());
    EXPECT_EQ(screenPond.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelNewGiftClass>(), nullptr);
}

TEST_F(TickReplyTest, Partner)
{
    enum class Pond
    {
        Koi1,
        Koi1WithPartner,
        Koi1LastPortalCrafted,
    };
    struct Case
    {
        const char* name;
        Pond pondState;
        std::string value;
        bool partnerAdded;
        const char* spurn;  // nullptr: none
        bool eggsFullPanel;
    };
    // The value is a koi text or a keyword, then "|" and the fid of the player's koi it is meant
    // for. A refused mate is answered with "SPURN|" and that fid, even when that koi is not the
    // one in the pond. Koi 9 with pattern 8 is refused because the fixture's archive has no skin
    // for it.
    const std::vector<Case> cases = {
        {"partner for the koi in the pond", Pond::Koi1, KoiText(9) + "|1", true, nullptr, false},
        {"partner for another koi", Pond::Koi1, KoiText(9) + "|2", false, "SPURN|2", false},
        {"partner after the last portal", Pond::Koi1LastPortalCrafted, KoiText(9) + "|1", false, "SPURN|1", false},
        {"partner whose skin is missing", Pond::Koi1, KoiText(9, 8) + "|1", false, "SPURN|1", false},
        {"egg slots full", Pond::Koi1, "EggSlotsFull|1", false, "SPURN|1", true},
        {"possible missing spurn, partner present", Pond::Koi1WithPartner, "PossibleMissingSpurn|1", true, nullptr,
         false},
        {"possible missing spurn, no partner", Pond::Koi1, "PossibleMissingSpurn|1", false, "SPURN|1", false},
        {"one field only", Pond::Koi1, "EggSlotsFull", false, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new pond for each case, since a partner from the case before would change the outcome.
        // The game root must be given the new pointer right after.
        pond = std::make_unique<PondClass>();
        pond->PutPlayerFishInPond(Data().CurrentPondFish());
        game->ScreenPond(pond.get());
        // The panel belongs to the screen, not to the pond, so a new pond does not remove the one
        // from an earlier case.
        screenPond.InfoPanelController()->RemoveUniqueInfoPanel<InfoPanelEggsListFullClass>();
        if (c.pondState == Pond::Koi1WithPartner)
        {
            ASSERT_TRUE(pond->TryAddPartnerFish(KoiText(9), 1));
        }
        // Level 8 with its portal crafted: the 1 after the dash marks the portal as made.
        if (c.pondState == Pond::Koi1LastPortalCrafted)
            Data().CurrentPondFish()->SVR_gems("8-1^0-0");
        TickAndReply("partner=" + c.value);
        EXPECT_EQ(pond->FishPartner() != nullptr, c.partnerAdded);
        // Checks both fids, so that a spurn for the wrong koi is noticed in the cases that expect
        // none.
        EXPECT_EQ(HasAction("SPURN|1") || HasAction("SPURN|2"), c.spurn != nullptr);
        if (c.spurn)
        {
            EXPECT_TRUE(HasAction(c.spurn));
        }
        // A panel still fading in when it is removed goes once its movement ends.
        const auto* eggsFull = screenPond.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelEggsListFullClass>();
        EXPECT_EQ(eggsFull && eggsFull->CurrentPanelState() != InfoPanelClass::PanelState::PendingRemoval,
                  c.eggsFullPanel);
        // The koi outlives the case, so its progress goes back to the start of level 1 for the
        // cases that follow.
        if (c.pondState == Pond::Koi1LastPortalCrafted)
            Data().CurrentPondFish()->SVR_gems("1-0^0-0^0-0^0-0^0-0^0-0");
        EXPECT_TRUE(Errors(false).empty());
    }
}

TEST_F(TickReplyTest, EggSlotsFullIsToldOnceToAnExperiencedPlayer)
{
    TextRiser::ClearDisplayed();
    AudioClass::ResetForTests();
    // The clip has to be registered before the tick, as the check below looks it up by name and
    // uses the result directly.
    const AudioClass::Clips clips = {
        std::make_shared<engine::AudioClip>(engine::AudioClip{"Ondu_UI_EggsFull", 0.8f, std::nullopt})};
    AudioClass::InitialiseAudio(&clips, nullptr);
    AudioClass::SoundOn(true);
    TickAndReply("partner=EggSlotsFull|1");
    EXPECT_EQ(TextRiser::Displayed(), std::vector<std::string>{"No mate will come if your eggs list is full."});
    EXPECT_TRUE(AudioClass::GetSound("Ondu_UI_EggsFull")->HasChannels());
    AudioClass::ResetForTests();
    // A player with more than 9 dragon points hears it once per run.
    Data().DragonPoints(10);
    TickAndReply("partner=EggSlotsFull|1");
    EXPECT_EQ(TextRiser::Displayed().size(), 1u);
    // 9 is not more than 9, so the message shows again and the count goes from 1 to 2. With 10
    // points it stayed at 1, because the very first showing, at 0 points, already counted.
    Data().DragonPoints(9);
    TickAndReply("partner=EggSlotsFull|1");
    EXPECT_EQ(TextRiser::Displayed().size(), 2u);
}

TEST_F(TickReplyTest, PartnerWithoutAPondIsRefused)
{
    // Without a pond nothing is sent, so the reply is handed to the handler as the client would.
    game->ScreenPond(nullptr);
    // The game root's pointer was cleared first, so it does not point at a destroyed pond.
    pond.reset();
    ServerResponseEventArgs reply{"ServerResponseCommunicationsTick",
                                  URLVariables(std::string("result=ok&partner=") + KoiText(9) + "|1")};
    game->CommunicationsTick_CompleteHandler(game->ServerPhp(), reply);
    EXPECT_TRUE(HasAction("SPURN|1"));
}

TEST_F(TickReplyTest, SpurnForAKoiWhoseSessionWasSentGoesToTheCurrentSession)
{
    const auto koi2 = Data().GetFish(2);
    koi2->StartNewSession();
    const auto sentSession = koi2->Session();
    // Makes koi 1's session the current one again. TickAndReply then adds its action there, and
    // koi 2's session goes out empty.
    Data().CurrentPondFish()->StartNewSession();
    TickAndReply("partner=EggSlotsFull|2");
    EXPECT_TRUE(HasAction("SPURN|2"));
    const auto& sent = *Data().SentSessionQueue();
    ASSERT_NE(std::find(sent.begin(), sent.end(), sentSession), sent.end());
    // A session already sent can carry nothing more to the server, so it must be left as it was
    // and the spurn must travel in one still waiting.
    EXPECT_TRUE(sentSession->Actions().empty());

    // A koi whose own session still waits to be sent gets the action there.
    koi2->StartNewSession();
    game->SpurnPartnerFor(2);
    EXPECT_EQ(koi2->Session()->Actions(), std::vector<std::string>{"SPURN|2"});
}

TEST_F(TickReplyTest, FirstKoiSpurnLogsTheMilestoneOnce)
{
    pond->Fid0NeverSpurnedOrMated(true);
    // The fixture has no koi with fid 0, so the action is queued without a matching koi in the
    // list.
    game->SpurnPartnerFor(0);
    EXPECT_FALSE(pond->Fid0NeverSpurnedOrMated());
    EXPECT_TRUE(HasAction("SPURN|0"));
}

TEST_F(TickReplyTest, Mate)
{
    // The fields are the number of eggs, a time, the egg's id and the texts of the two parents.
    // The time is 100 after the server time 1000000 of MinimalReply.
    const std::string mate = "MATE=1|1000100|55|" + KoiText(1) + "|" + KoiText(9);
    // The running mating takes the egg.
    pond->MatingWheel(std::make_unique<MatingWheelClass>(pond.get(), 0.0f, 0.0f, pond->Fish(), nullptr));
    const size_t eggsBefore = Data().EggList()->size();
    TickAndReply(mate);
    ASSERT_NE(pond->MatingWheel()->EggData(), nullptr);
    EXPECT_EQ(pond->MatingWheel()->EggData()->Egid(), 55);
    // The new egg is held as the same object in both places and stays out of the list, whose size
    // must not change while the mating runs.
    EXPECT_EQ(Data().NewEgg(), pond->MatingWheel()->EggData());
    EXPECT_EQ(Data().EggList()->size(), eggsBefore);

    // Without a mating the egg goes to the list.
    pond->MatingWheel(nullptr);
    pond->Egg(EggView(EggClass::EggMode::INCUBATING));
    TickAndReply("MATE=1|1000100|56|" + KoiText(1) + "|" + KoiText(9));
    ASSERT_EQ(Data().EggList()->size(), eggsBefore + 1);
    EXPECT_EQ(Data().EggList()->back()->Egid(), 56);
    EXPECT_EQ(Data().NewEgg(), nullptr);
    // The view shown in the pond is taken down once the egg has gone to the list.
    EXPECT_EQ(pond->Egg(), nullptr);

    // A full egg list drops the egg with the silent error.
    for (int egid = 60; Data().EggList()->size() < 8; ++egid)
        Data().AddEggToList(std::make_shared<EggDataClass>(egid, KoiText(1), KoiText(9), 1000000));
    // The list holds 8 eggs at this point, so egg 57 has no place. The fillers are numbered from
    // 60 to keep clear of the ids used in the replies.
    TickAndReply("MATE=1|1000100|57|" + KoiText(1) + "|" + KoiText(9));
    EXPECT_EQ(Data().EggList()->size(), 8u);
    EXPECT_EQ(Errors(true), std::vector<std::string>{"ProcessMateAction() no egg spawn, and egg won't fit in list!!"});
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(TickReplyTest, MateWithABrokenEggResetsAfterTheReply)
{
    // An egg without a partner walks the egg list with a loud error: the reset runs once the reply
    // handler has returned.
    Data().AddEggToList(std::make_shared<EggDataClass>(40, KoiText(1), KoiText(9), 1000000));
    TickAndReply("MATE=1|1000100|58|" + KoiText(1) + "|");
    // The text lacks the catch prefix: the error was reported directly and the handler ran on to
    // its end.
    EXPECT_EQ(OnlyLoudError(), "get IncubationSeconds: _partner == null");
    // By now the reset has been carried out, so the request is no longer set; the missing egg list
    // and the empty message queue are its traces.
    EXPECT_FALSE(game->ResetRequested());
    EXPECT_EQ(Data().EggList(), nullptr);
    EXPECT_EQ(game->ServerPhp()->QueuedMessagesCount(), 0);
}

TEST_F(TickReplyTest, MalformedKeysAreLoudErrors)
{
    struct Case
    {
        std::string keys;
        std::string message;
    };
    // A key given twice reaches the handler as several values instead of one text, which is what
    // the last three cases provoke. The first two have one value with a wrong egg count or too few
    // fields.
    const std::vector<Case> cases = {
        {"MATE=2|1000100|55|" + KoiText(1) + "|" + KoiText(9),
         "GameClass::ProcessMateAction(): Error: We got more than 1 egg in MATE action: 2|1000100|55|" + KoiText(1) +
             "|" + KoiText(9)},
        {"MATE=1|1000100|55", "GameClass::ProcessMateAction(): Error: We have a malformed MATE action: 1|1000100|55"},
        {"MATE=a&MATE=b",
         "GameClass::CommunicationsTick_CompleteHandler(): Error: We got more than one MATE action in the same tick."},
        {"EGG=a&EGG=b", "GameClass::CommunicationsTick_CompleteHandler(): unknown Object type returned for EGG Action"},
        {"inboxData=a&inboxData=b", "URLVariables: Multiple values found in supposedly unique key (inboxData)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        // Each loud error resets the game.
        const size_t before = Errors(false).size();
        TickAndReply(c.keys);
        const auto loud = Errors(false);
        ASSERT_EQ(loud.size(), before + 1);
        // Only the start and the end of the message are compared; the text between them belongs to
        // the exception and is left open.
        EXPECT_EQ(loud.back().rfind(kCatch, 0), 0u) << loud.back();
        EXPECT_TRUE(EndsWith(loud.back(), ", " + c.message)) << loud.back();
        // The reset cleared the state; load it again for the next case.
        Start(MinimalReply(100, 5));
        // Loading the state is not enough after a reset: ticking has to be resumed too, or the
        // next case would send no request.
        game->CommunicationsResumeTicking();
    }
}

TEST_F(TickReplyTest, EggHatch)
{
    // The hatchling is handed to an egg view in this mode, so one must be in the pond before the
    // reply arrives.
    pond->Egg(EggView(EggClass::EggMode::HATCH_TO_FISH));
    TickAndReply("EGG=7|" + KoiText(7, 5, 2, 6));
    const auto hatched = Data().GetFish(7);
    ASSERT_NE(hatched, nullptr);
    EXPECT_EQ(pond->Egg()->PendingHatchlingsGenetics(), hatched);
    // A first koi of its pattern in the collection.
    EXPECT_NE(pond->Egg()->EggCollectionEventType(), 0);

    // Without a second field the key is passed over quietly, whereas a second field that is
    // present but empty is a loud error.
    TickAndReply("EGG=7");
    EXPECT_TRUE(Errors(false).empty());
    TickAndReply("EGG=7|");
    EXPECT_EQ(OnlyLoudError(), "ProcessEggHatchAction - Error - no fish data");
}

TEST_F(TickReplyTest, EggHatchWhileThePondIsInactiveKeepsNoHatchling)
{
    pond->Egg(EggView(EggClass::EggMode::HATCH_TO_FISH));
    pond->SetPondActive(false);
    TickAndReply("EGG=7|" + KoiText(7));
    EXPECT_NE(Data().GetFish(7), nullptr);
    // The koi has joined the list all the same; just the hand-over to the egg view is left out.
    EXPECT_EQ(pond->Egg()->PendingHatchlingsGenetics(), nullptr);
}

TEST_F(TickReplyTest, Treasure)
{
    TreasureManagerClass treasure;
    TickAndReply("treasure=1|77|2");
    EXPECT_EQ(treasure.UnclaimedTreasure(), std::optional<std::string>("1|77|2"));
    // One is unclaimed: the next is dropped.
    TickAndReply("treasure=1|78|2");
    EXPECT_EQ(treasure.UnclaimedTreasure(), std::optional<std::string>("1|77|2"));

    // A fresh manager with nothing unclaimed, so the treasure cannot be dropped merely because
    // another one is waiting. The gems text marks the level 1 portal as crafted, which is then the
    // reason.
    TreasureManagerClass afterPortal;
    Data().CurrentPondFish()->SVR_gems("1-1^0-0^0-0^0-0^0-0^0-0");
    TickAndReply("treasure=1|79|2");
    EXPECT_EQ(afterPortal.UnclaimedTreasure(), std::nullopt);
}

TEST_F(TickReplyTest, BoughtAndClaimedKoiJoinTheSlots)
{
    screens.PushImmediate("FishList");
    TickAndReply("BOUGHT_FISH=SLOTS|" + KoiText(7, 5, 2, 6));
    ASSERT_NE(Data().GetFish(7), nullptr);
    // The shown list refills from the first empty slot.
    EXPECT_TRUE(screenSlots.ListCoroutineRunning());

    TickAndReply("BOUGHT_FISH=INBOX|" + KoiText(8));
    // The word before the "|" says where the koi went. One that went to the inbox is not added to
    // the koi list.
    EXPECT_EQ(Data().GetFish(8), nullptr);

    // During a slide the koi list is left alone.
    // A slide held still: the navigator does not advance it.
    screens.Pop(true);
    screens.enabled(false);
    screens.Push("FishList");
    // The last check relies on the slide still being under way, so this makes sure that holding it
    // worked.
    ASSERT_TRUE(screens.IsInTransition());
    TickAndReply("CLAIM_FISH=SLOTS|" + KoiText(8, 6, 0, 1));
    // Only the refresh of the shown list is skipped; the koi itself is stored.
    EXPECT_NE(Data().GetFish(8), nullptr);
    EXPECT_FALSE(screenSlots.ListCoroutineRunning());
    EXPECT_TRUE(Errors(false).empty());

    // Four koi fill four slots: the server's fifth has no room.
    Data().FishSlotCount(4);
    // Koi 1, 2, 7 and 8 fill the four slots, so koi 10 is turned away with an error reported
    // directly.
    TickAndReply("CLAIM_FISH=SLOTS|" + KoiText(10, 7));
    EXPECT_EQ(Data().GetFish(10), nullptr);
    EXPECT_EQ(OnlyLoudError(), "the server thinks we have room for this fish in SLOTS but we don't!");
}

TEST_F(TickReplyTest, ClaimFishFailures)
{
    // A failure told by the server is a normal outcome: the player sees an alert and the game is
    // not reset. A claimed koi sent to the inbox contradicts the claim and counts as a loud error.
    TickAndReply("CLAIM_FISH=failed");
    ASSERT_NE(AlertManager::TopAlert(), nullptr);
    EXPECT_EQ(AlertManager::TopAlert()->Message(), "There was a problem processing the gift. Please try again later");
    EXPECT_EQ(AlertManager::TopAlert()->AlertType(), AlertClass::Type::ALERT_ERROR);
    EXPECT_TRUE(Errors(false).empty());

    TickAndReply("CLAIM_FISH=INBOX|" + KoiText(7));
    EXPECT_EQ(OnlyLoudError(), "We shouldn't have a gift coming from the inbox if there's no room in the SLOTS!");
}

TEST_F(TickReplyTest, ClaimFishWithoutKoiText)
{
    TickAndReply("CLAIM_FISH=SLOTS");
    const std::string error = OnlyLoudError();
    // Just the prefix is compared, because the rest is the text of whatever exception the missing
    // field caused.
    EXPECT_EQ(error.rfind(kCatch, 0), 0u) << error;
}

TEST_F(TickReplyTest, CompletedPatternHalfGivesItsReward)
{
    // Every common cell of pattern 3 but the last is collected; the bought koi completes the half.
    int fid = 20;
    // Four bases by four spots make 16 cells; without base 3, spot 3 the loop registers 15. They
    // go into the collection, which is kept apart from the koi list, so no slots are used up.
    for (int base = 0; base < 4; ++base)
        for (int spot = 0; spot < 4; ++spot)
            if (base != 3 || spot != 3)
                Data().RegisterFishInCollection(GeneticsClass(state_fixture::KoiJson(fid++, 0, 3, base, spot)));
    const int pearls = Data().PremiumCurrency();
    TickAndReply("BOUGHT_FISH=SLOTS|" + KoiText(30, 3, 3, 3));
    ASSERT_NE(Data().GetFish(30), nullptr);
    // The pond data gives "patternCommon03" 7 pearls.
    EXPECT_EQ(Data().PremiumCurrency(), pearls + 7);
    // Pattern 3 with its common half gives 2 x 3 = 6, as each pattern has a common and a rare
    // half.
    EXPECT_EQ(Data().CollectionsRecentlyCompleted, std::vector<int32_t>{6});
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // context fails the check below.
    const auto* reward = std::any_cast<std::shared_ptr<DataRewardClass>>(&Data().Context);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ((*reward)->Type, "patternCommon03");
    EXPECT_FALSE((*reward)->IsRare);
}

TEST_F(TickReplyTest, NewCollectionEntryRaisesItsInfoPanel)
{
    // Has to exist before the tick, since the reply handling makes its panel through it.
    TestInstantiator factory;
    TickAndReply("BOUGHT_FISH=SLOTS|" + KoiText(30, 6, 2, 5));
    ASSERT_EQ(factory.made.size(), 1u);
    auto* panel = factory.made[0]->GetComponent<InfoPanelCollectionAlertClass>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->PatternIndex(), 6);
    EXPECT_EQ(panel->ColourSpotIndex(), 5);
    EXPECT_EQ(panel->ColourBaseIndex(), 2);
    EXPECT_NE(panel->CollectionEventType(), 0);

    // Its tap hands the colours screen the pattern's rare half with the player's mask.
    panel->TriggerInfoPanel();
    const auto* row = std::any_cast<std::shared_ptr<ListItemDataPatternClass>>(&Data().Context);
    // Two checks in one: the context holds this type, and the pointer stored in it is not null.
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->Index, 6);
    EXPECT_EQ((*row)->PatternMask, (*Data().FishCollection())[6]);
    EXPECT_NE((*row)->PatternMask, 0u);
    // Spots 0 to 3 form the common half in the test above; spot 5 falls in the rare one.
    EXPECT_TRUE((*row)->Rare) << "spot colour 5";
    EXPECT_TRUE((*row)->JustCompleted);
}

TEST_F(TickReplyTest, GemsReplaceTheKoisProgress)
{
    const auto koi = Data().CurrentPondFish();
    TickAndReply("GEMS=1|2-0^0-0^0-0");
    EXPECT_EQ(koi->PortalLevel(), 2);
    // The pond heard of it: besides the session the tick started, a new one for the koi.
    ASSERT_EQ(Data().SessionQueue()->size(), 2u);
    EXPECT_EQ(Data().SessionQueue()->back(), koi->Session());

    // No koi has fid 99, and that is passed over without an error. A value without its second
    // field does throw.
    TickAndReply("GEMS=99|3-0^0-0");
    EXPECT_TRUE(Errors(false).empty());
    TickAndReply("GEMS=1");
    EXPECT_EQ(OnlyLoudError().rfind(kCatch, 0), 0u);
}

TEST_F(TickReplyTest, GemsOfAnotherKoiLeaveThePondAlone)
{
    const auto koi2 = Data().GetFish(2);
    TickAndReply("GEMS=2|3-0^0-0");
    EXPECT_EQ(koi2->PortalLevel(), 3);
    EXPECT_EQ(Data().CurrentPondFish()->PortalLevel(), 1);
    // One session, the one the tick started; a change to the koi in the pond would have added a
    // second.
    EXPECT_EQ(Data().SessionQueue()->size(), 1u);
}

TEST_F(TickReplyTest, Achievements)
{
    // A value that is no number changes nothing. The value 1 sets the lowest bit, both in the
    // total and among the recently unlocked ones.
    TickAndReply("achievements=x");
    EXPECT_EQ(Data().Achievements(), 0);
    TickAndReply("achievements=1");
    EXPECT_EQ(Data().Achievements() & 1, 1);
    EXPECT_EQ(Data().GetAchievementsRecentlyUnlocked() & 1, 1);
}

TEST_F(TickReplyTest, OnlyTheResultOkIsApplied)
{
    auto older = std::make_shared<PondSessionClass>(nullptr);
    Data().SentSessionQueue()->push_back(older);
    // The reply is well formed and its sequence number fits; just the result differs from "ok".
    // That alone must keep its keys from being applied, without a loud error.
    TickAndReply(std::string("sessions=") + older->SessionId() + "&inboxData=" + kInbox + "&OPEN_TREASURE_RESP=1",
                 "ok_inbox_full");
    EXPECT_EQ(Data().Inbox().length(), 0);
    // Searches for the session instead of counting, because the session sent by this tick waits in
    // the same queue.
    EXPECT_NE(std::find(Data().SentSessionQueue()->begin(), Data().SentSessionQueue()->end(), older),
              Data().SentSessionQueue()->end());
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(TickReplyTest, ALaterKeyThatFailsLeavesTheEarlierOnesApplied)
{
    // The "x" in place of the time makes the MATE key throw. The two keys before it have taken
    // effect by then and are not rolled back.
    TickAndReply("SOCIAL_ID_UPDATE=n55&partner=" + KoiText(9) + "|1&MATE=1|x|55|" + KoiText(1) + "|" + KoiText(9) +
                 "&GEMS=1|2-0^0-0^0-0");
    EXPECT_EQ(game->RestorableGameList(), "n55");
    // The pond belongs to the fixture, so the partner can still be seen after the reset has
    // cleared the player's state.
    ASSERT_NE(pond->FishPartner(), nullptr);
    EXPECT_EQ(pond->FishPartner()->TriggerFid(), 1);
    const std::string error = OnlyLoudError();
    EXPECT_EQ(error.rfind(kCatch, 0), 0u) << error;
    // The keys after the failing one were not applied; the reset then cleared the koi.
    EXPECT_EQ(Data().FishList(), nullptr);
}
}  // namespace
