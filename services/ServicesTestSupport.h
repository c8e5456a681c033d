#pragma once
// Shared by the stand-in services' tests: one server per suite on an ephemeral port with a clock the test moves,
// and an HTTPS client that trusts only that server's certificate.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>

#include "json/Parse.h"
#include "services/Server.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

namespace orvio::services::test {

/// 2024-05-01 08:00:00 UTC plus a little, so fractional seconds show.
constexpr double startNow = 1714550400.25;

inline std::filesystem::path fixturesDirectory() {
    return ::orvio::testing::servicesFixturesDir();
}

struct Answer {
    int status = 0;  // 0: no answer (transport error)
    std::string body;
    httplib::Headers headers;
    httplib::Error error = httplib::Error::Success;

    json::Value json() const {
        auto parsed = json::parse(body);
        EXPECT_TRUE(parsed.has_value()) << "not JSON: " << body.substr(0, 200);
        return parsed ? *parsed : json::Value();
    }
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

/// A client that trusts exactly the PEM certificate it is given.
class Client {
public:
    Client(int port, const std::string& trustedPem, const std::filesystem::path& scratch) : client_("127.0.0.1", port) {
        auto path = scratch / ("trust-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".pem");
        std::ofstream(path) << trustedPem;
        client_.set_ca_cert_path(path.string());
        client_.enable_server_certificate_verification(true);
        client_.set_read_timeout(20, 0);
    }

    Answer send(const std::string& method, const std::string& target, const std::string& body = "",
                const httplib::Headers& headers = {}) {
        httplib::Result result = method == "GET"      ? client_.Get(target, headers)
                                 : method == "DELETE" ? client_.Delete(target, headers, body, "application/json")
                                 : method == "PUT"    ? client_.Put(target, headers, body, "application/json")
                                 : method == "PATCH"  ? client_.Patch(target, headers, body, "application/json")
                                                      : client_.Post(target, headers, body, "application/json");
        Answer answer;
        if (!result) {
            answer.error = result.error();
            return answer;
        }
        answer.status = result->status;
        answer.body = result->body;
        answer.headers = result->headers;
        return answer;
    }
    Answer get(const std::string& target, const httplib::Headers& headers = {}) {
        return send("GET", target, "", headers);
    }
    Answer post(const std::string& target, const std::string& body) { return send("POST", target, body); }

private:
    httplib::SSLClient client_;
};

/// One server per suite, reset before each test.
class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        now_ = startNow;
        scratch_ = new testing_support::TempDir();
        Options options;
        options.fixtures = fixturesDirectory();
        options.seed = 7;
        options.clock = [] { return now_.load(); };
        auto started = Server::start(std::move(options));
        ASSERT_TRUE(started.has_value()) << started.error().description();
        server_ = started->release();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        delete scratch_;
        scratch_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(server_, nullptr);
        now_ = startNow;
        server_->control().reset();
    }

    Server& server() { return *server_; }
    Client client() { return Client(server_->port(), server_->certificatePem(), scratch_->path()); }
    Answer get(const std::string& target, const httplib::Headers& headers = {}) {
        return client().get(target, headers);
    }
    static void setNow(double now) { now_ = now; }
    std::string origin() const { return server_->origin(); }

    static inline std::atomic<double> now_{startNow};
    static inline Server* server_ = nullptr;
    static inline testing_support::TempDir* scratch_ = nullptr;
};

/// Member access for assertions: a missing member or a wrong kind fails the test and yields null.
inline const json::Value& at(const json::Value& value, std::string_view path) {
    static const json::Value null;
    const json::Value* current = &value;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto dot = path.find('.', start);
        std::string_view key = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!key.empty() && key.find_first_not_of("0123456789") == std::string_view::npos && current->isArray()) {
            std::size_t index = std::stoul(std::string(key));
            if (index >= current->asArray().size()) {
                ADD_FAILURE() << "no element " << key << " in " << path;
                return null;
            }
            current = &current->asArray()[index];
        } else {
            const json::Value* next = current->find(key);
            if (!next) {
                ADD_FAILURE() << "no member " << key << " in " << path;
                return null;
            }
            current = next;
        }
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return *current;
}

inline std::string text(const json::Value& value, std::string_view path) {
    const json::Value& v = at(value, path);
    return v.isString() ? v.asString() : std::string("<not a text>");
}

inline std::size_t count(const json::Value& value, std::string_view path) {
    const json::Value& v = at(value, path);
    return v.isArray() ? v.asArray().size() : 0;
}

}  // namespace orvio::services::test
