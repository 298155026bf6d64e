// Scenes and templates: building, loading and unloading, persistent objects.
#include "engine/Animation.h"
#include "engine/EngineInternal.h"

#include <algorithm>
#include <string>

namespace engine
{

void Engine::UnloadRoots(Scene* scene)
{
    // Objects made by an OnDestroy during teardown are freed without calls below.
    for (std::size_t guard = _objects.size() + 1; !scene->_roots.empty() && guard > 0; --guard)
        DestroyObjectNow(scene->_roots.back());
}

// Builds nest, and the outermost one decides the scene. Each call needs a matching EndBuild, or
// Awake and OnEnable stay held back.
void Engine::BeginBuild(Scene* target)
{
    if (_buildDepth++ == 0)
        _buildScene = target;
}

void Engine::EndBuild()
{
    // A template instantiated inside a scene builder takes the depth from 1 to 2 and back to 1, so
    // its objects wait until the scene builder itself has returned.
    if (--_buildDepth > 0)
        return;
    // Cleared before the callbacks, so that roots created in an Awake go to the active scene.
    _buildScene = nullptr;
    std::vector<SceneObject*> touched;
    // The list is taken out first, because a callback may instantiate a template and so fill and
    // empty _buildTouched again.
    touched.swap(_buildTouched);
    for (SceneObject* o : touched)
    {
        Transform* p = o->_transform->parent();
        MarkTree(o, p ? p->gameObject()->activeInHierarchy() : true);
    }
    // Starts after all flags are settled, so an Awake that looks at another object of the build
    // sees its final active state.
    for (SceneObject* o : touched)
        NotifyTree(o);
    KillRoutinesOfInactiveHosts();
}

Scene* Engine::PersistentScene()
{
    // Created on first use and kept out of _scenes, which is why scene counts and Single loads
    // pass it by.
    if (!_persistent)
    {
        _persistent = std::unique_ptr<Scene>(new Scene("Persistent"));
        _persistent->_loaded = true;
        _persistent->_persistent = true;
    }
    return _persistent.get();
}

Scene* Engine::FindLoadedScene(std::string_view name) const
{
    // A scene in teardown already has _loaded false and is not found. Among scenes of the same
    // name, the one loaded first wins.
    for (const auto& s : _scenes)
        if (s->_name == name && s->_loaded)
            return s.get();
    if (_persistent && _persistent->_name == name)
        return _persistent.get();
    return nullptr;
}

void Engine::RunScenePhase()
{
    // Goes by index because a builder or callback may queue further operations and move the
    // storage. One added that way is still reached in this pass and gets its first stage.
    for (std::size_t i = 0; i < _sceneOps.size(); ++i)
    {
        if (_sceneOps[i].stage == 0)
        {
            _sceneOps[i].stage = 1;
            _sceneOps[i].op->SetProgress(0.9f);
            continue;
        }
        // Taken out of the list before it runs, since a reference into the list would not survive
        // growth. The null op left behind marks the entry for removal after the loop.
        SceneOp op = std::move(_sceneOps[i]);
        _sceneOps[i].op = nullptr;
        if (op.load)
            ExecuteLoad(op);
        else
            ExecuteUnload(op);
        op.op->Complete();
    }
    _sceneOps.erase(std::remove_if(_sceneOps.begin(), _sceneOps.end(), [](const SceneOp& s) { return !s.op; }),
                    _sceneOps.end());
}

void Engine::UnloadNow(Scene* scene)
{
    // Cleared first, so that during the teardown callbacks the scene can be neither made active
    // nor given objects by MoveGameObjectToScene.
    scene->_loaded = false;
    while (!scene->_roots.empty())
        DestroyObjectNow(scene->_roots.back());
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& p) { return p.get() == scene; });
    if (_active == scene)
        _active = nullptr;
    if (it != _scenes.end())
        _scenes.erase(it);
    // The oldest remaining scene takes over. If none is left, _active stays null and new roots go
    // to the persistent scene.
    if (!_active && !_scenes.empty())
        _active = _scenes.front().get();
}

void Engine::ExecuteLoad(SceneOp& op)
{
    // Looked up when the load runs, so a builder registered again under this name after the
    // request is the one used.
    auto builder = _sceneBuilders.find(op.name);
    if (builder == _sceneBuilders.end())
        return;
    if (op.mode == LoadSceneMode::Single)
    {
        while (!_scenes.empty())
            UnloadNow(_scenes.back().get());
    }
    auto owned = std::unique_ptr<Scene>(new Scene(op.name));
    Scene* scene = owned.get();
    scene->_loaded = true;
    _scenes.push_back(std::move(owned));
    // An additive load leaves the active scene alone unless there is none.
    if (op.mode == LoadSceneMode::Single || !_active)
        _active = scene;
    BeginBuild(scene);
    try
    {
        builder->second(*scene);
    }
    catch (const std::exception& e)
    {
        // A builder that fails this way does not undo the load: the scene stays, and EndBuild
        // wakes the objects made so far.
        Log::Error("exception while building scene '" + op.name + "': " + e.what());
    }
    EndBuild();
}

void Engine::ExecuteUnload(SceneOp& op)
{
    // Found again by name, as a Single load queued earlier may have removed the scene since the
    // request. In that case nothing is done and the operation still completes.
    Scene* scene = FindLoadedScene(op.name);
    if (scene && !scene->_persistent)
        UnloadNow(scene);
}

void SceneManager::RegisterScene(std::string name, SceneBuilder builder)
{
    Engine::Required()._sceneBuilders[std::move(name)] = std::move(builder);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode)
{
    Engine& e = Engine::Required();
    if (e._sceneBuilders.find(name) == e._sceneBuilders.end())
    {
        Log::Error("no scene registered as '" + std::string(name) + "'");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    e._sceneOps.push_back({true, std::string(name), mode, op, 0});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name)
{
    Engine& e = Engine::Required();
    Scene* s = e.FindLoadedScene(name);
    if (!s || s->_persistent || s->_unloading)
    {
        Log::Error("scene '" + std::string(name) + "' is not loaded");
        return nullptr;
    }
    if (e._scenes.size() < 2)
    {
        Log::Error("cannot unload the last loaded scene '" + std::string(name) + "'");
        return nullptr;
    }
    // Makes a second unload request for this scene fail while the first is pending.
    s->_unloading = true;
    auto op = std::make_shared<AsyncOperation>();
    e._sceneOps.push_back({false, std::string(name), LoadSceneMode::Additive, op, 0});
    return op;
}

Scene* SceneManager::GetActiveScene()
{
    return Engine::Required()._active;
}

bool SceneManager::SetActiveScene(Scene* scene)
{
    Engine& e = Engine::Required();
    // The persistent scene is refused, so it receives new roots just as the fallback in NewObject.
    if (!scene || !scene->_loaded || scene->_persistent)
        return false;
    e._active = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name)
{
    return Engine::Required().FindLoadedScene(name);
}

int SceneManager::sceneCount()
{
    return static_cast<int>(Engine::Required()._scenes.size());
}

Scene* SceneManager::GetSceneAt(int index)
{
    Engine& e = Engine::Required();
    if (index < 0 || index >= static_cast<int>(e._scenes.size()))
        throw EngineError("scene index " + std::to_string(index) + " out of range");
    return e._scenes[static_cast<std::size_t>(index)].get();
}

void SceneManager::MoveGameObjectToScene(SceneObject* object, Scene* scene)
{
    Engine& e = Engine::Required();
    if (!object || !scene || !scene->_loaded)
        throw EngineError("moving an object needs an object and a loaded scene");
    if (object->transform()->parent())
        throw EngineError("only a root object can move to another scene: '" + object->name() + "'");
    if (object->scene() == scene)
        return;
    // Detaching reads the object's old scene to find the root list, so it must come before
    // SetSceneRecursive. Active state does not change, and no lifecycle calls are made.
    e.DetachFromParentOrScene(object);
    scene->_roots.push_back(object);
    e.SetSceneRecursive(object, scene);
}

void SceneManager::KeepAcrossSceneLoads(SceneObject* object)
{
    if (!object)
        return;
    // A child cannot move alone, so the whole tree it belongs to is kept.
    SceneObject* root = object->transform()->root()->gameObject();
    MoveGameObjectToScene(root, Engine::Required().PersistentScene());
}

Scene* SceneManager::persistentScene()
{
    return Engine::Required().PersistentScene();
}

void Templates::Register(Template entry)
{
    detail::ValidateTemplateClips(entry);
    // The key is a separate copy, so the stored entry keeps its own name, which Instantiate uses
    // in its error text.
    std::string name = entry.name;
    Engine::Required()._templates[std::move(name)] = std::move(entry);
}

// The pointer leads into the registry itself; registering the same name again changes the entry it
// points to.
const Template* Templates::Find(std::string_view name)
{
    Engine& e = Engine::Required();
    auto it = e._templates.find(name);
    return it == e._templates.end() ? nullptr : &it->second;
}

SceneObject* Instantiate(const Template& entry, Transform* parent)
{
    if (!entry.build)
        throw EngineError("template '" + entry.name + "' has no factory");
    Engine& e = parent ? parent->gameObject()->engine() : Engine::Required();
    // Passing the current build scene changes nothing inside another build. Outside one it is
    // null, and a root then goes to the active scene.
    e.BeginBuild(e._buildScene);
    SceneObject* root = nullptr;
    try
    {
        root = entry.build(parent);
    }
    catch (...)
    {
        // The depth must come back down even on failure. Objects made before the exception stay
        // and are woken if this was the outermost build.
        e.EndBuild();
        throw;
    }
    e.EndBuild();
    return root;
}

SceneObject* Instantiate(std::string_view templateName, Transform* parent)
{
    const Template* t = Templates::Find(templateName);
    if (!t)
        throw EngineError("no template registered as '" + std::string(templateName) + "'");
    return Instantiate(*t, parent);
}

}  // namespace engine
