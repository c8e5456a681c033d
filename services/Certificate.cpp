/*
 * Makes, checks and stores a TLS key and its self-signed certificate through OpenSSL. loadOrCreate
 * reads the stored pair and returns it if both halves belong together; otherwise create builds a
 * new pair in memory, which is then written to disk. Both halves travel as PEM text in
 * TlsMaterial, so no OpenSSL object leaves these functions. Failures come back as error texts in
 * the result.
 */
#include "services/Certificate.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace orvio::services {

namespace {

// One deleter for several OpenSSL types: overload resolution picks the matching free function. A
// new type used with Owned needs its own overload here.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

// The pointer from BIO_get_mem_data belongs to the BIO, so the bytes are copied out while the BIO
// still lives.
std::string bioText(BIO* bio) {
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Issuer and subject in the context are both cert, because it signs itself. X509_add_ext stores a
// copy, so ext is still freed here; -1 appends it at the end. A value OpenSSL cannot parse gives a
// null ext and so false.
bool addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

// Empty only when the file cannot be opened; an empty file gives an empty text, which matches()
// then turns down.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The memory BIOs read the strings in place, so material must outlive them. A text that does not
// parse gives a null pointer and thus false, the same as a key that belongs to another
// certificate.
bool matches(const TlsMaterial& material) {
    Owned<BIO> certBio(
        BIO_new_mem_buf(material.certificatePem.data(), static_cast<int>(material.certificatePem.size())));
    Owned<BIO> keyBio(BIO_new_mem_buf(material.keyPem.data(), static_cast<int>(material.keyPem.size())));
    Owned<X509> cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    Owned<EVP_PKEY> key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    return cert && key && X509_check_private_key(cert.get(), key.get()) == 1;
}

// Writes beside the target and renames, so a failed write leaves the old file in place.
bool writeFile(const std::filesystem::path& path, const std::string& text, bool secret) {
    auto temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        // The mode is narrowed before the text goes in; the other way round, the key would lie for
        // a moment under the default mode.
        if (secret) ::chmod(temporary.c_str(), 0600);
        out << text;
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

}  // namespace

core::Result<TlsMaterial, std::string> Certificate::create() {
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    if (!key) return core::fail(std::string("cannot generate an EC P-256 key"));
    Owned<X509> cert(X509_new());
    // Versions count from zero in X.509, so 2 means v3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(::time(nullptr)));
    // Starting an hour back lets a client whose clock runs slightly behind accept a new
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    // The key must be set before the extensions, since the "hash" subject key identifier is
    // computed from it.
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("orvio-services"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Orvio local services"),
                               -1, -1, 0);
    // Copies the finished subject as issuer, so both entries must be added first; equal names are
    // what a self-signed certificate needs.
    X509_set_issuer_name(cert.get(), name);
    if (!addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        !addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") ||
        !addExtension(cert.get(), NID_ext_key_usage, "serverAuth") ||
        !addExtension(cert.get(), NID_subject_key_identifier, "hash"))
        return core::fail(std::string("cannot add the certificate extensions"));
    // The signature covers all the fields above, so signing comes last.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        return core::fail(std::string("cannot sign the certificate"));

    Owned<BIO> certBio(BIO_new(BIO_s_mem()));
    Owned<BIO> keyBio(BIO_new(BIO_s_mem()));
    if (PEM_write_bio_X509(certBio.get(), cert.get()) != 1 ||
        PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return core::fail(std::string("cannot write the certificate"));
    return TlsMaterial{bioText(certBio.get()), bioText(keyBio.get())};
}

// loadOrCreate spells out the same path itself; change both together.
std::filesystem::path Certificate::certificatePath(const std::filesystem::path& dataDir) {
    return dataDir / "tls" / "cert.pem";
}

core::Result<TlsMaterial, std::string> Certificate::loadOrCreate(const std::optional<std::filesystem::path>& dataDir) {
    if (!dataDir) return create();
    auto dir = *dataDir / "tls";
    auto certPath = dir / "cert.pem";
    auto keyPath = dir / "key.pem";
    auto certText = readFile(certPath);
    auto keyText = readFile(keyPath);
    if (certText && keyText) {
        TlsMaterial material{*certText, *keyText};
        if (matches(material)) return material;
    }
    auto created = create();
    if (!created) return created;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) return core::fail("cannot create " + dir.string() + ": " + error.message());
    // If the key is written but the certificate is not, the next load finds a pair that does not
    // match and creates a new one.
    if (!writeFile(keyPath, created->keyPem, true) || !writeFile(certPath, created->certificatePem, false))
        return core::fail("cannot write the certificate under " + dir.string());
    return created;
}

}  // namespace orvio::services
