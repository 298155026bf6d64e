/*
 * Runs one picture at a time through the states Idle, loading, loaded, fading in, shown, fading
 * out and back to Idle. LoadInterstitialData builds the request and starts LoadRoutine, which
 * waits frame by frame and ends in either IsLoaded or the failure event. TryShowInterstitial shows
 * a loaded picture, or notes the wish for LoadRoutine to honour. FadeTo and OnFadeEnded then move
 * the state around each tween, and Update reads taps only while the picture is fully shown.
 * RunTimeReset is the common way back to Idle after a failed load, a finished fade-out or
 * destruction.
 */
#include "services/CallableInterstitial.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Time.h"
#include "engine/ui/UI.h"
#include "platform/HttpTransport.h"
#include "platform/Services.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/DeepLinkStackProcessor.h"
#include "state/content/AssetBundleManager.h"
#include "state/content/BVGCache.h"
#include "state/server/ServerInterfaceClass.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

using lib::utils::Common;

namespace
{
// Ignores case, so "Image/PNG" starts with "image". The casts matter because std::tolower is
// undefined for negative char values.
bool StartsWithNoCase(std::string_view inText, std::string_view inStart)
{
    if (inText.size() < inStart.size())
        return false;
    for (std::size_t i = 0; i < inStart.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(inText[i])) != std::tolower(static_cast<unsigned char>(inStart[i])))
            return false;
    return true;
}

// An unreadable length counts as none.
std::int64_t ReadLength(const std::optional<std::string>& inValue)
{
    if (!inValue)
        return 0;
    std::int64_t value = 0;
    const char* end = inValue->data() + inValue->size();
    const auto [ptr, ec] = std::from_chars(inValue->data(), end, value);
    // The whole text must be the number: "120" gives 120, while "120 bytes" stops short of the end
    // and gives 0, as does a value too large for 64 bits.
    return ec == std::errc() && ptr == end ? value : 0;
}
}  // namespace

CallableInterstitial::~CallableInterstitial()
{
    if (_urlData)
        _urlData->Abort();
    if (_contentData)
        _contentData->Abort();
    // A newer instance takes Obj over in its constructor, so only the current holder may clear it.
    if (Obj == this)
        Obj = nullptr;
}

// Allows letters, digits, dot, underscore and hyphen, so no slash or percent sign can turn the
// name into another path. A name of dots alone, such as "..", is refused because it would mean a
// folder, while "a..b" passes.
bool CallableInterstitial::IsAcceptableFilename(std::string_view inName)
{
    if (inName.empty() || inName.size() > MAX_FILENAME_LENGTH)
        return false;
    bool allDots = true;
    for (const char c : inName)
    {
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
        if (!allowed)
            return false;
        allDots = allDots && c == '.';
    }
    return !allDots;
}

void CallableInterstitial::Start()
{
    if (DeviceDetailsClass::Obj && DeviceDetailsClass::Obj->ContentScaleFactor() == 2 && _closeButton)
        if (auto* image = _closeButton->GetComponent<engine::Image>())
            if (auto sharp = AssetBundles::AssetBundleManager::LoadResourceSprite("closeButtonUp_2x"))
                image->sprite = sharp;
}

void CallableInterstitial::OnDestroy()
{
    RunTimeReset();
    if (Obj == this)
        Obj = nullptr;
}

// Asks the server for a picture and tells it which ones are already cached, so that it can answer
// with a name alone. Cached names "a1" and "b2" go out as "cachedFiles=a1%7Cb2".
void CallableInterstitial::LoadInterstitialData(const std::string& inUid, int inScaleFactor)
{
    const auto root = ServerInterfaceClass::RootURL();
    // Names are sent encoded, so a cached name cannot add parameters; the bar between them stays encoded.
    std::string cached;
    for (const std::string& name : BVGCache::GetCachedFilenamesByPrefix(IN_HOUSE_INTERSTITIAL_PREFIX, true))
    {
        if (!IsAcceptableFilename(name))
            continue;
        if (!cached.empty())
            cached += "%7C";
        cached += platform::PercentEncode(name);
    }
    _url = root.value_or("") + "GetInterstitial.php?csf=" + std::to_string(inScaleFactor) +
           "&uid=" + platform::PercentEncode(inUid) + "&lng=" + platform::PercentEncode(lib::locale::Loc::Language()) +
           "&cachedFiles=" + cached;
    _currentState = InterstitialState::IsLoading;
    if (!root)
    {
        // The reset comes before the event, so listeners already find the state Idle.
        RunTimeReset();
        OnFailedToLoadEvent.Invoke(this);
        return;
    }
    _urlData = platform::Services::Http().Get(_url);
    _loadRoutine = StartRoutine(LoadRoutine());
}

// Finds the picture in one of three places: the reply's own body when its type is an image, the
// content folder when the body is something else, or the cache when the reply is empty. Whatever
// the source, the reply must carry an acceptable file name, since that name keys the cache and the
// content address.
engine::Routine CallableInterstitial::LoadRoutine()
{
    float counted = 0;
    while (!_urlData->IsDone())
    {
        co_await engine::NextFrame{};
        counted += engine::Time::deltaTime();
        // The second IsDone() test keeps a reply that arrived during the very frame in which the
        // limit ran out.
        if (counted > LOAD_TIMEOUT_DURATION && !_urlData->IsDone())
            break;
    }

    std::shared_ptr<engine::Texture> picture;
    std::optional<std::string> filename;
    if (_urlData->Succeeded())
        filename = _urlData->Header(FILENAME_KEY);
    if (filename && IsAcceptableFilename(*filename))
    {
        bool emptyBody = false;
        if (StartsWithNoCase(_urlData->Header(CONTENT_TYPE_KEY).value_or(""), "image"))
        {
            // A missing or unreadable length reads as 0 and so leads to the cache as well.
            if (ReadLength(_urlData->Header(CONTENT_LENGTH_KEY)) != 0)
                picture = TakePicture(*_urlData, *filename);
            else
                emptyBody = true;
        }
        else if (!_urlData->Body().empty())
        {
            const auto root = ServerInterfaceClass::RootURL();
            _contentData = platform::Services::Http().Get(root.value_or("") + CONTENT_FOLDER + *filename);
            // This wait has a count of its own, so a load that needs both requests can take about
            // twice LOAD_TIMEOUT_DURATION, some 6 seconds. If it fails, emptyBody stays false and
            // the cache is not tried.
            float contentCounted = 0;
            while (!_contentData->IsDone() && contentCounted <= LOAD_TIMEOUT_DURATION)
            {
                co_await engine::NextFrame{};
                contentCounted += engine::Time::deltaTime();
            }
            if (_contentData->Succeeded())
                picture = TakePicture(*_contentData, *filename);
            _contentData->Abort();
            _contentData.reset();
        }
        else
        {
            emptyBody = true;
        }
        // The server sends nothing for a picture the request listed as cached.
        if (!picture && emptyBody)
            if (auto cachedPicture = BVGCache::GenerateTexture2DFromCache(IN_HOUSE_INTERSTITIAL_PREFIX + *filename);
                cachedPicture && cachedPicture->width > MIN_WIDTH_EXCLUSIVE)
                picture = std::move(cachedPicture);
    }

    if (!picture)
    {
        RunTimeReset();
        OnFailedToLoadEvent.Invoke(this);
        co_return;
    }
    // Must be set before Show() below, because FadeTo starts a fade-in only from IsLoaded.
    _currentState = InterstitialState::IsLoaded;
    _interstitialTexture = picture;
    if (_uiImage)
    {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = IN_HOUSE_INTERSTITIAL_PREFIX + *filename;
        sprite->texture = picture;
        sprite->rect = engine::Rect{0, 0, static_cast<float>(picture->width), static_cast<float>(picture->height)};
        sprite->pivot = engine::Vector2{0.5f, 0.5f};
        _uiImage->sprite = sprite;
        _uiImage->preserveAspect = true;
    }
    // The link and ad type are kept apart from the request until the tap or close that uses them;
    // either may be absent.
    _screenStackString = _urlData->Header(STACK_KEY);
    _adTypeID = _urlData->Header(AD_KEY);
    if (_showOnLoaded)
    {
        _showOnLoaded = false;
        Show();
    }
}

// Decodes a reply's body and caches its raw bytes. The write comes last, so bytes that do not
// decode, or a picture 8 pixels wide or less, never enter the cache from here. Null means there is
// no picture to show.
std::shared_ptr<engine::Texture> CallableInterstitial::TakePicture(const platform::HttpRequest& inRequest,
                                                                   const std::string& inFilename)
{
    std::shared_ptr<engine::Texture> picture;
    try
    {
        picture = std::make_shared<engine::Texture>(engine::picture::Decode(inRequest.Body(), inFilename));
    }
    catch (const engine::PictureError& error)
    {
        engine::Log::Warning(std::string("Interstitial picture refused: ") + error.what());
        return nullptr;
    }
    if (picture->width <= MIN_WIDTH_EXCLUSIVE)
        return nullptr;
    BVGCache::WriteIntoBVGCache(IN_HOUSE_INTERSTITIAL_PREFIX + inFilename, inRequest.Body());
    return picture;
}

// While loading, the latest call decides: passing false withdraws an earlier wish to show. A
// loaded picture is shown whatever the argument, and in other states the call does nothing.
void CallableInterstitial::TryShowInterstitial(bool inShowOnLoaded)
{
    if (_currentState == InterstitialState::IsLoading)
        _showOnLoaded = inShowOnLoaded;
    else if (_currentState == InterstitialState::IsLoaded)
        Show();
}

void CallableInterstitial::Show()
{
    // Listeners run before FadeTo, so they still see the state from before the fade.
    OnShowInterstitial.Invoke(this);
    FadeTo(1.0f, TWEEN_FADE_IN_DURATION, Common::Transitions::EASE_IN);
}

void CallableInterstitial::CloseButtonTriggeredHandler()
{
    // Once only: a second close during the fade-out would leave the loading screen waiting for ever.
    if (_currentState != InterstitialState::HasFadedInFully)
        return;
    LogInterstitial("0");
    FadeTo(0.0f, TWEEN_FADE_OUT_DURATION, Common::Transitions::LINEAR);
}

// IsLoaded counts as false: a picture that is ready but was never asked for is not on the screen,
// and nothing is being waited for.
bool CallableInterstitial::IsVisibleOrLoading() const
{
    switch (_currentState)
    {
    case InterstitialState::IsLoading:
    case InterstitialState::IsFadingIn:
    case InterstitialState::HasFadedInFully:
    case InterstitialState::IsFadingOut:
        return true;
    default:
        return false;
    }
}

// The current state, not the alpha, decides which fade this is. From any state but IsLoaded and
// HasFadedInFully the tween still runs, but _fadeFrom is Idle and its end changes nothing.
void CallableInterstitial::FadeTo(float inAlpha, float inDuration, Common::Transitions inEasing)
{
    if (_currentState == InterstitialState::IsLoaded)
        _fadeFrom = _currentState = InterstitialState::IsFadingIn;
    else if (_currentState == InterstitialState::HasFadedInFully)
        _fadeFrom = _currentState = InterstitialState::IsFadingOut;
    else
        _fadeFrom = InterstitialState::Idle;
    // The previous fade's handler goes first, so that a tween used again does not call OnFadeEnded
    // twice.
    if (_tween && _hasTweenEndToken)
        _tween->OnComplete.Remove(_tweenEndToken);
    _hasTweenEndToken = false;
    // Without its group (a component outside its scene) only the state moves.
    if (!_uiRectGroup)
        return;
    Tween& tween = Tween::MakeOrReset(_tween, _uiRectGroup.get(), inDuration, inEasing, false);
    tween.fadeTo(inAlpha);
    _hasTweenEndToken = true;
    _tweenEndToken = tween.OnComplete.Add([this](Tween*, const TweenEventArgs&) { OnFadeEnded(); });
    tween.Activate();
}

void CallableInterstitial::OnFadeEnded()
{
    if (_tween && _hasTweenEndToken)
        _tween->OnComplete.Remove(_tweenEndToken);
    _hasTweenEndToken = false;
    // Copied before the field is cleared, since the copy decides what follows.
    const InterstitialState from = _fadeFrom;
    _fadeFrom = InterstitialState::Idle;
    if (from == InterstitialState::IsFadingIn)
    {
        _currentState = InterstitialState::HasFadedInFully;
    }
    else if (from == InterstitialState::IsFadingOut)
    {
        // Releases the picture and returns to Idle before listeners hear that the hiding is
        // complete.
        RunTimeReset();
        OnHideCompleteEvent.Invoke(this);
    }
}

void CallableInterstitial::Update()
{
    if (_currentState == InterstitialState::HasFadedInFully)
        HandleTaps();
}

// A touch counts in whatever phase it is, a mouse only on the frame its button goes down. A finger
// held down still acts once, because the fade-out leaves HasFadedInFully and Update then stops
// calling this.
void CallableInterstitial::HandleTaps()
{
    engine::Vector2 at;
    if (engine::Input::touchCount() > 0)
        at = engine::Input::GetTouch(0).position;
    else if (engine::Input::GetMouseButtonDown(0))
    {
        const engine::Vector3 mouse = engine::Input::mousePosition();
        at = engine::Vector2{mouse.x, mouse.y};
    }
    else
        return;
    static thread_local std::vector<engine::UIRaycastHit> hits;
    engine::RaycastUI(at, hits);
    if (hits.empty())
        return;
    engine::SceneObject* top = hits.front().gameObject;
    // Climbs from the topmost hit through its parents, so a tap on a child of the close button
    // counts as the button.
    for (engine::Transform* t = top ? top->transform() : nullptr; t && _closeButton; t = t->parent())
        if (t->gameObject() == _closeButton.get())
        {
            CloseButtonTriggeredHandler();
            return;
        }
    // The hit must be this very object; a tap on something lying over the picture is left alone.
    if (top != gameObject())
        return;
    // The log and the link come before the fade, because the reset at its end clears both
    // _adTypeID and _screenStackString. The value "1" marks a tap on the picture, "0" a close.
    LogInterstitial("1");
    if (_screenStackString)
        StackProcessor::ScreenStack(*_screenStackString);
    FadeTo(0.0f, TWEEN_FADE_OUT_DURATION, Common::Transitions::LINEAR);
}

void CallableInterstitial::LogInterstitial(const char* inValue)
{
    FirebaseAnalyticsClass::LogCustomEvent("Interstitial", {_adTypeID.value_or(""), inValue});
}

// Stops the routine and aborts both requests before dropping them, so no late reply belongs to the
// next load. The scene's references and the event listeners stay.
void CallableInterstitial::RunTimeReset()
{
    if (gameObject())
        StopAllRoutines();
    _currentState = InterstitialState::Idle;
    _showOnLoaded = false;
    if (_uiImage)
        _uiImage->sprite.reset();
    _interstitialTexture.reset();
    if (_urlData)
        _urlData->Abort();
    _urlData.reset();
    if (_contentData)
        _contentData->Abort();
    _contentData.reset();
    _url.clear();
    _screenStackString.reset();
    _adTypeID.reset();
}
