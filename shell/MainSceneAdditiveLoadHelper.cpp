/*
 * Registers one instance of the helper and gives out the interface objects of its scene through
 * static calls. Awake collects the canvas children once; the getters then copy that list and the
 * scene's own list into plain pointers. Both getters give an empty result before Awake and after
 * OnDestroy.
 */
#include "shell/MainSceneAdditiveLoadHelper.h"

#include "engine/Engine.h"
#include "shell/QXGameInitialiser.h"

void MainSceneAdditiveLoadHelper::Awake()
{
    if (_editorOnlyUICamera)
        engine::Destroy(_editorOnlyUICamera.get());
    // A second instance removes only itself and returns before it can replace the registered one;
    // the check in OnDestroy keeps its end from clearing that registration.
    if (_ObjForGetterAndAwakeOnly && _ObjForGetterAndAwakeOnly != this)
    {
        engine::Destroy(this);
        return;
    }
    _ObjForGetterAndAwakeOnly = this;
    _screenCanvasChildrenVariants.clear();
    if (!_screenCanvas)
        return;
    engine::Transform* canvas = _screenCanvas->transform();
    // Only direct children are taken, and those without a RectTransform are passed over.
    for (int i = 0; i < canvas->childCount(); ++i)
        if (auto* rect = dynamic_cast<engine::RectTransform*>(canvas->GetChild(i)))
            _screenCanvasChildrenVariants.emplace_back(rect);
}

void MainSceneAdditiveLoadHelper::OnDestroy()
{
    if (_ObjForGetterAndAwakeOnly == this)
        _ObjForGetterAndAwakeOnly = nullptr;
}

std::vector<engine::SceneObject*> MainSceneAdditiveLoadHelper::RootLevelObjectVariants()
{
    std::vector<engine::SceneObject*> out;
    if (_ObjForGetterAndAwakeOnly)
        for (const auto& object : _ObjForGetterAndAwakeOnly->_rootLevelObjectVariants)
            if (object)
                out.push_back(object.get());
    return out;
}

std::vector<engine::RectTransform*> MainSceneAdditiveLoadHelper::ScreenCanvasChildrenVariants()
{
    std::vector<engine::RectTransform*> out;
    if (_ObjForGetterAndAwakeOnly)
        for (const auto& rect : _ObjForGetterAndAwakeOnly->_screenCanvasChildrenVariants)
            if (rect)
                out.push_back(rect.get());
    return out;
}

std::shared_ptr<engine::AsyncOperation> MainSceneAdditiveLoadHelper::UnloadAdditiveScene()
{
    return engine::SceneManager::UnloadSceneAsync(QXGameInitialiser::MAIN_SCENE_ADDITIVE_VARIANT_NAME);
}
