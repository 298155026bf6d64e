// The portal through the pond's own frame: a koi whose portal is crafted enters the pond, is reminded
// of the portal, is steered to the pond symbol, releases its gem there and the pond grows.

#include "PondControllerFixture.h"
#include "pond/DecorationPondSymbolClass.h"
#include "pond/OrbClass.h"
#include "popups/infopanels/InfoPanelExpandPondClass.h"
#include "state/PondSessionClass.h"

#include <algorithm>

namespace
{
class TreasurePondFrameTest : public PondControllerTest
{
};

TEST_F(TreasurePondFrameTest, CraftedPortalOpensAndThePondGrowsThroughItsFrame)
{
    JSONNode koi = pond_controller::KoiJson(1, 100);
    koi["gems"] = "1-1^0-0^0-0";
    StartWith({koi});
    ASSERT_NE(pond->Fish(), nullptr);
    ASSERT_TRUE(pond->GemPortalProximityCheckStarted());
    ASSERT_NE(pond->Fish()->Orbs(), nullptr);
    EXPECT_EQ(pond->Fish()->Orbs()->size(), 1u);
    // The refresh hides the marker after the portal sent the koi there; the reminder's panel, when
    // tapped, steers the koi to the portal again.
    for (int i = 0; i < 300; ++i)
        Frame();
    ASSERT_NE(pondScreen.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelExpandPondClass>(), nullptr);
    pond->SetFishDestination(*DecoratorManagerClass::Obj->Symbols().back());
    EXPECT_TRUE(pond->ClickTap()->isActiveAndEnabled());

    for (int i = 0; i < 3000 && !pond->IsExpanding(); ++i)
        Frame();
    ASSERT_TRUE(pond->IsExpanding());
    EXPECT_TRUE(pond->Fish()->Genetics()->Gems()->PortalOpened());
    for (int i = 0; i < 400 && pond->IsExpanding(); ++i)
        Frame();
    EXPECT_EQ(pond->PondSizeIndex(), 1);
    EXPECT_EQ(pond->WorldMoveLimit(), 1240);

    int sent = 0;
    for (auto* queue : {game->GameData()->SentSessionQueue(), game->GameData()->SessionQueue()})
        if (queue)
            for (const auto& session : *queue)
                sent +=
                    static_cast<int>(std::count(session->Actions().begin(), session->Actions().end(), "OPEN_PORTAL"));
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(Errors(false).empty());
}

}  // namespace
