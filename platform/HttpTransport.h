#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform
{

// One field of a URL-encoded form; a form keeps its fields in order and may repeat a name.
struct FormField
{
    std::string key;
    std::string value;
    bool operator==(const FormField&) const = default;
};
using Form = std::vector<FormField>;

// "key=value&..." with every byte outside the unreserved set percent-encoded (UTF-8 passes through as
// its bytes).
std::string EncodeForm(const Form& inFields);
std::string PercentEncode(std::string_view inText);

enum class HttpMethod
{
    Get,
    Post
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One request in flight or finished. The transport that made it fills it in while it is pumped; the
// caller only reads it, or aborts it. All of it is used on the main thread.
class HttpRequest
{
public:
    using Bytes = std::vector<std::uint8_t>;

    HttpRequest(HttpMethod inMethod, std::string inUrl);
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    HttpMethod Method() const { return _method; }
    const std::string& Url() const { return _url; }

    // Finished: answered, failed or aborted. Nothing of the request changes afterwards.
    bool IsDone() const { return _done; }
    // Finished with a final status of 200 to 299 and no transport error.
    bool Succeeded() const { return _done && _error.empty(); }
    // Why it failed ("" while running and on success): the transport's text, "HTTP 500 Internal Server
    // Error" for an error status, or "Request aborted".
    const std::string& Error() const { return _error; }
    bool WasAborted() const { return _aborted; }

    // The status of the final response; 0 until one arrived (and for connection failures).
    long ResponseCode() const { return _responseCode; }
    // The headers of the final response in arrival order; lookup ignores the letter case of the name
    // and gives the first match.
    const HttpHeaders& Headers() const { return _headers; }
    std::optional<std::string> Header(std::string_view inName) const;

    const Bytes& Body() const { return _body; }
    std::string Text() const { return std::string(_body.begin(), _body.end()); }
    // Body bytes received so far; grows while the response arrives.
    std::uint64_t DownloadedBytes() const { return _body.size(); }
    // The announced body length, when the server gave one.
    std::optional<std::uint64_t> ExpectedLength() const { return _expectedLength; }
    // Received share of the announced length (0..1); 1 once done, 0 while the length is unknown.
    float DownloadProgress() const;

    // Stops the transfer at once; the request is then done with the error "Request aborted". Aborting a
    // finished request changes nothing.
    void Abort();

    // --- Used by transports only.
    void StartResponse(long inCode);  // a new status line: earlier headers (of a redirect) are dropped
    void AddHeader(std::string inName, std::string inValue);
    void SetExpectedLength(std::optional<std::uint64_t> inLength) { _expectedLength = inLength; }
    void AppendBody(const std::uint8_t* inData, std::size_t inSize);
    void Finish(std::string inError);  // "" for success
    void SetAbortHandler(std::function<void()> inHandler) { _abortHandler = std::move(inHandler); }

private:
    HttpMethod _method;
    std::string _url;
    bool _done = false;
    bool _aborted = false;
    std::string _error;
    long _responseCode = 0;
    HttpHeaders _headers;
    Bytes _body;
    std::optional<std::uint64_t> _expectedLength;
    std::function<void()> _abortHandler;
};

// Makes HTTP requests. Requests progress only inside Pump(), which the frame calls once and which never
// blocks. A request the caller lets go of without aborting still runs to its end. Time-outs and retries
// are the caller's: a transport never gives up on its own.
class HttpTransport
{
public:
    virtual ~HttpTransport() = default;
    virtual std::shared_ptr<HttpRequest> Get(std::string inUrl) = 0;
    // A POST of the URL-encoded form (an empty form is still a POST, with an empty body).
    virtual std::shared_ptr<HttpRequest> PostForm(std::string inUrl, Form inFields) = 0;
    virtual void Pump() = 0;
    // Requests not yet done.
    virtual std::size_t ActiveCount() const = 0;
};

// The HTTP reason phrase of a status code ("Not Found"), or "" for an unknown one.
std::string_view ReasonPhrase(long inCode);
// The failure text of a final status: "" for 200 to 299, else "HTTP 500 Internal Server Error" and the
// like (the code alone when the phrase is unknown).
std::string StatusError(long inCode);

// Whether the URL's host is this machine's loopback ("localhost", 127.0.0.0/8, "[::1]"), which answers
// without any network.
bool IsLoopbackUrl(std::string_view inUrl);

}  // namespace platform
