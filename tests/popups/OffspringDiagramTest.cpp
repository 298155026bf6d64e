// The koi an egg could hatch into: every mix of the parents' base colour, spot colour and pattern, each
// trait the parents share appearing once, base colour varying slowest and pattern fastest.

#include "engine/Harness.h"
#include "popups/PossibleOffspringsDiagramClass.h"
#include "shell/GameClass.h"
#include "state/GeneticsClass.h"

#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
using Skin = std::tuple<int32_t, int32_t, int32_t>;  // pattern, base colour, spot colour

std::shared_ptr<GeneticsClass> Koi(const Skin& inSkin)
{
    auto koi = std::make_shared<GeneticsClass>();
    koi->InitialiseFromSkin(std::get<0>(inSkin), std::get<1>(inSkin), std::get<2>(inSkin), 0);
    return koi;
}

struct Case
{
    const char* name;
    Skin parent1;
    Skin parent2;
    std::vector<Skin> offspring;
};

const Case kCases[] = {
    {"identical parents give themselves", {3, 1, 2}, {3, 1, 2}, {{3, 1, 2}}},
    {"only the pattern differs", {3, 1, 2}, {7, 1, 2}, {{3, 1, 2}, {7, 1, 2}}},
    {"only the spot colour differs", {3, 1, 2}, {3, 1, 5}, {{3, 1, 2}, {3, 1, 5}}},
    {"colours differ, pattern shared", {3, 0, 2}, {3, 1, 5}, {{3, 0, 2}, {3, 0, 5}, {3, 1, 2}, {3, 1, 5}}},
    {"all three differ",
     {3, 0, 2},
     {7, 1, 5},
     {{3, 0, 2}, {7, 0, 2}, {3, 0, 5}, {7, 0, 5}, {3, 1, 2}, {7, 1, 2}, {3, 1, 5}, {7, 1, 5}}},
};
}  // namespace

TEST(OffspringDiagram, MixesTheParentsTraitsInOrder)
{
    engine::Harness harness;
    GameClass game;
    game.SetGemsData(JSONNode::parse(R"({"1": []})"));
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const auto offspring =
            PossibleOffspringsDiagramClass::CreateOffspringPermutations({Koi(c.parent1), Koi(c.parent2)});
        std::vector<Skin> skins;
        for (const auto& koi : offspring)
        {
            skins.emplace_back(koi->SkinPatternIndex(), koi->ColourBaseIndex(), koi->ColourSpotIndex());
            EXPECT_EQ(koi->Xp(), 0);
        }
        EXPECT_EQ(skins, c.offspring);
    }
}
