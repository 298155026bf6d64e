/*
 * Checks when a routine waiting for the end of a frame resumes: the draw hook and the routine
 * write to one Journal, so a single list shows their order.
 */
#include "Recorder.h"
#include "engine/Harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace
{
Routine Screenshot(Journal* j)
{
    j->Add("start");
    co_await WaitForEndOfFrame{};
    j->Add("eof1");
    co_await WaitForEndOfFrame{};
    j->Add("eof2");
    co_await NextFrame{};
    j->Add("next");
}
}  // namespace

TEST(Routine, EndOfFrameWaitResumesAfterTheDrawOfItsFrame)
{
    Journal j;
    Harness h;
    h.engine().SetDrawHook([&](Engine&) { j.Add("draw"); });
    auto* host = SceneObject::Create("host")->AddComponent<Behaviour>();
    Routine r = host->StartRoutine(Screenshot(&j));
    h.Steps(3);
    // NextFrame resumes ahead of the third draw, unlike the two waits before it.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"start", "draw", "eof1", "draw", "eof2", "next", "draw"}));
    EXPECT_TRUE(r.done());
}
