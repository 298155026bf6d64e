#pragma once
// A game root with small hand-written data files, on the headless engine with its manual clock.
// The server's skins archive holds the skin of every pattern but 8.

#include "engine/Harness.h"
#include "shell/GameClass.h"
#include "state/GameDataClass.h"
#include "state/server/URLVariables.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace state_fixture
{
// Pond data: 12 patterns; incubation hours 4, 10, 6, 8 and 12 for patterns 0 to 4 (a maximum of 8);
// rewards with defaults; collector's patterns at 90, 100 and 130 dragon points.
JSONNode PondData();
// Gems data: level 1 has three rows (prey 3 -> circle; prey 2 + prey 7 -> triangle; two circles
// and a triangle -> the portal), level 2 two rows, level 3 one row, level 9 a recipe cycle.
JSONNode GemsData();
// Item data: hatching costs 2 pearls per hour; slot prices 50, 100, 200 (the later "SLT" row).
JSONNode ItemData();
// Three achievements; the second has neither a reward nor a games-service id.
JSONNode GameServicesData();
// A koi object of the game start data's "fishList".
JSONNode KoiJson(int fid, int lastUpdate, int pattern = 1, int base = 0, int spot = 1);
}  // namespace state_fixture

class StateTest : public ::testing::Test
{
protected:
    StateTest();
    ~StateTest() override;

    GameDataClass& Data() { return *game->GameData(); }
    // The reply goes through the game root as the game start data, then into the player's state.
    void Start(const URLVariables& inReply);
    // A reply with the three required keys and the server time "t".
    static URLVariables MinimalReply(int inPearls = 100, int inSlots = 3);
    std::vector<std::string> Errors(bool inSilent) const;

    engine::Harness harness;
    std::unique_ptr<GameClass> game;
};
