// The stand-in services under bounded load on loopback: 16 clients send a mix of requests across the service
// prefixes, every answer is checked (status and one property of the body), and the resident memory after the run
// stays within a stated margin of what it was after a warm-up. Then hostile input (odd paths, oversized and
// malformed bodies, bad headers and request lines, sent raw to the plain listener): each gets a 4xx and the
// services keep answering.
//
// ORVIO_LOAD_REQUESTS sets the requests per client (default 100, 40 under a sanitizer: what CTest runs; `make
// load` runs 2,000).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/ServicesTestSupport.h"

namespace orvio::services::test {
namespace {

constexpr int kLoadClients = 16;
/// What the resident memory may grow by between the warm-up and the end of the run: the request log (a ring of
/// 5,000 exchanges, each with its headers, about 1 KB) fills during the run, plus the allocator's slack.
constexpr double kLoadMemoryMarginMB = 32;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLoadUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kLoadUnderSanitizer = true;
#else
constexpr bool kLoadUnderSanitizer = false;
#endif
#else
constexpr bool kLoadUnderSanitizer = false;
#endif

/// Requests each client sends in the warm-up. It only sets the baseline of the memory bound, which the sanitized
/// builds do not check (see the test), so there it is a short first round.
constexpr std::size_t kWarmUpRequests = kLoadUnderSanitizer ? 10 : 40;

/// Under a sanitizer the run checks every answer while 16 clients send at once, which needs no long run; the plain
/// builds run long enough for the memory bound to mean something.
std::size_t loadRequestsPerClient() {
    if (const char* text = std::getenv("ORVIO_LOAD_REQUESTS")) {
        const long value = std::strtol(text, nullptr, 10);
        if (value > 0) return static_cast<std::size_t>(value);
    }
    return kLoadUnderSanitizer ? 40 : 100;
}

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct LoadRequest {
    const char* method;
    const char* target;
    const char* body;
    int status;
    /// Text the body must contain (checked from its start when `atStart`).
    const char* contains;
    bool atStart = false;
};

// One request per prefix family, successes and the refusals a client without keys gets.
const LoadRequest kLoadMix[] = {
    {"GET", "/catalogue/v2/home", "", 200, "\"featuredCollection\""},
    {"GET", "/catalogue/v3/home?livestreams=all", "", 200, "\"collections\""},
    {"GET", "/catalogue/v2/show/harbour-lights?embed=highlightVideo", "", 200, "\"slug\":\"harbour-lights\""},
    {"GET", "/catalogue/v2/video/HRBL0103", "", 200, "\"houseNumber\":\"HRBL0103\""},
    {"GET", "/catalogue/v2/video/NOSUCHVIDEO", "", 404, "Not found"},
    {"GET", "/catalogue/v2/nownext/LIVEMAIN", "", 200, "\"now\""},
    {"GET", "/catalogue/v2/time", "", 200, "17", true},
    {"GET", "/catalogue/v2/navigation/channels", "", 200, "\"items\""},
    {"GET", "/images/512/shows/harbour-lights/thumb-16x9.jpg", "", 200, "\x89PNG", true},
    {"GET", "/images/64/missing/nothing.png", "", 404, ""},
    {"GET", "/static/tv/link-tutorial.json", "", 200, "\"images\""},
    {"GET", "/captions/vtt/HRBL0103.vtt", "", 200, "WEBVTT", true},
    {"GET", "/streams/vod/HRBL0103/720.m3u8", "", 403, ""},
    {"GET", "/kolvo/v2/saved/watchlist/show?UID=acct-family&raw=1&source=orvio", "", 401, ""},
    {"POST", "/recs/api/v3/recommendation/5f2c8e1a9b7d4c3e6a10?apikey=wrong", R"({"limit":8})", 401, "invalid api key"},
    {"POST", "/recs/api/v3/recommendation/5f2c8e1a9b7d4c3e6a10?apikey=load-recs-key",
     R"({"limit":2,"user_id":"p-robin","user_type":"sub_profile_id"})", 200, "\"recipeid\""},
    {"GET", "/login/latest/ctv/status?deviceId=D&productId=orvio", "", 403, "invalid api key"},
    {"POST", "/search/1/indexes/programs/query", R"({"params":"query=harbour"})", 403, "Invalid Application-ID"},
    {"GET", "/activate", "", 200, "<form"},
    {"GET", "/_control/clock", "", 200, "\"now\""},
};

/// Sends `count` requests from the mix (starting at `offset`) on one kept-alive client; answers the failures.
std::vector<std::string> sendMix(Client& client, std::size_t count, std::size_t offset) {
    std::vector<std::string> failures;
    constexpr std::size_t kinds = sizeof(kLoadMix) / sizeof(kLoadMix[0]);
    for (std::size_t i = 0; i < count; ++i) {
        const LoadRequest& r = kLoadMix[(offset + i) % kinds];
        const Answer answer = client.send(r.method, r.target, r.body);
        const std::string_view body(answer.body);
        const bool found = r.atStart ? body.starts_with(r.contains) : body.find(r.contains) != std::string_view::npos;
        if (answer.status != r.status || !found) {
            failures.push_back(std::string(r.method) + " " + r.target + ": " + std::to_string(answer.status) + " " +
                               std::string(body.substr(0, 120)));
        }
    }
    return failures;
}

/// One raw exchange on the plain listener: the status of the answer, 0 when the connection closed without one.
int rawExchange(int port, const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may stop reading once it has refused the request
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[4096];
    while (answer.find("\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // "HTTP/1.1 400 Bad Request"
    if (answer.size() < 12 || !answer.starts_with("HTTP/1.")) return 0;
    return std::atoi(answer.c_str() + 9);
}

/// The suite's server also listens for plain HTTP (the hostile input is sent raw) and knows a recommendations key.
class ServicesLoadTest : public ServerTest {
protected:
    static void SetUpTestSuite() { startServer(plainListenerOptions()); }

    static Options plainListenerOptions() {
        Options options = serverOptions();
        options.httpPort = 0;
        options.settings.values = {{"recommendationsApiKey", "load-recs-key"}};
        return options;
    }

    int plainPort() const {
        const std::string origin = server_->httpOrigin().value_or("");
        return std::atoi(origin.substr(origin.rfind(':') + 1).c_str());
    }

    /// Every client sends `perClient` requests at once; answers the failures.
    std::vector<std::string> runClients(std::size_t perClient) {
        std::mutex mutex;
        std::vector<std::string> failures;
        std::vector<std::thread> threads;
        for (int c = 0; c < kLoadClients; ++c) {
            threads.emplace_back([&, c] {
                Client http = client();
                auto mine = sendMix(http, perClient, static_cast<std::size_t>(c) * 3);
                std::lock_guard lock(mutex);
                failures.insert(failures.end(), mine.begin(), mine.end());
            });
        }
        for (auto& t : threads) t.join();
        return failures;
    }
};

TEST_F(ServicesLoadTest, SixteenClientsGetCorrectAnswersAndMemoryStaysFlat) {
    const std::size_t perClient = loadRequestsPerClient();
    // The warm-up starts the worker threads and fills the picture cache and the rendered records once.
    const auto warmUpFailures = runClients(kWarmUpRequests);
    ASSERT_TRUE(warmUpFailures.empty()) << warmUpFailures.size() << " failures, first: " << warmUpFailures.front();
    const double before = residentMB();
    const auto started = std::chrono::steady_clock::now();
    const auto failures = runClients(perClient);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double after = residentMB();
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, first: " << failures.front();
    // Under AddressSanitizer freed memory waits in its quarantine (up to 256 MB) before it is reused, and under
    // ThreadSanitizer its shadow and history grow with the work done, so resident memory grows whether or not
    // anything leaks (LeakSanitizer checks leaks there); the bound holds in the plain builds.
    if (!kLoadUnderSanitizer) {
        EXPECT_LT(after - before, kLoadMemoryMarginMB) << "resident memory grew from " << before << " to " << after;
    }
    const double total = static_cast<double>(perClient) * kLoadClients;
    std::printf("load: %d clients x %zu requests in %.2f s (%.0f requests/s), resident %.1f MB -> %.1f MB\n",
                kLoadClients, perClient, seconds, total / seconds, before, after);
    // The services kept their books: the log holds every exchange, up to its last 5,000.
    EXPECT_EQ(server_->control().requests().size(),
              std::min<std::size_t>(5000, (perClient + kWarmUpRequests) * kLoadClients));
}

/// Hostile input has a server of its own with a short read time-out: a request cut short (a body shorter than
/// announced, a length it never reaches) is refused once the server stops waiting for the rest, which need not
/// take the usual five seconds each. Short, yet long enough that a 9 MB body sent on a loaded machine never
/// stalls that long.
class ServicesHostileInputTest : public ServicesLoadTest {
protected:
    static void SetUpTestSuite() {
        Options options = plainListenerOptions();
        options.readTimeout = std::chrono::milliseconds(500);
        startServer(std::move(options));
    }
};

TEST_F(ServicesHostileInputTest, HostileInputGetsA4xxAndTheServicesKeepAnswering) {
    const std::string longSegment(6000, 'a');
    std::string manySegments;
    for (int i = 0; i < 1500; ++i) manySegments += "/s";
    // Refused: a 4xx. Answered: a well-formed request with an odd but harmless part (the part is ignored). Closed:
    // bytes that are not HTTP at all may also get the connection closed without an answer.
    using namespace std::string_literals;  // the garbage holds NUL bytes
    enum class Expect { refused, answered, refusedOrClosed };
    struct Hostile {
        const char* name;
        std::string bytes;
        Expect expect = Expect::refused;
    };
    auto get = [](const std::string& target, const std::string& headers = "") {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "Connection: close\r\n\r\n";
    };
    auto post = [](const std::string& target, const std::string& body, const std::string& headers = "") {
        return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n" + headers + "Connection: close\r\n\r\n" + body;
    };
    const Hostile cases[] = {
        {"dot segments", get("/images/512/../../../../etc/passwd")},
        {"encoded dot segments", get("/images/512/..%2F..%2F..%2Fetc%2Fpasswd")},
        {"dot segments in captions", get("/captions/vtt/..%2F..%2Fsettings.vtt")},
        {"dot segments in a show", get("/catalogue/v2/show/..%2F..%2Fhome")},
        {"static outside its folder", get("/static/tv/..%2F..%2Faccounts.json")},
        {"NUL in a segment", get("/catalogue/v2/video/HRBL0103%00.json")},
        {"NUL in a picture path", get("/images/512/shows/x%00/../thumb.png")},
        {"bad percent escape", get("/catalogue/v2/show/%zz%")},
        {"very long segment", get("/catalogue/v2/show/" + longSegment)},
        {"very long target", get("/catalogue/v2/show/" + std::string(70000, 'b'))},
        {"many segments", get("/catalogue/v2" + manySegments)},
        {"unknown prefix", get("/nothing/here")},
        {"huge picture", get("/images/99999x99999/shows/harbour-lights/thumb-16x9.jpg")},
        {"malformed JSON to a fault rule", post("/_control/faults", "{\"path\":")},
        {"malformed JSON to recommendations",
         post("/recs/api/v3/recommendation/5f2c8e1a9b7d4c3e6a10?apikey=load-recs-key", "{[")},
        {"oversized body", post("/kolvo/v2/dataset/profile?UID=acct-family&source=orvio&include=private",
                                std::string(9 * 1024 * 1024, 'x'))},
        {"body shorter than announced",
         "POST /_control/faults HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n"
         "Connection: close\r\n\r\n{\"path\":\"/x\"}"},
        {"negative length", "POST /_control/reset HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: -5\r\n\r\n"},
        {"header without a colon", get("/catalogue/v2/home", "NotAHeader\r\n"), Expect::answered},
        {"huge header", get("/catalogue/v2/home", "X-Big: " + std::string(20000, 'h') + "\r\n")},
        {"many headers",
         get("/catalogue/v2/home",
             [] {
                 std::string h;
                 for (int i = 0; i < 200; ++i) h += "X-H" + std::to_string(i) + ": v\r\n";
                 return h;
             }()),
         Expect::answered},
        {"garbage request line", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 nonsense\r\n\r\n"s,
         Expect::refusedOrClosed},
        {"unknown method", "BREW /catalogue/v2/home HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
        {"absolute-form elsewhere", get("http://elsewhere.example/catalogue/v2/home")},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = rawExchange(plainPort(), c.bytes);
        switch (c.expect) {
            case Expect::refused:
                EXPECT_TRUE(status >= 400 && status < 500) << "status " << status;
                break;
            case Expect::answered:
                EXPECT_TRUE(status >= 200 && status < 500) << "status " << status;
                break;
            case Expect::refusedOrClosed:
                EXPECT_TRUE(status == 0 || (status >= 400 && status < 500)) << "status " << status;
                break;
        }
        Client http = client();
        const Answer home = http.get("/catalogue/v2/home");
        ASSERT_EQ(home.status, 200) << "the services stopped answering";
    }
}

}  // namespace
}  // namespace orvio::services::test
