#pragma once
// The account popup: signs the player in to the social network and the games service, either to save the
// game (from the pond's account panel) or to look for games to restore.

#include "engine/Drawing.h"
#include "foundation/Event.h"
#include "shell/ui/PopupBaseClass.h"

#include <memory>
#include <optional>
#include <string>

namespace engine
{
class Image;
class Text;
}  // namespace engine
class CustomToggleButton;
class RippleButtonClass;

class PopupAccountLoginClass : public PopupBaseClass
{
public:
    // A sign-in that has not answered by then ends in the "Cannot connect" alert.
    static constexpr float SOCIAL_CONNECT_TIMEOUT_SECONDS = 10.0f;

    // Save mode, or else restore mode; set only by the two show calls.
    static inline bool _savingMode = true;
    // Raised after the popup has faded out; the games lookup waits on it before offering a restore.
    static inline lib::utils::Event<void> OnFadeOutCompleteHandler;

    static void ShowInSaveMode();
    static void ShowInRestoreMode();

    ~PopupAccountLoginClass() override;

    void Show(float inFadeTime) override;
    void HandleGameCenterQuestionMarkClicked();
    void ClosePopup();

    // What the scene's controls do.
    void ToggleFacebookChangeHandler(bool inOn);
    void GameServicesLoginClicked();

    // Set in the scene.
    engine::Text* _accountsText = nullptr;
    CustomToggleButton* _facebookToggle = nullptr;
    engine::Text* _toggleOnText = nullptr;
    engine::Text* _toggleOffText = nullptr;
    engine::Text* _gameServicesNoticeText = nullptr;
    engine::Image* _popupImage = nullptr;
    RippleButtonClass* _googlePlayLoginButton = nullptr;
    engine::SceneObject* _gameServicesHolder = nullptr;
    engine::Text* _gameServicesConnectedText = nullptr;
    engine::SceneObject* _gameServicesQuestionMark = nullptr;
    engine::SceneObject* _tooltipObject = nullptr;
    engine::Text* _tooltipText = nullptr;
    engine::SceneObject* _gameServicesLogo = nullptr;

protected:
    void Initialise() override;
    void CloseButtonHandler() override;
    void OnFadeOutComplete() override;
    void OnDestroy() override;

private:
    static void ShowIn(bool inSavingMode);
    void FacebookEventHandler();
    void GameServicesEventHandler();
    void SocialConnectionTimeoutHandler();
    void CheckLoginIfPopupIsActive(bool inConnected);
    void ShowGameServicesState(bool inSignedIn);
    void EndSubscriptions();

    std::string _saveTitle;
    std::string _restoreTitle;
    std::shared_ptr<engine::Sprite> _saveSprite;
    std::shared_ptr<engine::Sprite> _restoreSprite;
    // The events outlive the scene: each handler is taken off when the popup goes.
    std::vector<std::pair<lib::utils::Event<void>*, lib::utils::Event<void>::Id>> _subscriptions;
    void* _facebookOwner = nullptr;
};
