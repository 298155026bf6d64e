/*
 * Feeds scripted fingers, mouse and back key through the Harness and checks what game code reads
 * from Input frame by frame. InputReader turns the state seen in its Update into one string a
 * frame, and World joins it to a Harness so that a script can be queued first and then played with
 * Run. Other tests step the frames themselves and query Input directly afterwards. Expected lists
 * usually end with an empty string, which proves that the last event does not linger.
 */
#include "engine/Harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{
// Writes what Update sees of the input each frame: "phase@x,y" per touch, then the mouse and the back key.
class InputReader : public Behaviour
{
public:
    std::vector<std::string> frames;
    void Update() override
    {
        std::string s;
        for (int i = 0; i < Input::touchCount(); ++i)
        {
            Touch t = Input::GetTouch(i);
            static const char* names[] = {"began", "moved", "stationary", "ended", "cancelled"};
            s += std::to_string(t.fingerId) + ":" + names[int(t.phase)] + "@" + std::to_string(int(t.position.x)) +
                 "," + std::to_string(int(t.position.y)) + " ";
        }
        // The mouse is read in the same frame as the touches, so the strings also show how touches
        // are mirrored as the left button.
        if (Input::GetMouseButton(0))
            s += "held ";
        if (Input::GetMouseButtonDown(0))
            s += "down ";
        if (Input::GetMouseButtonUp(0))
            s += "up ";
        if (Input::GetKeyDown(KeyCode::Escape))
            s += "back ";
        frames.push_back(s);
    }
};

struct World
{
    // Must come before reader: members are initialised in order, and creating the object needs the
    // engine that h brings up.
    Harness h;
    InputReader* reader = SceneObject::Create("reader")->AddComponent<InputReader>();
    std::vector<std::string> Run(int frames)
    {
        // Drops the frames a script has already stepped through, so the result starts with the
        // first frame of this run.
        reader->frames.clear();
        h.Steps(frames);
        return reader->frames;
    }
};
}  // namespace

TEST(Input, TouchPhasesOverSeveralFrames)
{
    struct Case
    {
        const char* name;
        void (*script)(Harness&);
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"tap",
         [](Harness& h) {
             h.Tap({10, 20});
         },
         {"0:began@10,20 held down ", "0:ended@10,20 up ", ""}},
        {"drag",
         [](Harness& h) {
             // Two moves from (0,0) to (40,80) stop at (20,40) and (40,80); the lift takes a
             // further frame at the same place.
             h.Drag({0, 0}, {40, 80}, 2);
         },
         {"0:began@0,0 held down ", "0:moved@20,40 held ", "0:moved@40,80 held ", "0:ended@40,80 up ", ""}},
        {"hold",
         [](Harness& h) {
             h.Touch({5, 5});
         },
         {"0:began@5,5 held down ", "0:stationary@5,5 held ", "0:stationary@5,5 held "}},
        {"cancel",
         [](Harness& h)
         {
             h.Touch({5, 5});
             // Uses up the frame that reports "began", which Run then clears; the expected list
             // starts at the cancellation.
             h.Step();
             h.input().FingerCancel(0);
         },
         {"0:cancelled@5,5 up ", ""}},
        {"second finger",
         [](Harness& h)
         {
             h.Touch({1, 1}, 3);
             // Finger 3 is already down when 7 taps, so the mouse stays "held" with no new "down"
             // or "up" from the second finger.
             h.Step();
             h.Tap({9, 9}, 7);
         },
         {"3:stationary@1,1 7:began@9,9 held ", "3:stationary@1,1 7:ended@9,9 held ", "3:stationary@1,1 held "}},
        {"back key twice between frames",
         [](Harness& h)
         {
             // Two presses before one frame are not merged: they are handed out on two successive
             // frames.
             h.PressBack();
             h.PressBack();
         },
         {"back ", "back ", ""}},
    };
    for (const Case& c : cases)
    {
        World w;
        c.script(w.h);
        EXPECT_EQ(w.Run(int(c.frames.size())), c.frames) << c.name;
    }
}

TEST(Input, DeltaIsTheMovementSinceTheLastFrame)
{
    World w;
    w.h.Drag({100, 100}, {130, 60}, 1);
    w.h.Step();
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    w.h.Step();
    // The whole drag is one move: 130 - 100 = 30 and 60 - 100 = -40. The frame before it reported
    // the press, with no movement.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -40));
    EXPECT_EQ(Input::mousePosition(), Vector3(130, 60, 0));
    EXPECT_THROW(Input::GetTouch(1), EngineError);
}

TEST(Input, SingleTouchIgnoresOtherFingersUntilTheyLift)
{
    World w;
    Input::multiTouchEnabled(false);
    w.h.Touch({1, 1}, 0);
    w.h.Touch({2, 2}, 1);
    w.h.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    w.h.Release(0);
    w.h.input().FingerMove(1, {3, 3});
    // This frame still reports finger 0 as ended; the next one has no touch left.
    w.h.Step();
    w.h.Step();
    EXPECT_EQ(Input::touchCount(), 0);  // finger 1 went down while another was down: never reported
    // With finger 0 lifted, a new press of finger 1 counts as the first finger and is reported.
    w.h.Touch({4, 4}, 1);
    w.h.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST(Input, MouseClickBetweenTwoFramesShowsAsPressThenRelease)
{
    World w;
    // Keeps the mouse from also appearing as a touch, so the strings hold button states alone.
    w.h.input().simulateMouseWithTouches = false;
    w.h.input().MouseDown({50, 60});
    w.h.input().MouseUp();
    // The press and the release fall between the same two frames, yet are spread over two so that
    // Update can see both.
    EXPECT_EQ(w.Run(3), (std::vector<std::string>{"held down ", "up ", ""}));
    EXPECT_EQ(Input::mousePosition(), Vector3(50, 60, 0));
    EXPECT_FALSE(Input::GetMouseButton(1));
}
