#include "services/Server.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "services/Certificate.h"
#include "services/Fixtures.h"
#include "services/ServicesTestSupport.h"

namespace orvio::services::test {
namespace {

// Adds nothing to the shared fixture; it gives the tests below a suite name of their own.
class ServerCoreTest : public ServerTest {};

TEST(ServerTls, ClientsTrustingOnlyThisCertificateConnectAndOthersFail) {
    testing_support::TempDir dir;
    Options options;
    options.fixtures = fixturesDirectory();
    options.dataDir = dir.path();
    // Passes a copy, so the same options, data directory included, serve the second start below.
    auto server = Server::start(options);
    ASSERT_TRUE(server.has_value()) << server.error().description();
    EXPECT_EQ((*server)->origin(), "https://127.0.0.1:" + std::to_string((*server)->port()));
    EXPECT_TRUE(std::filesystem::exists(dir / "tls/cert.pem"));
    EXPECT_TRUE(std::filesystem::exists(dir / "tls/key.pem"));
    // Masks out the one bit: the private key must not be readable by the group.
    EXPECT_EQ(std::filesystem::status(dir / "tls/key.pem").permissions() & std::filesystem::perms::group_read,
              std::filesystem::perms::none);

    Client trusting((*server)->port(), (*server)->certificatePem(), dir.path());
    // Shows that the server answers a client that trusts it; without this the refusal below would
    // prove little.
    EXPECT_EQ(trusting.get("/catalogue/v2/home").status, 200);

    // A second, unrelated certificate serves as the other client's only trust, so the server's own
    // cannot be verified against it.
    auto stranger = Certificate::create();
    ASSERT_TRUE(stranger.has_value());
    Client other((*server)->port(), stranger->certificatePem, dir.path());
    auto refused = other.get("/catalogue/v2/home");
    // Status 0 means no HTTP answer came; the error then tells a failed verification from, say, a
    // refused connection.
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.error, httplib::Error::SSLServerVerification);

    // The certificate is created once and reused by the next start.
    std::string first = (*server)->certificatePem();
    (*server)->stop();
    auto again = Server::start(options);
    ASSERT_TRUE(again.has_value());
    // Compared with the copy taken before the stop; the same data directory must give the same
    // PEM.
    EXPECT_EQ((*again)->certificatePem(), first);
}

TEST(ServerWorkers, AFewWorkersServeMoreKeepAliveConnectionsThanThereAreWorkers) {
    // Each client keeps its connection open after its answer, as browsers and the app's session do. With two
    // workers, the third client is answered at once (well within the 5-s keep-alive time, which is what it would
    // otherwise wait): the idle connections are ended to free their workers.
    testing_support::TempDir dir;
    Options options;
    options.fixtures = fixturesDirectory();
    options.dataDir = dir.path();
    options.workerThreads = 2;
    auto server = Server::start(options);
    ASSERT_TRUE(server.has_value()) << server.error().description();
    const auto trust = dir / "trust.pem";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a client loads it.
    std::ofstream(trust) << (*server)->certificatePem();
    std::vector<std::unique_ptr<httplib::SSLClient>> clients;
    for (int i = 0; i < 5; ++i) {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", (*server)->port());
        client->set_ca_cert_path(trust.string());
        client->enable_server_certificate_verification(true);
        // Makes the client keep its connection after an answer, and with it occupy a worker.
        client->set_keep_alive(true);
        client->set_connection_timeout(3, 0);
        // Shorter than the server's 5 s keep-alive time: a client that had to wait for an idle
        // connection to time out would fail here instead of passing slowly.
        client->set_read_timeout(3, 0);
        clients.push_back(std::move(client));
    }
    // The first two clients leave both workers on idle connections, so the third is the first that
    // needs one ended.
    for (std::size_t i = 0; i < clients.size(); ++i) {
        auto answer = clients[i]->Get("/catalogue/v2/time");
        ASSERT_TRUE(answer) << "client " << i << ": " << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 200);
    }
    // A second request on an ended connection fails without an answer; sent again (as keep-alive clients do), it
    // is answered on a new connection.
    for (std::size_t i = 0; i < clients.size(); ++i) {
        auto answer = clients[i]->Get("/catalogue/v2/time");
        // One retry is enough, since the failed attempt leaves the client to open a new
        // connection.
        if (!answer) answer = clients[i]->Get("/catalogue/v2/time");
        ASSERT_TRUE(answer) << "client " << i << ": " << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 200);
    }
    // Five clients times two rounds. A request that failed on an ended connection reached no
    // handler, so its repeat is not counted twice.
    EXPECT_EQ((*server)->control().requests("/catalogue/v2/time").size(), 10u) << "no request ran twice";
}

/// A server with two workers.
std::unique_ptr<Server> twoWorkerServer() {
    // Without a data directory, as the tests that use it need no stored certificate.
    Options options;
    options.fixtures = fixturesDirectory();
    options.workerThreads = 2;
    auto server = Server::start(options);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The caller
    // checks for null; the conditional keeps error() from being read on success.
    EXPECT_TRUE(server.has_value()) << (server ? "" : server.error().description());
    return server ? std::move(*server) : nullptr;
}

/// Holds the catalogue's time requests until they are released; the rule's id.
std::string holdTime(Control& control) {
    // Has no limit on its uses, so it goes on holding requests until the rule is removed.
    FaultRule hold;
    hold.path = "/catalogue/v2/time";
    hold.hold = true;
    return control.addFault(hold);
}

TEST(ServerWorkers, HeldRequestsBeyondTheWorkersLeaveTheControlRoutesAnswering) {
    // Two workers and five held requests: a held request waits without taking a worker from the rest, so the
    // control routes still answer, and the release over the wire lets every held request go on.
    testing_support::TempDir dir;
    auto server = twoWorkerServer();
    ASSERT_TRUE(server);
    auto& control = server->control();
    const auto id = holdTime(control);

    // More than the two workers, so at least three requests depend on parked workers making room.
    constexpr int kHeld = 5;
    // Sized before the threads start and not resized after, so each thread can write its own
    // element without a lock.
    std::vector<Answer> held(kHeld);
    std::vector<std::thread> waiting;
    for (std::size_t i = 0; i < kHeld; ++i) {
        // The index is captured by value, since the loop changes it while the threads run.
        waiting.emplace_back([&, i] {
            held[i] = Client(server->port(), server->certificatePem(), dir.path()).get("/catalogue/v2/time");
        });
    }
    // Kept in a variable instead of asserted: leaving the test here would destroy threads that are
    // still joinable, which ends the process.
    const bool allHeld = control.waitUntilHeld(id, kHeld, 10);
    EXPECT_TRUE(allHeld) << "every request reaches its handler";
    if (!allHeld) {  // let the threads end
        // Removed first, so that a request still on its way is not held; the release then frees
        // those already waiting.
        control.removeFault(id);
        control.releaseFault(id);
    }
    // A client of its own, which needs a worker while the held requests are still waiting.
    Client http(server->port(), server->certificatePem(), dir.path());
    EXPECT_EQ(http.get("/_control").status, 200);
    // All five are held, or none after the clean-up above has removed the rule and released them.
    EXPECT_EQ(at(http.get("/_control/faults").json(), "faults.0.held"), json::Value(allHeld ? kHeld : 0));
    EXPECT_EQ(http.post("/_control/faults/" + id + "/release", "").status, 200);
    // The joins come before the statuses are read, as the threads write them.
    for (auto& thread : waiting) thread.join();
    for (std::size_t i = 0; i < kHeld; ++i) EXPECT_EQ(held[i].status, 200) << "held request " << i;
}

/// The threads of this process now.
std::size_t threadCount() {
    // Linux lists one directory here for each thread of the process, so the test's own threads are
    // counted along with the server's.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

TEST(ServerWorkers, ThreadsStartedForHeldRequestsEndWithTheirRequests) {
    // Each held request's worker makes room for another thread; once the requests are released and their clients
    // gone, the pool is back within its limit of two.
    testing_support::TempDir dir;
    auto server = twoWorkerServer();
    ASSERT_TRUE(server);
    auto& control = server->control();
    const auto id = holdTime(control);
    // Taken before the first connection. Workers start as connections come, so the pool's own
    // threads are not expected in this number.
    const std::size_t before = threadCount();

    // A hundred times the worker limit, so the pool has to grow far beyond two and shrink again.
    constexpr int kHeld = 200;
    // Different elements of a vector of int may be written by different threads at once, which
    // would not hold for a vector of bool.
    std::vector<int> statuses(kHeld);
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < kHeld; ++i) {
        clients.emplace_back([&, i] {
            statuses[i] = Client(server->port(), server->certificatePem(), dir.path()).get("/catalogue/v2/time").status;
        });
    }
    // Not an ASSERT: even after a time-out the rule must be removed and the threads joined.
    EXPECT_TRUE(control.waitUntilHeld(id, kHeld, 30)) << "every request reaches its handler";
    // In this order for the same reason as above: no late request is caught once the waiting ones
    // are released.
    control.removeFault(id);
    control.releaseFault(id);
    for (auto& thread : clients) thread.join();
    for (std::size_t i = 0; i < kHeld; ++i) EXPECT_EQ(statuses[i], 200) << "held request " << i;

    // The server sees each client's connection end a moment after the client has gone: wait for that, 10 s at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (threadCount() > before + 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // Two above the count is the pool's limit. Threads beyond it must have ended with the requests
    // they were started for.
    EXPECT_LE(threadCount(), before + 2);
    EXPECT_EQ(Client(server->port(), server->certificatePem(), dir.path()).get("/catalogue/v2/time").status, 200)
        << "the pool still serves";
}

/// A TLS connection made by hand (the certificate is not checked), so that a test decides when each byte of a
/// request goes out. Reads give up after 10 s.
class RawConnection {
public:
    // Connects and shakes hands at once. It does not throw or assert; a failure of either step
    // shows in connected(), which a test checks before it sends.
    explicit RawConnection(int port) : context_(SSL_CTX_new(TLS_client_method())) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval timeout{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        ssl_ = SSL_new(context_);
        // The TLS object uses the descriptor without owning it, so the destructor closes the
        // socket itself.
        SSL_set_fd(ssl_, fd_);
        // The handshake is tried only after the TCP connection has been made.
        connected_ =
            ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && SSL_connect(ssl_) == 1;
    }
    ~RawConnection() {
        // No TLS close notice is sent: the server just sees the stream end. The socket is closed
        // after the TLS object that used it is gone.
        SSL_free(ssl_);
        ::close(fd_);
        SSL_CTX_free(context_);
    }
    // Not copyable, since a copy would free the same handles a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes) {
        // True only when all the bytes were taken.
        return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }
    /// The status of the next answer (its body read too); 0 when the connection ends first.
    int answer() {
        // Read byte by byte up to the blank line, so that no byte of the body is taken along with
        // the headers.
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos) {
            char c = 0;
            if (SSL_read(ssl_, &c, 1) != 1) return 0;
            head += c;
        }
        const auto length = head.find("Content-Length: ");
        // "Content-Length: " is 16 characters long, and the number ends at the line break. An
        // answer without the header counts as having no body.
        std::size_t remaining = length == std::string::npos ? 0 : std::stoul(head.substr(length + 16));
        char buffer[4096];
        while (remaining > 0) {
            // Asks for no more than is left of this body, so the connection stands at the start of
            // the next answer afterwards.
            const int n = SSL_read(ssl_, buffer, static_cast<int>(std::min(remaining, sizeof buffer)));
            if (n <= 0) return 0;
            remaining -= static_cast<std::size_t>(n);
        }
        // In "HTTP/1.1 200 OK" the status starts at index 9, after the eight characters of the
        // version and a space.
        return std::stoi(head.substr(9, 3));
    }
    /// Whether the server ends the connection (rather than the wait running out or bytes arriving).
    bool endedByServer() {
        char c = 0;
        // Cleared so that an EAGAIN left from an earlier call is not taken for this read running
        // out of time.
        errno = 0;
        const int n = SSL_read(ssl_, &c, 1);
        // A byte of data means that the connection is alive.
        if (n > 0) return false;
        const int error = SSL_get_error(ssl_, n);
        // The socket's read time-out shows up as one of these two, depending on how the library
        // reports it; both mean that the server kept the connection open.
        const bool waitRanOut = error == SSL_ERROR_WANT_READ || (error == SSL_ERROR_SYSCALL && errno == EAGAIN);
        return !waitRanOut;  // a close, or the end of the stream without one
    }

private:
    // Raw handles owned by this object and released in the destructor.
    SSL_CTX* context_;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    bool connected_ = false;
};

/// Ends the server's idle connections until `expected` have ended in all, for at most 10 s: a connection counts as
/// idle once the server has logged its answer, which may come a moment after the client has read it.
std::size_t endIdleConnections(Server& server, std::size_t expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The server counts the connections ended by one call, so the calls are added up.
    std::size_t ended = server.endIdleConnections();
    while (ended < expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        ended += server.endIdleConnections();
    }
    // May be less than expected, when the time has run out, or more; the tests therefore compare
    // the exact number.
    return ended;
}

TEST(ServerStop, TheEmbeddersIdleConnectionsEndAtOnceAndOnesInTheMiddleOfARequestGoOn) {
    testing_support::TempDir dir;
    Options options;
    options.fixtures = fixturesDirectory();
    auto server = Server::start(options);
    ASSERT_TRUE(server.has_value()) << server.error().description();
    const int port = (*server)->port();

    // Three connections in three states: handshake only, answered once, and in the middle of a
    // request.
    RawConnection unused(port);  // its handshake made, nothing asked
    RawConnection answered(port);
    RawConnection midRequest(port);
    ASSERT_TRUE(unused.connected() && answered.connected() && midRequest.connected());
    ASSERT_TRUE(answered.send("GET /catalogue/v2/time HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    // Reads the answer to its end, so that nothing but a close can arrive on this connection
    // later.
    EXPECT_EQ(answered.answer(), 200);
    // Half a request: its headers and the first byte of its body.
    ASSERT_TRUE(
        midRequest.send("POST /_control/clock HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                        "Content-Length: 20\r\n\r\n{"));

    // Exactly two: the third connection has a request under way and must not be counted or ended.
    EXPECT_EQ(endIdleConnections(**server, 2), 2u) << "the unused and the answered connection";
    EXPECT_TRUE(unused.endedByServer());
    EXPECT_TRUE(answered.endedByServer());
    // The missing 19 bytes: with the "{" sent before, they make up the 20 announced in
    // Content-Length and complete the JSON.
    ASSERT_TRUE(midRequest.send(R"("offsetSeconds":60})"));
    EXPECT_EQ(midRequest.answer(), 200) << "the request under way is answered";
    // The body arrived whole across the two sends, as its value has reached the clock.
    EXPECT_EQ((*server)->control().clockOffset(), 60);
    // Answered, it is idle in turn: the stop need not wait for it.
    EXPECT_EQ(endIdleConnections(**server, 1), 1u);
    // Once answered, the same connection is ended like the others.
    EXPECT_TRUE(midRequest.endedByServer());
    (*server)->stop();
}

TEST(ServerStart, PortTakenAndBrokenFixturesAreStartErrors) {
    Options options;
    options.fixtures = fixturesDirectory();
    auto first = Server::start(options);
    ASSERT_TRUE(first.has_value());
    // The port the first server is listening on right now, so the second cannot bind it. This
    // relies on the listener's socket options not letting two servers share a port.
    options.port = (*first)->port();
    auto second = Server::start(options);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().kind, StartError::Kind::portTaken);

    // A broken fixture stops the start, naming file and member.
    struct Broken {
        std::string file, content, message;
    };
    // Each case puts one bad file into an otherwise good set, with the text the error must
    // contain. Members are named by path and counted from 0: items.1.show is the show of the
    // second item. The last case is cut-off JSON, for which only the file's name is expected.
    const Broken cases[] = {
        {"catalogue/collections/102.json",
         R"({"id":102,"title":"Popular","type":"standard","items":[{"show":"harbour-lights"},{"show":"ghost-show"}]})",
         "collections/102.json: items.1.show: unknown show ghost-show"},
        {"catalogue/pages/home.json", R"({"id":"home","title":"Home","featured":100,"collections":[959,4242]})",
         "pages/home.json: collections.1: names no collection"},
        {"catalogue/schedules/LIVEPLUS.json",
         R"({"anchor":"2024-01-01T00:00:00Z","entries":[{"displayTitle":"A","duration":0}]})",
         "schedules/LIVEPLUS.json: entries.0.duration: not positive"},
        {"catalogue/schedules/LIVEKIDS.json",
         R"({"anchor":"2024-01-01T00:00:00Z","entries":[{"displayTitle":"A","duration":60,"showId":4242}]})",
         "schedules/LIVEKIDS.json: entries.0.showId: names no show"},
        {"catalogue/films.json", R"({"films":[{"houseNumber":"film0001","title":"Lower case"}]})",
         "films.json: films.0.houseNumber: not upper-case letters and digits"},
        {"catalogue/livestreams.json", R"({"streams":[{"houseNumber":"LIVEMAIN","channel":"nowhere"}]})",
         "livestreams.json: streams.0.channel: names no channel"},
        {"settings.json", R"({"seed":1})", "settings.json: streamToken.key: missing"},
        {"catalogue/avatars.json", R"({"avatars":[)", "avatars.json: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh copy for each case, so that one broken file does not add to the next case.
        testing_support::TempDir copy;
        std::filesystem::copy(fixturesDirectory(), copy.path() / "fixtures", std::filesystem::copy_options::recursive);
        // Overwrites the file in the copy; the temporary stream is closed before the server reads
        // it.
        std::ofstream(copy / "fixtures" / c.file) << c.content;
        Options broken;
        broken.fixtures = copy / "fixtures";
        auto refused = Server::start(broken);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().kind, StartError::Kind::fixtures);
        // A substring check, so the message may carry more, such as a longer path before the
        // file's name.
        EXPECT_THAT(refused.error().message, ::testing::HasSubstr(c.message));
    }

    Options missing;
    // A directory that does not exist is the same kind of error as a broken file in it.
    missing.fixtures = "/nonexistent/services-fixtures";
    EXPECT_EQ(Server::start(missing).error().kind, StartError::Kind::fixtures);
}

TEST(ServerStart, StrictUserAgentRefusesCatalogueRequestsWithoutOne) {
    testing_support::TempDir dir;
    Options options;
    options.fixtures = fixturesDirectory();
    // Set as an option, which overrides what the fixtures' settings say.
    options.settings.strictUserAgent = true;
    auto server = Server::start(options);
    ASSERT_TRUE(server.has_value());
    Client http((*server)->port(), (*server)->certificatePem(), dir.path());
    // The header is sent empty, which the strict check treats like a missing one.
    EXPECT_EQ(http.get("/catalogue/v2/home", {{"User-Agent", ""}}).status, 400);
    EXPECT_EQ(http.get("/catalogue/v2/home", {{"User-Agent", "Orvio/1.0 (100)/x86_64/tvOS (17.0)"}}).status, 200);
    EXPECT_EQ(http.get("/images/512/a.png", {{"User-Agent", ""}}).status, 200);  // only the catalogue checks it
}

TEST(ServerStart, PlainHttpListenerServesTheSameRoutesWithItsOwnOrigin) {
    Options options;
    options.fixtures = fixturesDirectory();
    // 0 picks a free port, so the test learns the address from httpOrigin().
    options.httpPort = 0;
    auto server = Server::start(options);
    ASSERT_TRUE(server.has_value());
    ASSERT_TRUE((*server)->httpOrigin().has_value());
    httplib::Client plain(*(*server)->httpOrigin());
    auto result = plain.Get("/static/tv/link-tutorial.json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // The body is searched as raw text, where the JSON writer has escaped the slashes. The "http:"
    // shows that the link is built from this listener's origin and not from the HTTPS one.
    EXPECT_THAT(result->body, ::testing::HasSubstr(R"("url":"http:\/\/127.0.0.1:)"));
}

TEST_F(ServerCoreTest, FaultRulesReplaceEmptyOrCutTheAnswer) {
    auto& control = server().control();
    auto http = client();
    // The untouched answer, kept for comparison with the cut one below.
    const std::string real = http.get("/catalogue/v2/collection/100").body;

    FaultRule busy;
    busy.path = "/catalogue/v2/home";
    busy.status = 503;
    busy.body = R"({"error":"busy"})";
    // Valid for one request; after that the rule disappears from the list, as checked below.
    busy.times = 1;
    control.addFault(busy);
    auto failed = http.get("/catalogue//v2/home/");  // the rule sees the collapsed path
    EXPECT_EQ(failed.status, 503);
    EXPECT_EQ(failed.body, R"({"error":"busy"})");
    EXPECT_EQ(http.get("/catalogue/v2/home").status, 200);  // used up
    EXPECT_TRUE(control.faults().empty());

    FaultRule empty;
    empty.path = "/catalogue/v2/collection/100";
    // Only the body goes: the module still makes the answer, hence the 200.
    empty.empty = true;
    auto emptyId = control.addFault(empty);
    auto emptied = http.get("/catalogue/v2/collection/100");
    EXPECT_EQ(emptied.status, 200);
    EXPECT_EQ(emptied.body, "");
    // Removed before the next rule is added, as both match the same path.
    control.removeFault(emptyId);

    FaultRule half;
    half.path = "/catalogue/v2/collection/*";
    half.match = PathMatch::glob;
    half.malformed = true;
    control.addFault(half);
    // The division rounds down, as the server's does, so a body of odd length compares equal too.
    EXPECT_EQ(http.get("/catalogue/v2/collection/100").body, real.substr(0, real.size() / 2));
    control.clearFaults();

    FaultRule scoped;
    scoped.method = "GET";
    scoped.path = "/catalogue/v2/";
    scoped.match = PathMatch::prefix;
    // The rule applies only when the query carries this item; the method and prefix alone are not
    // enough.
    scoped.query = {{"channel", "jex4wumbly"}};
    scoped.status = 401;
    control.addFault(scoped);
    EXPECT_EQ(http.get("/catalogue/v2/shows?channel=jex4wumbly").status, 401);
    EXPECT_EQ(http.get("/catalogue/v2/shows?channel=main").status, 200);
    // One hit from two requests under the prefix: the one for another channel did not match and
    // was not counted.
    EXPECT_EQ(control.faults().front().hits, 1u);
}

TEST_F(ServerCoreTest, FaultRulesOverTheControlApi) {
    auto http = client();
    // "**" spans several segments, here vod/HRBL0103/720, and "*" stands for the number within the
    // last one.
    auto added = http.post("/_control/faults",
                           R"({"method":"GET","path":"/streams/**/seg-*.ts","match":"glob","status":404,"times":2})");
    ASSERT_EQ(added.status, 200);
    EXPECT_EQ(text(added.json(), "id").substr(0, 1), "f");
    EXPECT_EQ(http.get("/streams/vod/HRBL0103/720/seg-1.ts").status, 404);
    auto listed = http.get("/_control/faults").json();
    // One request has matched: hits went from 0 to 1 and times, the uses left, from 2 to 1.
    EXPECT_EQ(at(listed, "faults.0.hits"), json::Value(1));
    EXPECT_EQ(at(listed, "faults.0.times"), json::Value(1));
    EXPECT_EQ(http.send("DELETE", "/_control/faults").status, 200);
    // One use was left, so this 200 shows that the rule was deleted and not used up.
    EXPECT_EQ(http.get("/streams/vod/HRBL0103/720/seg-1.ts").status, 200);

    struct Bad {
        std::string body;
        std::string message;
    };
    // Each body breaks one rule of the format, from no JSON at all to a value out of range, and
    // must be refused with a 400 whose text names the problem.
    const Bad bad[] = {
        {"not json", "the body is not JSON"},
        {"[1,2]", "the rule must be a JSON object"},
        {R"({"path":"catalogue"})", "path must start with"},
        {R"({"path":"/x","match":"regex"})", "match must be exact, prefix or glob"},
        {R"({"path":"/x","status":"500"})", "status must be a whole number"},
        {R"({"path":"/x","status":99999})", "status is out of range"},
        {R"({"path":"/x","hold":"yes"})", "must be booleans"},
        {R"({"path":"/x","times":0})", "times is out of range"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.body);
        auto answer = http.post("/_control/faults", b.body);
        EXPECT_EQ(answer.status, 400);
        EXPECT_THAT(answer.body, ::testing::HasSubstr(b.message));
    }
    // Releasing an id that no rule has is an error, not a silent success.
    EXPECT_EQ(http.post("/_control/faults/f999/release", "").status, 404);
}

TEST_F(ServerCoreTest, HeldRequestsWaitForTheirRelease) {
    auto& control = server().control();
    FaultRule hold;
    hold.path = "/catalogue/v2/remap";
    hold.match = PathMatch::prefix;
    hold.hold = true;
    auto id = control.addFault(hold);

    Answer held;
    // The request runs on a thread of its own because it does not return until the release.
    std::thread waiting([&] { held = client().get("/catalogue/v2/remap/collection/120"); });
    // Makes sure that the request has reached its hold before the counts are read.
    ASSERT_TRUE(control.waitUntilHeld(id, 1));
    EXPECT_EQ(at(get("/_control/faults").json(), "faults.0.held"), json::Value(1));
    EXPECT_EQ(held.status, 0);  // still parked
    EXPECT_EQ(client().post("/_control/faults/" + id + "/release", "").status, 200);
    // Released means no longer held, even before the parked request's thread has woken: a test that waits for the
    // next held request must not take the released one for it.
    EXPECT_EQ(at(get("/_control/faults").json(), "faults.0.held"), json::Value(0));
    // A wait of 0 seconds checks the present state and does not wait for a new request.
    EXPECT_FALSE(control.waitUntilHeld(id, 1, 0));
    waiting.join();
    // After the release the request goes on to its module and gets the real answer.
    EXPECT_EQ(held.status, 200);
    EXPECT_EQ(text(held.json(), "status"), "ok");
}

TEST(ServerStop, HeldRequestsGet503WhenTheServerStops) {
    testing_support::TempDir dir;
    Options options;
    options.fixtures = fixturesDirectory();
    auto server = Server::start(options);
    ASSERT_TRUE(server.has_value());
    FaultRule hold;
    hold.path = "/catalogue/v2/home";
    hold.hold = true;
    auto id = (*server)->control().addFault(hold);
    Answer held;
    std::thread waiting([&] {
        Client http((*server)->port(), (*server)->certificatePem(), dir.path());
        held = http.get("/catalogue/v2/home");
    });
    // The stop must find the request already held; if it came earlier, the request might not
    // connect at all.
    ASSERT_TRUE((*server)->control().waitUntilHeld(id, 1));
    (*server)->stop();
    waiting.join();
    // The answer still reaches the client, because the stop wakes held requests and lets them
    // finish before it closes down.
    EXPECT_EQ(held.status, 503);
    (*server)->stop();  // idempotent
}

TEST_F(ServerCoreTest, DroppedConnectionsAndDelaysStillAnswerOrFailAsTransport) {
    auto& control = server().control();
    FaultRule drop;
    drop.path = "/catalogue/v2/home";
    drop.dropConnection = true;
    // Used up by the one request below, so that it does not affect later ones.
    drop.times = 1;
    control.addFault(drop);
    auto dropped = get("/catalogue/v2/home");
    // The server had begun a 200, but the client never gets the announced body, so it sees a
    // transport error and no status.
    EXPECT_EQ(dropped.status, 0);
    EXPECT_NE(dropped.error, httplib::Error::Success);

    FaultRule slow;
    slow.path = "/catalogue/v2/time";
    slow.delayMs = 5;
    control.addFault(slow);
    EXPECT_EQ(get("/catalogue/v2/time").status, 200);
    auto recorded = control.requests("/catalogue/v2/time");
    ASSERT_EQ(recorded.size(), 1u);
    // A lower bound only: the exchange takes the delay plus its own time.
    EXPECT_GE(recorded.front().durationMs, 5.0);  // the wait happened inside the exchange
}

TEST_F(ServerCoreTest, TheRequestLogKeepsEverythingAndFiltersByPrefixAndSeq) {
    auto http = client();
    // The repeated "b" and the order of the items are the point: the log must keep both.
    http.get("/catalogue/v2/home?b=2&a=1&b=3",
             {{"Authorization", "Bearer secret-token"}, {"user-agent", "Orvio/1.0 (100)/x86_64/tvOS (17.0)"}});
    http.get("/images/512/shows/harbour-lights/thumb-16x9.jpg");
    auto log = http.get("/_control/requests?prefix=/catalogue/v2/home").json();
    ASSERT_EQ(count(log, "requests"), 1u);
    const auto& entry = at(log, "requests.0");
    EXPECT_EQ(text(entry, "target"), "/catalogue/v2/home?b=2&a=1&b=3");
    // A list of pairs and not an object, which could not hold "b" twice or keep the order.
    EXPECT_EQ(at(entry, "query"), json::parse(R"([["b","2"],["a","1"],["b","3"]])").value());
    EXPECT_EQ(text(entry, "headers.Authorization"), "Bearer secret-token");  // whole here, masked on the console
    EXPECT_EQ(at(entry, "status"), json::Value(200));
    // The time comes from the service clock, which the test has fixed, not from the system.
    EXPECT_EQ(at(entry, "receivedAt"), json::Value(startNow));
    // "since" is exclusive: asking with this number leaves the entry itself out.
    auto since = integerOf(at(entry, "seq")).value_or(0);
    auto later = http.get("/_control/requests?since=" + std::to_string(since)).json();
    ASSERT_EQ(count(later, "requests"), 2u);  // the picture, then the log request answered before this one
    EXPECT_EQ(text(later, "requests.0.path"), "/images/512/shows/harbour-lights/thumb-16x9.jpg");
    EXPECT_EQ(text(later, "requests.1.path"), "/_control/requests");

    EXPECT_EQ(http.post("/_control/reset", R"({"keep":["requests"]})").status, 200);
    // The page, the picture, two log requests and the reset itself. Calls through control() are
    // not exchanges and add nothing.
    EXPECT_EQ(server().control().requests().size(), 5u);  // each exchange is logged once it is answered
    EXPECT_EQ(http.post("/_control/reset", "").status, 200);
    // The reset empties the log while it is being answered and is then recorded itself, so one
    // entry is left.
    EXPECT_EQ(server().control().requests().size(), 1u);
}

TEST_F(ServerCoreTest, CollectorHitsAreListedPerCollectorUntilCleared) {
    auto& store = server().control().hits();
    // Recorded straight into the store, so the test does not depend on a collector's own checks.
    Hit ga;
    ga.collector = "ga";
    ga.receivedAt = startNow;
    ga.method = "GET";
    ga.path = "/ga/collect";
    ga.query = {{"v", "1"}, {"t", "screenview"}};
    auto first = store.record(ga);
    Hit tealium;
    tealium.collector = "tealium";
    tealium.method = "POST";
    tealium.path = "/tealium/event";
    tealium.body = R"({"tealium_event":"play"})";
    tealium.accepted = false;
    tealium.problems = {"no tealium_account"};
    store.record(tealium);

    auto http = client();
    auto gaOnly = http.get("/_control/hits?collector=ga").json();
    ASSERT_EQ(count(gaOnly, "hits"), 1u);
    EXPECT_EQ(at(gaOnly, "hits.0.query"), json::parse(R"([["v","1"],["t","screenview"]])").value());
    // A hit without a body is listed with null, not with an empty string.
    EXPECT_TRUE(at(gaOnly, "hits.0.body").isNull());
    // The number of the first hit, which is thereby left out; the collector plays no part in this
    // filter.
    auto later = http.get("/_control/hits?since=" + std::to_string(first)).json();
    ASSERT_EQ(count(later, "hits"), 1u);
    EXPECT_EQ(text(later, "hits.0.body.tealium_event"), "play");  // JSON bodies parsed
    EXPECT_EQ(at(later, "hits.0.accepted"), json::Value(false));
    EXPECT_EQ(text(later, "hits.0.problems.0"), "no tealium_account");

    EXPECT_EQ(http.send("DELETE", "/_control/hits?collector=ga").status, 200);
    // Deleting by collector leaves the other collector's hit in place.
    EXPECT_EQ(count(http.get("/_control/hits").json(), "hits"), 1u);
    EXPECT_EQ(http.post("/_control/reset", R"({"keep":["hits"]})").status, 200);
    // A reset told to keep the hits must not touch them; the plain reset below then clears them.
    EXPECT_EQ(store.hits().size(), 1u);
    server().control().reset();
    EXPECT_TRUE(store.hits().empty());
}

TEST_F(ServerCoreTest, ClockControl) {
    auto http = client();
    // The test's clock stands still, so the whole body can be compared as text.
    EXPECT_EQ(http.get("/_control/clock").body, R"({"now":1714550400.25,"offsetSeconds":0})");
    // 1714550400.25 plus 3600 seconds gives 1714554000.25.
    EXPECT_EQ(http.post("/_control/clock", R"({"offsetSeconds":3600})").body,
              R"({"now":1714554000.25,"offsetSeconds":3600})");
    // Sets a time instead of an offset: the offset becomes 1714550000 minus 1714550400.25, that is
    // -400.25, so that "now" reads as asked.
    EXPECT_EQ(http.post("/_control/clock", R"({"now":1714550000})").status, 200);
    EXPECT_EQ(at(http.get("/_control/clock").json(), "now"), json::Value(1714550000));
    // Refused for a wrong type; the next two are numbers, but one is far too large and the other
    // negative.
    EXPECT_EQ(http.post("/_control/clock", R"({"offsetSeconds":"soon"})").status, 400);
    EXPECT_EQ(http.post("/_control/clock", R"({"offsetSeconds":1e300})").status, 400);
    EXPECT_EQ(http.post("/_control/clock", R"({"now":-5})").status, 400);
}

TEST_F(ServerCoreTest, HostileRequestsNeverBringTheServerDown) {
    auto http = client();
    // Malformed or extreme paths: bytes that are not UTF-8, escaped and plain parent directories,
    // numbers of 20 digits that do not fit 64 bits, a lone percent sign, and thousands of
    // separators.
    const std::string targets[] = {
        "/catalogue/v2/show/%00%ff%fe",
        "/catalogue/v2/show/..%2F..%2Fetc%2Fpasswd",
        "/images/i/../../etc/passwd",
        "/images/99999999999x1/a.png",
        "/images/4097/a.png",
        "/catalogue/v2/show/harbour-lights/series/99999999999999999999?embed=x",
        "/streams/vod/HRBL0103/720.m3u8?hdnea=v1-99999999999999999999-HRBL0103-0",
        "/catalogue/v2/videos/" + std::string(4000, ','),
        "/_control/faults/%2e%2e/release",
        "/%",
        "/catalogue/v2/remap/" + std::string(2000, 'a') + "?" + std::string(2000, '&'),
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target.substr(0, 80));
        auto answer = http.get(target);
        // The range is the point: 0 would mean a lost connection and 500 an exception that a
        // module let out, while a 4xx is a deliberate refusal.
        EXPECT_GE(answer.status, 400);
        EXPECT_LT(answer.status, 500);
    }
    EXPECT_EQ(http.get("/catalogue/v2/nownext/LIVEMAIN?seekTime=1e400").status, 200);  // read as "now"
    EXPECT_EQ(http.get("/catalogue/v2/nownext/LIVEMAIN?seekTime=nan").status, 200);
    EXPECT_EQ(http.get("/catalogue/v2/nownext/LIVEMAIN?seekTime=-1e300").status, 200);
    // The method is judged before the body: the same cut-off JSON gives 405 with PUT and 400 with
    // POST.
    EXPECT_EQ(http.send("PUT", "/_control/clock", "{\"now\":").status, 405);
    EXPECT_EQ(http.post("/_control/clock", "{\"now\":").status, 400);
    // Ten thousand nested arrays, which a parser without a depth limit could answer by exhausting
    // its stack.
    EXPECT_EQ(http.post("/_control/reset", std::string(10000, '[')).status, 400);
    EXPECT_EQ(http.post("/_control/faults", "\xff\xfe{").status, 400);
    // After all of this the same server must still answer an ordinary request.
    EXPECT_EQ(http.get("/catalogue/v2/home").status, 200);
}

}  // namespace
}  // namespace orvio::services::test
