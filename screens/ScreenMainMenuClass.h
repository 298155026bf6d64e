#pragma once
// The main menu: the hub at the bottom of the screen stack, under the pond. It shows the current koi with
// its name and level, the big buttons to the main screens, the footer, and red dots pointing to news.

#include "engine/Object.h"
#include "shell/ui/ScreenPanelBaseClass.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine
{
class Button;
class Image;
class Text;
}  // namespace engine
class FishAnimationClass;
class LevelGaugeClass;
class RippleButtonClass;

class ScreenMainMenuClass : public ScreenPanelBaseClass
{
public:
    static constexpr float LEVEL_GAUGE_DELAY = 0.4f;
    static constexpr float FISH_MAX_SIZE = 0.8f;
    static constexpr int FULL_EGG_LIST = 8;
    // From this count a dot shows "!" in place of the number.
    static constexpr int DOT_COUNT_LIMIT = 10;

    void SetActive(bool inActive) override;
    void OnDestroy() override;

    void UpdateRankingButton();
    void RankingButtonTriggered();
    void UpdateRedDots();

    // A dot's counter: the number, or "!" from the limit on.
    static std::string DotCount(int inCount);
    // A push on the game's navigator; a name no screen registered under is reported, not thrown.
    static void PushScreen(const std::string& inScreenName);

    // Set in the scene.
    engine::Ref<FishAnimationClass> _fish;
    engine::Ref<engine::Text> _fishNameLabel;
    engine::Ref<LevelGaugeClass> _levelGauge;
    engine::Ref<engine::Text> _youAreNowPlayingWithLabel;

    engine::Ref<RippleButtonClass> _toPondButton;
    engine::Ref<RippleButtonClass> _myKoiButton;
    engine::Ref<RippleButtonClass> _eggsButton;
    engine::Ref<RippleButtonClass> _collectionsButton;
    engine::Ref<RippleButtonClass> _dragonsButton;
    engine::Ref<RippleButtonClass> _shopButton;
    engine::Ref<RippleButtonClass> _achievementsButton;
    engine::Ref<engine::Text> _myKoiText;
    engine::Ref<engine::Text> _eggsText;
    engine::Ref<engine::Text> _collectionsText;
    engine::Ref<engine::Text> _dragonsText;
    engine::Ref<engine::Text> _shopText;
    engine::Ref<engine::Text> _achievementsText;

    engine::Ref<engine::Text> _footerSettingsText;
    engine::Ref<engine::Text> _footerHelpText;
    engine::Ref<engine::Text> _footerInboxText;
    engine::Ref<engine::Text> _footerRankingNormalText;
    engine::Ref<engine::Text> _footerRankingGpgText;
    engine::Ref<engine::Text> _footerNewsText;
    engine::Ref<engine::Text> _footerPebblerunText;
    engine::Ref<engine::Button> _normalRankingButton;
    engine::Ref<engine::Button> _gpgRankingButton;

    engine::Ref<engine::Image> _redDotEggs;
    engine::Ref<engine::Text> _redDotEggsText;
    engine::Ref<engine::Image> _redDotInbox;
    engine::Ref<engine::Text> _redDotInboxText;
    engine::Ref<engine::Image> _redDotFishCollection;
    engine::Ref<engine::Text> _redDotFishCollectionText;
    engine::Ref<engine::Image> _redDotDragonCollection;
    engine::Ref<engine::Text> _redDotDragonCollectionText;
    engine::Ref<engine::Image> _redDotAchievements;
    engine::Ref<engine::Text> _redDotAchievementsText;
    engine::Ref<engine::Image> _redDotHelp;

protected:
    void Initialise() override;

private:
    void ShowCurrentFish();
    void Unsubscribe();

    std::optional<uint64_t> _facebookConnectedId;
    std::optional<uint64_t> _facebookDisconnectedId;
    std::optional<uint64_t> _servicesConnectedId;
    std::optional<uint64_t> _servicesDisconnectedId;
};
