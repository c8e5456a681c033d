#pragma once
// The listener's TLS material: a self-signed EC P-256 certificate for IP:127.0.0.1 and DNS:localhost, created
// once and kept as tls/cert.pem and tls/key.pem under the data directory.
#include <filesystem>
#include <optional>
#include <string>

#include "core/Result.h"

namespace orvio::services {

struct TlsMaterial {
    std::string certificatePem;
    std::string keyPem;
};

class Certificate {
public:
    /// A fresh key pair and certificate (valid from an hour ago for ten years).
    static core::Result<TlsMaterial, std::string> create();
    /// Reads `dir/tls/{cert,key}.pem` when both exist and match, otherwise creates them there (the key readable by
    /// the owner only). Without a directory the material lives in memory only.
    static core::Result<TlsMaterial, std::string> loadOrCreate(const std::optional<std::filesystem::path>& dataDir);
    /// Where the certificate of a data directory lives.
    static std::filesystem::path certificatePath(const std::filesystem::path& dataDir);
};

}  // namespace orvio::services
