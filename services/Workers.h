#pragma once
// The threads that serve the listeners' connections, and the TLS connections they hold.
//
// The HTTP library gives each open connection a worker for as long as it stays open, keep-alive included. So that
// a few workers serve a client that opens many connections at once (an app loading a screen of pictures), the
// connections idling between two requests are ended as soon as a connection waits with every worker taken: their
// workers come free at once instead of at the end of the keep-alive time. A client whose next request meets such
// an end sends it again on a new connection, as it must for any server that closes idle connections.
#include <openssl/ssl.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace httplib {
class TaskQueue;
}

namespace orvio::services {

/// The TLS connections of one listener's context, from their handshake to the end of their session, and what each
/// is doing: a handshake or a request under way, unused since its handshake, or idle (its last answer written).
/// A connection leaves the unused and idle states as soon as it reads a byte. Thread-safe.
class KeepAliveConnections {
public:
    KeepAliveConnections() = default;
    KeepAliveConnections(const KeepAliveConnections&) = delete;
    KeepAliveConnections& operator=(const KeepAliveConnections&) = delete;

    /// Starts following the context's connections; this object must outlive them.
    void watch(SSL_CTX* context);
    /// The connection's answer has been written: it is idle now, or ends at once with `endNow` (a connection waits
    /// for its worker).
    void answered(const SSL* ssl, bool endNow);
    /// Ends the reading side of every idle connection, and with `unusedToo` of every unused one (one with unread
    /// bytes has a request coming: it stays), so that the worker holding it comes free. A connection whose
    /// handshake has just been made is left alone unless `unusedToo`: its client is about to send what it connected
    /// for. Returns how many were ended.
    std::size_t endIdle(bool unusedToo = false);
    /// Connections open now.
    std::size_t count() const;

private:
    enum class Use { busy, unused, idle };
    struct Entry;
    void add(int fd);
    void remove(int fd);
    void set(int fd, Use use);
    static int contextIndex();
    static int sessionIndex();
    static void onTlsEvent(const SSL* ssl, int where, int ret);
    static void onRecord(int writing, int version, int contentType, const void* buffer, std::size_t length, SSL* ssl,
                         void* arg);
    static void onSessionFreed(void* parent, void* data, CRYPTO_EX_DATA* ad, int index, long argl, void* argp);

    mutable std::mutex mutex_;
    std::map<int, Use> fds_;  // descriptor → what it is doing
};

/// What the workers of a listener have to do: tasks queued and not yet taken by a worker.
struct WorkerLoad {
    std::atomic<std::size_t> waiting{0};
};

/// Worker threads for the HTTP library: started when a task finds none free, up to `limit` (at least 1) plus one
/// for each worker parked now (`ParkedWorker`). Up to `limit` are kept until the shutdown, which runs what is queued
/// first; one beyond it (started while others were parked) ends when its task does and no task waits for it.
/// `starved` is called (on the enqueuing thread, without locks held) when a task waits with every worker taken.
std::unique_ptr<httplib::TaskQueue> makeWorkers(std::size_t limit, std::shared_ptr<WorkerLoad> load,
                                                std::function<void()> starved);

/// While it lives, the calling worker waits on purpose (a request held or delayed by a fault rule) and does not count
/// against its pool's limit: the pool may start another thread for the connections that wait, so held requests
/// never keep the others (the control requests that release them among them) from being answered. On a thread that
/// is not one of `makeWorkers`' it does nothing.
class ParkedWorker {
public:
    ParkedWorker();
    ~ParkedWorker();
    ParkedWorker(const ParkedWorker&) = delete;
    ParkedWorker& operator=(const ParkedWorker&) = delete;

    /// The pool of the calling worker thread.
    class Pool;

private:
    Pool* pool_;
};

}  // namespace orvio::services
