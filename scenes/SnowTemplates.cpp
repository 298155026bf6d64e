/*
 * Registers two named factories with the engine's template registry. Each makes its object under
 * the parent it is handed when a copy is asked for, and only the first adds a component.
 */
#include "scenes/SnowTemplates.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "pond/SnowParticleEmitter.h"

namespace scenes
{

void RegisterSnowTemplates()
{
    engine::Templates::Register({"SnowParticleSystem", [](engine::Transform* parent)
                                 {
                                     engine::SceneObject* root =
                                         engine::SceneObject::Create("SnowParticleSystem", parent);
                                     root->AddComponent<SnowParticleEmitter>();
                                     return root;
                                 }});
    // This object is a bare named node with no component.
    engine::Templates::Register(
        {"SnowWinds", [](engine::Transform* parent) { return engine::SceneObject::Create("SnowWinds", parent); }});
}

}  // namespace scenes
