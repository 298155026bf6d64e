#pragma once
// One cell of the pearl shop. The free cell offers a rewarded video: it shows whether one is ready,
// follows the ads facade's load and open events, and asks for the storage permission that some
// devices need for videos.

#include "popups/lists/ListItemBaseClass.h"
#include "popups/lists/ListItemDataPearlsClass.h"

#include <cstdint>
#include <memory>

namespace engine
{
class Image;
class SceneObject;
class Text;
}  // namespace engine
class AdsManager;
class ListControlGetPearlsClass;
class RippleButtonClass;
class Tween;

class ListItemPearlsClass : public ListItemBaseClass
{
public:
    static constexpr const char* QX_SHOP_ASSET_BUNDLE_NAME = "server_qxshop";
    static constexpr const char* DEFAULT_ICON = "pearls-smallHandful";
    static constexpr float ENABLE_FADE_SECONDS = 0.2f;
    static constexpr float DISABLED_ALPHA = 0.5f;

    enum class VideoStatus
    {
        READY_TO_WATCH = 0,
        PERMISSIONS_REQUIRED = 1,
        WAITING_FOR_VIDEO = 2,
    };

    ListItemPearlsClass();
    ~ListItemPearlsClass() override;

    // Set in the scene.
    engine::Text* _timeLeftLabel = nullptr;
    engine::SceneObject* _timeLeftBackground = nullptr;
    engine::SceneObject* _videoAdsMarker = nullptr;
    engine::Image* _icon = nullptr;
    engine::Text* _bannerLabel = nullptr;
    engine::SceneObject* _bannerBackground = nullptr;
    engine::SceneObject* _redDot = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Text* _descriptionText = nullptr;
    engine::Text* _longDescriptionText = nullptr;
    engine::Text* _priceText = nullptr;
    engine::Text* _longPriceOrVideoStatusText = nullptr;
    engine::SceneObject* _sparkles = nullptr;
    RippleButtonClass* _button = nullptr;

    void Initialise() override;
    void RunTimeReset() override;
    void FadeIn() override;
    void OnDestroy() override;

    void ActivateRewardVideoButton();
    void DeactivateRewardVideoButton();
    void OnRewardVideoListItemTriggered();
    void RequestWriteExternalPermission();
    void RewardVideoFailedToLoadHandler();
    void UpdateVideoStatusText(VideoStatus inStatus);
    void IsEnabled(bool inValue);
    void RefreshItemPanel();

    const ListItemDataPearlsClass* PearlsData() const;
    bool IsVideoItem() const { return _isVideoItem; }
    bool VideoButtonShouldBeActive() const { return _videoButtonShouldBeActive; }
    ListControlGetPearlsClass* ListControl() const { return _listControl; }
    bool ButtonInteractable() const;

private:
    void UnsubscribeAds();
    void ResetBanner(const ListItemDataPearlsClass& inData);
    void ResetIcon(const ListItemDataPearlsClass& inData);
    void ResetVideoItem();

    bool _isVideoItem = false;
    bool _videoButtonShouldBeActive = false;
    ListControlGetPearlsClass* _listControl = nullptr;
    std::unique_ptr<Tween> _enableTween;
    // The facade subscribed to; a later facade is never confused with it.
    AdsManager* _subscribedAds = nullptr;
    uint64_t _loadedId = 0;
    uint64_t _openingId = 0;
    uint64_t _failedId = 0;
};
