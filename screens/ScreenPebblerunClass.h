#pragma once
// About the maker: the maker's other games, the product's social pages and the maker's site, the credits,
// and the privacy policy and terms of service.

#include "shell/ui/ScreenPanelBaseClass.h"

#include <vector>

namespace engine
{
class Button;
class Text;
}  // namespace engine

class ScreenPebblerunClass : public ScreenPanelBaseClass
{
public:
    // Set in the scene.
    engine::Text* _moreGamesLabel = nullptr;
    engine::Text* _ourSocialLabel = nullptr;
    engine::Text* _meetTheTeamLabel = nullptr;
    engine::Text* _termsOfServiceLabel = nullptr;
    engine::Button* _developerCreditsButton = nullptr;
    // Privacy first, terms second.
    std::vector<engine::Button*> _legalButtonGroup;

    void SetActive(bool inActive) override;

    void Quillo2BannerHandler();
    void QuilloProBannerHandler();
    void TwitterButtonHandler();
    void InstagramButtonHandler();
    void FacebookButtonHandler();
    void PebblerunButtonHandler();
    void CreditsButtonHandler();
    void PrivacyPolicyButtonHandler();
    void TermsOfServiceButtonHandler();

    bool FacebookRoutineRunning() const { return _fbPageCoroutine.isRunning(); }

protected:
    void Initialise() override;

private:
    engine::Routine _fbPageCoroutine;
};
