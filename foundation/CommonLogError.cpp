/*
 * Reports an error to the engine log and, while the engine is running, also on a text overlay. The
 * first report builds the overlay, and later ones find it by object name and append to its text.
 * The log call sits outside the overlay branch and does not depend on the switches or channels of
 * OutputAppendText.
 */
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "foundation/Common.h"
#include "foundation/ComponentHelpers.h"

namespace lib::utils
{

void Common::LogError(std::string_view inMsg, std::optional<engine::Color> inColor)
{
    engine::Engine* current = engine::Engine::Current();
    if (current && current->isRunning())
    {
        // This name must match the one given to CreateUI below, or each report would build another
        // overlay.
        engine::SceneObject* canvasObject = engine::SceneObject::Find("AssertCanvasObj");
        engine::Text* text = nullptr;
        if (canvasObject)
        {
            text = canvasObject->GetComponentInChildren<engine::Text>(true);
            if (text)
                text->text(text->text() + "\n\n\n");
        }
        else
        {
            canvasObject = engine::SceneObject::CreateUI("AssertCanvasObj");
            canvasObject->AddComponent<PersistOnSceneChange>();
            canvasObject->AddComponent<engine::Canvas>()->sortingOrder = 32767;
            engine::SceneObject* textObject = engine::SceneObject::CreateUI("AssertTextObj", canvasObject->transform());
            auto* rect = static_cast<engine::RectTransform*>(textObject->transform());
            rect->anchorMin({0, 0});
            rect->anchorMax({1, 1});
            rect->pivot({0.5f, 0.5f});
            rect->sizeDelta({-20, -20});
            rect->localPosition({0, 0, 0});
            rect->localScale({1, 1, 1});
            text = textObject->AddComponent<engine::Text>();
            text->fontSize(32);
            text->raycastTarget = false;
            // The colour is set only when the overlay is created; a colour passed with a later
            // message is ignored.
            text->color = inColor.value_or(engine::Color(1, 0, 0, 1));
        }
        // An existing canvas object may have no text component, in which case the message goes to
        // the log alone.
        if (text)
            text->text(text->text() + std::string(inMsg) + "\n");
    }
    engine::Log::Error(inMsg);
}

}  // namespace lib::utils
