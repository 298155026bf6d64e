#pragma once
// Scenes built by registered builders, loaded alongside each other over frames; templates as named
// factories of object trees.
#include "engine/AsyncOperation.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class AnimationClip;

class Engine;
class SceneObject;
class Transform;

class Scene
{
public:
    const std::string& name() const { return _name; }
    bool isLoaded() const { return _loaded; }
    // The scene that holds the objects that survive scene loads.
    bool isPersistent() const { return _persistent; }
    int rootCount() const { return static_cast<int>(_roots.size()); }
    const std::vector<SceneObject*>& GetRootGameObjects() const { return _roots; }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

private:
    friend class Engine;
    friend class Transform;
    friend class SceneManager;
    explicit Scene(std::string name) : _name(std::move(name)) {}
    std::string _name;
    std::vector<SceneObject*> _roots;
    bool _loaded = false;
    bool _persistent = false;
    bool _unloading = false;
};

// Builds a scene's objects. Objects it creates go into the scene being built; their Awake and OnEnable
// run once the builder has returned, so fields can be wired first.
using SceneBuilder = std::function<void(Scene&)>;

enum class LoadSceneMode
{
    Additive,
    Single
};

// A named factory of an object tree: builds the root under the parent and returns it.
struct Template
{
    std::string name;
    std::function<SceneObject*(Transform* parent)> build;
    // The clips the builder puts on its objects, checked when the template is registered.
    std::vector<std::shared_ptr<AnimationClip>> clips = {};
};

// Static facade over the current engine's scenes.
class SceneManager
{
public:
    static void RegisterScene(std::string name, SceneBuilder builder);
    // Completes over frames: at the end of the requesting frame progress reaches 0.9; at the end of the
    // next frame the scene is built and the operation is done. An unknown name gives none (and an error).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Additive);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(std::string_view name);
    // Loaded scenes in load order, without the persistent scene.
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    // Moves a root object (with its tree) to another loaded scene.
    static void MoveGameObjectToScene(SceneObject* object, Scene* scene);
    // Moves the object's root to the persistent scene, which no scene load or unload touches.
    static void KeepAcrossSceneLoads(SceneObject* object);
    static Scene* persistentScene();
};

// Registry of templates of the current engine.
class Templates
{
public:
    static void Register(Template entry);
    static const Template* Find(std::string_view name);
};

// Builds a fresh tree from the template under the parent; Awake and OnEnable run after the factory
// returns. Throws EngineError for an unknown template name.
SceneObject* Instantiate(const Template& entry, Transform* parent = nullptr);
SceneObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);

}  // namespace engine
