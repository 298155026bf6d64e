#include "engine/Engine.h"

#include "engine/Systems.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace engine
{

namespace
{
Engine* gCurrent = nullptr;

std::string Describe(const Component* c)
{
    return c && c->gameObject() ? "'" + c->gameObject()->name() + "'" : std::string("(none)");
}
}  // namespace

// ---- Object, Component, Behaviour -------------------------------------------------------------

Object::Object() : _life(std::make_shared<detail::Life>())
{
}
Object::~Object()
{
    _life->alive = false;
}

Transform* Component::transform() const
{
    return _gameObject->transform();
}
const std::string& Component::name() const
{
    return _gameObject->name();
}

void Behaviour::enabled(bool value)
{
    if (_enabled == value)
        return;
    _enabled = value;
    gameObject()->engine().RefreshEnabled(this);
}

bool Behaviour::isActiveAndEnabled() const
{
    return _enabled && gameObject()->activeInHierarchy();
}

Routine Behaviour::StartRoutine(Routine routine)
{
    return gameObject()->engine().StartRoutineOn(this, std::move(routine));
}

void Behaviour::StopRoutine(const Routine& routine)
{
    auto* s = routine.state().get();
    if (!s || !s->started || s->finished || s->host != this)
        return;
    gameObject()->engine().KillRoutine(s);
}

void Behaviour::StopAllRoutines()
{
    gameObject()->engine().KillRoutinesOf(this);
}

// ---- SceneObject ------------------------------------------------------------------------------

SceneObject::SceneObject(Engine& engine, std::string name) : _engine(&engine), _name(std::move(name))
{
}
SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Transform* parent)
{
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
    Transform* p = _transform->parent();
    _engine->RefreshTree(this, p ? p->gameObject()->activeInHierarchy() : true);
    if (!value)
        _engine->KillRoutinesOfInactiveHosts();
}

void SceneObject::Attach(std::unique_ptr<Component> component)
{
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

// ---- Transform --------------------------------------------------------------------------------

namespace
{
float SafeDiv(float a, float b)
{
    return b == 0 ? 0 : a / b;
}
}  // namespace

Vector3 Transform::position() const
{
    return _parent ? _parent->TransformPoint(localPosition()) : localPosition();
}

void Transform::position(Vector3 world)
{
    localPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const
{
    return _parent ? _parent->rotation() * _localRotation : _localRotation;
}

void Transform::rotation(Quaternion world)
{
    _localRotation = _parent ? _parent->rotation().inverse() * world : world;
}

Vector3 Transform::lossyScale() const
{
    return _parent ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const
{
    Vector3 q = localPosition() + _localRotation * Vector3::Scale(_localScale, local);
    return _parent ? _parent->TransformPoint(q) : q;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    Vector3 q = _parent ? _parent->InverseTransformPoint(world) : world;
    Vector3 d = _localRotation.inverse() * (q - localPosition());
    return {SafeDiv(d.x, _localScale.x), SafeDiv(d.y, _localScale.y), SafeDiv(d.z, _localScale.z)};
}

Transform* Transform::root() const
{
    const Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const
{
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor)
            return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool keepWorldPosition)
{
    if (parent == _parent)
        return;
    if (parent && parent->IsChildOf(this))
    {
        Log::Error("cannot parent " + Describe(this) + " under itself or its descendant");
        return;
    }
    Engine& e = gameObject()->engine();
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    SceneObject* o = gameObject();
    e.DetachFromParentOrScene(o);
    _parent = parent;
    if (parent)
    {
        parent->_children.push_back(this);
        e.SetSceneRecursive(o, parent->gameObject()->scene());
    }
    else if (o->scene())
    {
        o->scene()->_roots.push_back(o);
    }
    if (keepWorldPosition)
    {
        rotation(worldRot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        _localScale = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
        position(worldPos);
    }
    e.RefreshTree(o, parent ? parent->gameObject()->activeInHierarchy() : true);
    e.KillRoutinesOfInactiveHosts();
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= childCount())
        throw EngineError("child index " + std::to_string(index) + " out of range on " + Describe(this));
    return _children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const
{
    const Transform* t = this;
    while (t)
    {
        std::size_t slash = name.find('/');
        std::string_view part = name.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->_children)
            if (c->gameObject()->name() == part)
            {
                next = c;
                break;
            }
        if (!next || slash == std::string_view::npos)
            return const_cast<Transform*>(next);
        t = next;
        name = name.substr(slash + 1);
    }
    return nullptr;
}

std::vector<SceneObject*>* Transform::SiblingRoots(const Transform* t)
{
    Scene* s = t->gameObject()->scene();
    return s ? &s->_roots : nullptr;
}

namespace
{
template <class V, class T>
void MoveTo(V& list, T item, int index)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return;
    list.erase(it);
    int n = static_cast<int>(list.size());
    index = std::clamp(index, 0, n);
    list.insert(list.begin() + index, item);
}
}  // namespace

int Transform::GetSiblingIndex() const
{
    if (_parent)
    {
        auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
        return static_cast<int>(it - _parent->_children.begin());
    }
    if (auto* roots = SiblingRoots(this))
    {
        auto it = std::find(roots->begin(), roots->end(), gameObject());
        return it == roots->end() ? 0 : static_cast<int>(it - roots->begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index)
{
    if (_parent)
        MoveTo(_parent->_children, this, index);
    else if (auto* roots = SiblingRoots(this))
        MoveTo(*roots, gameObject(), index);
}

void Transform::SetAsLastSibling()
{
    SetSiblingIndex(_parent ? _parent->childCount()
                            : (SiblingRoots(this) ? static_cast<int>(SiblingRoots(this)->size()) : 0));
}

// ---- RectTransform ----------------------------------------------------------------------------

Vector2 RectTransform::ParentSize() const
{
    auto* p = dynamic_cast<const RectTransform*>(parent());
    return p ? p->rect().size() : Vector2{};
}

Vector2 RectTransform::AnchorReference() const
{
    auto* p = dynamic_cast<const RectTransform*>(parent());
    if (!p)
        return {};
    Rect pr = p->rect();
    return pr.position() + Vector2::Scale(pr.size(), _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot));
}

Rect RectTransform::rect() const
{
    Vector2 size = Vector2::Scale(ParentSize(), _anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::offsetMin() const
{
    return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot);
}

Vector2 RectTransform::offsetMax() const
{
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2{1, 1} - _pivot);
}

void RectTransform::offsetMin(Vector2 v)
{
    Vector2 offset = v - offsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += Vector2::Scale(offset, Vector2{1, 1} - _pivot);
}

void RectTransform::offsetMax(Vector2 v)
{
    Vector2 offset = v - offsetMax();
    _sizeDelta += offset;
    _anchoredPosition += Vector2::Scale(offset, _pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    Vector2 ps = ParentSize();
    if (axis == Axis::Horizontal)
        _sizeDelta.x = size - ps.x * (_anchorMax.x - _anchorMin.x);
    else
        _sizeDelta.y = size - ps.y * (_anchorMax.y - _anchorMin.y);
}

Vector3 RectTransform::localPosition() const
{
    Vector2 p = AnchorReference() + _anchoredPosition;
    return {p.x, p.y, _localPosition.z};
}

void RectTransform::localPosition(Vector3 value)
{
    _anchoredPosition = Vector2{value.x, value.y} - AnchorReference();
    _localPosition.z = value.z;
}

// ---- Routines ---------------------------------------------------------------------------------

namespace detail
{

RoutineState::~RoutineState()
{
    if (handle)
        handle.destroy();
}

void SuspendNextFrame(RoutineState* s)
{
    s->wait = WaitKind::NextFrame;
}

void SuspendSeconds(RoutineState* s, float seconds, bool realTime)
{
    if (!(seconds > 0))
    {
        s->wait = WaitKind::NextFrame;
        return;
    }
    const Clock& c = s->host->gameObject()->engine().clock();
    auto micros = static_cast<std::int64_t>(std::llround(double(seconds) * 1e6));
    s->wait = realTime ? WaitKind::RealTime : WaitKind::GameTime;
    s->wakeAt = (realTime ? c.realtimeMicros() : c.timeMicros()) + micros;
}

void SuspendOnRoutine(RoutineState* s, const std::shared_ptr<RoutineState>& target)
{
    s->wait = WaitKind::NextFrame;
    if (!target)
        return;
    if (!target->started)
    {
        Routine r(target);
        s->host->gameObject()->engine().StartRoutineOn(s->host, r);
    }
    s->wait = WaitKind::Routine;
    s->awaitedRoutine = target;
}

void RoutineFailed(RoutineState* s)
{
    std::string where = s && s->host ? " on " + Describe(s->host) : std::string();
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        Log::Error("exception in routine" + where + ": " + e.what());
    }
    catch (...)
    {
        Log::Error("exception in routine" + where);
    }
}

}  // namespace detail

Routine Engine::StartRoutineOn(Behaviour* host, Routine routine)
{
    auto s = routine.state();
    if (!s)
        return routine;
    if (s->started)
    {
        Log::Error("routine started twice on " + Describe(host));
        return routine;
    }
    s->started = true;
    if (!host->gameObject()->activeInHierarchy() || host->gameObject()->_dying)
    {
        Log::Warning("routine not started: object " + Describe(host) + " is inactive");
        s->finished = true;
        if (s->handle)
        {
            s->handle.destroy();
            s->handle = nullptr;
        }
        return routine;
    }
    s->host = host;
    _routines.push_back(s);
    ResumeRoutine(s.get());
    return routine;
}

void Engine::ResumeRoutine(detail::RoutineState* s)
{
    s->running = true;
    s->lastStepFrame = _clock.frameCount();
    s->wait = detail::WaitKind::None;
    s->pred = nullptr;
    s->awaitedRoutine.reset();
    s->awaitedOperation.reset();
    s->awaitedOperationRaw = nullptr;
    s->handle.resume();
    s->running = false;
    if (s->handle.done() || s->stopRequested)
    {
        s->finished = true;
        s->handle.destroy();
        s->handle = nullptr;
    }
}

void Engine::KillRoutine(detail::RoutineState* s)
{
    if (s->finished)
        return;
    if (s->running)
    {
        s->stopRequested = true;
        return;
    }
    s->finished = true;
    s->awaitedRoutine.reset();
    s->awaitedOperation.reset();
    if (s->handle)
    {
        auto h = s->handle;
        s->handle = nullptr;
        h.destroy();
    }
}

void Engine::KillRoutinesOf(Behaviour* b)
{
    for (std::size_t i = 0; i < _routines.size(); ++i)
        if (_routines[i]->host == b)
            KillRoutine(_routines[i].get());
}

void Engine::KillRoutinesOfInactiveHosts()
{
    for (std::size_t i = 0; i < _routines.size(); ++i)
    {
        auto* s = _routines[i].get();
        if (!s->finished && !s->host->gameObject()->activeInHierarchy())
            KillRoutine(s);
    }
}

bool Engine::RoutineDue(detail::RoutineState* s)
{
    using detail::WaitKind;
    switch (s->wait)
    {
    case WaitKind::GameTime:
        return _clock.timeMicros() >= s->wakeAt;
    case WaitKind::RealTime:
        return _clock.realtimeMicros() >= s->wakeAt;
    case WaitKind::Predicate:
        return s->pred(s->predContext) == s->predWanted;
    case WaitKind::Routine:
        return !s->awaitedRoutine || s->awaitedRoutine->finished;
    case WaitKind::Operation:
        return !s->awaitedOperationRaw || s->awaitedOperationRaw->isDone();
    default:
        return true;
    }
}

std::size_t Engine::liveRoutineCount() const
{
    std::size_t n = 0;
    for (const auto& s : _routines)
        n += !s->finished;
    return n;
}

// ---- Engine -----------------------------------------------------------------------------------

Engine::Engine() : _systems(std::make_unique<Systems>())
{
    auto main = std::unique_ptr<Scene>(new Scene("Main"));
    main->_loaded = true;
    _active = main.get();
    _scenes.push_back(std::move(main));
    gCurrent = this;
}

Engine::~Engine()
{
    // Tear down like an unload of every scene, so that OnDisable and OnDestroy run (components clear
    // their static instances there); the facades point at this engine meanwhile.
    Engine* previous = gCurrent;
    gCurrent = this;
    _sceneOps.clear();
    for (auto& s : _scenes)
        UnloadRoots(s.get());
    if (_persistent)
        UnloadRoots(_persistent.get());
    for (auto& s : _routines)
        KillRoutine(s.get());
    _routines.clear();
    for (auto& o : _objects)
    {
        o->life()->alive = false;
        for (auto& c : o->_components)
            c->life()->alive = false;
    }
    _objects.clear();
    gCurrent = previous == this ? nullptr : previous;
}

void Engine::UnloadRoots(Scene* scene)
{
    // Objects made by an OnDestroy during teardown are freed without calls below.
    for (std::size_t guard = _objects.size() + 1; !scene->_roots.empty() && guard > 0; --guard)
        DestroyObjectNow(scene->_roots.back());
}

Engine* Engine::Current()
{
    return gCurrent;
}

Engine& Engine::Required()
{
    if (!gCurrent)
        throw EngineError("no current engine");
    return *gCurrent;
}

void Engine::MakeCurrent()
{
    gCurrent = this;
}

template <class F>
void Engine::Call(Behaviour* b, const char* what, F&& f)
{
    try
    {
        f();
    }
    catch (const std::exception& e)
    {
        Log::Error(std::string("exception in ") + what + " of " + Describe(b) + ": " + e.what());
    }
    catch (...)
    {
        Log::Error(std::string("exception in ") + what + " of " + Describe(b));
    }
}

SceneObject* Engine::NewObject(std::string name, Transform* parent, bool rect)
{
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject* o = owned.get();
    std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    t->_gameObject = o;
    o->_transform = t.get();
    o->_components.push_back(std::move(t));
    o->_registryIndex = _objects.size();
    _objects.push_back(std::move(owned));
    if (parent)
    {
        o->_transform->_parent = parent;
        parent->_children.push_back(o->_transform);
        o->_scene = parent->gameObject()->scene();
        o->_activeInHierarchy = parent->gameObject()->activeInHierarchy();
    }
    else
    {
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
    o->_components.push_back(std::move(c));
    auto* b = dynamic_cast<Behaviour*>(raw);
    if (!b)
        return;
    _behaviours.push_back(b);
    if (_buildDepth > 0)
    {
        _buildTouched.push_back(o);
        return;
    }
    if (o->_activeInHierarchy && !o->_dying)
    {
        b->_awoken = true;
        Call(b, "Awake", [&] { b->Awake(); });
        RefreshEnabled(b);
    }
}

void Engine::RefreshEnabled(Behaviour* b)
{
    SceneObject* o = b->gameObject();
    bool want = b->_awoken && b->_enabled && o->_activeInHierarchy && !o->_dying && !b->_destroyRequested;
    if (want && !b->_enableCalled)
    {
        b->_enableCalled = true;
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
    o->_activeInHierarchy = o->_activeSelf && parentActive;
    if (_buildDepth == 0)
    {
        for (std::size_t i = 0; i < o->_components.size(); ++i)
        {
            auto* b = dynamic_cast<Behaviour*>(o->_components[i].get());
            if (!b || b->_destroyRequested)
                continue;
            if (o->_activeInHierarchy && !b->_awoken && !o->_dying)
            {
                b->_awoken = true;
                Call(b, "Awake", [&] { b->Awake(); });
            }
            RefreshEnabled(b);
        }
    }
    Transform* t = o->_transform;
    for (std::size_t i = 0; i < t->_children.size(); ++i)
        RefreshTree(t->_children[i]->gameObject(), o->_activeInHierarchy);
}

void Engine::BeginBuild(Scene* target)
{
    if (_buildDepth++ == 0)
        _buildScene = target;
}

void Engine::EndBuild()
{
    if (--_buildDepth > 0)
        return;
    _buildScene = nullptr;
    std::vector<SceneObject*> touched;
    touched.swap(_buildTouched);
    for (SceneObject* o : touched)
    {
        Transform* p = o->_transform->parent();
        RefreshTree(o, p ? p->gameObject()->activeInHierarchy() : true);
    }
    KillRoutinesOfInactiveHosts();
}

void Engine::RequestDestroy(SceneObject* o)
{
    if (o->_destroyRequested)
        return;
    o->_destroyRequested = true;
    _destroyObjects.emplace_back(o);
}

void Engine::RequestDestroy(Component* c)
{
    if (dynamic_cast<Transform*>(c))
    {
        Log::Error("a transform cannot be destroyed on its own: destroy its object " + Describe(c));
        return;
    }
    if (c->_destroyRequested)
        return;
    c->_destroyRequested = true;
    _destroyComponents.emplace_back(c);
}

void Engine::ForgetComponent(Component* c)
{
    if (auto* b = dynamic_cast<Behaviour*>(c))
    {
        KillRoutinesOf(b);
        auto it = std::find(_behaviours.begin(), _behaviours.end(), b);
        if (it != _behaviours.end())
            *it = nullptr;
        _behavioursHaveHoles = true;
        for (auto& q : _startQueue)
            if (q == b)
                q = nullptr;
    }
    c->life()->alive = false;
}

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
    auto& list = c->gameObject()->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end())
        list.erase(it);
}

namespace
{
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
    DetachFromParentOrScene(o);
    o->_transform->_parent = nullptr;
    FreeTree(o);
}

void Engine::FreeTree(SceneObject* o)
{
    Transform* t = o->_transform;
    for (std::size_t i = 0; i < t->_children.size(); ++i)
        FreeTree(t->_children[i]->gameObject());
    for (auto& c : o->_components)
        ForgetComponent(c.get());
    o->life()->alive = false;
    std::size_t idx = o->_registryIndex;
    if (idx + 1 != _objects.size())
    {
        std::swap(_objects[idx], _objects.back());
        _objects[idx]->_registryIndex = idx;
    }
    _objects.pop_back();  // deletes o and its components
}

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
    ForTree(o, [&](SceneObject* n) { n->_scene = s; });
}

void Engine::CompactLists()
{
    if (_behavioursHaveHoles)
    {
        _behaviours.erase(std::remove(_behaviours.begin(), _behaviours.end(), nullptr), _behaviours.end());
        _behavioursHaveHoles = false;
    }
    _startQueue.erase(std::remove_if(_startQueue.begin(), _startQueue.end(),
                                     [](Behaviour* b) { return b == nullptr || b->_started; }),
                      _startQueue.end());
    _routines.erase(std::remove_if(_routines.begin(), _routines.end(), [](const auto& s) { return s->finished; }),
                    _routines.end());
}

void Engine::Step(double dtSeconds)
{
    if (_inStep)
        throw EngineError("Step called from inside a frame");
    struct StepFlag
    {
        bool& flag;
        explicit StepFlag(bool& f) : flag(f) { flag = true; }
        ~StepFlag() { flag = false; }
    } stepFlag(_inStep);
    _clock.Advance(dtSeconds);
    const int frame = _clock.frameCount();
    if (_inputHook)
        _inputHook(*this);
    _systems->BeginFrame(*this);

    // Start, before the first Update each behaviour gets; behaviours enabled by a Start are started too.
    for (std::size_t i = 0; i < _startQueue.size(); ++i)
    {
        Behaviour* b = _startQueue[i];
        if (!b || b->_started || !b->_enableCalled)
            continue;
        b->_started = true;
        b->_startQueued = false;
        Call(b, "Start", [&] { b->Start(); });
    }
    _startQueue.erase(std::remove_if(_startQueue.begin(), _startQueue.end(),
                                     [](Behaviour* b) { return b == nullptr || b->_started; }),
                      _startQueue.end());

    for (std::size_t i = 0, n = _behaviours.size(); i < n; ++i)
    {
        Behaviour* b = _behaviours[i];
        if (b && b->_started && b->_enableCalled)
            Call(b, "Update", [&] { b->Update(); });
    }

    for (std::size_t i = 0, n = _routines.size(); i < n; ++i)
    {
        detail::RoutineState* s = _routines[i].get();
        if (s->finished || s->running || s->lastStepFrame == frame)
            continue;
        bool due = false;
        try
        {
            due = RoutineDue(s);
        }
        catch (const std::exception& e)
        {
            Log::Error("exception in routine condition on " + Describe(s->host) + ": " + e.what());
            KillRoutine(s);
            continue;
        }
        if (due)
            ResumeRoutine(s);
    }
    _systems->Animate(*this);

    for (std::size_t i = 0, n = _behaviours.size(); i < n; ++i)
    {
        Behaviour* b = _behaviours[i];
        if (b && b->_started && b->_enableCalled)
            Call(b, "LateUpdate", [&] { b->LateUpdate(); });
    }
    _systems->Simulate(*this);

    // End of frame: destroys, then scene operations.
    for (std::size_t i = 0; i < _destroyComponents.size(); ++i)
        if (Component* c = _destroyComponents[i].get())
            DestroyComponentNow(c);
    _destroyComponents.clear();
    for (std::size_t i = 0; i < _destroyObjects.size(); ++i)
        if (SceneObject* o = _destroyObjects[i].get())
            DestroyObjectNow(o);
    _destroyObjects.clear();
    RunScenePhase();
    CompactLists();

    if (_drawHook)
        _drawHook(*this);
}

void Engine::SetApplicationPaused(bool paused)
{
    if (paused == _paused)
        return;
    _paused = paused;
    for (std::size_t i = 0, n = _behaviours.size(); i < n; ++i)
    {
        Behaviour* b = _behaviours[i];
        if (b && b->_awoken && b->gameObject()->activeInHierarchy())
            Call(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
    }
}

void Engine::Quit()
{
    _running = false;
    if (_quitDelivered)
        return;
    _quitDelivered = true;
    for (std::size_t i = 0, n = _behaviours.size(); i < n; ++i)
    {
        Behaviour* b = _behaviours[i];
        if (b && b->_awoken)
            Call(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
    }
}

// ---- Scenes and templates -----------------------------------------------------------------------

Scene* Engine::PersistentScene()
{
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
    for (const auto& s : _scenes)
        if (s->_name == name && s->_loaded)
            return s.get();
    if (_persistent && _persistent->_name == name)
        return _persistent.get();
    return nullptr;
}

void Engine::RunScenePhase()
{
    for (std::size_t i = 0; i < _sceneOps.size(); ++i)
    {
        if (_sceneOps[i].stage == 0)
        {
            _sceneOps[i].stage = 1;
            _sceneOps[i].op->SetProgress(0.9f);
            continue;
        }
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
    scene->_loaded = false;
    while (!scene->_roots.empty())
        DestroyObjectNow(scene->_roots.back());
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& p) { return p.get() == scene; });
    if (_active == scene)
        _active = nullptr;
    if (it != _scenes.end())
        _scenes.erase(it);
    if (!_active && !_scenes.empty())
        _active = _scenes.front().get();
}

void Engine::ExecuteLoad(SceneOp& op)
{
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
    if (op.mode == LoadSceneMode::Single || !_active)
        _active = scene;
    BeginBuild(scene);
    try
    {
        builder->second(*scene);
    }
    catch (const std::exception& e)
    {
        Log::Error("exception while building scene '" + op.name + "': " + e.what());
    }
    EndBuild();
}

void Engine::ExecuteUnload(SceneOp& op)
{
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
    e.DetachFromParentOrScene(object);
    scene->_roots.push_back(object);
    e.SetSceneRecursive(object, scene);
}

void SceneManager::KeepAcrossSceneLoads(SceneObject* object)
{
    if (!object)
        return;
    SceneObject* root = object->transform()->root()->gameObject();
    MoveGameObjectToScene(root, Engine::Required().PersistentScene());
}

Scene* SceneManager::persistentScene()
{
    return Engine::Required().PersistentScene();
}

void Templates::Register(Template entry)
{
    std::string name = entry.name;
    Engine::Required()._templates[std::move(name)] = std::move(entry);
}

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
    e.BeginBuild(e._buildScene);
    SceneObject* root = nullptr;
    try
    {
        root = entry.build(parent);
    }
    catch (...)
    {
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
