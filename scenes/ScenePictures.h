#pragma once
// How a template shows an archived picture: a sprite renderer on the object, with no picture while the
// archive is not loaded (a run or a test without the archives goes on without pictures).

#include "engine/Drawing.h"
#include "engine/SceneObject.h"
#include "state/content/AssetBundleManager.h"

#include <string>

namespace scenes
{
inline engine::SpriteRenderer* AddPicture(engine::SceneObject* inObject, const std::string& inArchive,
                                          const std::string& inPicture)
{
    auto* renderer = inObject->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = AssetBundles::AssetBundleManager::LoadSprite(inArchive, inPicture, true);
    return renderer;
}

// A new child object named inName showing an archived picture.
inline engine::SceneObject* AddPictureObject(const std::string& inName, engine::Transform* inParent,
                                             const std::string& inArchive, const std::string& inPicture)
{
    engine::SceneObject* object = engine::SceneObject::Create(inName, inParent);
    AddPicture(object, inArchive, inPicture);
    return object;
}
}  // namespace scenes
