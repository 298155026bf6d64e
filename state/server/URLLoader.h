#pragma once
// One HTTP request, GET or form POST, with limited attempts, per-attempt and total time-outs in game
// time, a pause before retrying after an error, stall detection and an optional cache-defeating suffix.

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "platform/HttpTransport.h"
#include "state/server/ServerEvent.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

class URLLoader : public engine::Behaviour
{
public:
    using CallbackDelegate = std::function<void(URLLoader* inLoader)>;
    using LoaderEvent = ServerEvent<URLLoader, EmptyEventArgs>;

    // A new loader on the shared host; nothing is sent until Load.
    static URLLoader* Make(const std::string& inURL, int32_t inMaxFailedAttempts, float inSecondsPerAttemptTimeout,
                           float inSecondsTotalTimeout, std::optional<platform::Form> inForm, bool inMakeUrlUnique);

    // Starts the request routine on this component.
    void Load();
    // The request routine itself; the content cache runs it inside its own routine.
    engine::Routine WaitForRequest();

    // The host object of every loader, made on first use; it survives scene changes.
    static engine::SceneObject* Obj();

    // The request of the current attempt until the loader ends.
    platform::HttpRequest* www() const { return _www.get(); }
    const std::optional<std::string>& LastError() const { return _errorList; }
    // Attempts that have failed so far, and why the latest one failed: its request's error text, or
    // that no answer came within the attempt's time.
    int32_t FailedAttempts() const { return _failedAttempts; }
    const std::string& LastAttemptError() const { return _lastAttemptError; }
    // Game seconds the loader keeps trying in all; 0: no limit.
    float SecondsTotalTimeout() const { return _secondsTotalTimeout; }

    LoaderEvent OpenEvent;
    LoaderEvent LoadSucceededEvent;
    LoaderEvent LoadFailedEvent;

    // The address of one attempt: the base, then "?" or "&", the UTC seconds and a random 0..99999.
    static std::string MakeUniqueUrl(const std::string& inBaseUrl);

private:
    void StartAttempt();
    void Finish(bool inSuccess, bool inTotalTimeOut, bool inMaxFails);

    std::string _baseUrl;
    int32_t _maxFailedAttempts = 0;
    float _secondsPerAttemptTimeout = 0;
    float _secondsTotalTimeout = 0;
    float _onErrorIntervalBeforeRetry = 2;
    std::optional<platform::Form> _form;
    bool _makeUrlUnique = false;
    std::shared_ptr<platform::HttpRequest> _www;
    std::optional<std::string> _errorList;

    // The current attempt was given up on a time-out (and aborted): its own error text does not count.
    bool _attemptAbandoned = false;
    int32_t _failedAttempts = 0;
    std::string _lastAttemptError;
    bool _started = false;
};
