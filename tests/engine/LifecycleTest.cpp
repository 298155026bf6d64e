/*
 * Pins down the order in which the engine calls behaviours, from Awake to OnDestroy, and what
 * lookups and references return at each stage. Recorders write their calls to a shared Journal,
 * and tests compare the whole list, so an extra call fails as surely as a missing one. Clearing
 * the Journal marks the point from which calls count. Awake and OnEnable run inside the call that
 * activates a behaviour, Start waits for a frame, and Destroy takes effect at the end of one; the
 * tests place their steps accordingly.
 */
#include "Recorder.h"
#include "engine/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using Lines = std::vector<std::string>;

TEST(Lifecycle, FirstFramesRunAwakeEnableStartThenUpdateAndLateUpdate)
{
    Journal j;
    Harness h;
    auto* o = SceneObject::Create("a");
    AddRecorder(o, j, "a");
    EXPECT_EQ(j.lines, (Lines{"a.Awake", "a.OnEnable"}));  // at once, not at the next frame
    h.Step();
    h.Step();
    EXPECT_EQ(j.lines,
              (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, UpdatesRunInCreationOrderAcrossObjects)
{
    Journal j;
    Harness h;
    auto* parent = SceneObject::Create("p");
    auto* child = SceneObject::Create("c", parent->transform());
    // The child's recorder is added before the parent's, so the expected c, p, c2 can come only
    // from the order of the components, not from the tree.
    AddRecorder(child, j, "c");
    AddRecorder(parent, j, "p");
    AddRecorder(child, j, "c2");
    // This first frame also holds the Start calls, so its lines are dropped and a plain frame is
    // compared.
    h.Step();
    j.Clear();
    h.Step();
    EXPECT_EQ(j.lines, (Lines{"c.Update", "p.Update", "c2.Update", "c.LateUpdate", "p.LateUpdate", "c2.LateUpdate"}));
}

namespace
{
// Behaviours with only one of the frame calls, or none.
struct OnlyUpdate : Behaviour
{
    Journal* j = nullptr;
    void Update() override { j->Add("only.Update"); }
};
struct OnlyLate : Behaviour
{
    Journal* j = nullptr;
    void LateUpdate() override { j->Add("late.LateUpdate"); }
};
struct Quiet : Behaviour
{
};
}  // namespace

TEST(Lifecycle, BehavioursWithoutAFrameCallLeaveTheOthersInOrder)
{
    Journal j;
    Harness h;
    auto* o = SceneObject::Create("o");
    AddRecorder(o, j, "a");
    auto* quiet = o->AddComponent<Quiet>();
    auto* late = o->AddComponent<OnlyLate>();
    late->j = &j;
    auto* only = o->AddComponent<OnlyUpdate>();
    only->j = &j;
    AddRecorder(o, j, "b");
    const Lines all{"a.Update", "only.Update", "b.Update", "a.LateUpdate", "late.LateUpdate", "b.LateUpdate"};
    // Several frames are compared because the order must also hold after the engine has called
    // each behaviour once.
    for (int frame = 0; frame < 3; ++frame)
    {
        j.Clear();
        h.Step();
        Lines want = all;
        // Both Start calls come before the first Update of the frame, not each just ahead of its
        // own behaviour's Update.
        if (frame == 0)
            want.insert(want.begin(), {"a.Start", "b.Start"});
        EXPECT_EQ(j.lines, want) << "frame " << frame;
    }

    // Disabled and enabled again, a behaviour keeps its place.
    late->enabled(false);
    j.Clear();
    h.Step();
    EXPECT_EQ(j.lines, (Lines{"a.Update", "only.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    late->enabled(true);
    j.Clear();
    h.Step();
    EXPECT_EQ(j.lines, all);

    // Destroyed, those that stopped being called and those still called go alike.
    Destroy(quiet);
    Destroy(late);
    Destroy(only);
    // The three still exist during this frame, as Destroy waits for its end; the frame after it is
    // the one compared.
    h.Step();
    j.Clear();
    h.Step();
    EXPECT_EQ(j.lines, (Lines{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectDefersAwakeUntilActivated)
{
    Journal j;
    Harness h;
    auto* o = SceneObject::Create("a");
    // Deactivated before the component is added, so Awake has not run when the journal is set on
    // the next lines.
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->journal = &j;
    h.Steps(2);
    EXPECT_TRUE(j.lines.empty());
    o->SetActive(true);
    EXPECT_EQ(j.lines, (Lines{"Awake", "OnEnable"}));
    h.Step();
    EXPECT_EQ(j.lines[2], "Start");
}

TEST(Lifecycle, DisabledBehaviourGetsAwakeButNoStartUntilEnabled)
{
    Journal j;
    Harness h;
    auto* o = SceneObject::Create("a");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->journal = &j;
    // Awake depends on the object being active, not on this flag; OnEnable and Start need both.
    r->enabled(false);
    o->SetActive(true);
    h.Steps(2);
    EXPECT_EQ(j.lines, (Lines{"Awake"}));
    r->enabled(true);
    h.Step();
    EXPECT_EQ(j.lines, (Lines{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
    j.Clear();
    r->enabled(false);
    // The second call changes nothing and must not bring a second OnDisable.
    r->enabled(false);
    h.Step();
    EXPECT_EQ(j.lines, (Lines{"OnDisable"}));
}

TEST(Lifecycle, ActivationRunsDownTheTreeAndRespectsOwnFlags)
{
    Journal j;
    Harness h;
    auto* root = SceneObject::Create("root");
    auto* mid = SceneObject::Create("mid", root->transform());
    auto* leaf = SceneObject::Create("leaf", mid->transform());
    auto* off = SceneObject::Create("off", mid->transform());
    // Switched off before its recorder is added, so "off" never gets Awake and therefore no
    // OnDisable either when the root goes.
    off->SetActive(false);
    AddRecorder(root, j, "root");
    AddRecorder(leaf, j, "leaf");
    AddRecorder(off, j, "off");
    j.Clear();

    root->SetActive(false);
    // Parents are told before their children, and activeSelf keeps a child's own flag while an
    // ancestor hides it.
    EXPECT_EQ(j.lines, (Lines{"root.OnDisable", "leaf.OnDisable"}));
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    j.Clear();

    mid->SetActive(false);  // under an inactive parent: nothing changes in the hierarchy
    root->SetActive(true);
    // The list was cleared before mid was switched off, so this also shows that the change to mid
    // made no call.
    EXPECT_EQ(j.lines, (Lines{"root.OnEnable"}));
    j.Clear();
    mid->SetActive(true);
    EXPECT_EQ(j.lines, (Lines{"leaf.OnEnable"}));  // "off" stays inactive, never awoken
    EXPECT_FALSE(off->activeInHierarchy());
}

TEST(Lifecycle, ReparentingUnderInactiveParentDisables)
{
    Journal j;
    Harness h;
    auto* hidden = SceneObject::Create("hidden");
    hidden->SetActive(false);
    auto* o = SceneObject::Create("o");
    AddRecorder(o, j, "o");
    j.Clear();
    o->transform()->SetParent(hidden->transform());
    EXPECT_EQ(j.lines, (Lines{"o.OnDisable"}));
    o->transform()->SetParent(nullptr);
    // The journal is not cleared in between: the single OnEnable is added to the earlier
    // OnDisable, with no second Awake.
    EXPECT_EQ(j.lines, (Lines{"o.OnDisable", "o.OnEnable"}));
}

TEST(Destroy, TakesEffectAtEndOfFrameAndRefsReadGone)
{
    Journal j;
    Harness h;
    auto* o = SceneObject::Create("doomed");
    auto* child = SceneObject::Create("child", o->transform());
    auto* r = AddRecorder(o, j, "o");
    AddRecorder(child, j, "child");
    // The references are taken while the objects live; they must turn null by themselves once the
    // frame ends, for the child as well, which is never destroyed by name.
    Ref<SceneObject> ref(o);
    Ref<Recorder> childRec(child->GetComponent<Recorder>());
    h.Step();
    j.Clear();

    Destroy(o);
    Destroy(o);  // twice is harmless
    EXPECT_TRUE(ref);
    EXPECT_EQ(SceneObject::Find("doomed"), o);  // still there within the frame
    EXPECT_EQ(r->gameObject(), o);
    EXPECT_TRUE(j.lines.empty());

    h.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRec);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(SceneObject::Find("doomed"), nullptr);
    // Both behaviours still get their last Update and LateUpdate. Then the whole subtree is
    // disabled before the first OnDestroy, parent first in both rounds.
    EXPECT_EQ(j.lines, (Lines{"o.Update", "child.Update", "o.LateUpdate", "child.LateUpdate", "o.OnDisable",
                              "child.OnDisable", "o.OnDestroy", "child.OnDestroy"}));
    EXPECT_EQ(h.engine().objectCount(), 0u);
}

TEST(Destroy, ComponentAloneLeavesObject)
{
    Journal j;
    Harness h;
    auto* o = SceneObject::Create("o");
    auto* r = AddRecorder(o, j, "r");
    Ref<Recorder> ref(r);
    h.Step();
    j.Clear();
    Destroy(r);
    // As with objects, the component can still be found until the frame ends.
    EXPECT_EQ(o->GetComponent<Recorder>(), r);
    h.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(j.lines, (Lines{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST(Destroy, ChildAndParentBothRequestedInEitherOrder)
{
    // Destroying the parent takes the child along, so the child is asked for twice over; it must
    // go once whichever request comes first.
    for (bool childFirst : {true, false})
    {
        Harness h;
        auto* p = SceneObject::Create("p");
        auto* c = SceneObject::Create("c", p->transform());
        Ref<SceneObject> rp(p), rc(c);
        if (childFirst)
        {
            Destroy(c);
            Destroy(p);
        }
        else
        {
            Destroy(p);
            Destroy(c);
        }
        h.Step();
        EXPECT_FALSE(rp);
        EXPECT_FALSE(rc);
        EXPECT_EQ(h.engine().objectCount(), 0u);
    }
}

TEST(Destroy, NeverAwokenObjectGetsNoOnDestroy)
{
    Journal j;
    Harness h;
    auto* o = SceneObject::Create("o");
    o->SetActive(false);
    o->AddComponent<Recorder>()->journal = &j;
    Destroy(o);
    h.Step();
    // The component was never enabled either, so OnDisable is missing along with OnDestroy.
    EXPECT_TRUE(j.lines.empty());
}

namespace
{
struct Marker : Behaviour
{
};
struct SpecialMarker : Marker
{
};
}  // namespace

TEST(Find, ByNameAndTypeSkipInactiveUnlessAsked)
{
    Harness h;
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b", a->transform());
    auto* c = SceneObject::Create("c", a->transform());
    auto* m1 = b->AddComponent<Marker>();
    auto* m2 = c->AddComponent<SpecialMarker>();
    EXPECT_EQ(SceneObject::Find("c"), c);
    EXPECT_EQ(FindObjectOfType<SpecialMarker>(), m2);
    // A lookup by base type also accepts SpecialMarker; m1 is returned because it comes first.
    EXPECT_EQ(FindObjectOfType<Marker>(), m1);
    EXPECT_EQ(a->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{m1, m2}));
    b->SetActive(false);
    EXPECT_EQ(SceneObject::Find("b"), nullptr);
    // With b inactive the search passes over m1 and goes on to m2, rather than giving up.
    EXPECT_EQ(FindObjectOfType<Marker>(), m2);
    EXPECT_EQ(FindObjectOfType<Marker>(true), m1);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), m2);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(true), m1);
    // The search starts at the component's own object, so it returns c's Transform and not that of
    // the parent a.
    EXPECT_EQ(m2->GetComponentInParent<Transform>(), c->transform());
}

TEST(Application, PauseAndQuitReachAwakeBehaviours)
{
    Journal j;
    Harness h;
    AddRecorder(SceneObject::Create("a"), j, "a");
    j.Clear();
    h.engine().SetApplicationPaused(true);
    // Repeating the current state is not reported: three calls give two Pause lines.
    h.engine().SetApplicationPaused(true);
    h.engine().SetApplicationPaused(false);
    h.engine().Quit();
    EXPECT_EQ(j.lines, (Lines{"a.Pause(true)", "a.Pause(false)", "a.Quit"}));
    EXPECT_FALSE(h.engine().isRunning());
}

namespace
{
struct Thrower : Behaviour
{
    int updates = 0;
    void Update() override
    {
        // Counted before the throw, so that two updates in two frames show that an exception does
        // not take the behaviour out of later frames.
        ++updates;
        throw std::runtime_error("boom");
    }
};
}  // namespace

TEST(Lifecycle, ExceptionInUpdateIsLoggedAndOthersStillRun)
{
    Journal j;
    Harness h;
    // Created before the recorder, so the exception comes earlier in the same walk and would cut
    // off r if it escaped.
    auto* t = SceneObject::Create("t")->AddComponent<Thrower>();
    AddRecorder(SceneObject::Create("r"), j, "r");
    h.Steps(2);
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(h.log().Count(LogSeverity::Error), 2);
    EXPECT_TRUE(h.log().Contains(LogSeverity::Error, "boom"));
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "r.Update"), 2);
}

namespace
{
struct Spawner : Behaviour
{
    Journal* j = nullptr;
    bool spawned = false;
    void Update() override
    {
        if (spawned)
            return;
        // Set before creating anything, so a second object is not made on later frames.
        spawned = true;
        AddRecorder(SceneObject::Create("late"), *j, "late");
    }
};
}  // namespace

TEST(Lifecycle, ComponentAddedDuringUpdateStartsOnTheNextFrame)
{
    Journal j;
    Harness h;
    SceneObject::Create("s")->AddComponent<Spawner>()->j = &j;
    h.Step();
    // Awake and OnEnable run inside the spawner's Update, but even the LateUpdate of that frame
    // passes the newcomer by.
    EXPECT_EQ(j.lines, (Lines{"late.Awake", "late.OnEnable"}));
    h.Step();
    EXPECT_EQ(j.lines, (Lines{"late.Awake", "late.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

TEST(Lifecycle, EngineTeardownDisablesAndDestroysEverything)
{
    // Lives outside the block because the recorders still write to it while the Harness is being
    // destroyed.
    Journal j;
    {
        Harness h;
        auto* kept = SceneObject::Create("kept");
        SceneManager::KeepAcrossSceneLoads(kept);
        AddRecorder(kept, j, "kept");
        AddRecorder(SceneObject::Create("plain"), j, "plain");
        auto* never = SceneObject::Create("never");
        never->SetActive(false);
        AddRecorder(never, j, "never");
        j.Clear();
    }
    // The kept object was created first but goes after the scene's own objects. The object that
    // never became active leaves no line.
    EXPECT_EQ(j.lines, (Lines{"plain.OnDisable", "plain.OnDestroy", "kept.OnDisable", "kept.OnDestroy"}));
    EXPECT_EQ(Engine::Current(), nullptr);
}

namespace
{
struct Child : Behaviour
{
};

Routine Forever()
{
    for (;;)
        co_await NextFrame{};
}

// Looks at its children from its own lifecycle calls, as a screen does when it is shown or hidden.
struct Parent : Behaviour
{
    Journal* j = nullptr;
    Routine started;
    // GetComponentInChildren skips inactive objects by default, so "finds child" means the child
    // is already active at that moment. The routine is started once, from Awake; the valid handle
    // stops OnEnable from starting another.
    void Look(const char* when)
    {
        Child* c = GetComponentInChildren<Child>();
        j->Add(std::string(when) + (c ? " finds child" : " finds nothing"));
        if (c && !started.valid())
            started = c->StartRoutine(Forever());
    }
    void Awake() override { Look("Awake"); }
    void OnEnable() override { Look("OnEnable"); }
    void OnDisable() override
    {
        // Goes through the Transform because a component lookup would skip the child, which is
        // expected to be inactive by now.
        auto* c = transform()->GetChild(0)->gameObject();
        j->Add(c->activeInHierarchy() ? "OnDisable sees child active" : "OnDisable sees child inactive");
    }
};

SceneObject* BuildPair(Journal& j, Transform* parent, bool active)
{
    auto* p = SceneObject::Create("p", parent);
    // Inactive while it is being built, so no call runs before the child and the journal are in
    // place. The last SetActive releases them, unless the parent given is itself inactive.
    p->SetActive(false);
    SceneObject::Create("c", p->transform())->AddComponent<Child>();
    p->AddComponent<Parent>()->j = &j;
    p->SetActive(active);
    return p;
}
}  // namespace

// The whole subtree takes its state before the first call, however it becomes active.
TEST(Lifecycle, ParentCallsSeeTheirSubtreeAlreadyActiveOrInactive)
{
    enum class How
    {
        SetActive,
        Reparent,
        Template
    };
    for (How how : {How::SetActive, How::Reparent, How::Template})
    {
        Journal j;
        Harness h;
        SceneObject* p = nullptr;
        if (how == How::SetActive)
        {
            p = BuildPair(j, nullptr, false);
            p->SetActive(true);
        }
        else if (how == How::Reparent)
        {
            auto* hidden = SceneObject::Create("hidden");
            hidden->SetActive(false);
            p = BuildPair(j, hidden->transform(), true);
            // Until here p was active by its own flag but hidden by its parent, so leaving that
            // parent is what wakes the pair.
            p->transform()->SetParent(nullptr);
        }
        else
        {
            Templates::Register({"pair", [&](Transform* parent) { return BuildPair(j, parent, true); }});
            p = Instantiate("pair", nullptr);
        }
        EXPECT_EQ(j.lines, (Lines{"Awake finds child", "OnEnable finds child"})) << int(how);
        // A copy of the handle, which lets the routine on the child be followed from outside.
        Routine r = p->GetComponent<Parent>()->started;
        h.Step();
        EXPECT_TRUE(r.isRunning()) << int(how);
        EXPECT_FALSE(h.log().Contains(LogSeverity::Warning, "inactive")) << int(how);
        j.Clear();
        p->SetActive(false);
        EXPECT_EQ(j.lines, (Lines{"OnDisable sees child inactive"})) << int(how);
        // Hiding the parent ends the child's routine too, though the child's own flag was not
        // touched.
        EXPECT_FALSE(r.isRunning()) << int(how);
    }
}

namespace
{
// From the first Update of a frame, changes the behaviours later in the walk, and adds so many that the
// walk's lists move in memory while they are walked.
struct Meddler : Behaviour
{
    std::vector<Recorder*> later;
    Journal* j = nullptr;
    bool done = false;
    void Update() override
    {
        if (done)
            return;
        done = true;
        later[3]->enabled(false);
        later[20]->enabled(false);
        later[25]->gameObject()->SetActive(false);
        // The first request is for a component alone and the second for a whole object; both must
        // keep their place for the rest of this frame.
        Destroy(later[10]);
        Destroy(later[12]->gameObject());
        // Of the hundred only the first records its updates, so the next frame adds one "added"
        // entry to the update list but a hundred Start lines.
        for (int i = 0; i < 100; ++i)
            AddRecorder(SceneObject::Create("added"), *j, "added")->recordUpdates = i == 0;
    }
};
}  // namespace

TEST(Lifecycle, ChangesAheadInTheUpdateWalkHoldInThatFrame)
{
    Journal j;
    Harness h;
    // Made before the recorders, so it comes first in the walk and the others are still ahead of
    // it.
    auto* meddler = SceneObject::Create("m")->AddComponent<Meddler>();
    meddler->j = &j;
    for (int i = 0; i < 30; ++i)
        meddler->later.push_back(AddRecorder(SceneObject::Create("r"), j, "r" + std::to_string(i)));
    h.Step();
    const auto updates = [&j]
    {
        Lines out;
        // ".Update" is 7 characters long, so "r10.Update" becomes "r10". LateUpdate lines do not
        // match, as no dot stands before their "Update".
        for (const auto& line : j.lines)
            if (line.ends_with(".Update"))
                out.push_back(line.substr(0, line.size() - 7));
        return out;
    };
    // Disabled or deactivated ahead of their turn: not called; asked to be destroyed: called a last time.
    Lines want;
    for (int i = 0; i < 30; ++i)
        if (i != 3 && i != 20 && i != 25)
            want.push_back("r" + std::to_string(i));
    EXPECT_EQ(updates(), want);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "r10.OnDestroy"), 1);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "r12.OnDestroy"), 1);

    // The next frame: the destroyed are gone, the added start and update after the others.
    j.Clear();
    h.Step();
    std::erase(want, "r10");
    std::erase(want, "r12");
    want.push_back("added");
    EXPECT_EQ(updates(), want);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "added.Start"), 100);
}

namespace
{
// Calls the engine's default Update from outside the frame, as a method of the game may.
struct PokedFromOutside : Behaviour
{
    // The qualified name bypasses virtual dispatch and runs the base version itself.
    void Poke() { Behaviour::Update(); }
};
struct CountsUpdates : Behaviour
{
    int updates = 0;
    void Update() override { ++updates; }
};
}  // namespace

// Its memory may go to the next behaviour made, which must not be called in its place as well.
TEST(Destroy, BehaviourWhoseDefaultUpdateRanOutsideTheFrameLeavesTheWalk)
{
    Harness h;
    auto* o = SceneObject::Create("o");
    auto* poked = o->AddComponent<PokedFromOutside>();
    poked->enabled(false);  // never reached by the walk
    poked->Poke();
    Destroy(poked);
    h.Step();
    auto* counter = SceneObject::Create("c")->AddComponent<CountsUpdates>();
    h.Steps(2);
    // One call a frame for two frames; an entry left behind by the destroyed behaviour could push
    // the count above 2.
    EXPECT_EQ(counter->updates, 2);
}
