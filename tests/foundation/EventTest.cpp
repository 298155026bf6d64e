/*
 * Checks how an event behaves when its handlers change it during a raise. Handlers are kept under
 * ids returned by Add or +=, and a raise passes the sender and argument to them in order. The
 * tests add, remove, clear and throw from inside a running handler, then raise again to see what
 * was kept.
 */
#include "foundation/Event.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using lib::utils::Event;

namespace
{

struct Sender
{
};
using Calls = std::vector<std::string>;

TEST(EventTest, ARaiseCallsTheHandlersPresentWhenItBeganAndSkipsThoseRemovedMeanwhile)
{
    Sender s;
    Event<Sender, int> ev;
    Calls calls;
    // The ids are declared ahead of the handlers because the lambdas capture them by reference and
    // read them only when the event is raised, after they have been assigned.
    Event<Sender, int>::Id second = 0;
    Event<Sender, int>::Id oneShot = 0;
    ev.Add(
        [&](Sender* inSender, const int& inArg)
        {
            EXPECT_EQ(inSender, &s);
            calls.push_back("first " + std::to_string(inArg));
            ev.Remove(second);
            ev.Add([&](Sender*, const int&) { calls.push_back("late"); });
        });
    second = ev.Add([&](Sender*, const int&) { calls.push_back("second"); });
    oneShot = ev += [&](Sender*, const int&)
    {
        calls.push_back("once");
        ev -= oneShot;
    };
    EXPECT_EQ(ev.Count(), 3u);

    ev.Invoke(&s, 7);
    EXPECT_EQ(calls, (Calls{"first 7", "once"}));
    // Three handlers, less "second" and the one-shot, plus one added, leave 2.
    EXPECT_EQ(ev.Count(), 2u);  // "first" and one "late"

    calls.clear();
    ev.Invoke(&s, 8);
    // This raise adds another "late" as well, but only the one from the previous raise is called.
    EXPECT_EQ(calls, (Calls{"first 8", "late"}));
}

TEST(EventTest, AHandlerAddingManyHandlersKeepsRunningOnItsOwnCaptures)
{
    // A small capture lives inside the handler object: it must not move while the handler runs.
    Event<void> ev;
    int added = 0;
    int* counter = &added;
    ev.Add(
        [&ev, counter](void*)
        {
            for (int i = 0; i < 64; ++i)
                ev.Add([](void*) {});
            *counter += 64;
        });
    ev.Invoke(nullptr);
    EXPECT_EQ(added, 64);
    EXPECT_EQ(ev.Count(), 65u);
}

TEST(EventTest, ClearOrAThrowingHandlerDuringARaiseLeavesTheEventUsable)
{
    Event<void> ev;
    int calls = 0;
    ev.Add(
        [&](void*)
        {
            ++calls;
            ev.Clear();
        });
    ev.Add([&](void*) { ++calls; });
    ev.Invoke(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ev.HasListeners());

    bool thrown = false;
    ev.Add(
        [&](void*)
        {
            // The flag makes the handler throw on the first raise only, so the second can run
            // through to the handler added just before the throw.
            if (thrown)
                return;
            thrown = true;
            ev.Add([&](void*) { ++calls; });
            throw std::runtime_error("handler failed");
        });
    EXPECT_THROW(ev.Invoke(nullptr), std::runtime_error);
    EXPECT_EQ(ev.Count(), 2u);
    ev.Invoke(nullptr);
    EXPECT_EQ(calls, 2);
}

}  // namespace
