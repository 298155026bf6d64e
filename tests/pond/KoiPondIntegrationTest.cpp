// The koi in a small pond of its own: the frame order of the pond (clock, fish, damage frame, prey and
// eating, tap marker, camera) on 20 ms frames, steered by taps.

#include "KoiFixture.h"
#include "engine/Time.h"
#include "pond/PondViewportClass.h"
#include "state/PondSessionClass.h"

#include <gtest/gtest.h>
#include <vector>

using koi_fixture::Koi;
using koi_fixture::StillPrey;
using lib::utils::Vec2;

namespace
{
// The parts of the pond's frame that the koi meets, in their order.
class SmallPond
{
public:
    SmallPond(PondClass& inPond, PlayerFishClass& inFish) : _pond(inPond), _fish(inFish)
    {
        _pond.MakePondCamera(570, 760);
    }

    // A tap at a point: on a prey within 30 units the marker goes onto the prey.
    void Tap(float inX, float inY, StillPrey* inPrey = nullptr)
    {
        _preyTouched = inPrey;
        _pond.ClickTap()->Show(inPrey ? inPrey->x() : inX, inPrey ? inPrey->y() : inY);
    }
    void Add(StillPrey* inPrey)
    {
        inPrey->cachedFishPosition.Set(_fish.x(), _fish.y());
        _prey.push_back(inPrey);
    }

    // One pond frame; true when it moved the koi.
    bool Frame()
    {
        const int32_t tick = PondClass::GetCurrentTime();
        if (_lastUpdateTick == 0)
            _lastUpdateTick = tick;
        const int32_t elapsed = tick - _lastUpdateTick;
        _lastUpdateTick = tick;
        const float dt = static_cast<float>(elapsed) / 1000.0f;
        if (dt == 0.0f)
            return false;
        ClickTapClass* marker = _pond.ClickTap();
        Vec2* tap = nullptr;
        if (marker->isActiveAndEnabled())
        {
            _temp.Set(marker->x(), marker->y());
            tap = &_temp;
        }
        _fish.FrameUpdate(dt, tick, tap != nullptr, tap, _preyTouched);
        _pond.FrameUpdate_UpdateTheDamageFrame(false);
        EatPrey(dt);
        if (_preyTouched && !_preyTouched->IsDead())
            marker->SetXY(_preyTouched->x(), _preyTouched->y());
        marker->FrameUpdate(PondClass::GetCurrentTime());
        _pond.FrameUpdate_UpdateTheCamera(dt);
        return true;
    }

private:
    // Each prey sees the koi where the koi was when the prey last moved, in the frame before.
    void EatPrey(float)
    {
        std::vector<StillPrey*> eaten;
        for (auto it = _prey.rbegin(); it != _prey.rend(); ++it)
        {
            StillPrey* prey = *it;
            if (prey->IsDead())
                continue;
            Vec2 v(prey->Position().x - prey->cachedFishPosition.x, prey->Position().y - prey->cachedFishPosition.y);
            if (_fish.CanEat(prey, v))
                eaten.push_back(prey);
            else
                prey->FrameUpdate(_fish);
        }
        for (StillPrey* prey : eaten)
        {
            if (prey == _preyTouched)
            {
                _pond.ClickTap()->Hide();
                _preyTouched = nullptr;
            }
            _fish.Eat(prey);
        }
    }

    PondClass& _pond;
    PlayerFishClass& _fish;
    std::vector<StillPrey*> _prey;
    StillPrey* _preyTouched = nullptr;
    int32_t _lastUpdateTick = 0;
    Vec2 _temp;
};
}  // namespace

// The frame of the bite, worked out from the koi's rules (frame k is the k-th frame that moves the
// koi; the first engine frame only starts the pond's frame clock):
// - speed 10 and agility 0: top speed 10 / 10 x 75 + 80 = 155, lunge acceleration 0 / 10 x 550 + 250 =
//   250 units/s^2, lunge range 50, mouth 25. The koi faces the prey, so it never turns.
// - Steered, not lunging: speed = min(speed + 50 x 0.02, 155), at least 3: 3, 4, 5, ... (k + 2 in frame
//   k), so after frame k the koi has swum y_k = 0.02 x (k(k + 1) / 2 + 2k) = 0.01 k^2 + 0.05 k.
// - The lunge test takes the distance before the frame's move and needs less than 50: y_120 = 144 + 6 =
//   150 exactly, so frame 121 (distance 50) still accelerates to 123 (y_121 = 152.46); frame 122 at
//   distance 47.54 lunges: speed 123 + 250 x 0.02 = 128, then 5 more each frame.
// - y_128 = 152.46 + 0.02 x (128 + 133 + ... + 158) = 152.46 + 20.02 = 172.48 (27.52 from the prey);
//   y_129 = 172.48 + 0.02 x 163 = 175.74, 24.26 from the prey: within the mouth.
// - The prey measures from where it last saw the koi (its own move, after the koi's): in frame 129 it
//   still sees 172.48; in frame 130 it sees 175.74 and is eaten, the koi having swum on to
//   175.74 + 0.02 x 168 = 179.10.
TEST_F(KoiPondTest, AKoiSteeredToAStillPreyEatsItOnTheFrameItsRulesGive)
{
    auto record = Koi(10, 0);
    PlayerFishClass* koi = PutKoi(record);
    record->StartNewSession();
    SmallPond water(*pond, *koi);
    auto* prey = engine::SceneObject::Create("Prey")->AddComponent<StillPrey>();
    prey->Initialise();
    prey->SetKind(3, 12);
    prey->SetXY(0.0f, 200.0f);
    water.Add(prey);
    water.Tap(2.0f, 195.0f, prey);

    int moved = 0;
    std::vector<float> ys;
    while (!prey->IsDead() && moved < 200)
    {
        harness.Step();
        if (water.Frame())
        {
            ++moved;
            ys.push_back(koi->Position().y);
        }
    }
    EXPECT_EQ(moved, 130);
    EXPECT_EQ(engine::Time::frameCount(), 131);
    EXPECT_FLOAT_EQ(ys[119], 150.0f);
    EXPECT_NEAR(ys[128], 175.74f, 1e-3f);
    EXPECT_NEAR(koi->Position().y, 179.10f, 1e-3f);
    EXPECT_EQ(koi->Speed(), 155.0f);  // eating drops the lunge to the top speed
    EXPECT_EQ(prey->eatenCalls, 1);
    EXPECT_EQ(record->Xp(), 12);
    ASSERT_EQ(record->Session()->Food().size(), 1u);
    EXPECT_EQ(record->Session()->Food()[0].Type, 3);
    EXPECT_FALSE(clickTap->Visible());
    // The camera has followed the koi up.
    EXPECT_GT(pond->PondCamera()->Center().y, 100.0f);
}

// On open water the marker stays where it was tapped; each frame the koi's tap point is moved by 0.75
// of the koi's move, and the marker hides once the koi is within 20 units of that point: after frame
// 132 the koi is at 180.84 and the point at 200 + 0.75 x 2.68 = 202.01 (21.17 away); after frame 133 at
// 183.54 and 202.025 (18.485 away).
TEST_F(KoiPondTest, ATapOnOpenWaterHidesTheMarkerWhenTheKoiArrives)
{
    PlayerFishClass* koi = PutKoi(Koi(10, 0));
    SmallPond water(*pond, *koi);
    water.Tap(0.0f, 200.0f);
    int moved = 0;
    while (clickTap->Visible() && moved < 300)
    {
        harness.Step();
        if (water.Frame())
            ++moved;
    }
    EXPECT_EQ(moved, 133);
    EXPECT_NEAR(koi->Position().y, 183.54f, 1e-3f);
    EXPECT_EQ(clickTap->transform()->localPosition().y, 200.0f);
    // Without the marker the koi glides on and slows down.
    const float speed = koi->Speed();
    harness.Step();
    water.Frame();
    EXPECT_LT(koi->Speed(), speed);
}
