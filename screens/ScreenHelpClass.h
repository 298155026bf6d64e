#pragma once
// Help: a few questions and answers, the forum (the product's Facebook page) and the support chat, with a
// red dot while a reply from support is unread.

#include "shell/ui/ScreenPanelBaseClass.h"

namespace engine
{
class Button;
class Image;
class Text;
}  // namespace engine

class ScreenHelpClass : public ScreenPanelBaseClass
{
public:
    // Set in the scene.
    engine::Button* _forumButton = nullptr;
    engine::Button* _supportButton = nullptr;
    engine::Text* _forumButtonText = nullptr;
    engine::Text* _supportButtonText = nullptr;
    engine::Text* _howToFeedYourKoiLabel = nullptr;
    engine::Text* _tapOnFoodLabel = nullptr;
    engine::Text* _koiFollowTargetLabel = nullptr;
    engine::Text* _howToEatFasterLabel = nullptr;
    engine::Text* _collectBoostsLabel = nullptr;
    engine::Text* _whatAreGemsForLabel = nullptr;
    engine::Text* _collectGemsLabel = nullptr;
    engine::Text* _whatIsThePointOfThisGameLabel = nullptr;
    engine::Text* _ascendYourKoiLabel = nullptr;
    engine::Image* _redDotHelp = nullptr;

    void SetActive(bool inActive) override;
    void OnForumButtonTriggered();
    void OnSupportButtonTriggered();
    bool ForumRoutineRunning() const { return _forumCoroutine.isRunning(); }

protected:
    void Initialise() override;

private:
    engine::Routine _forumCoroutine;
};
