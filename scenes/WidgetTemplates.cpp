/*
 * Sets up two interface pieces in code: a template whose callback makes a translucent white image
 * under a given parent, and a state machine for a switch. The callback runs only when a piece is
 * made from the template, while the state machine is built at once on each call. Its state and
 * trigger names come from CustomToggleButton's constants, so the two must change together.
 */
#include "scenes/WidgetTemplates.h"

#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "foundation/EasyBehaviour.h"
#include "shell/ui/CustomToggleButton.h"

namespace scenes
{

void RegisterWidgetTemplates()
{
    engine::Templates::Register({"UiImage", [](engine::Transform* inParent)
                                 {
                                     engine::SceneObject* object = engine::SceneObject::CreateUI("UiImage", inParent);
                                     object->AddComponent<engine::Image>()->color = {1.0f, 1.0f, 1.0f, 0.6f};
                                     object->AddComponent<EasyBehaviour>();
                                     return object;
                                 }});
}

std::shared_ptr<const engine::AnimatorController> ToggleController()
{
    using Condition = engine::AnimatorCondition;
    using Parameter = engine::AnimatorParameter;
    // A new controller on every call; a caller that wants to share one keeps the pointer.
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "GenericToggle";
    for (const char* trigger : {CustomToggleButton::TRIGGER_ON, CustomToggleButton::TRIGGER_OFF,
                                CustomToggleButton::TRIGGER_CLICK, CustomToggleButton::TRIGGER_RELEASE})
        controller->parameters.push_back(Parameter{trigger, engine::AnimatorParameterType::Trigger, 0});
    controller->states = {{CustomToggleButton::STATE_OFF, nullptr, 1},
                          {CustomToggleButton::STATE_ON, nullptr, 1},
                          {CustomToggleButton::STATE_OFF_PRESSED, nullptr, 1},
                          {CustomToggleButton::STATE_ON_PRESSED, nullptr, 1}};
    // Wraps one trigger as the sole condition of a transition.
    const auto when = [](const char* inTrigger) { return std::vector<Condition>{{inTrigger, Condition::Mode::If, 0}}; };
    // The first two name no source state and lead straight to a side. The other four form a ring:
    // from off, a click and a release end at on, and the next click and release end at off again.
    controller->transitions = {
        {"", CustomToggleButton::STATE_ON, when(CustomToggleButton::TRIGGER_ON)},
        {"", CustomToggleButton::STATE_OFF, when(CustomToggleButton::TRIGGER_OFF)},
        {CustomToggleButton::STATE_OFF, CustomToggleButton::STATE_OFF_PRESSED, when(CustomToggleButton::TRIGGER_CLICK)},
        {CustomToggleButton::STATE_ON, CustomToggleButton::STATE_ON_PRESSED, when(CustomToggleButton::TRIGGER_CLICK)},
        {CustomToggleButton::STATE_OFF_PRESSED, CustomToggleButton::STATE_ON,
         when(CustomToggleButton::TRIGGER_RELEASE)},
        {CustomToggleButton::STATE_ON_PRESSED, CustomToggleButton::STATE_OFF,
         when(CustomToggleButton::TRIGGER_RELEASE)},
    };
    return controller;
}

}  // namespace scenes
