/*
 * Runs HTTP requests through one libcurl multi handle, without threads of its own. Start() pairs
 * an easy handle with its HttpRequest in a Transfer and adds it to the multi handle; the exchange
 * itself advances in Pump(). There libcurl calls OnHeader() and OnBody(), which write straight
 * into the HttpRequest, and a completed transfer is removed before its request is finished with an
 * error text, empty on success. _transfers owns what is running, and completion, abort and
 * destruction all leave it through Remove(). Nothing is locked, so one thread at a time may use a
 * transport and its requests.
 */
#include "platform/CurlHttpTransport.h"

#include <algorithm>
#include <cctype>
#include <curl/curl.h>
#include <mutex>
#include <stdexcept>

namespace platform
{

// State of one running request. libcurl keeps raw pointers to this struct and to errorBuffer, so
// it must stay at one address until the easy handle is cleaned up; that is why _transfers holds
// unique_ptrs and not the structs themselves.
struct CurlHttpTransport::Transfer
{
    CURL* easy = nullptr;
    std::shared_ptr<HttpRequest> request;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Words of the latest status line; Pump() uses them only for a code that ReasonPhrase() has no
    // words for.
    std::string reasonPhrase;
};

namespace
{

void GlobalInit()
{
    // If the start throws, the flag stays unset and the next transport tries again.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                           throw std::runtime_error("libcurl failed to start");
                   });
}

std::string Trim(std::string_view inText)
{
    // The casts matter: isspace() is undefined for a negative char, which a byte above 0x7F can
    // be.
    std::size_t start = 0;
    std::size_t end = inText.size();
    while (start < end && std::isspace(static_cast<unsigned char>(inText[start])) != 0)
        ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(inText[end - 1])) != 0)
        --end;
    return std::string(inText.substr(start, end - start));
}

// libcurl treats a returned count other than the one it passed as a write error and ends the
// transfer.
size_t OnBody(char* inData, size_t inSize, size_t inCount, void* inUser)
{
    auto* transfer = static_cast<CurlHttpTransport::Transfer*>(inUser);
    size_t total = inSize * inCount;
    transfer->request->AppendBody(reinterpret_cast<const std::uint8_t*>(inData), total);
    return total;
}

// Called by libcurl with one complete header line at a time. The line is not null-terminated, so
// its length must come from the two counts.
size_t OnHeader(char* inData, size_t inSize, size_t inCount, void* inUser)
{
    auto* transfer = static_cast<CurlHttpTransport::Transfer*>(inUser);
    size_t total = inSize * inCount;
    std::string_view line(inData, total);
    if (line.starts_with("HTTP/"))
    {
        // A status line begins a new response (after a redirect or an interim 1xx answer).
        std::string_view rest =
            line.substr(line.find(' ') == std::string_view::npos ? line.size() : line.find(' ') + 1);
        long code = 0;
        std::size_t i = 0;
        // "HTTP/1.1 404 Not Found" leaves "404 Not Found" in rest: code becomes 404, i stops at 3
        // and the phrase is "Not Found". A line without a space gives code 0 and no phrase.
        while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])) != 0 && i < 3)
        {
            code = code * 10 + (rest[i] - '0');
            ++i;
        }
        transfer->reasonPhrase = Trim(rest.substr(i));
        transfer->request->StartResponse(code);
        return total;
    }
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0)
    {
        transfer->request->AddHeader(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return total;
}

}  // namespace

CurlHttpTransport::CurlHttpTransport() : CurlHttpTransport(std::string())
{
}

CurlHttpTransport::CurlHttpTransport(std::string inTrustedCertificatesFile)
    : _trustedCertificatesFile(std::move(inTrustedCertificatesFile))
{
    // libcurl's global start has to come before the first handle is made.
    GlobalInit();
    _multi = curl_multi_init();
    if (_multi == nullptr)
        throw std::runtime_error("libcurl multi handle could not be made");
}

CurlHttpTransport::~CurlHttpTransport()
{
    while (!_transfers.empty())
    {
        // This copy keeps the request alive after Remove() destroys its Transfer. The handler is
        // cleared before Abort() because it calls Remove() itself, and because a caller may hold
        // the request longer than this transport exists.
        std::shared_ptr<HttpRequest> request = _transfers.back()->request;
        request->SetAbortHandler(nullptr);
        request->Abort();
        Remove(_transfers.back().get());
    }
    // Comes last: the easy handles must have left the multi handle before it is cleaned up.
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

std::shared_ptr<HttpRequest> CurlHttpTransport::Get(std::string inUrl)
{
    return Start(HttpMethod::Get, std::move(inUrl), nullptr);
}

std::shared_ptr<HttpRequest> CurlHttpTransport::PostForm(std::string inUrl, Form inFields)
{
    // The form is only borrowed; Start() encodes it before it returns.
    return Start(HttpMethod::Post, std::move(inUrl), &inFields);
}

// Never returns null: a request that cannot start comes back already finished with an error.
// inFields must be set for a POST and is not read for a GET.
std::shared_ptr<HttpRequest> CurlHttpTransport::Start(HttpMethod inMethod, std::string inUrl, const Form* inFields)
{
    auto request = std::make_shared<HttpRequest>(inMethod, inUrl);
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
    {
        request->Finish("libcurl could not make a request");
        return request;
    }
    transfer->easy = easy;
    // libcurl copies string options, so inUrl need not outlive this call.
    curl_easy_setopt(easy, CURLOPT_URL, inUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // The first address may be plain http, but a redirect to one fails with
    // CURLE_UNSUPPORTED_PROTOCOL, which Pump() rewords.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // A 301, 302 or 303 would otherwise turn a form POST into a GET without its form.
    curl_easy_setopt(easy, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    // Compressed answers are asked for and arrive decoded. Gzip and deflate are what every server and
    // content network speaks; a server that compresses unasked is decoded all the same.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // An empty path keeps libcurl's default certificate store.
    if (!_trustedCertificatesFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, _trustedCertificatesFile.c_str());
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate names the host being contacted.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    if (inMethod == HttpMethod::Post)
    {
        std::string body = EncodeForm(*inFields);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once;
        // without it libcurl would stop at the first null byte. The copy is needed because body
        // ends with this block.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        transfer->headers = curl_slist_append(transfer->headers, "Content-Type: application/x-www-form-urlencoded");
        // libcurl does not copy this list, so the Transfer keeps it until the easy handle is gone.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK)
    {
        // The transfer is not in _transfers yet, so Remove() would not find it, and Transfer has
        // no destructor that frees these.
        curl_slist_free_all(transfer->headers);
        curl_easy_cleanup(easy);
        request->Finish("libcurl could not start the request");
        return request;
    }
    Transfer* raw = transfer.get();
    request->SetAbortHandler([this, raw] { Remove(raw); });
    _transfers.push_back(std::move(transfer));
    return request;
}

// Frees a transfer without finishing its request. A pointer that is not in _transfers is ignored.
void CurlHttpTransport::Remove(Transfer* inTransfer)
{
    auto it = std::find_if(_transfers.begin(), _transfers.end(),
                           [inTransfer](const std::unique_ptr<Transfer>& t) { return t.get() == inTransfer; });
    if (it == _transfers.end())
        return;
    // Taken out of the vector but kept alive to the end of the method, since libcurl may still use
    // errorBuffer and the header list until the easy handle is cleaned up.
    std::unique_ptr<Transfer> transfer = std::move(*it);
    _transfers.erase(it);
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer->easy);
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->headers);
}

void CurlHttpTransport::Pump()
{
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        // Copied now because message is no longer valid once Remove() takes the handle out of the
        // multi handle.
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        auto it = std::find_if(_transfers.begin(), _transfers.end(),
                               [easy](const std::unique_ptr<Transfer>& t) { return t->easy == easy; });
        if (it == _transfers.end())
            continue;
        Transfer* transfer = it->get();
        std::shared_ptr<HttpRequest> request = transfer->request;
        std::string error;
        if (result != CURLE_OK)
        {
            // The buffer holds the more specific text but can be empty, and then the general text
            // for the code is used.
            error = transfer->errorBuffer[0] != '\0' ? std::string(transfer->errorBuffer) : curl_easy_strerror(result);
            // Only https redirects are followed; libcurl calls another one an unsupported protocol.
            const auto location = request->Header("Location");
            if (result == CURLE_UNSUPPORTED_PROTOCOL && request->ResponseCode() / 100 == 3 && location)
                error = "refused a redirect to the insecure address " + *location + " (only https is followed)";
        }
        else
        {
            // The exchange itself worked, but the server may still have answered with an error
            // status.
            long code = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            error = StatusError(code);
            if (!error.empty() && ReasonPhrase(code).empty() && !transfer->reasonPhrase.empty())
            {
                error += ' ' + transfer->reasonPhrase;
            }
        }
        // Destroys the Transfer, so transfer must not be used below. The request finishes
        // afterwards, when ActiveCount() no longer includes it.
        Remove(transfer);
        request->Finish(std::move(error));
    }
    // Announced lengths become known once the headers are in.
    for (const auto& transfer : _transfers)
    {
        // The announced length of an encoded response counts the encoded bytes, not the body's.
        if (transfer->request->ExpectedLength() || transfer->request->ResponseCode() == 0 ||
            transfer->request->Header("Content-Encoding"))
            continue;
        // libcurl reports -1 for an unknown length, which is left unset; 0 is a real length and is
        // passed on.
        curl_off_t length = -1;
        if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        {
            transfer->request->SetExpectedLength(static_cast<std::uint64_t>(length));
        }
    }
}

std::size_t CurlHttpTransport::ActiveCount() const
{
    return _transfers.size();
}

}  // namespace platform
