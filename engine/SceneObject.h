#pragma once
// Scene objects, the components attached to them and behaviours with their lifecycle calls.
#include "engine/Object.h"
#include "engine/Routine.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine
{

class Engine;
class Scene;
class SceneObject;
class Transform;

// What a component is to the canvas walk, told once when it is attached so that each UI frame needs no
// type tests.
enum class UIPart : unsigned char
{
    None,
    CanvasGroup,
    Graphic,
    Mask,
    RectMask2D
};

class Component : public Object
{
public:
    SceneObject* gameObject() const { return _gameObject; }
    virtual UIPart uiPart() const { return UIPart::None; }
    // Kept when the component is attached (an object's transform never changes), so that a behaviour's
    // Update reaches its transform without going through its object.
    Transform* transform() const { return _transform; }
    const std::string& name() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* _gameObject = nullptr;
    Transform* _transform = nullptr;
    bool _destroyRequested = false;
};

// A component with an enabled flag and the lifecycle calls, each optional:
// Awake (once, when its object is first active), OnEnable, Start (once, before its first Update),
// Update, LateUpdate, OnDisable, OnDestroy, OnApplicationPause, OnApplicationQuit.
class Behaviour : public Component
{
public:
    bool enabled() const { return _enabled; }
    void enabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Left as they are, these tell the engine that the behaviour has none, and it stops calling them.
    virtual void Update() { _hasUpdate = false; }
    virtual void LateUpdate() { _hasLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Runs the routine's first step inside the call. On an inactive object it warns and does nothing.
    Routine StartRoutine(Routine routine);
    // Safe from inside the routine itself and for a routine that has already ended.
    void StopRoutine(const Routine& routine);
    void StopAllRoutines();

private:
    friend class Engine;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableCalled = false;
    bool _startQueued = false;
    bool _hasUpdate = true;
    bool _hasLateUpdate = true;
    // Still in the engine's lists of frame calls. Apart from the flags above, since a default Update may
    // also be called from outside the frame's walk, which alone takes a behaviour off its list.
    bool _listedForUpdate = true;
    bool _listedForLateUpdate = true;
};

class SceneObject final : public Object
{
public:
    // A new active object in the active scene (or under the parent, in the parent's scene).
    static SceneObject* Create(std::string name, Transform* parent = nullptr);
    // The same with a RectTransform, for UI.
    static SceneObject* CreateUI(std::string name, Transform* parent = nullptr);
    // The first active object of that name in the loaded scenes, or none.
    static SceneObject* Find(std::string_view name);

    ~SceneObject() override;

    const std::string& name() const { return _name; }
    void name(std::string value) { _name = std::move(value); }
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);
    int layer() const { return _layer; }
    void layer(int value) { _layer = value; }
    Scene* scene() const { return _scene; }
    Transform* transform() const { return _transform; }
    Engine& engine() const { return *_engine; }
    // Destroy was called; the object is removed at the end of the frame.
    bool destroyRequested() const { return _destroyRequested; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const
    {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        GetComponents<T>(out);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    // The components the canvas walk reads, in attachment order, kept as components come and go.
    struct UIComponent
    {
        UIPart part;
        Component* component;
    };
    const std::vector<UIComponent>& uiComponents() const { return _uiComponents; }

private:
    friend class Engine;
    friend class Transform;
    SceneObject(Engine& engine, std::string name);
    void Attach(std::unique_ptr<Component> component);
    template <class T>
    static void CollectInChildren(const SceneObject* o, bool includeInactive, std::vector<T*>& out);
    template <class T>
    static T* FirstInChildren(const SceneObject* o, bool includeInactive);
    static int ChildCount(const SceneObject* o);
    static SceneObject* ChildAt(const SceneObject* o, int index);
    static SceneObject* ParentOf(const SceneObject* o);

    Engine* _engine;
    std::string _name;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyRequested = false;
    bool _dying = false;  // being destroyed at the end of the frame
    int _layer = 0;
    Scene* _scene = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<UIComponent> _uiComponents;
    std::size_t _registryIndex = 0;
};

// Asks for the object or component to be destroyed at the end of the frame.
void Destroy(SceneObject* object);
void Destroy(Component* component);

// The first component of that type on an active object in the loaded scenes, or none.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

template <class T>
T* SceneObject::FirstInChildren(const SceneObject* o, bool includeInactive)
{
    if (!includeInactive && !o->activeInHierarchy())
        return nullptr;
    if (auto* t = o->GetComponent<T>())
        return t;
    for (int i = 0, n = ChildCount(o); i < n; ++i)
        if (auto* t = FirstInChildren<T>(ChildAt(o, i), includeInactive))
            return t;
    return nullptr;
}

template <class T>
void SceneObject::CollectInChildren(const SceneObject* o, bool includeInactive, std::vector<T*>& out)
{
    if (!includeInactive && !o->activeInHierarchy())
        return;
    o->GetComponents<T>(out);
    for (int i = 0, n = ChildCount(o); i < n; ++i)
        CollectInChildren<T>(ChildAt(o, i), includeInactive, out);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const
{
    return FirstInChildren<T>(this, includeInactive);
}
template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    CollectInChildren<T>(this, includeInactive, out);
    return out;
}
template <class T>
T* SceneObject::GetComponentInParent() const
{
    for (const SceneObject* o = this; o; o = ParentOf(o))
        if (auto* c = o->GetComponent<T>())
            return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const
{
    return _gameObject->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const
{
    return _gameObject->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const
{
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const
{
    return _gameObject->GetComponentInParent<T>();
}
template <class T, class... Args>
T* Component::AddComponent(Args&&... args)
{
    return _gameObject->AddComponent<T>(std::forward<Args>(args)...);
}

}  // namespace engine
