// A seeded mix of creation, reparenting, activation, destruction and routines over many frames; run
// under the sanitizers it catches dangling objects, components and routine frames.
#include "engine/Harness.h"

#include <gtest/gtest.h>
#include <random>

using namespace engine;

namespace
{
// All Churners of a run share one generator and one pool, both owned by RunChurn, and the two
// pointers must be set before the first Update. Sharing the generator makes the order of calls
// part of the seeded sequence.
struct Churner : Behaviour
{
    std::mt19937* rng = nullptr;
    std::vector<Ref<SceneObject>>* pool = nullptr;
    int updates = 0;

    SceneObject* Pick()
    {
        if (pool->empty())
            return nullptr;
        // An entry may already read as gone, because the pool is swept only between frames, so
        // callers test the result for null.
        return (*pool)[(*rng)() % pool->size()].get();
    }

    static Routine Wander(Churner* self, int kind)
    {
        // The loop has no exit: a Wander ends only from outside, for instance when its host goes
        // away.
        for (int i = 0;; ++i)
        {
            if (kind == 0)
                co_await NextFrame{};
            else if (kind == 1)
                co_await WaitForSeconds(0.03f * float(i % 3));
            else
                co_await WaitUntil([self] { return self->updates % 2 == 0; });
            // The object picked may be the routine's own host, so a routine can destroy or
            // deactivate what it runs on.
            if (SceneObject* o = self->Pick())
            {
                // Destroys at i = 3, 10, 17 and toggles at i = 1, 6, 11; at i = 31 both tests hold
                // and the destruction wins.
                if (i % 7 == 3)
                    Destroy(o);
                else if (i % 5 == 1)
                    o->SetActive(!o->activeSelf());
            }
        }
    }

    void Update() override
    {
        ++updates;
        // Of the twelve values three create, two start a routine, one each destroys an object,
        // toggles, reparents or removes a component, and 9 to 11 do nothing.
        switch ((*rng)() % 12)
        {
        case 0:
        case 6:
        case 7:
        {
            if (pool->size() > 300)
                break;
            SceneObject* parent = Pick();
            // The condition groups as (parent && odd draw), so an empty pick gives a root object
            // and skips the second draw.
            auto* o = SceneObject::Create("n", parent && (*rng)() % 2 ? parent->transform() : nullptr);
            auto* c = o->AddComponent<Churner>();
            c->rng = rng;
            c->pool = pool;
            pool->push_back(o);
            break;
        }
        case 1:
            if (SceneObject* o = Pick())
                Destroy(o);
            break;
        case 2:
            if (SceneObject* o = Pick())
                o->SetActive(!o->activeSelf());
            break;
        // The IsChildOf test keeps a from being put below its own descendant, which would close a
        // loop in the tree.
        case 3:
            if (SceneObject* a = Pick())
                if (SceneObject* b = Pick())
                    if (!b->transform()->IsChildOf(a->transform()))
                        a->transform()->SetParent((*rng)() % 3 ? b->transform() : nullptr, (*rng)() % 2);
            break;
        case 4:
        case 8:
            StartRoutine(Wander(this, int((*rng)() % 3)));
            break;
        case 5:
            if (SceneObject* o = Pick())
                if (auto* c = o->GetComponent<Churner>())
                    Destroy(c);
            break;
        default:
            break;
        }
    }
};
}  // namespace

namespace
{
void RunChurn(unsigned seed)
{
    // Declared before the harness, the generator and pool are destroyed after it, so the Churners'
    // pointers stay valid through the engine's teardown.
    std::mt19937 rng(seed);
    std::vector<Ref<SceneObject>> pool;
    Harness h;
    for (int i = 0; i < 20; ++i)
    {
        auto* o = SceneObject::Create("seed");
        auto* c = o->AddComponent<Churner>();
        c->rng = &rng;
        c->pool = &pool;
        pool.push_back(o);
    }
    for (int frame = 0; frame < 400; ++frame)
    {
        h.Step();
        std::erase_if(pool, [](const Ref<SceneObject>& r) { return !r; });
        if (pool.size() < 5)
        {
            auto* o = SceneObject::Create("refill");
            auto* c = o->AddComponent<Churner>();
            c->rng = &rng;
            c->pool = &pool;
            pool.push_back(o);
        }
    }
    // Every live object is reachable from a scene root and knows its scene.
    std::size_t reachable = 0;
    std::function<void(Transform*, Scene*)> walk = [&](Transform* t, Scene* s)
    {
        ++reachable;
        EXPECT_EQ(t->gameObject()->scene(), s);
        for (int i = 0; i < t->childCount(); ++i)
        {
            EXPECT_EQ(t->GetChild(i)->parent(), t);
            walk(t->GetChild(i), s);
        }
    };
    h.engine().ForEachLoadedScene(
        [&](const Scene& s)
        {
            for (SceneObject* root : s.GetRootGameObjects())
                walk(root->transform(), const_cast<Scene*>(&s));
        });
    // An object lost from the tree would make the walk's count too small, one listed twice too
    // large.
    EXPECT_EQ(reachable, h.engine().objectCount());
    EXPECT_GT(h.engine().objectCount(), 50u);  // the mix kept a populated world
    EXPECT_GT(h.engine().liveRoutineCount(), 20u);
    // Exceptions thrown in Update are logged as errors, so a zero count also rules those out.
    EXPECT_EQ(h.log().Count(LogSeverity::Error), 0);
}
}  // namespace

TEST(Churn, SeededMixOfOperationsKeepsTheWorldConsistent)
{
    for (unsigned seed : {12345u, 777u, 4u})
    {
        SCOPED_TRACE(seed);
        RunChurn(seed);
    }
}
