// Objects and components: creation, activation, the lifecycle calls, destruction.
#include "engine/EngineInternal.h"

#include <algorithm>
#include <string>

namespace engine
{

// ---- Object, Component, Behaviour -------------------------------------------------------------

Object::Object() : _life(std::make_shared<detail::Life>())
{
}
// The life record is shared, so a holder of it can still read that the object is gone after its
// memory has been freed.
Object::~Object()
{
    _life->alive = false;
}

const std::string& Component::name() const
{
    return _gameObject->name();
}

// The behaviour must already be attached, since the engine is reached through its object. Setting
// the value it already has returns early and triggers no lifecycle call.
void Behaviour::enabled(bool value)
{
    if (_enabled == value)
        return;
    _enabled = value;
    gameObject()->engine().RefreshEnabled(this);
}

bool Behaviour::isActiveAndEnabled() const
{
    // This says nothing about Awake: while a build is open, a new behaviour on an active object
    // gives true although its Awake is still to come.
    return _enabled && gameObject()->activeInHierarchy();
}

// ---- SceneObject ------------------------------------------------------------------------------

SceneObject::SceneObject(Engine& engine, std::string name) : _engine(&engine), _name(std::move(name))
{
}
SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Transform* parent)
{
    // With a parent the engine comes from the parent's object, so a current engine is required
    // just for objects made without one.
    Engine& e = parent ? parent->gameObject()->engine() : Engine::Required();
    return e.NewObject(std::move(name), parent, false);
}

SceneObject* SceneObject::CreateUI(std::string name, Transform* parent)
{
    Engine& e = parent ? parent->gameObject()->engine() : Engine::Required();
    return e.NewObject(std::move(name), parent, true);
}

namespace
{
// Depth first, parent before children. An inactive object ends the search of its whole branch,
// because nothing below it can be active in the hierarchy.
SceneObject* FindActiveByName(SceneObject* o, std::string_view name)
{
    if (!o->activeInHierarchy())
        return nullptr;
    if (o->name() == name)
        return o;
    Transform* t = o->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (SceneObject* f = FindActiveByName(t->GetChild(i)->gameObject(), name))
            return f;
    return nullptr;
}
}  // namespace

SceneObject* SceneObject::Find(std::string_view name)
{
    SceneObject* found = nullptr;
    Engine::Required().ForEachLoadedScene(
        [&](const Scene& s)
        {
            for (SceneObject* root : s.GetRootGameObjects())
            {
                // Returning leaves just this scene's callback, so once there is a match the
                // callbacks for later scenes stop here at their first root.
                if (found)
                    return;
                found = FindActiveByName(root, name);
            }
        });
    return found;
}

void SceneObject::SetActive(bool value)
{
    if (_activeSelf == value)
        return;
    _activeSelf = value;
    // A root counts as having an active parent. Under an inactive parent, SetActive(true) changes
    // _activeSelf while activeInHierarchy stays false, so no Awake or OnEnable follows until the
    // parent is activated.
    Transform* p = _transform->parent();
    _engine->RefreshTree(this, p ? p->gameObject()->activeInHierarchy() : true);
    if (!value)
        _engine->KillRoutinesOfInactiveHosts();
}

void SceneObject::Attach(std::unique_ptr<Component> component)
{
    // NewObject has already made the transform, and each attached component copies that pointer,
    // so a second one would leave the object with two conflicting transforms.
    if (dynamic_cast<Transform*>(component.get()))
        throw EngineError("an object has exactly one transform: '" + _name + "'");
    _engine->Attach(this, std::move(component));
}

int SceneObject::ChildCount(const SceneObject* o)
{
    return o->_transform->childCount();
}
SceneObject* SceneObject::ChildAt(const SceneObject* o, int index)
{
    return o->_transform->GetChild(index)->gameObject();
}
SceneObject* SceneObject::ParentOf(const SceneObject* o)
{
    Transform* p = o->_transform->parent();
    return p ? p->gameObject() : nullptr;
}

void Destroy(SceneObject* object)
{
    if (object)
        object->engine().RequestDestroy(object);
}

void Destroy(Component* component)
{
    if (component && component->gameObject())
        component->gameObject()->engine().RequestDestroy(component);
}

// Registers the object with the engine, which owns it through _objects; parents, scenes and the
// returned pointer refer to it without owning it. The transform is the first entry in _components.
SceneObject* Engine::NewObject(std::string name, Transform* parent, bool rect)
{
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject* o = owned.get();
    std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    t->_gameObject = o;
    t->_transform = t.get();
    o->_transform = t.get();
    o->_components.push_back(std::move(t));
    // Remembers the slot in _objects so that FreeTree can remove the object without searching for
    // it.
    o->_registryIndex = _objects.size();
    _objects.push_back(std::move(owned));
    if (parent)
    {
        o->_transform->_parent = parent;
        parent->_children.push_back(o->_transform);
        o->_scene = parent->gameObject()->scene();
        // A child made under an inactive parent starts with activeSelf true and activeInHierarchy
        // false, so a behaviour attached to it waits for its Awake.
        o->_activeInHierarchy = parent->gameObject()->activeInHierarchy();
    }
    else
    {
        // A root goes to the scene under construction if there is one, then to the active scene,
        // and to the persistent scene when neither exists.
        Scene* s = _buildScene ? _buildScene : _active;
        if (!s)
            s = PersistentScene();
        o->_scene = s;
        s->_roots.push_back(o);
        o->_activeInHierarchy = true;
    }
    if (_buildDepth > 0)
        _buildTouched.push_back(o);
    return o;
}

void Engine::Attach(SceneObject* o, std::unique_ptr<Component> c)
{
    Component* raw = c.get();
    raw->_gameObject = o;
    raw->_transform = o->_transform;
    o->_components.push_back(std::move(c));
    if (UIPart part = raw->uiPart(); part != UIPart::None)
        o->_uiComponents.push_back({part, raw});
    auto* b = dynamic_cast<Behaviour*>(raw);
    if (!b)
        return;
    _behaviours.push_back(b);
    _updaters.push_back(b);
    _lateUpdaters.push_back(b);
    if (_buildDepth > 0)
    {
        // The object may be older than this build and so not yet in the list. Repeated entries do
        // no harm, since the calls made from EndBuild are guarded by flags.
        _buildTouched.push_back(o);
        return;
    }
    if (o->_activeInHierarchy && !o->_dying)
    {
        // Set before the call, so that an Awake which changes activation and comes back through
        // NotifyTree is not run a second time.
        b->_awoken = true;
        Call(b, "Awake", [&] { b->Awake(); });
        // Runs after Awake so that a behaviour which disabled itself there gets no OnEnable.
        RefreshEnabled(b);
    }
}

// Compares the state the behaviour should be in with the last call it was given, and sends
// OnEnable or OnDisable when the two differ. Calling it again without a change does nothing, so
// callers need not track what was already sent.
void Engine::RefreshEnabled(Behaviour* b)
{
    SceneObject* o = b->gameObject();
    bool want = b->_awoken && b->_enabled && o->_activeInHierarchy && !o->_dying && !b->_destroyRequested;
    if (want && !b->_enableCalled)
    {
        // The flag changes before the callback. If OnEnable disables its own behaviour, the nested
        // call sees the flag set and sends the matching OnDisable.
        b->_enableCalled = true;
        // Being disabled and enabled again before Start has run must not queue the behaviour
        // twice.
        if (!b->_started && !b->_startQueued)
        {
            b->_startQueued = true;
            _startQueue.push_back(b);
        }
        Call(b, "OnEnable", [&] { b->OnEnable(); });
    }
    else if (!want && b->_enableCalled)
    {
        b->_enableCalled = false;
        Call(b, "OnDisable", [&] { b->OnDisable(); });
    }
}

void Engine::RefreshTree(SceneObject* o, bool parentActive)
{
    // Two passes: the whole subtree takes its new state first, so that a parent's Awake, OnEnable or
    // OnDisable already sees its children as they will be.
    MarkTree(o, parentActive);
    // While a build is open just the flags change; EndBuild sends the calls for the objects it has
    // recorded, once their fields are wired.
    if (_buildDepth == 0)
        NotifyTree(o);
}

// Makes no callbacks, so the tree cannot change during the walk. With an active root, a child
// whose _activeSelf is false and a grandchild whose _activeSelf is true, the grandchild still ends
// up inactive.
void Engine::MarkTree(SceneObject* o, bool parentActive)
{
    o->_activeInHierarchy = o->_activeSelf && parentActive;
    Transform* t = o->_transform;
    for (std::size_t i = 0; i < t->_children.size(); ++i)
        MarkTree(t->_children[i]->gameObject(), o->_activeInHierarchy);
}

void Engine::NotifyTree(SceneObject* o)
{
    // The calls may change the tree; indices are re-read and every call below is idempotent.
    for (std::size_t i = 0; i < o->_components.size(); ++i)
    {
        auto* b = dynamic_cast<Behaviour*>(o->_components[i].get());
        if (!b || b->_destroyRequested)
            continue;
        // Awake that was held back because the object was inactive or being built is made up for
        // here, before RefreshEnabled, which sends no OnEnable to a behaviour that is not awoken.
        if (o->_activeInHierarchy && !b->_awoken && !o->_dying)
        {
            b->_awoken = true;
            Call(b, "Awake", [&] { b->Awake(); });
        }
        RefreshEnabled(b);
    }
    Transform* t = o->_transform;
    for (std::size_t i = 0; i < t->_children.size(); ++i)
        NotifyTree(t->_children[i]->gameObject());
}

void Engine::RequestDestroy(SceneObject* o)
{
    // A second request in the same frame is dropped, so the object is queued once.
    if (o->_destroyRequested)
        return;
    o->_destroyRequested = true;
    _destroyObjects.emplace_back(o);
}

void Engine::RequestDestroy(Component* c)
{
    // Every component of the object keeps a pointer to the transform, and the tree is linked
    // through it, so it has to live as long as the object.
    if (dynamic_cast<Transform*>(c))
    {
        Log::Error("a transform cannot be destroyed on its own: destroy its object " + Describe(c));
        return;
    }
    if (c->_destroyRequested)
        return;
    // From here on RefreshEnabled treats the behaviour as unwanted, so enabling it again before
    // the removal sends no OnEnable.
    c->_destroyRequested = true;
    _destroyComponents.emplace_back(c);
}

// Clears the engine's references to a component that is about to be deleted. Entries are set to
// null instead of erased, which keeps the positions of the others for a walk in progress; the hole
// flags record that nulls are present.
void Engine::ForgetComponent(Component* c)
{
    if (auto* b = dynamic_cast<Behaviour*>(c))
    {
        KillRoutinesOf(b);
        auto it = std::find(_behaviours.begin(), _behaviours.end(), b);
        if (it != _behaviours.end())
            *it = nullptr;
        _behavioursHaveHoles = true;
        // A behaviour already taken off its frame list has no entry there, which saves the search.
        if (b->_listedForUpdate)
            std::replace(_updaters.begin(), _updaters.end(), b, static_cast<Behaviour*>(nullptr));
        if (b->_listedForLateUpdate)
            std::replace(_lateUpdaters.begin(), _lateUpdaters.end(), b, static_cast<Behaviour*>(nullptr));
        _updatersHaveHoles = true;
        for (auto& q : _startQueue)
            if (q == b)
                q = nullptr;
    }
    c->life()->alive = false;
}

// The order matters: OnDisable if it was enabled, OnDestroy if it was ever awoken, then the
// engine's references, and the memory last. The callbacks therefore still find the component
// attached to its object.
void Engine::DestroyComponentNow(Component* c)
{
    c->_destroyRequested = true;
    if (auto* b = dynamic_cast<Behaviour*>(c))
    {
        RefreshEnabled(b);
        if (b->_awoken)
            Call(b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    ForgetComponent(c);
    // Must precede the erase below, because these entries are raw pointers to the component.
    std::erase_if(c->gameObject()->_uiComponents, [&](const SceneObject::UIComponent& u) { return u.component == c; });
    auto& list = c->gameObject()->_components;
    // Searched for after the callbacks, since they may have added components and moved the list's
    // storage.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end())
        list.erase(it);
}

namespace
{
// Visits the parent before its children and reads the child count anew each time, so children
// added by the callback are visited too.
template <class F>
void ForTree(SceneObject* o, F&& f)
{
    f(o);
    Transform* t = o->transform();
    for (int i = 0; i < t->childCount(); ++i)
        ForTree(t->GetChild(i)->gameObject(), f);
}
}  // namespace

void Engine::DestroyObjectNow(SceneObject* o)
{
    // Disable first, then OnDestroy, down the whole tree.
    ForTree(o,
            [&](SceneObject* n)
            {
                n->_destroyRequested = true;
                // Makes RefreshEnabled send OnDisable where it is due, and keeps a behaviour
                // attached during teardown from getting Awake or OnEnable.
                n->_dying = true;
                for (std::size_t i = 0; i < n->_components.size(); ++i)
                    if (auto* b = dynamic_cast<Behaviour*>(n->_components[i].get()))
                        RefreshEnabled(b);
            });
    ForTree(o,
            [&](SceneObject* n)
            {
                for (std::size_t i = 0; i < n->_components.size(); ++i)
                    if (auto* b = dynamic_cast<Behaviour*>(n->_components[i].get()))
                        if (b->_awoken && !b->_destroyRequested)
                        {
                            b->_destroyRequested = true;
                            Call(b, "OnDestroy", [&] { b->OnDestroy(); });
                        }
            });
    // Routine frames go before any object of the tree, since their locals may point into it.
    ForTree(o,
            [&](SceneObject* n)
            {
                for (auto& c : n->_components)
                    if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                        KillRoutinesOf(b);
            });
    // Has to happen while the object still exists, or the parent's child list or the scene's roots
    // would keep a dangling pointer.
    DetachFromParentOrScene(o);
    o->_transform->_parent = nullptr;
    FreeTree(o);
}

// Frees children before their parent, because the parent's transform holds the list being walked.
// No lifecycle calls are made here; DestroyObjectNow has sent them.
void Engine::FreeTree(SceneObject* o)
{
    Transform* t = o->_transform;
    for (std::size_t i = 0; i < t->_children.size(); ++i)
        FreeTree(t->_children[i]->gameObject());
    for (auto& c : o->_components)
        ForgetComponent(c.get());
    o->life()->alive = false;
    std::size_t idx = o->_registryIndex;
    // Fills the gap with the last object. With five objects and idx 1, the object from slot 4
    // moves to slot 1 and has its index updated, then the last slot is dropped.
    if (idx + 1 != _objects.size())
    {
        std::swap(_objects[idx], _objects.back());
        _objects[idx]->_registryIndex = idx;
    }
    _objects.pop_back();  // deletes o and its components
}

// Keeps the order of the remaining siblings or roots. The object's own _parent and _scene are left
// as they were, for the caller to update.
void Engine::DetachFromParentOrScene(SceneObject* o)
{
    Transform* t = o->_transform;
    if (t->_parent)
    {
        auto& ch = t->_parent->_children;
        ch.erase(std::remove(ch.begin(), ch.end(), t), ch.end());
    }
    else if (o->_scene)
    {
        auto& roots = o->_scene->_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
    }
}

void Engine::SetSceneRecursive(SceneObject* o, Scene* s)
{
    // Each object stores its scene itself, so the whole tree has to be rewritten when its root
    // moves.
    ForTree(o, [&](SceneObject* n) { n->_scene = s; });
}

}  // namespace engine
