// The loopback server used by the transport tests (see LoopbackServer.h). No test cases here.
#include "net/LoopbackServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace net::testing {

namespace {

/// How long a new connection may take to send its first request (a loaded machine under sanitizers is slow).
constexpr time_t kFirstRequestSeconds = 10;

bool namesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string pemOf(int (*write)(BIO*, void*), void* object) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio, object);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

std::string encode(std::string_view bytes, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    out.resize(stream.total_out);
    return out;
}

/// The server's connection threads, counting the connections the server accepts (each accepted connection becomes
/// one job).
class CountingQueue final : public httplib::TaskQueue {
public:
    explicit CountingQueue(std::atomic<std::size_t>& accepted) : accepted_(accepted) {}

    void enqueue(std::function<void()> job) override {
        accepted_.fetch_add(1);
        pool_.enqueue(std::move(job));
    }
    void shutdown() override { pool_.shutdown(); }

private:
    std::atomic<std::size_t>& accepted_;
    httplib::ThreadPool pool_{CPPHTTPLIB_THREAD_POOL_COUNT};
};

}  // namespace

std::vector<std::string> ReceivedRequest::headerValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers) {
        if (namesEqual(key, name)) values.push_back(value);
    }
    return values;
}

TLSIdentity TLSIdentity::makeSelfSigned() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::random_device{}() & 0x7fffffff));
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    const std::pair<int, const char*> extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
    };
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(cert, key, EVP_sha256());
    TLSIdentity identity;
    identity.certificatePem =
        pemOf([](BIO* bio, void* object) { return PEM_write_bio_X509(bio, static_cast<X509*>(object)); }, cert);
    identity.privateKeyPem = pemOf(
        [](BIO* bio, void* object) {
            return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(object), nullptr, nullptr, 0, nullptr, nullptr);
        },
        key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return identity;
}

struct LoopbackServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    std::string scheme;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<std::pair<std::string, std::string>, ServerHandler> handlers;
    std::vector<std::pair<std::string, std::string>> holds;
    std::size_t held = 0;
    std::uint64_t releases = 0;
    bool stopping = false;
    std::vector<ReceivedRequest> received;
    std::atomic<std::size_t> accepted{0};

    void handle(const httplib::Request& request, httplib::Response& response) {
        ReceivedRequest r;
        r.method = request.method;
        r.target = request.target;
        r.path = request.path;
        for (const auto& [key, value] : request.headers) r.headers.emplace_back(key, value);
        r.body = request.body;
        r.remotePort = request.remote_port;

        std::unique_lock lock(mutex);
        received.push_back(r);
        const auto key = std::make_pair(r.method, r.path);
        if (std::find(holds.begin(), holds.end(), key) != holds.end()) {
            ++held;
            changed.notify_all();
            const auto generation = releases;
            changed.wait(lock, [&] { return stopping || releases != generation; });
            --held;
            response.status = 200;
            response.set_content("released", "text/plain");
            return;
        }
        auto it = handlers.find(key);
        if (it == handlers.end()) {
            response.status = 404;
            return;
        }
        auto handler = it->second;
        lock.unlock();
        const ServerReply reply = handler(r);
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) response.set_header(name, value);
        response.set_content(reply.body, reply.contentType.c_str());
    }

    void start(std::unique_ptr<httplib::Server> s, std::string schemeName, int keepAliveSeconds) {
        server = std::move(s);
        scheme = std::move(schemeName);
        // The server's connection threads wait out the keep-alive before it can stop. The keep-alive time-out
        // also bounds the wait for a new connection's first request: a short one cuts off a client that is merely
        // slow (a loaded machine between its TLS handshake and its request), which it sees as a lost connection.
        // So without keep-alive each connection serves one request and closes, and the first one may take a while.
        if (keepAliveSeconds <= 0) {
            server->set_keep_alive_max_count(1);
            server->set_keep_alive_timeout(kFirstRequestSeconds);
        } else {
            server->set_keep_alive_timeout(keepAliveSeconds);
        }
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            handle(request, response);
        };
        server->new_task_queue = [this] { return new CountingQueue(accepted); };
        server->Get(".*", handler);
        server->Post(".*", handler);
        server->Put(".*", handler);
        server->Patch(".*", handler);
        server->Delete(".*", handler);
        server->Options(".*", handler);
        // An answer's body, written after its headers, goes out at once instead of waiting for the client's
        // delayed acknowledgement of the headers (40 ms on Linux).
        server->set_tcp_nodelay(true);
        port = server->bind_to_any_port("127.0.0.1");
        if (port <= 0) throw std::runtime_error("loopback server: bind failed");
        // The socket already listens: connections wait in its backlog until the accept loop runs.
        thread = std::thread([this] { server->listen_after_bind(); });
    }

    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        // stop() only reaches a server whose accept loop has begun; a quick test can get here before that.
        while (!server->is_running()) std::this_thread::yield();
        server->stop();
        if (thread.joinable()) thread.join();
    }
};

LoopbackServer::LoopbackServer(const std::optional<TLSIdentity>& tls, int keepAliveSeconds)
    : impl_(std::make_unique<Impl>()) {
    if (!tls) {
        impl_->start(std::make_unique<httplib::Server>(), "http", keepAliveSeconds);
        return;
    }
    const TLSIdentity& identity = *tls;
    BIO* certBio = BIO_new_mem_buf(identity.certificatePem.data(), static_cast<int>(identity.certificatePem.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    BIO_free(certBio);
    BIO* keyBio = BIO_new_mem_buf(identity.privateKeyPem.data(), static_cast<int>(identity.privateKeyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(keyBio);
    auto server = std::make_unique<httplib::SSLServer>(cert, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!server->is_valid()) throw std::runtime_error("loopback server: bad TLS identity");
    impl_->start(std::move(server), "https", keepAliveSeconds);
}

LoopbackServer::~LoopbackServer() {
    impl_->stop();
}

void LoopbackServer::on(const std::string& method, const std::string& path, ServerHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handlers[{method, path}] = std::move(handler);
}

void LoopbackServer::holdOn(const std::string& method, const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->holds.emplace_back(method, path);
}

void LoopbackServer::release() {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->releases;
    }
    impl_->changed.notify_all();
}

bool LoopbackServer::waitForHeld(std::size_t count, std::chrono::milliseconds guard) {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, guard, [&] { return impl_->held >= count; });
}

std::vector<ReceivedRequest> LoopbackServer::received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::size_t LoopbackServer::connectionsAccepted() const {
    return impl_->accepted.load();
}

int LoopbackServer::port() const {
    return impl_->port;
}

std::string LoopbackServer::url(std::string_view pathAndQuery) const {
    return impl_->scheme + "://127.0.0.1:" + std::to_string(impl_->port) + std::string(pathAndQuery);
}

int closedPort() {
    // The port stays bound (never listening: connections are refused) for the life of the process, so that no
    // other server, of this process or of a test running beside it, can take it between the check and the use.
    static const int port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (fd >= 0) ::close(fd);
            throw std::runtime_error("closedPort: bind failed");
        }
        return static_cast<int>(ntohs(address.sin_port));
    }();
    return port;
}

std::string gzipEncode(std::string_view bytes) {
    return encode(bytes, 15 + 16);
}

std::string deflateEncode(std::string_view bytes) {
    return encode(bytes, 15);
}

}  // namespace net::testing
