#pragma once
// Small helpers beside the display-element base: alpha setters that can switch an element's object on
// and off, a component that keeps its object across scene loads, and a query of direct children.
#include "engine/Drawing.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

#include <vector>

class ImageExtensions
{
public:
    static float GetAlpha(const engine::Image* image);
    // The value is held within 0..1; with inAutoActivation the object is active exactly when it is above 0.
    static void SetAlpha(engine::Image* image, float value, bool inAutoActivation);
};

class SpriteRenderExtensions
{
public:
    static float GetAlpha(const engine::SpriteRenderer* renderer);
    static void SetAlpha(engine::SpriteRenderer* renderer, float value, bool inAutoActivation);
};

// The object's T component, added when it has none.
template <class T>
T* GetOrAddComponent(engine::SceneObject* inObject)
{
    T* found = inObject->GetComponent<T>();
    return found ? found : inObject->AddComponent<T>();
}

// Marks its object to survive scene loads when it starts.
class PersistOnSceneChange : public engine::Behaviour
{
public:
    void Start() override;
};

class ChildComponentExtensions
{
public:
    // The T components of the parent's direct children, in child order; inactive children only when asked.
    template <class T>
    static std::vector<T*> GetComponentsInImmediateChildren(const engine::Transform* parent, bool inIncludeInactive)
    {
        std::vector<T*> found;
        if (!parent)
            return found;
        for (int i = 0, n = parent->childCount(); i < n; ++i)
        {
            engine::SceneObject* child = parent->GetChild(i)->gameObject();
            if (inIncludeInactive || child->activeSelf())
                child->GetComponents<T>(found);
        }
        return found;
    }
    template <class T>
    static std::vector<T*> GetComponentsInImmediateChildren(const engine::SceneObject* parent, bool inIncludeInactive)
    {
        return GetComponentsInImmediateChildren<T>(parent ? parent->transform() : nullptr, inIncludeInactive);
    }
    template <class T>
    static std::vector<T*> GetComponentsInImmediateChildren(const engine::Component* parent, bool inIncludeInactive)
    {
        return GetComponentsInImmediateChildren<T>(parent ? parent->transform() : nullptr, inIncludeInactive);
    }
};

// Marks a field that the editor shows read-only; it has no behaviour at run time.
struct ShowOnlyAttribute
{
};
