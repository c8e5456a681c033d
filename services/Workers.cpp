#include "services/Workers.h"

#include <httplib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <list>
#include <thread>
#include <utility>
#include <vector>

namespace orvio::services {

// --- connections ---

struct KeepAliveConnections::Entry {
    KeepAliveConnections* owner;
    int fd;
};

int KeepAliveConnections::contextIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The session's entry is freed with the session, before the library closes its socket: a descriptor is never
// touched once it could belong to something else.
int KeepAliveConnections::sessionIndex() {
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &KeepAliveConnections::onSessionFreed);
    return index;
}

void KeepAliveConnections::watch(SSL_CTX* context) {
    SSL_CTX_set_ex_data(context, contextIndex(), this);
    SSL_CTX_set_info_callback(context, &KeepAliveConnections::onTlsEvent);
    SSL_CTX_set_msg_callback(context, &KeepAliveConnections::onRecord);
}

void KeepAliveConnections::onTlsEvent(const SSL* ssl, int where, int) {
    auto* entry = static_cast<Entry*>(SSL_get_ex_data(ssl, sessionIndex()));
    if (where & SSL_CB_HANDSHAKE_DONE) {
        if (entry) entry->owner->set(entry->fd, Use::unused);
        return;
    }
    if (!(where & SSL_CB_HANDSHAKE_START) || entry) return;
    auto* owner = static_cast<KeepAliveConnections*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), contextIndex()));
    const int fd = SSL_get_fd(ssl);
    if (!owner || fd < 0) return;
    entry = new Entry{owner, fd};
    if (SSL_set_ex_data(const_cast<SSL*>(ssl), sessionIndex(), entry) != 1) {
        delete entry;
        return;
    }
    owner->add(fd);
}

void KeepAliveConnections::onRecord(int writing, int, int, const void*, std::size_t, SSL* ssl, void*) {
    if (writing) return;
    if (auto* entry = static_cast<Entry*>(SSL_get_ex_data(ssl, sessionIndex())))
        entry->owner->set(entry->fd, Use::busy);
}

void KeepAliveConnections::onSessionFreed(void*, void* data, CRYPTO_EX_DATA*, int, long, void*) {
    auto* entry = static_cast<Entry*>(data);
    if (!entry) return;
    entry->owner->remove(entry->fd);
    delete entry;
}

void KeepAliveConnections::add(int fd) {
    std::lock_guard lock(mutex_);
    fds_.insert_or_assign(fd, Use::busy);
}

void KeepAliveConnections::remove(int fd) {
    std::lock_guard lock(mutex_);
    fds_.erase(fd);
}

void KeepAliveConnections::set(int fd, Use use) {
    std::lock_guard lock(mutex_);
    if (auto it = fds_.find(fd); it != fds_.end()) it->second = use;
}

void KeepAliveConnections::answered(const SSL* ssl, bool endNow) {
    auto* entry = static_cast<Entry*>(SSL_get_ex_data(ssl, sessionIndex()));
    if (!entry) return;
    // Bytes of a next request already read and decrypted: not idle.
    const bool idle = SSL_has_pending(ssl) == 0;
    std::lock_guard lock(mutex_);
    auto it = fds_.find(entry->fd);
    if (it == fds_.end()) return;
    it->second = idle && !endNow ? Use::idle : Use::busy;
    int unread = 0;
    if (idle && endNow && ::ioctl(entry->fd, FIONREAD, &unread) == 0 && unread == 0) ::shutdown(entry->fd, SHUT_RD);
}

std::size_t KeepAliveConnections::endIdle(bool unusedToo) {
    std::lock_guard lock(mutex_);
    std::size_t ended = 0;
    for (auto& [fd, use] : fds_) {
        if (use != Use::idle && !(unusedToo && use == Use::unused)) continue;
        int unread = 0;
        if (::ioctl(fd, FIONREAD, &unread) != 0 || unread > 0) continue;  // a request is coming
        ::shutdown(fd, SHUT_RD);
        use = Use::busy;
        ++ended;
    }
    return ended;
}

std::size_t KeepAliveConnections::count() const {
    std::lock_guard lock(mutex_);
    return fds_.size();
}

// --- workers ---

class ParkedWorker::Pool {
public:
    virtual void park() = 0;
    virtual void unpark() = 0;

protected:
    ~Pool() = default;
};

namespace {

/// The pool whose worker runs on this thread; null elsewhere.
thread_local ParkedWorker::Pool* currentPool = nullptr;

class Workers final : public httplib::TaskQueue, public ParkedWorker::Pool {
public:
    Workers(std::size_t limit, std::shared_ptr<WorkerLoad> load, std::function<void()> starved)
        : limit_(std::max<std::size_t>(1, limit)), load_(std::move(load)), starved_(std::move(starved)) {}

    ~Workers() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        bool starved = false;
        std::list<std::thread> ended;
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(fn));
            starved = !startForWaitingLocked();
            publishLocked();
            ended.swap(ended_);
        }
        cv_.notify_one();
        for (auto& thread : ended) thread.join();
        if (starved && starved_) starved_();
    }

    void shutdown() override {
        std::list<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            shutdown_ = true;
            threads.swap(threads_);
            threads.splice(threads.end(), ended_);
        }
        cv_.notify_all();
        for (auto& thread : threads) thread.join();
    }

    void park() override {
        {
            std::lock_guard lock(mutex_);
            ++parked_;
            startForWaitingLocked();
            publishLocked();
        }
        cv_.notify_one();
    }

    void unpark() override {
        std::lock_guard lock(mutex_);
        --parked_;
    }

private:
    /// Starts a thread when a task waits and the limit (plus the parked workers) allows one; false when a task
    /// waits with every worker taken.
    bool startForWaitingLocked() {
        if (jobs_.size() <= free_ || shutdown_) return true;
        if (threads_.size() >= limit_ + parked_) return false;
        ++free_;  // counted free from its start
        // The thread cannot run before its handle is in place: it needs the lock held here.
        auto self = threads_.emplace(threads_.end());
        *self = std::thread([this, self] { run(self); });
        return true;
    }

    void run(std::list<std::thread>::iterator self) {
        currentPool = this;
        std::unique_lock lock(mutex_);
        for (;;) {
            cv_.wait(lock, [this] { return !jobs_.empty() || shutdown_; });
            if (jobs_.empty()) break;  // shut down, nothing left
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            --free_;
            publishLocked();
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
            ++free_;
            // A thread started for a worker that waited on purpose ends once the pool is back within its limit
            // and no task needs it; the next task queued (or the shutdown) joins it.
            if (!shutdown_ && threads_.size() > limit_ + parked_ && jobs_.size() < free_) {
                --free_;
                ended_.splice(ended_.end(), threads_, self);
                publishLocked();
                break;
            }
            publishLocked();
        }
        currentPool = nullptr;
    }

    void publishLocked() { load_->waiting.store(jobs_.size() > free_ ? jobs_.size() - free_ : 0); }

    const std::size_t limit_;
    const std::shared_ptr<WorkerLoad> load_;
    const std::function<void()> starved_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::list<std::thread> threads_;  // running
    std::list<std::thread> ended_;    // returned from run(), not yet joined
    std::size_t free_ = 0;            // started and not running a job
    std::size_t parked_ = 0;          // running a job that waits on purpose (ParkedWorker)
    bool shutdown_ = false;
};

}  // namespace

ParkedWorker::ParkedWorker() : pool_(currentPool) {
    if (pool_) pool_->park();
}

ParkedWorker::~ParkedWorker() {
    if (pool_) pool_->unpark();
}

std::unique_ptr<httplib::TaskQueue> makeWorkers(std::size_t limit, std::shared_ptr<WorkerLoad> load,
                                                std::function<void()> starved) {
    return std::make_unique<Workers>(limit, std::move(load), std::move(starved));
}

}  // namespace orvio::services
