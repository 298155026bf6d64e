#include "bench/AllocationCounter.h"
#include "engine/Animation.h"
#include "engine/Harness.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <new>

using namespace engine;

namespace
{
// Each kind of allocation, made and released inside one frame. The pointers escape so that the
// optimiser keeps every call.
struct Kind
{
    const char* name;
    void (*run)();
    long long counted;
};

template <class T>
T* Keep(T* p)
{
    benchmark::DoNotOptimize(p);
    return p;
}

struct alignas(64) Wide
{
    char bytes[64];
};

const Kind kKinds[] = {
    {"new", [] { delete Keep(new int(1)); }, 1},
    {"new[]", [] { delete[] Keep(new int[8]); }, 1},
    {"nothrow new", [] { delete Keep(new (std::nothrow) int(1)); }, 1},
    {"nothrow new[]", [] { delete[] Keep(new (std::nothrow) int[8]); }, 1},
    {"aligned new", [] { delete Keep(new Wide); }, 1},
    {"aligned new[]", [] { delete[] Keep(new Wide[4]); }, 1},
    {"aligned nothrow new", [] { delete Keep(new (std::nothrow) Wide); }, 1},
    {"malloc", [] { std::free(Keep(std::malloc(32))); }, 1},
    {"calloc", [] { std::free(Keep(std::calloc(4, 8))); }, 1},
    {"realloc of nothing", [] { std::free(Keep(std::realloc(nullptr, 32))); }, 1},
    {"malloc then realloc", [] { std::free(Keep(std::realloc(Keep(std::malloc(8)), 4096))); }, 2},
    {"posix_memalign",
     []
     {
         void* p = nullptr;
         if (posix_memalign(&p, 64, 100) == 0)
             std::free(Keep(p));
     },
     1},
    {"aligned_alloc", [] { std::free(Keep(std::aligned_alloc(64, 128))); }, 1},
    {"memalign", [] { std::free(Keep(memalign(64, 100))); }, 1},
};

// Counts the clip events it receives.
struct Pinged : Behaviour
{
    int pings = 0;
    void OnPing() { ++pings; }
};

struct Allocating : Behaviour
{
    const Kind* kind = nullptr;
    void Update() override
    {
        if (kind)
            kind->run();
    }
};
}  // namespace

// What a frame benchmark would see: a steady frame with one allocation of a kind counts it.
TEST(AllocationCounter, CountsEveryKindOfHeapAllocationInAFrame)
{
    Harness h;
    auto* b = SceneObject::Create("allocating")->AddComponent<Allocating>();
    h.Steps(2);
    long long before = bench::Allocations();
    h.Step();
    EXPECT_EQ(bench::Allocations() - before, 0) << "the idle frame";
    for (const Kind& kind : kKinds)
    {
        b->kind = &kind;
        before = bench::Allocations();
        h.Step();
        EXPECT_EQ(bench::Allocations() - before, kind.counted) << kind.name;
    }
}

// A pooled object's clip, played for the first time in a steady frame, moves its parts and calls its event
// without allocating: what a play needs is made when the object is built and woken.
TEST(AllocationCounter, AFirstPlayAndItsFirstEventAllocateNothing)
{
    Harness h;
    RegisterAnimationEvent("OnPing", &Pinged::OnPing);
    auto clip = std::make_shared<AnimationClip>("Open", 0.1f);
    clip->Curve("", AnimatedProperty::ScaleX).Key(0, 1).Key(0.1f, 2);
    clip->Curve("", AnimatedProperty::PositionY).Key(0, 0).Key(0.1f, 5);
    clip->AddEvent(0.05f, "OnPing");
    SceneObject* flower = SceneObject::Create("flower");
    auto* animation = flower->AddComponent<Animation>();
    animation->playAutomatically = false;
    animation->AddClip(clip);
    auto* pinged = flower->AddComponent<Pinged>();
    h.Steps(2);

    const long long before = bench::Allocations();
    ASSERT_TRUE(animation->Play("Open"));
    h.Steps(8);
    EXPECT_EQ(bench::Allocations() - before, 0);
    EXPECT_EQ(pinged->pings, 1);
    EXPECT_FLOAT_EQ(flower->transform()->localScale().x, 2);
}
