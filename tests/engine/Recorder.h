#pragma once
// A behaviour that writes each lifecycle call it receives into a shared journal.
#include "engine/Engine.h"

#include <string>
#include <vector>

struct Journal
{
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    void Clear() { lines.clear(); }
};

class Recorder : public engine::Behaviour
{
public:
    Journal* journal = nullptr;
    std::string tag;
    bool recordUpdates = true;

    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override
    {
        if (recordUpdates)
            Add("Update");
    }
    void LateUpdate() override
    {
        if (recordUpdates)
            Add("LateUpdate");
    }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Add(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Add("Quit"); }

private:
    void Add(const std::string& what)
    {
        if (journal)
            journal->Add(tag.empty() ? what : tag + "." + what);
    }
};

// Adds a recorder to an object, wiring it before its Awake (the object is built inactive first).
inline Recorder* AddRecorder(engine::SceneObject* o, Journal& j, std::string tag)
{
    bool wasActive = o->activeSelf();
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->journal = &j;
    r->tag = std::move(tag);
    o->SetActive(wasActive);
    return r;
}
