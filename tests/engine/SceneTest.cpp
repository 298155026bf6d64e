/*
 * Exercises scene loading and unloading, objects that survive a scene change, and templates, by
 * stepping a Harness frame by frame and reading back a Journal of lifecycle lines. RegisterLevel
 * registers a builder under the name "Level", and the scene tests then load it and compare the
 * journal, the scene list and object references with what should hold after a given number of
 * frames. Work asked of SceneManager is spread over frames, so a test has to step the harness
 * before it looks at the result. The journal is captured by reference in the builders, which is
 * why it is declared before the harness and outlives it.
 */
#include "Recorder.h"
#include "engine/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using Lines = std::vector<std::string>;

namespace
{
// Records in Awake whether target was already set. This tells apart an Awake that runs inside
// AddComponent, where target is still empty, from one held back until the builder has finished
// wiring.
struct Wired : Behaviour
{
    Ref<SceneObject> target;
    bool targetSeenInAwake = false;
    void Awake() override { targetSeenInAwake = static_cast<bool>(target); }
};

// The builder keeps a reference to the journal, so the journal must live as long as the scene can
// still be built or its Recorder can still write. Recorder gets the tag "level", which gives lines
// such as "level.Awake", and has its update lines turned off so that back() finds lifecycle lines.
void RegisterLevel(Journal& j)
{
    SceneManager::RegisterScene("Level",
                                [&j](Scene& scene)
                                {
                                    j.Add("build " + scene.name());
                                    auto* root = SceneObject::Create("LevelRoot");
                                    auto* r = root->AddComponent<Recorder>();
                                    r->journal = &j;
                                    r->tag = "level";
                                    r->recordUpdates = false;
                                    auto* w = SceneObject::Create("Wired", root->transform())->AddComponent<Wired>();
                                    w->target = root;  // wired after AddComponent, still seen in Awake
                                });
}
}  // namespace

// Follows one additive load: progress is 0 when asked for, 0.9 after one frame with the builder
// not yet run, and 1 after the second, in which the scene is built and its objects awake. Start
// comes one frame later.
TEST(Scenes, LoadCompletesOverFramesAndAwakesAfterBuild)
{
    Journal j;
    Harness h;
    RegisterLevel(j);
    auto op = SceneManager::LoadSceneAsync("Level");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.0f);
    h.Step();
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_TRUE(j.lines.empty());
    h.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(j.lines, (Lines{"build Level", "level.Awake", "level.OnEnable"}));
    Scene* level = SceneManager::GetSceneByName("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");  // additive load keeps the active scene
    // The builder never names a scene for its objects. They land in Level although Main stays the
    // active scene.
    EXPECT_EQ(SceneObject::Find("LevelRoot")->scene(), level);
    EXPECT_EQ(SceneObject::Find("Wired")->scene(), level);
    EXPECT_TRUE(SceneObject::Find("Wired")->GetComponent<Wired>()->targetSeenInAwake);
    h.Step();
    EXPECT_EQ(j.lines.back(), "level.Start");
}

TEST(Scenes, UnloadDestroysItsObjectsButNotSurvivors)
{
    Journal j;
    Harness h;
    RegisterLevel(j);
    // The load is started once, when the capture is initialised, and the lambda then polls that
    // same operation.
    h.StepUntil([op = SceneManager::LoadSceneAsync("Level")] { return op->isDone(); }, 5);
    // Objects created from here on belong to Level, so without this line Doomed would sit in Main
    // and outlive the unload.
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("Level"));
    auto* survivor = SceneObject::Create("Survivor");
    auto* survivorChild = SceneObject::Create("SurvivorChild", survivor->transform());
    auto* doomed = SceneObject::Create("Doomed");
    SceneManager::KeepAcrossSceneLoads(survivorChild);  // keeps its whole root
    // The references turn false when their object is destroyed, so they can be tested after the
    // unload, when the raw pointers to doomed objects may no longer be used.
    Ref<SceneObject> s(survivor), d(doomed), root(SceneObject::Find("LevelRoot"));
    EXPECT_TRUE(survivor->scene()->isPersistent());

    auto op = SceneManager::UnloadSceneAsync("Level");
    ASSERT_TRUE(op);
    h.Step();
    EXPECT_TRUE(d);  // still there after the first frame
    h.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(d);
    EXPECT_FALSE(root);
    EXPECT_TRUE(s);
    EXPECT_EQ(SceneManager::GetSceneByName("Level"), nullptr);
    // Level was the active scene, so its removal has to hand that role to a scene that is still
    // loaded.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_EQ(SceneObject::Find("SurvivorChild"), survivorChild);
    EXPECT_EQ(j.lines.back(), "level.OnDestroy");
}

TEST(Scenes, SingleLoadReplacesScenesAndKeepsPersistentObjects)
{
    Journal j;
    Harness h;
    RegisterLevel(j);
    auto* old = SceneObject::Create("Old");
    auto* kept = SceneObject::Create("Kept");
    SceneManager::KeepAcrossSceneLoads(kept);
    Ref<SceneObject> o(old), k(kept);
    // Single mode replaces Main, taking Old with it, and makes Level active. Kept has been moved
    // out of Main beforehand; the scene holding it is not part of sceneCount, which is therefore
    // 1.
    auto op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Single);
    h.StepUntil([&] { return op->isDone(); }, 5);
    EXPECT_FALSE(o);
    EXPECT_TRUE(k);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Level");
    EXPECT_EQ(SceneObject::Create("New")->scene()->name(), "Level");
}

TEST(Scenes, RoutineOnSurvivorOutlivesSceneChangeAndCanAwaitTheLoad)
{
    Journal j;
    Harness h;
    RegisterLevel(j);
    auto* host = SceneObject::Create("Host")->AddComponent<Recorder>();
    SceneManager::KeepAcrossSceneLoads(host->gameObject());
    // The lambda is a named local because a coroutine reaches captures through the lambda object.
    // A temporary would be gone by the time the routine resumes after the load.
    auto routine = [&]() -> Routine
    {
        co_await SceneManager::LoadSceneAsync("Level", LoadSceneMode::Single);
        j.Add("loaded@" + std::to_string(Time::frameCount()));
    };
    Routine r = host->StartRoutine(routine());
    h.Steps(3);
    // The load takes two frames, as in the first test, and the awaiting routine goes on in the
    // frame after that, so the line carries frame 3.
    EXPECT_EQ(j.lines.back(), "loaded@3");
    EXPECT_TRUE(r.done());
}

TEST(Scenes, MoveRootToAnotherSceneAndErrors)
{
    Journal j;
    Harness h;
    RegisterLevel(j);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Main"), nullptr);  // the last loaded scene stays
    // One error for the unknown scene name and one for the refused unload.
    EXPECT_EQ(h.log().Count(LogSeverity::Error), 2);
    h.StepUntil([op = SceneManager::LoadSceneAsync("Level")] { return op->isDone(); }, 5);
    // Main is still active after the additive load, so o and its child start there and the move
    // really changes their scene.
    auto* o = SceneObject::Create("o");
    auto* child = SceneObject::Create("child", o->transform());
    Scene* level = SceneManager::GetSceneByName("Level");
    SceneManager::MoveGameObjectToScene(o, level);
    EXPECT_EQ(child->scene(), level);
    EXPECT_EQ(level->GetRootGameObjects().back(), o);
    // child has a parent, and a move between scenes takes roots along with their subtree, so this
    // one throws.
    EXPECT_THROW(SceneManager::MoveGameObjectToScene(child, level), EngineError);
}

TEST(Templates, InstantiateBuildsWiredTreeUnderParent)
{
    Journal j;
    Harness h;
    // The builder wires target after AddComponent, like the level builder, and returns the root
    // that Instantiate hands to the caller.
    Templates::Register({"Badge", [&j](Transform* parent)
                         {
                             auto* root = SceneObject::CreateUI("Badge", parent);
                             auto* icon = SceneObject::CreateUI("Icon", root->transform());
                             auto* w = root->AddComponent<Wired>();
                             w->target = icon;
                             auto* r = icon->AddComponent<Recorder>();
                             r->journal = &j;
                             r->recordUpdates = false;
                             return root;
                         }});
    auto* panel = SceneObject::CreateUI("Panel");
    auto* a = Instantiate("Badge", panel->transform());
    auto* b = Instantiate(*Templates::Find("Badge"), panel->transform());
    EXPECT_NE(a, b);
    EXPECT_EQ(panel->transform()->childCount(), 2);
    EXPECT_EQ(panel->transform()->GetChild(1)->gameObject(), b);
    EXPECT_TRUE(a->GetComponent<Wired>()->targetSeenInAwake);
    EXPECT_EQ(a->GetComponent<Wired>()->target.get(), a->transform()->Find("Icon")->gameObject());
    // The tag is left unset, so the lines have no prefix. One pair comes from each of the two
    // instances, and they are there without a frame having been stepped.
    EXPECT_EQ(j.lines, (Lines{"Awake", "OnEnable", "Awake", "OnEnable"}));
    EXPECT_NE(dynamic_cast<RectTransform*>(a->transform()), nullptr);
    EXPECT_THROW(Instantiate("Missing"), EngineError);
}
