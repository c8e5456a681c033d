#pragma once
// Shared by rest-kit's tests: a context with settable parts, a session stub that answers when the test says so,
// and a thread-safe box for results that arrive on the callback queue.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/Queue.h"
#include "foundation/HTTPURLResponse.h"
#include "rest-kit/Core/Context.h"
#include "rest-kit/Core/NetworkSession.h"

namespace restkit::testing {

inline foundation::URL url(std::string_view text) {
    auto parsed = foundation::URL::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(*foundation::URL::parse("https://invalid.example"));
}

inline std::string text(const std::optional<foundation::Data>& data) {
    return data ? std::string(data->begin(), data->end()) : std::string("<none>");
}

class TestContext : public Context {
public:
    explicit TestContext(std::string base = "https://api.example/") : base_(std::move(base)) {}
    foundation::URL baseURL() const override { return url(base_); }
    HeaderMap HTTPHeaderFields() const override { return headers; }
    double requestTimeout() const override { return timeout; }
    ErrorLogger logError() const override { return logger; }

    HeaderMap headers;
    double timeout = 30;
    ErrorLogger logger;

private:
    std::string base_;
};

/// Values delivered from other threads, with the thread each came on.
template <class T>
class Box {
public:
    void put(T value) {
        std::lock_guard lock(mutex_);
        values_.push_back(std::move(value));
        onMain_.push_back(dispatch::isMainThread());
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return values_.size();
    }
    T at(std::size_t i) const {
        std::lock_guard lock(mutex_);
        return values_.at(i);
    }
    bool anyOnMain() const {
        std::lock_guard lock(mutex_);
        for (bool b : onMain_) {
            if (b) return true;
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<T> values_;
    std::vector<bool> onMain_;
};

/// A session whose answers the test gives, synchronously, on the test's thread.
class StubSession final : public NetworkSession {
public:
    void loadData(const foundation::URLRequest& request, net::DataTaskCompletion completionHandler) override {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        handlers_.push_back(std::move(completionHandler));
    }
    rx::Publisher<net::DataTaskOutput, foundation::ErrorPtr> loadDataPublisher(const foundation::URLRequest&) override {
        core::misuse("StubSession: use FakeSession for publishers");
        return {};
    }
    /// Answers the oldest unanswered request.
    void answer(const std::optional<foundation::Data>& data, const net::ResponsePtr& response,
                const foundation::ErrorPtr& error) {
        net::DataTaskCompletion handler;
        {
            std::lock_guard lock(mutex_);
            ASSERT_FALSE(handlers_.empty());
            handler = std::move(handlers_.front());
            handlers_.erase(handlers_.begin());
        }
        handler(data, response, error);
    }
    static net::ResponsePtr http(int status, std::string_view at = "https://api.example/x") {
        return std::make_shared<foundation::HTTPURLResponse>(url(at), status, foundation::HTTPHeaders{});
    }

    /// The requests sent so far (a copy: the loads run on other threads).
    std::vector<foundation::URLRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<foundation::URLRequest> requests_;
    std::vector<net::DataTaskCompletion> handlers_;
};

}  // namespace restkit::testing
