/*
 * Encodes form fields, holds the state of one HTTP exchange and classifies status codes and URLs.
 * A transport fills a request in order: StartResponse, then headers and body pieces, then Finish
 * with an error text that is empty on success. Once Finish or Abort has run, the filling methods
 * return without effect, so late data cannot alter a finished result. These methods take no lock,
 * so calls on one request must not overlap between threads.
 */
#include "platform/HttpTransport.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace platform
{

// Works byte by byte, so a UTF-8 character of two bytes becomes two escapes. A space becomes %20,
// not '+'.
std::string PercentEncode(std::string_view inText)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(inText.size());
    for (unsigned char c : inText)
    {
        // isalnum follows the C locale; in the default one only ASCII letters and digits pass.
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~')
        {
            out += static_cast<char>(c);
        }
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// Order and duplicate keys are kept. Escaping both sides first keeps a literal '&' or '=' in a
// value from reading as a separator: a="1&2", b="x y" gives a=1%262&b=x%20y.
std::string EncodeForm(const Form& inFields)
{
    std::string out;
    for (const FormField& field : inFields)
    {
        if (!out.empty())
            out += '&';
        out += PercentEncode(field.key);
        out += '=';
        out += PercentEncode(field.value);
    }
    return out;
}

HttpRequest::HttpRequest(HttpMethod inMethod, std::string inUrl) : _method(inMethod), _url(std::move(inUrl))
{
}

std::optional<std::string> HttpRequest::Header(std::string_view inName) const
{
    // Header names ignore case. Passing both ends makes std::equal compare lengths too, so a mere
    // prefix does not match; the casts are needed because tolower is undefined for negative
    // values.
    auto same = [inName](const std::string& inOther)
    {
        return std::equal(
            inOther.begin(), inOther.end(), inName.begin(), inName.end(),
            [](char a, char b)
            { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
    };
    // Of repeated names, the first one received wins.
    for (const auto& [name, value] : _headers)
    {
        if (same(name))
            return value;
    }
    return std::nullopt;
}

float HttpRequest::DownloadProgress() const
{
    // Failed and aborted requests also read as 1.
    if (_done)
        return 1.0f;
    if (!_expectedLength || *_expectedLength == 0)
        return 0.0f;
    // The body may outgrow the announced length: 150 bytes of 100 still give 1.
    return std::min(1.0f,
                    static_cast<float>(static_cast<double>(_body.size()) / static_cast<double>(*_expectedLength)));
}

void HttpRequest::Abort()
{
    if (_done)
        return;
    _aborted = true;
    // Taken out first, because Finish clears _abortHandler. It runs last, so it finds the request
    // done, and an Abort from inside it returns at once.
    std::function<void()> handler = std::move(_abortHandler);
    Finish("Request aborted");
    if (handler)
        handler();
}

void HttpRequest::StartResponse(long inCode)
{
    if (_done)
        return;
    // A second call replaces the code and headers, but bytes already in _body stay.
    _responseCode = inCode;
    _headers.clear();
    _expectedLength.reset();
}

void HttpRequest::AddHeader(std::string inName, std::string inValue)
{
    if (_done)
        return;
    _headers.emplace_back(std::move(inName), std::move(inValue));
}

void HttpRequest::AppendBody(const std::uint8_t* inData, std::size_t inSize)
{
    if (_done || inSize == 0)
        return;
    _body.insert(_body.end(), inData, inData + inSize);
}

void HttpRequest::Finish(std::string inError)
{
    if (_done)
        return;
    _done = true;
    _error = std::move(inError);
    // Also releases whatever the handler captured, which could otherwise be kept alive by the
    // request.
    _abortHandler = nullptr;
}

std::string_view ReasonPhrase(long inCode)
{
    switch (inCode)
    {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "";
    }
}

// 204 gives an empty text, 404 gives "HTTP 404 Not Found", and a code without a known phrase just
// its number, as in "HTTP 418". Redirect codes count as errors too.
std::string StatusError(long inCode)
{
    if (inCode >= 200 && inCode <= 299)
        return {};
    std::string text = "HTTP " + std::to_string(inCode);
    std::string_view phrase = ReasonPhrase(inCode);
    if (!phrase.empty())
    {
        text += ' ';
        text += phrase;
    }
    return text;
}

bool IsLoopbackUrl(std::string_view inUrl)
{
    const auto scheme = inUrl.find("://");
    std::string_view host = scheme == std::string_view::npos ? inUrl : inUrl.substr(scheme + 3);
    // Cut first, so that an '@' or ':' in the path or query is not taken for user info or a port.
    host = host.substr(0, host.find_first_of("/?#"));
    if (const auto at = host.rfind('@'); at != std::string_view::npos)
        host = host.substr(at + 1);
    // Handled before the port is cut, since the address itself contains colons. Without a closing
    // bracket the compared text is empty and does not match.
    if (host.starts_with('['))
        return host.substr(0, host.find(']') + 1) == "[::1]";
    host = host.substr(0, host.find(':'));
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "localhost")
        return true;
    // A dotted IPv4 address of four numbers up to 255, the first 127.
    int parts = 0;
    std::size_t pos = 0;
    // Allowing pos to equal the size lets the empty part after a trailing dot be seen and refused.
    // The limit of 5 stops long inputs once they already have too many parts.
    while (pos <= lower.size() && parts < 5)
    {
        const std::size_t end = std::min(lower.find('.', pos), lower.size());
        const std::string_view part = std::string_view(lower).substr(pos, end - pos);
        // The length and digit tests come before stoi, which throws on text that is empty or not a
        // number.
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) ||
            std::stoi(std::string(part)) > 255 || (parts == 0 && part != "127"))
            return false;
        ++parts;
        pos = end + 1;
    }
    // Short forms are refused: 127.1 has only two parts.
    return parts == 4;
}

}  // namespace platform
