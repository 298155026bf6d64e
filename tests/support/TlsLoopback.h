/*
 * Building the object does all the work: it makes a P-256 key, fills in an X.509 certificate,
 * signs it with that same key and writes both as PEM files. Afterwards the object only hands out
 * the two paths, for a server to load the pair and a client to load the certificate as its trust
 * root. The files stay on disk when the object is destroyed.
 */
#pragma once
// A certificate of our own for 127.0.0.1, so that loopback tests can serve https and a transport that
// trusts only this certificate can verify it as it verifies any server.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <string>

namespace test_support
{
class LoopbackCertificate
{
public:
    // Writes a fresh key and a self-signed certificate for the address 127.0.0.1 into inFolder.
    explicit LoopbackCertificate(const std::filesystem::path& inFolder)
        : _certificate((inFolder / "loopback-cert.pem").string())
        , _key((inFolder / "loopback-key.pem").string())
    {
        std::filesystem::create_directories(inFolder);
        // Owned by smart pointers, so both are freed when a later step throws.
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
        std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
        if (!key || !cert)
            throw std::runtime_error("cannot make a loopback certificate");
        // Versions count from zero: 2 means X.509 v3, which the extensions below need.
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        // Valid from an hour ago until a day from now, in seconds, so a small clock difference
        // does no harm.
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
        X509_set_pubkey(cert.get(), key.get());
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equal to subject makes it self-issued.
        X509_set_issuer_name(cert.get(), name);
        // Clients checking an IP address match it against this entry, of type IP rather than DNS.
        AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1");
        AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
        // The signature covers every field, so anything set after this would invalidate it.
        if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
            throw std::runtime_error("cannot sign the loopback certificate");
        // A null cipher leaves the key unencrypted, so loading it needs no passphrase.
        Write(_key, [&](FILE* f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
        Write(_certificate, [&](FILE* f) { return PEM_write_X509(f, cert.get()); });
    }

    const std::string& CertificateFile() const { return _certificate; }
    const std::string& KeyFile() const { return _key; }

private:
    static void AddExtension(X509* inCert, int inNid, const char* inValue)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // The certificate is both issuer and subject here, being self-signed.
        X509V3_set_ctx(&context, inCert, inCert, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, inNid, inValue);
        if (!extension)
            throw std::runtime_error("cannot make a certificate extension");
        // Adds a copy at the end (-1), so the extension made here is still ours to free.
        X509_add_ext(inCert, extension, -1);
        X509_EXTENSION_free(extension);
    }
    template <class F>
    static void Write(const std::string& inPath, F inWrite)
    {
        FILE* file = std::fopen(inPath.c_str(), "w");
        if (!file)
            throw std::runtime_error("cannot write " + inPath);
        const int ok = inWrite(file);
        // Closed before the result is checked, so a failed write leaves no open file.
        std::fclose(file);
        if (!ok)
            throw std::runtime_error("cannot write " + inPath);
    }

    std::string _certificate;
    std::string _key;
};
}  // namespace test_support
