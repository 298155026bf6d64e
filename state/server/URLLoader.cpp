/*
 * Runs one request as a coroutine on a shared host object, repeating it until it succeeds or a
 * limit is reached. Load starts the routine, each attempt gets a fresh transport request, and the
 * routine polls it once per frame. Attempt and total limits are measured in game time, stalls in
 * real time. Finish reports the outcome through one event and then destroys the loader, so a
 * pointer to it must not be used after that.
 */
#include "state/server/URLLoader.h"

#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/Common.h"
#include "platform/Services.h"

#include <chrono>
#include <cmath>

namespace
{
engine::Ref<engine::SceneObject> g_host;

// A download that receives no byte for this long counts as stalled.
constexpr double STALL_SECONDS = 5.0;

float gameNow()
{
    return engine::Time::time();
}
// Real time in double precision: stall gaps are measured late in long runs too.
double realNow()
{
    return engine::Time::realtimeSinceStartupAsDouble();
}
}  // namespace

engine::SceneObject* URLLoader::Obj()
{
    if (!g_host)
    {
        engine::SceneObject* host = engine::SceneObject::Create("URLLoaders");
        // Loaders are components of this host, so a scene change that destroyed it would end their
        // requests half-way.
        engine::SceneManager::KeepAcrossSceneLoads(host);
        g_host = host;
    }
    return g_host.get();
}

URLLoader* URLLoader::Make(const std::string& inURL, int32_t inMaxFailedAttempts, float inSecondsPerAttemptTimeout,
                           float inSecondsTotalTimeout, std::optional<platform::Form> inForm, bool inMakeUrlUnique)
{
    URLLoader* loader = Obj()->AddComponent<URLLoader>();
    loader->_baseUrl = inURL;
    loader->_maxFailedAttempts = inMaxFailedAttempts;
    loader->_secondsPerAttemptTimeout = inSecondsPerAttemptTimeout;
    loader->_secondsTotalTimeout = inSecondsTotalTimeout;
    loader->_onErrorIntervalBeforeRetry = 2;
    loader->_form = std::move(inForm);
    loader->_makeUrlUnique = inMakeUrlUnique;
    return loader;
}

void URLLoader::Load()
{
    StartRoutine(WaitForRequest());
}

std::string URLLoader::MakeUniqueUrl(const std::string& inBaseUrl)
{
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const int random = engine::Random::Range(0, 100000);
    // A base that already has a query is extended: "x.php?a=1" at second 1700000000 with random 42
    // becomes "x.php?a=1&170000000042".
    return inBaseUrl + (inBaseUrl.find('?') != std::string::npos ? "&" : "?") + std::to_string(seconds) +
           std::to_string(random);
}

void URLLoader::StartAttempt()
{
    platform::HttpTransport& transport = platform::Services::Http();
    const std::string url = _makeUrlUnique ? MakeUniqueUrl(_baseUrl) : _baseUrl;
    // Cleared for each attempt, or an earlier time-out would hide the error text of this one.
    _attemptAbandoned = false;
    // A missing form and an empty one both lead to a GET.
    if (_form && !_form->empty())
        _www = transport.PostForm(url, *_form);
    else
        _www = transport.Get(url);
}

engine::Routine URLLoader::WaitForRequest()
{
    _started = true;
    OpenEvent.Invoke(this, {});

    bool success = false;
    bool totalTimeOut = false;
    bool maxFails = false;
    const bool infiniteRetrys = _maxFailedAttempts <= 0;
    int32_t failedAttempts = 0;
    // Zero or less means no total limit; the largest float keeps every later comparison on the "in
    // time" side.
    const float totalStopTime =
        _secondsTotalTimeout <= 0 ? std::numeric_limits<float>::max() : gameNow() + _secondsTotalTimeout;

    while (true)
    {
        StartAttempt();
        const float attemptStopTime = gameNow() + _secondsPerAttemptTimeout;
        uint64_t lastDownloadedBytes = 0;
        double lastDownloadedBytesTime = realNow();

        while (!_www->IsDone())
        {
            // With unlimited attempts a download may outlast both time limits as long as new bytes
            // keep arriving. The stall clock starts with the attempt, so even a silent one gets 5
            // real seconds, also when its own limit is 3. With limited attempts only the time
            // limits count.
            const bool stillReceiving = infiniteRetrys && realNow() - lastDownloadedBytesTime < STALL_SECONDS;
            const bool inTime = gameNow() < totalStopTime && gameNow() < attemptStopTime;
            if (!stillReceiving && !inTime)
                break;
            const uint64_t downloaded = _www->DownloadedBytes();
            if (downloaded > lastDownloadedBytes)
                lastDownloadedBytesTime = realNow();
            lastDownloadedBytes = downloaded;
            co_await engine::NextFrame();
        }

        if (_www->IsDone() && _www->Succeeded())
        {
            success = true;
            break;
        }

        // A timed-out attempt is stopped, so that a slow server never gets a second copy of a POST.
        if (!_www->IsDone())
        {
            // Set before Abort, so that an error text caused by aborting is not taken for the
            // reason of the failure.
            _attemptAbandoned = true;
            _www->Abort();
        }
        failedAttempts += 1;
        _failedAttempts = failedAttempts;
        _lastAttemptError =
            _attemptAbandoned || _www->Error().empty()
                ? "no answer within " + std::to_string(static_cast<int>(_secondsPerAttemptTimeout)) + " s"
                : _www->Error();
        // True when the attempt ended in an error with time to spare. Only then is there a pause
        // before the retry; an attempt that used up its time is repeated at once.
        const bool failedEarly = gameNow() < attemptStopTime && gameNow() < totalStopTime;

        // Tested before the total time, so when both limits are reached the result counts as too
        // many failures.
        if (!infiniteRetrys && failedAttempts >= _maxFailedAttempts)
        {
            maxFails = true;
            break;
        }
        if (gameNow() >= totalStopTime)
        {
            totalTimeOut = true;
            break;
        }
        if (!failedEarly)
            continue;
        // A pause that would end at or past the total limit is not begun: with the limit at 30 and
        // the clock at 28.5, the 2 second pause would end at 30.5, so the loader gives up now.
        if (gameNow() + _onErrorIntervalBeforeRetry >= totalStopTime)
        {
            totalTimeOut = true;
            break;
        }
        co_await engine::WaitForSeconds(_onErrorIntervalBeforeRetry);
    }

    Finish(success, totalTimeOut, maxFails);
}

void URLLoader::Finish(bool inSuccess, bool inTotalTimeOut, bool inMaxFails)
{
    if (inSuccess)
        LoadSucceededEvent.Invoke(this, {});
    else
    {
        // The request's own error text is preferred to the general reasons, except after a
        // time-out.
        if (_www && !_attemptAbandoned && !_www->Error().empty())
            _errorList = _www->Error();
        else if (inTotalTimeOut)
            _errorList = "totalTimeOut";
        else if (inMaxFails)
            _errorList = "maxFails";
        else
            _errorList = "unknown exit condition";
        LoadFailedEvent.Invoke(this, {});
    }
    // Released only after the event was raised, so a handler can still read the request through
    // www().
    _www.reset();
    engine::Destroy(this);
}
