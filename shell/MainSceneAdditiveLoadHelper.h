#pragma once
// The device-variant scene's component: it hands the scene's interface objects to the main scene,
// whose root moves them under its screen canvas and then unloads the variant scene.

#include "engine/AsyncOperation.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

#include <memory>
#include <vector>

namespace engine
{
class RectTransform;
}

class MainSceneAdditiveLoadHelper : public engine::Behaviour
{
public:
    static MainSceneAdditiveLoadHelper* Obj() { return _ObjForGetterAndAwakeOnly; }

    // Set in the scene.
    engine::Ref<engine::SceneObject> _screenCanvas;
    engine::Ref<engine::SceneObject> _editorOnlyUICamera;
    std::vector<engine::Ref<engine::SceneObject>> _rootLevelObjectVariants;

    void Awake() override;
    void OnDestroy() override;

    // Copies, of the registered instance; empty when there is none.
    static std::vector<engine::SceneObject*> RootLevelObjectVariants();
    static std::vector<engine::RectTransform*> ScreenCanvasChildrenVariants();
    static std::shared_ptr<engine::AsyncOperation> UnloadAdditiveScene();

private:
    static inline MainSceneAdditiveLoadHelper* _ObjForGetterAndAwakeOnly = nullptr;
    std::vector<engine::Ref<engine::RectTransform>> _screenCanvasChildrenVariants;
};
