#pragma once
// Settings: sound, music, pond effects and kid-safe ads; the Facebook and games-service accounts and a
// restore from them; the ads consent's privacy options; clearing the file cache; a request to delete the
// player's data through the support chat; and the build info, copied when tapped.

#include "engine/Routine.h"
#include "shell/ui/ScreenPanelBaseClass.h"

#include <cstdint>

namespace engine
{
class Button;
class Text;
}  // namespace engine
class CustomToggleButton;

class ScreenSettingsClass : public ScreenPanelBaseClass
{
public:
    static constexpr float SOCIAL_WAIT_SECONDS = 10.0f;
    static constexpr float DELETION_SHOWN_DELAY = 0.7f;

    // Set in the scene.
    engine::Text* _soundLabel = nullptr;
    CustomToggleButton* _soundToggle = nullptr;
    engine::Text* _musicLabel = nullptr;
    CustomToggleButton* _musicToggle = nullptr;
    CustomToggleButton* _facebookToggle = nullptr;
    engine::Text* _childSafeAdsLabel = nullptr;
    CustomToggleButton* _childSafeAdsToggle = nullptr;
    engine::SceneObject* _snowSection = nullptr;
    engine::Text* _snowLabel = nullptr;
    CustomToggleButton* _snowToggle = nullptr;
    engine::SceneObject* _googlePlayLogo = nullptr;
    engine::Button* _googlePlayLoginButton = nullptr;
    engine::Text* _googlePlayConnectedText = nullptr;
    engine::Text* _restoreLabel = nullptr;
    engine::Button* _restoreButton = nullptr;
    engine::Text* _privacyLabel = nullptr;
    engine::Button* _privacyButton = nullptr;
    engine::Button* _resetCacheButton = nullptr;
    engine::Text* _resetCacheButtonText = nullptr;
    engine::Text* _deleteGameDataText = nullptr;
    engine::Button* _deleteGameDataButton = nullptr;
    engine::Text* _buildInfoWarningLabel = nullptr;
    engine::Button* _buildInfoButton = nullptr;
    engine::Text* _buildInfoButtonText = nullptr;
    // Other platforms' sign-in elements, hidden here.
    engine::SceneObject* _signInWithAppleLogo = nullptr;
    engine::SceneObject* _signInWithAppleToggle = nullptr;
    engine::SceneObject* _gameCenterLogo = nullptr;
    engine::SceneObject* _gameCenterConnectedText = nullptr;
    engine::SceneObject* _gameCenterQuestionMark = nullptr;
    engine::SceneObject* _gameCenterTooltipObject = nullptr;
    engine::SceneObject* _gameCenterTooltipText = nullptr;

    void SetActive(bool inActive) override;

    void ToggleSwitchSoundChangeHandler(bool inBool);
    void ToggleSwitchMusicChangeHandler(bool inBool);
    void ToggleSwitchChildSafeAdsChangeHandler(bool inEnabled);
    void ToggleFacebookChangeHandler(bool inBool);
    void FacebookEventHandler();
    void GameServicesEventHandler();
    void SetupSnowSection();
    void ShowPrivacyOptionsForm();
    void TryRestoreGameOrShowAccountLogin();
    void ClearCacheTriggeredHandler();
    void ClearCacheTriggeredOkHandler();
    void WipeAccountDataTriggeredHandler();

    static std::string DeletionRequestText();

protected:
    void Initialise() override;

private:
    void CheckReadyToGetGamesFromSocialIDs();
    void SocialConnectionTimeoutHandler();
    void StopWaitingForSocial();
    void RequestDeletion();
    void OnDeletionHistory();
    void EndDeletion(bool inShowAlert);

    std::uint64_t _facebookConnectedWait = 0;
    std::uint64_t _servicesConnectedWait = 0;
    std::uint64_t _snowSubscription = 0;
    // The deletion request waits for the chat's history, then for the send's answer.
    std::uint64_t _deletionHistoryWait = 0;
    std::uint64_t _deletionSendWait = 0;
    bool _deletionSendOk = false;
    engine::Routine _deletionShown;
};

// Writes the build info into the first text among its object's children when it starts.
class ScreenSettingsBuildInfoClass : public engine::Behaviour
{
public:
    void Start() override;
};
