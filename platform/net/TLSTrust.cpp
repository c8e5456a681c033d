#include "net/TLSTrust.h"

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/URLError.h"

namespace net {

namespace {

struct Store {
    std::mutex mutex;
    std::vector<std::shared_ptr<X509>> certificates;
    std::optional<std::filesystem::path> systemBundle;  // set by tests
    /// The trust store every new TLS context shares: the system bundle read once, plus the added certificates.
    /// Reading the bundle's hundred-odd authorities for each connection costs far more than the handshake itself.
    /// Dropped whenever what it is made of changes, and built again on the next connection.
    std::shared_ptr<X509_STORE> shared;
};

Store& store() {
    static auto* s = new Store();
    return *s;
}

foundation::ErrorPtr trustError(std::string description) {
    foundation::UserInfo info;
    info.emplace(std::string(foundation::kLocalizedDescriptionKey), std::move(description));
    return foundation::Error::make(std::string(TLSTrust::kErrorDomain), 1, std::move(info));
}

/// Every certificate in the text; absent when there is none or one is damaged.
std::optional<std::vector<std::shared_ptr<X509>>> parse(std::string_view pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    if (!bio) return std::nullopt;
    std::vector<std::shared_ptr<X509>> certificates;
    for (;;) {
        X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
        if (!cert) break;
        certificates.emplace_back(cert, X509_free);
    }
    // Reading stops at the end of the text (a "no start line" error) or at a damaged block.
    const unsigned long last = ERR_peek_last_error();
    const bool cleanEnd = last == 0 || ERR_GET_REASON(last) == PEM_R_NO_START_LINE;
    ERR_clear_error();
    if (certificates.empty() || !cleanEnd) return std::nullopt;
    return certificates;
}

}  // namespace

core::Result<core::Void, foundation::ErrorPtr> TLSTrust::addCertificatePEM(std::string_view pem) {
    auto certificates = parse(pem);
    if (!certificates) return core::fail(trustError("The text holds no readable PEM certificate."));
    std::lock_guard lock(store().mutex);
    for (auto& cert : *certificates) store().certificates.push_back(std::move(cert));
    store().shared.reset();
    return core::Void{};
}

core::Result<core::Void, foundation::ErrorPtr> TLSTrust::addCertificateFile(const std::filesystem::path& path) {
    const auto url = foundation::URL::file(path.string());
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return core::fail(foundation::makeURLError(foundation::URLErrorCode::FileDoesNotExist, url));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return core::fail(foundation::makeURLError(foundation::URLErrorCode::NoPermissionsToReadFile, url));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return core::fail(foundation::makeURLError(foundation::URLErrorCode::NoPermissionsToReadFile, url));
    auto certificates = parse(text);
    if (!certificates) {
        return core::fail(trustError("The file " + path.string() + " holds no readable PEM certificate."));
    }
    std::lock_guard lock(store().mutex);
    for (auto& cert : *certificates) store().certificates.push_back(std::move(cert));
    store().shared.reset();
    return core::Void{};
}

std::filesystem::path TLSTrust::systemBundle() {
    {
        std::lock_guard lock(store().mutex);
        if (store().systemBundle) return *store().systemBundle;
    }
    return detail::defaultSystemBundle();
}

void TLSTrust::setSystemBundleForTest(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(store().mutex);
    store().systemBundle = std::move(path);
    store().shared.reset();
}

std::size_t TLSTrust::addedCount() {
    std::lock_guard lock(store().mutex);
    return store().certificates.size();
}

void TLSTrust::removeAddedCertificates() {
    std::lock_guard lock(store().mutex);
    store().certificates.clear();
    store().shared.reset();
}

namespace detail {

std::filesystem::path defaultSystemBundle() {
    static const std::filesystem::path bundle = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::filesystem::path path;
        if (CURL* easy = curl_easy_init()) {
            char* info = nullptr;
            if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &info) == CURLE_OK && info) path = info;
            curl_easy_cleanup(easy);
        }
        return path;
    }();
    return bundle;
}

void addTrustedCertificates(void* sslContext) {
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    std::shared_ptr<X509_STORE> shared;
    {
        std::lock_guard lock(store().mutex);
        if (!store().shared) {
            std::shared_ptr<X509_STORE> made(X509_STORE_new(), X509_STORE_free);
            if (!made) return;
            std::error_code ignored;
            const auto bundle = store().systemBundle.value_or(defaultSystemBundle());
            // A missing system bundle leaves the added certificates alone (see systemBundle()).
            if (!bundle.empty() && std::filesystem::is_regular_file(bundle, ignored)) {
                X509_STORE_load_file(made.get(), bundle.c_str());
            }
            for (const auto& cert : store().certificates) {
                // A certificate already in the store is not an error worth reporting.
                X509_STORE_add_cert(made.get(), cert.get());
            }
            ERR_clear_error();
            store().shared = std::move(made);
        }
        shared = store().shared;
    }
    // The context takes its own reference; the store is only read from here on (OpenSSL locks its lookups).
    SSL_CTX_set1_cert_store(ctx, shared.get());
}

}  // namespace detail

}  // namespace net
