#pragma once
// The game server's own picture over the loading screen: asked for when loading starts, taken from the
// reply, the content server or the local cache, faded in when the loading screen asks and out again on
// a tap or the close button. A tap on the picture stores its deep link for after loading.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Event.h"
#include "foundation/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{
class Image;
}
namespace platform
{
class HttpRequest;
}

class CallableInterstitial;
using CallableInterstitialEventHandler = lib::utils::Event<CallableInterstitial>;

class CallableInterstitial : public EasyBehaviour
{
public:
    enum class InterstitialState : int32_t
    {
        Idle = 0,
        IsLoading = 1,
        IsLoaded = 2,
        IsFadingIn = 3,
        HasFadedInFully = 4,
        IsFadingOut = 5,
    };

    static constexpr const char* IN_HOUSE_INTERSTITIAL_PREFIX = "server_ihi_";
    static constexpr float TWEEN_FADE_IN_DURATION = 0.8f;
    static constexpr float TWEEN_FADE_OUT_DURATION = 0.6f;
    static constexpr float LOAD_TIMEOUT_DURATION = 3.0f;
    static constexpr const char* FILENAME_KEY = "qxfilename";
    static constexpr const char* STACK_KEY = "qxstack";
    static constexpr const char* AD_KEY = "qxAdType";
    static constexpr const char* CONTENT_LENGTH_KEY = "content-length";
    static constexpr const char* CONTENT_TYPE_KEY = "Content-Type";
    static constexpr const char* CONTENT_FOLDER = "CDN/images/Interstitials/";
    static constexpr std::size_t MAX_FILENAME_LENGTH = 100;
    // Narrower pictures are the server's placeholders, not pictures to show.
    static constexpr int MIN_WIDTH_EXCLUSIVE = 8;

    static inline CallableInterstitial* Obj = nullptr;

    CallableInterstitialEventHandler OnShowInterstitial;
    CallableInterstitialEventHandler OnHideCompleteEvent;
    CallableInterstitialEventHandler OnFailedToLoadEvent;

    // Set by the scene.
    engine::Ref<EasyBehaviour> _uiRectGroup;
    engine::Ref<engine::SceneObject> _closeButton;
    engine::Ref<engine::Image> _uiImage;

    CallableInterstitial() { Obj = this; }
    ~CallableInterstitial() override;
    CallableInterstitial(const CallableInterstitial&) = delete;
    CallableInterstitial& operator=(const CallableInterstitial&) = delete;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void LoadInterstitialData(const std::string& inUid, int inScaleFactor);
    void TryShowInterstitial(bool inShowOnLoaded);
    void Show();
    // The close button's action and the back key's while the picture is fully shown.
    void CloseButtonTriggeredHandler();
    bool IsVisibleOrLoading() const;
    InterstitialState State() const { return _currentState; }
    // For fixtures that stand in for a whole load.
    void State(InterstitialState inState) { _currentState = inState; }
    void RunTimeReset();

    const std::string& Url() const { return _url; }
    const std::optional<std::string>& ScreenStackString() const { return _screenStackString; }
    const std::shared_ptr<engine::Texture>& Picture() const { return _interstitialTexture; }

    // A name the server may give a picture: it becomes a cache file and a content-server path.
    static bool IsAcceptableFilename(std::string_view inName);

private:
    engine::Routine LoadRoutine();
    engine::Routine FetchFromContentServer(std::string inFilename);
    std::shared_ptr<engine::Texture> TakePicture(const platform::HttpRequest& inRequest, const std::string& inFilename);
    void FadeTo(float inAlpha, float inDuration, lib::utils::Common::Transitions inEasing);
    void OnFadeEnded();
    void HandleTaps();
    void LogInterstitial(const char* inValue);

    std::unique_ptr<Tween> _tween;
    TweenEvent::Id _tweenEndToken = 0;
    bool _hasTweenEndToken = false;
    std::shared_ptr<platform::HttpRequest> _urlData;
    std::shared_ptr<platform::HttpRequest> _contentData;
    std::shared_ptr<engine::Texture> _contentTexture;
    std::shared_ptr<engine::Texture> _interstitialTexture;
    InterstitialState _currentState = InterstitialState::Idle;
    // The state the running fade started from: its end decides what follows.
    InterstitialState _fadeFrom = InterstitialState::Idle;
    std::string _url;
    std::optional<std::string> _screenStackString;
    std::optional<std::string> _adTypeID;
    bool _showOnLoaded = false;
    engine::Routine _loadRoutine;
};
