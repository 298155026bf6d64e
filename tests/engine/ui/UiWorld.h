#pragma once
// A headless UI world for the toolkit's tests: a screen, one canvas, the event system and helpers that
// place rectangles in screen pixels and play pointer gestures frame by frame.
#include "engine/Drawing.h"
#include "engine/Harness.h"

#include <string>

namespace uitest
{

using namespace engine;

inline RectTransform* RectOf(SceneObject* o)
{
    return static_cast<RectTransform*>(o->transform());
}

// Anchored at the parent's lower-left corner, pivot at its own lower-left: x, y, w, h in the parent's units.
inline RectTransform* Place(SceneObject* o, float x, float y, float w, float h)
{
    RectTransform* rt = RectOf(o);
    rt->anchorMin({0, 0});
    rt->anchorMax({0, 0});
    rt->pivot({0, 0});
    rt->anchoredPosition({x, y});
    rt->sizeDelta({w, h});
    return rt;
}

// Fills the parent.
inline RectTransform* Stretch(SceneObject* o)
{
    RectTransform* rt = RectOf(o);
    rt->anchorMin({0, 0});
    rt->anchorMax({1, 1});
    rt->pivot({0.5f, 0.5f});
    rt->anchoredPosition({});
    rt->sizeDelta({});
    return rt;
}

struct UiWorld
{
    Harness h;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;

    explicit UiWorld(Vector2 screen = {400, 800})
    {
        h.screen().SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        canvas = SceneObject::CreateUI("Canvas")->AddComponent<Canvas>();
        events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
        h.Step();
    }
    Transform* root() const { return canvas->transform(); }

    SceneObject* Panel(const std::string& name, Transform* parent, float x, float y, float w, float h)
    {
        SceneObject* o = SceneObject::CreateUI(name, parent ? parent : root());
        Place(o, x, y, w, h);
        o->AddComponent<Image>();
        return o;
    }
    Button* MakeButton(const std::string& name, Transform* parent, float x, float y, float w, float h)
    {
        return Panel(name, parent, x, y, w, h)->AddComponent<Button>();
    }

    // Pointer gestures through the engine's input; each call is one frame.
    void Down(Vector2 p, int id = 0)
    {
        h.input().FingerDown(id, p);
        h.Step();
    }
    void Move(Vector2 p, int id = 0)
    {
        h.input().FingerMove(id, p);
        h.Step();
    }
    void Hold(Vector2, int = 0) { h.Step(); }
    void Up(Vector2, int id = 0)
    {
        h.input().FingerUp(id);
        h.Step();
    }
    void Tap(Vector2 p)
    {
        Down(p);
        Up(p);
    }
    // Down at from, then `steps` moves in equal parts to `to`, then up there.
    void Drag(Vector2 from, Vector2 to, int steps = 5)
    {
        Down(from);
        for (int i = 1; i <= steps; ++i)
            Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        Up(to);
    }
};

}  // namespace uitest
