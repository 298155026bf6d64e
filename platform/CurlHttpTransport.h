#pragma once

#include "platform/HttpTransport.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{

// The transport of this machine: libcurl's multi interface, driven by Pump() without blocking.
// Certificates are verified; redirects are followed to https addresses only, and a POST stays a POST
// with its body across every kind of redirect; compressed responses are asked for and decoded, so a
// body is always the entity itself. A POST carries an empty "Expect:" header so that no server round
// trip is waited for before the body. Nothing times out here.
class CurlHttpTransport : public HttpTransport
{
public:
    CurlHttpTransport();
    // Trusts only the certificates of this PEM file instead of the system's (a private network).
    explicit CurlHttpTransport(std::string inTrustedCertificatesFile);
    ~CurlHttpTransport() override;  // aborts what is still running
    CurlHttpTransport(const CurlHttpTransport&) = delete;
    CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

    std::shared_ptr<HttpRequest> Get(std::string inUrl) override;
    std::shared_ptr<HttpRequest> PostForm(std::string inUrl, Form inFields) override;
    void Pump() override;
    std::size_t ActiveCount() const override;

    struct Transfer;

private:
    std::shared_ptr<HttpRequest> Start(HttpMethod inMethod, std::string inUrl, const Form* inFields);
    void Remove(Transfer* inTransfer);

    std::string _trustedCertificatesFile;
    void* _multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> _transfers;
};

}  // namespace platform
