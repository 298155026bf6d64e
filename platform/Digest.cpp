/*
 * Computes SHA-1, MD5 and HMAC-SHA-256 through OpenSSL and turns digest bytes into hexadecimal
 * text. The text overloads view their characters as bytes and forward to the byte overloads, which
 * share one template that drives OpenSSL's init, update and final steps. No state is kept between
 * calls, and a failure in OpenSSL surfaces as std::runtime_error.
 */
#include "platform/Digest.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <stdexcept>

namespace platform
{
namespace
{

// N must equal the output size of inType, since OpenSSL writes that many bytes into the array
// before the length is compared.
template <std::size_t N>
std::array<std::uint8_t, N> Run(const EVP_MD* inType, std::span<const std::uint8_t> inBytes)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::array<std::uint8_t, N> out{};
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), inType, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), inBytes.data(), inBytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), out.data(), &length) != 1 || length != N)
    {
        throw std::runtime_error("digest computation failed");
    }
    return out;
}

// The result borrows inText's characters and must not outlive them.
std::span<const std::uint8_t> AsBytes(std::string_view inText)
{
    return {reinterpret_cast<const std::uint8_t*>(inText.data()), inText.size()};
}

}  // namespace

Digest::Sha1Value Digest::Sha1(std::span<const std::uint8_t> inBytes)
{
    return Run<20>(EVP_sha1(), inBytes);
}
Digest::Sha1Value Digest::Sha1(std::string_view inText)
{
    return Sha1(AsBytes(inText));
}
Digest::Md5Value Digest::Md5(std::span<const std::uint8_t> inBytes)
{
    return Run<16>(EVP_md5(), inBytes);
}
Digest::Md5Value Digest::Md5(std::string_view inText)
{
    return Md5(AsBytes(inText));
}

Digest::Sha256Value Digest::HmacSha256(std::string_view inKey, std::string_view inText)
{
    Sha256Value out{};
    unsigned int length = 0;
    const auto text = AsBytes(inText);
    if (!HMAC(EVP_sha256(), inKey.data(), static_cast<int>(inKey.size()), text.data(), text.size(), out.data(),
              &length) ||
        length != out.size())
        throw std::runtime_error("keyed digest computation failed");
    return out;
}

std::string Digest::ToHex(std::span<const std::uint8_t> inDigest)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(inDigest.size() * 2);
    for (std::uint8_t b : inDigest)
    {
        // High half first: the byte 0xA7 gives 'a', then '7'.
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

}  // namespace platform
