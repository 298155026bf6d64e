// The koi list from a real start-up whose start data hold damaged koi records among sound ones: every koi
// keeps its row, and a koi that no screen can draw neither stops the fill nor opens its details.

#include "StartUpFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "pond/FishAnimationClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemFishSlotClass.h"
#include "screens/ScreenFishDetailsClass.h"
#include "screens/ScreenFishSlotsClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/GeneticsClass.h"

namespace
{
struct KoiCase
{
    int32_t fid;
    int pattern, base, spot;
    const char* wireName;  // the player's name for it in its wire form, or empty
    bool opens;            // its row opens its details
    const char* name;      // the row's name; empty for the record's own display name
};

// Sorted by fid, as the list shows them. The colours of 2, 4 and 5 lie outside the tables; 6 has a pattern
// past the pond's patterns but colours that can be drawn.
const KoiCase kKoi[] = {
    {1, 0, 0, 0, "", true, ""},          {2, 12, 5, 0, "", false, "???"},  {3, 3, 1, 2, "", true, ""},
    {4, 12, 0, 8, "S29p", false, "Koi"}, {5, 12, -2, 0, "", false, "???"}, {6, 99, 1, 1, "", true, ""},
    {7, 5, 3, 7, "", true, ""},
};
constexpr int kKoiCount = static_cast<int>(std::size(kKoi));
}  // namespace

class KoiListRecords : public StartUpGame
{
protected:
    void StartGame()
    {
        StartServer();
        server->EditPlayer(device->deviceId,
                           [&](standin::PlayerState& ioPlayer)
                           {
                               const standin::Koi first = ioPlayer.fish.front();
                               ioPlayer.fish.clear();
                               for (const KoiCase& c : kKoi)
                               {
                                   standin::Koi koi = first;
                                   koi.fid = c.fid;
                                   koi.pattern = c.pattern;
                                   koi.base = c.base;
                                   koi.spot = c.spot;
                                   koi.altName = c.wireName;
                                   ioPlayer.fish.push_back(koi);
                               }
                               ioPlayer.fishSlots = kKoiCount + 1;
                               ioPlayer.currentFid = 1;
                           });
        Launch();
        ASSERT_TRUE(RunToStarted()) << Describe();
        RunFor(1);
    }
    ScreenNavigator& Navigator() const { return *GameController::Obj->screenNavigator(); }
    ScreenFishSlotsClass& List() const
    {
        return *dynamic_cast<ScreenFishSlotsClass*>(Navigator().GetScreenReferenceByName("FishList"));
    }
    bool Shows(const char* inName) const
    {
        return Navigator().activeScreen() == Navigator().GetScreenReferenceByName(inName);
    }
    // Runs until the fill has made its last row (or stopped), then lets the last fade end. The first frame
    // takes the push or the back key.
    void RunFill()
    {
        Step();
        RunUntil(
            [&]()
            {
                return !Navigator().IsInTransition() && !List().ListCoroutineRunning() &&
                       List().NextAddListItemIndex() == kKoiCount + 2;
            },
            5);
        RunFor(0.5);
    }
    ListItemFishSlotClass& Row(int inIndex) const
    {
        return *static_cast<ListItemFishSlotClass*>(List().ListCollection()->GetItem(inIndex));
    }
    // Every koi has its row, showing its name, then the empty slot and the locked row.
    void ExpectEveryRow()
    {
        ASSERT_EQ(List().ListCollection()->Count(), kKoiCount + 2);
        for (int i = 0; i < kKoiCount; ++i)
        {
            const KoiCase& c = kKoi[i];
            SCOPED_TRACE("koi " + std::to_string(c.fid));
            ListItemFishSlotClass& row = Row(i);
            ASSERT_TRUE(row.SlotData() && row.SlotData()->Genetics);
            EXPECT_EQ(row.SlotData()->Genetics->Fid(), c.fid);
            EXPECT_TRUE(row._slotData->activeSelf());
            EXPECT_EQ(row._nameText->text(), *c.name ? c.name : row.SlotData()->Genetics->DisplayName());
            EXPECT_EQ(row._buttonImage->raycastTarget, c.opens);
            EXPECT_GT(row.alpha(), 0.9f);
        }
        EXPECT_TRUE(Row(kKoiCount).SlotData()->Unlocked && !Row(kKoiCount).SlotData()->Genetics);
        EXPECT_FALSE(Row(kKoiCount + 1).SlotData()->Unlocked);
    }
};

TEST_F(KoiListRecords, DamagedColoursKeepEveryRowAndOpenNothing)
{
    StartGame();
    Navigator().Push("FishList");
    RunFill();
    ExpectEveryRow();
    // The renderer reports each damaged record through the error path; none resets the game.
    const auto reported = [&](const std::string& inPart)
    {
        for (const auto& e : Errors(true))
            if (e.message.find(inPart) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(reported("base 5, spot 0"));
    EXPECT_TRUE(reported("base 0, spot 8"));
    EXPECT_TRUE(reported("base -2, spot 0"));
    EXPECT_TRUE(Errors(false).empty());

    // A damaged row opens nothing; the sound row after it opens its koi.
    TapOn(&Row(1));
    RunFor(0.6);
    EXPECT_TRUE(Shows("FishList"));
    TapOn(&Row(2));
    ASSERT_TRUE(RunUntil([&]() { return Shows("FishDetails") && !Navigator().IsInTransition(); }, 2));
    EXPECT_EQ(dynamic_cast<ScreenFishDetailsClass*>(Navigator().activeScreen())->Koi()->Fid(), 3);

    // Back on the list, the reused cells fill again past the damaged ones.
    engine->systems().input.BackPressed();
    RunFill();
    EXPECT_TRUE(Shows("FishList"));
    ExpectEveryRow();
}
