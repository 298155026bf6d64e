#include "platform/HttpTransport.h"

#include <algorithm>
#include <cctype>

namespace platform
{

std::string PercentEncode(std::string_view inText)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(inText.size());
    for (unsigned char c : inText)
    {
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
    auto same = [inName](const std::string& inOther)
    {
        return std::equal(
            inOther.begin(), inOther.end(), inName.begin(), inName.end(),
            [](char a, char b)
            { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
    };
    for (const auto& [name, value] : _headers)
    {
        if (same(name))
            return value;
    }
    return std::nullopt;
}

float HttpRequest::DownloadProgress() const
{
    if (_done)
        return 1.0f;
    if (!_expectedLength || *_expectedLength == 0)
        return 0.0f;
    return std::min(1.0f,
                    static_cast<float>(static_cast<double>(_body.size()) / static_cast<double>(*_expectedLength)));
}

void HttpRequest::Abort()
{
    if (_done)
        return;
    _aborted = true;
    std::function<void()> handler = std::move(_abortHandler);
    Finish("Request aborted");
    if (handler)
        handler();
}

void HttpRequest::StartResponse(long inCode)
{
    if (_done)
        return;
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

}  // namespace platform
