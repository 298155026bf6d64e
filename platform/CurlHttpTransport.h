#pragma once

#include "platform/HttpTransport.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{

// The transport of this machine: libcurl's multi interface, driven by Pump() without blocking.
// Certificates are verified; redirects are followed to https addresses only; a POST carries an empty
// "Expect:" header so that no server round trip is waited for before the body. Nothing times out here.
class CurlHttpTransport : public HttpTransport
{
public:
    CurlHttpTransport();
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

    void* _multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> _transfers;
};

}  // namespace platform
