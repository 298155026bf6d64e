/*
 * Offers the player a feedback prompt: a tap starts the panel's fade and hands over to the game
 * object.
 */
#include "popups/infopanels/InfoPanelPlayerFeedbackClass.h"

#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "state/content/AssetBundleManager.h"

using lib::locale::Loc;

void InfoPanelPlayerFeedbackClass::TriggerInfoPanel()
{
    // The fade starts whether or not the game object exists; without one the tap only closes the
    // panel.
    StartFadingOut(0.0f);
    if (GameClass::Obj)
        GameClass::Obj->AskForPlayerFeedback();
}

std::shared_ptr<engine::Sprite> InfoPanelPlayerFeedbackClass::PanelIconTexture()
{
    return AssetBundles::AssetBundleManager::LoadSprite("qxassets", "panelIconFeedback", true);
}

std::string InfoPanelPlayerFeedbackClass::PanelTitleText()
{
    return Loc::T("Feedback", "IDS_INFO_PANEL_FEEDBACK_TITLE");
}

std::string InfoPanelPlayerFeedbackClass::PanelDescriptionText()
{
    return Loc::T("Like this game?", "IDS_INFO_PANEL_FEEDBACK_TEXT");
}
