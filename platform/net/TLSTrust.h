#pragma once
// Certificates trusted for HTTPS in addition to the system store: the local services' self-signed certificate
// (from settings or --trust-cert) or the PEM of an in-process server. Additions apply to connections opened
// afterwards. Safe from any thread.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/Result.h"
#include "foundation/Error.h"

namespace net {

class TLSTrust {
public:
    /// Trusts every certificate in the PEM file. Errors: the file is missing (-1100) or unreadable (-1102) in
    /// "NSURLErrorDomain", or it holds no certificate ("OrvioTLSTrust" error 1); nothing is added on error.
    static core::Result<core::Void, foundation::ErrorPtr> addCertificateFile(const std::filesystem::path& path);
    /// Trusts every certificate in the PEM text; no certificate (or a damaged one) is an error and adds nothing.
    static core::Result<core::Void, foundation::ErrorPtr> addCertificatePEM(std::string_view pem);

    /// The system's bundle of certificate authorities that HTTPS trusts besides the added certificates (libcurl's
    /// built-in default, /etc/ssl/certs/ca-certificates.crt on Debian). Where it is missing (a minimal system
    /// without the ca-certificates package) HTTPS goes on with the added certificates alone.
    static std::filesystem::path systemBundle();
    /// Points the system bundle elsewhere (tests: a missing file stands for a system without one); none restores
    /// the default.
    static void setSystemBundleForTest(std::optional<std::filesystem::path> path);

    /// How many certificates were added.
    static std::size_t addedCount();
    /// Forgets the added certificates (tests).
    static void removeAddedCertificates();

    static constexpr std::string_view kErrorDomain = "OrvioTLSTrust";
};

namespace detail {
/// Gives an OpenSSL SSL_CTX the trust store: the system bundle and the added certificates, built once and shared
/// by every context until an addition or removal (called by the transport for each new TLS connection).
void addTrustedCertificates(void* sslContext);
/// libcurl's built-in CA bundle path (empty when it has none).
std::filesystem::path defaultSystemBundle();
}  // namespace detail

}  // namespace net
