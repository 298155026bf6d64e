// The seeded layout of the pond floor: cell seeds, the kinds drawn, the places and the pond symbols.

#include "FloorFixture.h"
#include "pond/DecorationPondSymbolClass.h"

#include <cmath>
#include <gtest/gtest.h>

using floor_test::Floor;
using M = DecoratorManagerClass;

namespace
{

// Only the low 8 bits of a cell coordinate and the low 16 bits of the koi id count.
TEST(DecorationLayout, CellSeeds)
{
    struct Case
    {
        int32_t gx, gy, fid;
        uint32_t seed;
    };
    const Case cases[] = {
        {0, 0, 1, 0xD0000},
        {-1, 2, 1, 0xDFF02},
        {1, -1, 1, 0xD01FF},
        {0, 0, 65537, 0xD0000},
        {256, -256, 1, 0xD0000},
        {0, 0, 2, 0xE0000},
        // 0xFFFF0000 + 0xC0000 wraps around.
        {0, 0, 0xFFFF, 0xB0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecoratorGridClass::Seed(c.gx, c.gy, c.fid), c.seed) << c.gx << "," << c.gy << " fid " << c.fid;
}

// Weights 8, 6, 10, 16, 0, 11, 11, 11 over the first eight kinds; every later draw is the last rock.
TEST(DecorationLayout, KindOfEachDraw)
{
    Floor f;
    f.manager.PondStart();
    EXPECT_EQ(f.manager.AssetTotalChance, 95);
    const std::pair<int32_t, int32_t> cases[] = {
        {0, M::Flower1},      {7, M::Flower1},      {8, M::FlowerTreasure}, {13, M::FlowerTreasure},
        {14, M::HidingPlant}, {23, M::HidingPlant}, {24, M::StingingPlant}, {39, M::StingingPlant},
        {40, M::Rock2},       {50, M::Rock2},       {51, M::Rock3},         {61, M::Rock3},
        {62, M::Rock4},       {72, M::Rock4},       {73, M::Rock5},         {94, M::Rock5},
    };
    for (auto [draw, kind] : cases)
        EXPECT_EQ(f.manager.AssetFromDraw(draw), kind) << "draw " << draw;
}

// The places of three cells. Worked out for the koi 1 in the cell (0, 0), place 0:
//   seed 0xD0000: _z = (0xD0000 << 1) ^ 0x2AAAAAAA = 0x2AB0AAAA, _w = 0xD0000; one draw thrown away.
//   rotation: raw 96637456, / 2^31 = 0.04500032, x 360 = 16.2001 degrees.
//   kind: raw 1705248003 -> 0.79406798 x 95 = 75.43 -> c = 75 >= 73 -> Rock5.
//   x: raw 546605838 -> 0.25453317 x 1000 = 254.533, left -500 -> -245.467.
//   y: raw 1429817792 -> 0.66581082 x 1000 = 665.811, bottom -500 -> 165.811.
//   The koi's first symbol stands at (-482.49, 284.25): 237 units off in x, so the place stays.
// The cell (1, -1) of koi 1 has places 0 and 4 pushed 222.5 units off its symbol 1 (645.08, -964.09); in
// the cell (0, 0) of koi 2, place 0 is pushed off symbol 0 (477.21, 293.03) and place 9, a stinging
// plant at (221.81, 275.59), grows as a hiding plant.
TEST(DecorationLayout, GoldenCells)
{
    struct Place
    {
        float rotation;
        int32_t kind;
        float x, y;
    };
    struct Cell
    {
        int32_t fid, gx, gy;
        Place places[10];
    };
    const Cell cells[] = {
        {1,
         0,
         0,
         {{16.200115f, M::Rock5, -245.4668f, 165.8109f},
          {158.463455f, M::Rock2, 488.6728f, -280.2384f},
          {10.897082f, M::Rock2, -117.7007f, -373.3899f},
          {93.694038f, M::Flower1, -316.1293f, -150.7611f},
          {358.866058f, M::Rock3, 40.7930f, -448.2594f},
          {287.269440f, M::Rock4, 287.4468f, 425.6143f},
          {65.580002f, M::Rock5, 76.9194f, 284.6252f},
          {21.552456f, M::StingingPlant, 24.4172f, 386.9644f},
          {301.434814f, M::FlowerTreasure, 215.1675f, 26.5525f},
          {285.536865f, M::StingingPlant, 115.1099f, -322.7508f}}},
        {1,
         1,
         -1,
         {{238.861725f, M::Rock5, 383.0680f, -1206.2002f},
          {66.256874f, M::Rock5, 998.2137f, -1036.3350f},
          {146.884598f, M::FlowerTreasure, 1189.2124f, -1274.9443f},
          {118.991226f, M::Rock2, 907.6512f, -743.3852f},
          {160.775406f, M::FlowerTreasure, 992.5920f, -613.1203f},
          {234.301361f, M::Rock5, 878.2090f, -750.5461f},
          {82.068268f, M::Rock5, 546.1892f, -1335.3853f},
          {146.191360f, M::Rock5, 522.8676f, -509.7872f},
          {291.597626f, M::Rock2, 1288.5901f, -715.3621f},
          {294.143433f, M::Rock4, 1216.8119f, -1440.1465f}}},
        {2,
         0,
         0,
         {{293.124512f, M::Rock2, 33.6472f, -108.5426f},
          {56.572617f, M::Rock3, 82.1290f, 215.5952f},
          {101.619545f, M::Rock4, 467.1878f, 15.5514f},
          {286.104553f, M::Rock2, -57.3048f, 236.9668f},
          {182.832779f, M::Rock5, 38.1020f, 403.6516f},
          {106.013542f, M::StingingPlant, -329.0457f, -104.4490f},
          {278.300873f, M::Flower1, -243.1760f, 424.5991f},
          {53.383018f, M::Flower1, -332.6476f, 138.5914f},
          {236.865005f, M::HidingPlant, 104.4465f, -398.5948f},
          {127.344925f, M::HidingPlant, 221.8085f, 275.5888f}}},
    };
    for (const Cell& cell : cells)
    {
        Floor f;
        f.pond.fid = cell.fid;
        f.manager.PondStart();
        DecoratorGridClass grid;
        grid.Initialise(cell.gx, cell.gy);
        for (int i = 0; i < 10; ++i)
        {
            SCOPED_TRACE(testing::Message()
                         << "koi " << cell.fid << " cell " << cell.gx << "," << cell.gy << " place " << i);
            const DecoratorPlacementClass& got = grid.Placements[std::size_t(i)];
            const Place& want = cell.places[i];
            EXPECT_EQ(got.asset, want.kind);
            EXPECT_NEAR(got.rotationDegrees, want.rotation, 1e-3);
            EXPECT_NEAR(got.x, want.x, 1e-2);
            EXPECT_NEAR(got.y, want.y, 1e-2);
            EXPECT_EQ(got.decoration, nullptr);
        }
        EXPECT_EQ(grid.NullDecorationCount(), 10);
    }
}

// The eight symbols, each 80 units inside its ring; a symbol drawn within 667.5 units of the one before
// is drawn again from the same generator.
TEST(DecorationLayout, GoldenSymbols)
{
    struct Case
    {
        std::optional<int32_t> fid;
        float xy[8][2];
    };
    const Case cases[] = {
        {1,
         {{-482.4935f, 284.2535f},
          {645.0765f, -964.0936f},
          {1204.7212f, 1283.0614f},
          {2356.5862f, 126.8914f},
          {511.5645f, -2915.4590f},
          {966.1211f, 3426.3989f},
          {-644.6502f, -4109.7476f},
          {-1380.5229f, -4555.4097f}}},
        {2,
         {{477.2116f, 293.0342f},
          {683.5489f, 937.2091f},
          {689.1901f, 1619.4496f},
          {-1260.4613f, 1995.2036f},
          {606.1937f, 2897.2622f},
          {1203.7026f, 3350.3284f},
          {-1664.6589f, 3812.4153f},
          {-1282.6431f, 4583.9312f}}},
        // Without a koi every symbol has the seed 1: the odd ones are redrawn off their neighbours.
        {std::nullopt,
         {{-12.6532f, 559.8571f},
          {-8.9214f, -1159.9657f},
          {-39.7673f, 1759.5507f},
          {-18.1503f, -2359.9302f},
          {-66.8814f, 2959.2444f},
          {-27.3793f, -3559.8948f},
          {-93.9955f, 4158.9380f},
          {-36.6083f, -4759.8594f}}},
    };
    for (const Case& c : cases)
    {
        Floor f;
        f.pond.fid = c.fid;
        f.manager.PondStart();
        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE(testing::Message() << "koi " << c.fid.value_or(-1) << " symbol " << i);
            const DecorationPondSymbolClass* symbol = f.manager.SymbolPool()[std::size_t(i)];
            ASSERT_NE(symbol, nullptr);
            EXPECT_EQ(symbol->SymbolIndex(), i);
            EXPECT_NEAR(symbol->x(), c.xy[i][0], 0.05);
            EXPECT_NEAR(symbol->y(), c.xy[i][1], 0.05);
            const float r = std::hypot(symbol->x(), symbol->y());
            EXPECT_NEAR(r, float(PondFloorContext::WORLD_RADII[std::size_t(i)] - 80), 0.05);
            EXPECT_EQ(symbol->transform()->parent(), f.pond.GetHolder(PondFloorContext::eHolder::Symbol));
        }
    }
}

// The same koi gets the same pond every time, whatever it did before; only its low 16 id bits count.
TEST(DecorationLayout, SameKoiSamePond)
{
    auto layout = [](int32_t fid, int32_t gx, int32_t gy)
    {
        Floor f;
        f.pond.fid = fid;
        f.manager.PondStart();
        DecoratorGridClass grid;
        grid.Initialise(gx, gy);
        return grid.Placements;
    };
    auto same = [](const auto& a, const auto& b)
    {
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            if (a[i].asset != b[i].asset || a[i].x != b[i].x || a[i].y != b[i].y ||
                a[i].rotationDegrees != b[i].rotationDegrees)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(same(layout(5, 3, -2), layout(5, 3, -2)));
    EXPECT_TRUE(same(layout(1, 2, 3), layout(65537, 2, 3)));
    EXPECT_FALSE(same(layout(5, 3, -2), layout(6, 3, -2)));
    EXPECT_FALSE(same(layout(5, 3, -2), layout(5, 3, -1)));
}

}  // namespace
