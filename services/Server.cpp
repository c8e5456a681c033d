/*
 * Runs the HTTPS listener and the optional plain one over a set of service modules, and answers,
 * logs and on demand spoils their exchanges. start() builds an Impl step by step (fixtures, state,
 * modules, control, certificate, listeners, threads) and returns the first StartError it meets. A
 * request then passes from handle to serve, where fault rules may delay or replace it, and on to
 * route, which picks the control routes or a module; handle writes the answer and records it.
 * Workers of both listeners share the one Impl. stop() wakes waiting requests first and stops the
 * state store last.
 */
#include "services/Server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/pem.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

#include "services/Certificate.h"
#include "services/Fixtures.h"
#include "services/LiveAnchors.h"
#include "services/ServiceRegistry.h"
#include "services/Workers.h"

namespace orvio::services {

namespace {

// 8,388,608 bytes; the library refuses a larger request body before the handler runs.
constexpr std::size_t maxBodyBytes = 8 * 1024 * 1024;
/// How long an idle connection stays open for another request: what common web servers use, so that clients
/// meet a server closing a connection they are about to reuse as rarely as they would in the field. (stop() waits
/// for a connection a client keeps open this long.)
constexpr time_t keepAliveSeconds = 5;
/// How many requests one connection carries before the server closes it: as many as common web servers allow (the
/// library's own limit of five made a client open a new TLS connection for every fifth request).
constexpr std::size_t keepAliveRequests = 100;

/// The user-data service's tokens of the state document as one list: {token, kind ("access" or "refresh"),
/// account, expiry}, access tokens first, each kind in token order.
json::Value tokenList(const json::Value& document) {
    json::Array list;
    // A document without this section gives an empty list: both tables are then null and skipped.
    const json::Value* kolvo = document.find("kolvo");
    for (const char* kind : {"access", "refresh"}) {
        // The table's name comes from the kind: "access" reads "accessTokens", "refresh" reads
        // "refreshTokens".
        const json::Value* table = kolvo ? kolvo->find(std::string(kind) + "Tokens") : nullptr;
        if (!table || !table->isObject()) continue;
        for (const auto& member : table->asObject()) {
            const json::Value* account = member.value.find("account");
            const json::Value* expiry = member.value.find("expiry");
            // A token without an account or expiry is still listed, with a default value in that
            // place.
            list.push_back(json::Object{{"token", member.key},
                                        {"kind", kind},
                                        {"account", account ? *account : json::Value()},
                                        {"expiry", expiry ? *expiry : json::Value()}});
        }
    }
    return list;
}

std::string notFoundBody() {
    return R"({"error":{"status":404,"message":"Not found"}})";
}

// What serve hands to handle. With drop set, handle ignores the response, cuts the connection and
// logs status 0.
struct Outcome {
    Response response;
    bool drop = false;
};

}  // namespace

// Members are destroyed from the bottom up, so their order is a rule: the listeners go before the
// control and the modules their handlers call, and the modules go before the context and the state
// store. The threads must be joined by then, since destroying a joinable std::thread ends the
// process.
struct Server::Impl {
    Options options;
    ServiceClock clock;
    Recorder recorder;
    FaultRules faults;
    HitStore hits;
    std::unique_ptr<Fixtures> fixtures;
    AccountBook accounts;
    UserDataDirectory userData;
    LiveAnchors liveAnchors;
    std::unique_ptr<StateStore> state;
    std::unique_ptr<ServiceContext> context;
    std::vector<std::unique_ptr<ServiceModule>> modules;
    std::unique_ptr<Control> control;
    TlsMaterial tls;
    KeepAliveConnections connections;  // of the HTTPS listener, which it outlives
    std::unique_ptr<httplib::SSLServer> https;
    std::unique_ptr<httplib::Server> http;
    std::thread httpsThread;
    std::thread httpThread;
    // The port really bound, which differs from the option when that was 0.
    int port = 0;
    std::optional<int> httpPort;
    // Held for the whole of stop(), so a second caller returns after the first has finished.
    std::mutex stopMutex;
    bool stopped = false;
    std::mutex logMutex;
    // Set when the accept loop returns, so that start() does not wait for ever on a loop that
    // ended before it was seen running.
    std::atomic<bool> httpsDone{false};
    std::atomic<bool> httpDone{false};

    explicit Impl(Options o) : options(std::move(o)), clock(options.clock) {}
    // The state file's sections belong to the modules: its last write comes before they go.
    ~Impl() {
        // Null when start() gave up on the fixtures, before the store was made.
        if (state) state->stop();
    }

    // Picks the module with the longest matching prefix, compared by whole segments. With prefixes
    // /a and /a/b, a request for /a/b/c goes to the owner of /a/b with "c" as the rest, while /ab
    // matches neither.
    Response route(const Request& request) {
        // Also what makes the front() below valid.
        if (request.segments.empty()) return Response::json(404, notFoundBody());
        ServiceModule* best = nullptr;
        std::size_t bestLength = 0;
        for (auto& module : modules) {
            for (const auto& prefix : module->prefixes()) {
                // The prefix goes through the same parser as the request, so both are split into
                // segments by the same rules.
                Request probe;
                parseTarget(probe, prefix);
                std::size_t n = probe.segments.size();
                // On a tie the module found first stays, and a prefix without segments is not
                // chosen. The second test keeps std::equal from reading past the request's last
                // segment.
                if (n <= bestLength || n > request.segments.size()) continue;
                if (std::equal(probe.segments.begin(), probe.segments.end(), request.segments.begin())) {
                    best = module.get();
                    bestLength = n;
                }
            }
        }
        // A module may own control paths of its own ("/_control/link"); the rest of /_control is the core's.
        if (request.segments.front() == "_control" && !best) return control->handle(request);
        if (best) {
            std::vector<std::string> rest(request.segments.begin() + static_cast<std::ptrdiff_t>(bestLength),
                                          request.segments.end());
            // A module may decline by returning nothing. The request then gets the 404 below; no
            // shorter prefix and, under /_control, not the core's control is tried.
            if (auto answer = best->handle(request, rest)) return *answer;
        }
        return Response::json(404, notFoundBody());
    }

    Outcome serve(const Request& request) {
        // Control requests skip the fault rules, so a rule that matches every path cannot block
        // its own release or removal.
        if (!request.segments.empty() && request.segments.front() == "_control") return {route(request), false};
        auto rule = faults.match(request);
        // The guard lives to the end of this block, so it covers the waiting but not the making of
        // the answer.
        if (rule && (rule->hold || rule->delayMs > 0)) {
            // A request that waits on purpose leaves its worker's place to the others.
            ParkedWorker parked;
            // The hold comes first: a rule with both waits for its release and then for its delay.
            // When the server stops, either wait ends in a 503 and no module sees the request.
            if (rule->hold && faults.hold(rule->id) == FaultRules::Wake::stopping) return {Response::empty(503), false};
            if (rule->delayMs > 0 && faults.delay(rule->delayMs) == FaultRules::Wake::stopping)
                return {Response::empty(503), false};
        }
        if (rule) {
            // Comes before the status, so a rule with both drops the connection.
            if (rule->dropConnection) return {Response::empty(0), true};
            // A fixed status replaces the exchange: route is not called, so the module's state
            // stays as it was.
            if (rule->status) {
                Response response;
                response.status = *rule->status;
                response.body = rule->body.value_or("");
                // Without a body and a type this stays empty, and handle then sets no content at
                // all.
                response.contentType =
                    rule->contentType.value_or(response.body.empty() ? "" : "application/json; charset=utf-8");
                return {response, false};
            }
        }
        // Rules that empty or cut the body work on a real answer: the module has run, its changes
        // stay, and so do its status and headers.
        Response response = route(request);
        if (rule && rule->empty) response.body.clear();
        // Rounds down: 101 bytes leave 50, and an empty body stays empty.
        if (rule && rule->malformed) response.body.resize(response.body.size() / 2);
        return {response, false};
    }

    void handle(const httplib::Request& in, httplib::Response& out, const std::string& origin) {
        // Durations come from the steady clock, since the service clock can be shifted over
        // /_control while a request runs.
        auto started = std::chrono::steady_clock::now();
        Request request;
        request.method = in.method;
        parseTarget(request, in.target);
        for (const auto& [name, value] : in.headers) {
            // The library adds these four to the client's headers; they were not sent, so neither
            // modules nor the log get them.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
                continue;
            request.headers.emplace_back(name, value);
        }
        request.body = in.body;
        request.origin = origin;
        request.receivedAt = clock.now();

        Outcome outcome;
        // An exception from a module becomes a 500 that is logged like another answer. Something
        // not derived from std::exception passes through to the handler set in configure, and that
        // exchange is not recorded.
        try {
            outcome = serve(request);
        } catch (const std::exception& error) {
            outcome = {Response::json(500, R"({"error":{"status":500,"message":"Internal error"}})"), false};
            std::lock_guard lock(logMutex);
            std::fprintf(stderr, "orvio-services: %s %s failed: %s\n", request.method.c_str(), request.path.c_str(),
                         error.what());
        }

        if (outcome.drop) {
            // Announce a body and never send it: the client sees the connection close mid-answer.
            out.status = 200;
            // The library announces 64 bytes; the provider's false on its first call makes it give
            // the connection up.
            out.set_content_provider(64, "application/octet-stream",
                                     [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        } else {
            out.status = outcome.response.status;
            for (const auto& [name, value] : outcome.response.headers) out.set_header(name, value);
            // An answer with neither body nor type is sent without a Content-Type. A body without
            // a type goes out as text/plain.
            if (!outcome.response.body.empty() || !outcome.response.contentType.empty())
                out.set_content(outcome.response.body,
                                outcome.response.contentType.empty() ? "text/plain" : outcome.response.contentType);
        }

        RecordedRequest entry;
        entry.receivedAt = request.receivedAt;
        entry.method = request.method;
        entry.target = request.target;
        entry.path = request.path;
        entry.query = request.query;
        entry.headers = request.headers;
        entry.body = request.body;
        // The wire said 200 for a dropped connection, but the client got no whole answer, so the
        // log says 0.
        entry.status = outcome.drop ? 0 : outcome.response.status;
        // Includes a rule's hold or delay, but not the sending: the library writes the answer
        // after this handler returns.
        entry.durationMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        // GETs under /_control are left off the console, so polling does not flood it; they are
        // recorded all the same. The empty test comes first because front() needs a segment.
        if (request.segments.empty() || request.segments.front() != "_control" || request.method != "GET") {
            if (options.logRequests) {
                std::lock_guard lock(logMutex);
                std::fprintf(stderr, "%s\n", logLine(entry).c_str());
            }
        }
        // Recorded before the handler returns, hence before the answer is sent: a client that has
        // read its answer finds the exchange in the log. The move comes after logLine has used the
        // entry.
        recorder.record(std::move(entry));
    }

    /// `tracked`: the listener's TLS connections, ended when idle and a connection waits for a worker.
    template <class S>
    void configure(S& server, const std::string& origin, KeepAliveConnections* tracked) {
        const std::size_t workers = options.workerThreads.value_or(Options::kManyClientsWorkerThreads);
        // Shared by the workers and the logger below, so it lives as long as either lambda does.
        auto load = std::make_shared<WorkerLoad>();
        // The library calls this when the listener starts and takes ownership of the raw pointer.
        server.new_task_queue = [workers, load, tracked] {
            return makeWorkers(workers, load,
                               [tracked] {
                                   if (tracked) tracked->endIdle();
                               })
                .release();
        };
        if (tracked) {
            // The library calls the logger once an answer has been written, which is when its
            // connection turns idle. The second argument says whether another connection is
            // waiting for a worker.
            server.set_logger([tracked, load](const httplib::Request& in, const httplib::Response&) {
                if (in.ssl) tracked->answered(in.ssl, load->waiting.load() > 0);
            });
        }
        server.set_keep_alive_timeout(keepAliveSeconds);
        server.set_keep_alive_max_count(keepAliveRequests);
        server.set_read_timeout(options.readTimeout);
        server.set_payload_max_length(maxBodyBytes);
        auto handler = [this, origin](const httplib::Request& in, httplib::Response& out) { handle(in, out, origin); };
        // Unlike ".", this class matches line breaks too, so a path with a decoded newline also
        // reaches the handler.
        const std::string any = "[\\s\\S]*";
        // The library sends HEAD requests here as well; their method stays HEAD in the request.
        server.Get(any, handler);
        server.Post(any, handler);
        server.Put(any, handler);
        server.Patch(any, handler);
        server.Delete(any, handler);
        server.Options(any, handler);
        // The last resort for what escapes handle.
        server.set_exception_handler([](const httplib::Request&, httplib::Response& out, std::exception_ptr) {
            out.status = 500;
            out.set_content(R"({"error":{"status":500,"message":"Internal error"}})",
                            "application/json; charset=utf-8");
        });
    }

    void resetModules() {
        // Modules and anchors return to their start first; the state file is removed after them.
        for (auto& module : modules) module->reset();
        liveAnchors.reset();
        state->removeFile();
    }
};

std::filesystem::path defaultFixturesDirectory() {
    std::error_code error;
    // On Linux this link names the running binary, so the fixtures are looked for beside it and
    // not in the working directory. The relative name is the fallback when the link cannot be
    // read.
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "services-fixtures";
    return self.parent_path() / "services-fixtures";
}

core::Result<std::unique_ptr<Server>, StartError> Server::start(Options options) {
    if (options.fixtures.empty()) options.fixtures = defaultFixturesDirectory();
    auto impl = std::make_unique<Impl>(std::move(options));
    // Stays valid after the move into the Server at the end, since the Impl itself does not move.
    // The lambdas and threads below rely on that.
    Impl& s = *impl;

    // Fixtures come first, so a broken set fails before a certificate is made or a port bound.
    auto fixtures = Fixtures::load(s.options.fixtures);
    if (!fixtures) return core::fail(StartError{StartError::Kind::fixtures, fixtures.error()});
    s.fixtures = std::move(*fixtures);
    // An option that is set wins over the fixtures' settings, an explicit false included. This
    // must happen before the modules are built from them.
    if (s.options.settings.strictUserAgent)
        s.fixtures->settings().strictUserAgent = *s.options.settings.strictUserAgent;
    if (s.options.autoLinkAfterSeconds) s.fixtures->settings().autoLinkAfterSeconds = s.options.autoLinkAfterSeconds;
    if (s.options.seed) s.fixtures->settings().seed = *s.options.seed;

    // State is written only with both persist and a data directory. The certificate below uses the
    // data directory whatever persist says.
    const auto stateDirectory = s.options.persist ? s.options.dataDir : std::nullopt;
    s.state =
        std::make_unique<StateStore>(stateDirectory ? std::optional(*stateDirectory / "state.json") : std::nullopt);
    s.context = std::make_unique<ServiceContext>(ServiceContext{s.clock, s.options.settings, *s.fixtures, s.hits,
                                                                stateDirectory, s.accounts, *s.state, s.userData,
                                                                s.liveAnchors});
    s.modules = makeServiceModules(*s.context);
    // The clock offset is kept with the user-visible state.
    s.state->addSection({"clock",
                         [&s] {
                             return json::Value(json::Object{{"offsetSeconds", s.clock.offsetSeconds()}});
                         },
                         [&s](const json::Value& section) -> core::Result<core::Void, std::string> {
                             const json::Value* offset = section.find("offsetSeconds");
                             const auto seconds = offset ? numberOf(*offset) : std::nullopt;
                             // Rejected before the clock is touched, so a bad section leaves the
                             // offset as it was.
                             if (!seconds || !std::isfinite(*seconds))
                                 return core::fail(std::string("offsetSeconds: missing or not a number"));
                             s.clock.setOffsetSeconds(*seconds);
                             return core::Void{};
                         }});
    // Follows the making of the modules and the clock section, because the sections must be there
    // when the store starts.
    s.state->start();
    s.control = std::make_unique<Control>(
        s.clock, s.recorder, s.faults, s.hits, [&s] { s.resetModules(); },
        [&s] {
            // Works on a value of its own: the view for control lacks "version" and gains a flat
            // "tokens" list, while the store's document stays as it is.
            auto document = s.state->document();
            document.asObject().erase("version");
            document.asObject().set("tokens", tokenList(document));
            return document;
        },
        [&s] { s.state->changed(); });

    auto tls = Certificate::loadOrCreate(s.options.dataDir);
    if (!tls) return core::fail(StartError{StartError::Kind::certificate, tls.error()});
    s.tls = std::move(*tls);

    {
        // The buffers are not copied, so the PEM strings must outlive the two reads.
        BIO* certBio = BIO_new_mem_buf(s.tls.certificatePem.data(), static_cast<int>(s.tls.certificatePem.size()));
        BIO* keyBio = BIO_new_mem_buf(s.tls.keyPem.data(), static_cast<int>(s.tls.keyPem.size()));
        X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        // The server's TLS context takes its own references, so both objects are freed here in any
        // case; freeing null does nothing.
        if (cert && key) s.https = std::make_unique<httplib::SSLServer>(cert, key);
        X509_free(cert);
        EVP_PKEY_free(key);
        BIO_free(certBio);
        BIO_free(keyBio);
    }
    if (!s.https || !s.https->is_valid())
        return core::fail(StartError{StartError::Kind::certificate, "cannot set up TLS with the certificate"});

    auto bindTo = [&](auto& server, int wanted, const char* what) -> core::Result<int, StartError> {
        if (wanted == 0) {
            int port = server.bind_to_any_port(s.options.bind);
            if (port <= 0)
                return core::fail(
                    StartError{StartError::Kind::bind, std::string("cannot bind the ") + what + " listener"});
            return port;
        }
        if (!server.bind_to_port(s.options.bind, wanted))
            return core::fail(StartError{StartError::Kind::portTaken, s.options.bind + ":" + std::to_string(wanted)});
        return wanted;
    };

    // Plain SO_REUSEADDR: the library's default adds SO_REUSEPORT, which would let a second server share a taken
    // port instead of failing. TCP_NODELAY (the accepted connections inherit it): an answer's body, written after
    // its headers, goes out at once instead of waiting for the client's delayed acknowledgement of the headers
    // (40 ms on Linux, each answer).
    auto socketOptions = [](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    };
    s.https->set_socket_options(socketOptions);
    auto port = bindTo(*s.https, s.options.port, "HTTPS");
    if (!port) return core::fail(port.error());
    s.port = *port;
    // Watching and configuring come after the bind, since the origin needs the real port, and
    // before the accept loop starts.
    s.connections.watch(s.https->ssl_context());
    s.configure(*s.https, "https://" + s.options.bind + ":" + std::to_string(s.port), &s.connections);

    if (s.options.httpPort) {
        s.http = std::make_unique<httplib::Server>();
        s.http->set_socket_options(socketOptions);
        auto httpPort = bindTo(*s.http, *s.options.httpPort, "HTTP");
        if (!httpPort) {
            s.https->stop();
            return core::fail(httpPort.error());
        }
        s.httpPort = *httpPort;
        s.configure(*s.http, "http://" + s.options.bind + ":" + std::to_string(*s.httpPort), nullptr);
        // From here on no StartError is returned, so a failed start has no running thread to join.
        s.httpThread = std::thread([&s] {
            s.http->listen_after_bind();
            s.httpDone = true;
        });
        while (!s.http->is_running() && !s.httpDone) std::this_thread::yield();
    }
    s.httpsThread = std::thread([&s] {
        s.https->listen_after_bind();
        s.httpsDone = true;
    });
    // stop() only closes a socket whose accept loop runs: wait for the loop before handing the server out.
    while (!s.https->is_running() && !s.httpsDone) std::this_thread::yield();
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<Server>(new Server(std::move(impl)));
}

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
    // Joins the listener threads before the Impl they use is destroyed.
    stop();
}

std::string Server::origin() const {
    return "https://" + impl_->options.bind + ":" + std::to_string(impl_->port);
}

std::optional<std::string> Server::httpOrigin() const {
    if (!impl_->httpPort) return std::nullopt;
    return "http://" + impl_->options.bind + ":" + std::to_string(*impl_->httpPort);
}

int Server::port() const {
    return impl_->port;
}

std::string Server::certificatePem() const {
    return impl_->tls.certificatePem;
}

std::optional<std::filesystem::path> Server::certificatePath() const {
    if (!impl_->options.dataDir) return std::nullopt;
    return Certificate::certificatePath(*impl_->options.dataDir);
}

Control& Server::control() {
    return *impl_->control;
}

std::size_t Server::endIdleConnections() {
    // Also ends connections that have carried no request, unlike the call made when a connection
    // waits for a worker.
    return impl_->connections.endIdle(/*unusedToo=*/true);
}

void Server::stop() {
    std::lock_guard lock(impl_->stopMutex);
    if (impl_->stopped) return;
    impl_->stopped = true;
    // Must come first: a held request would otherwise keep its worker, and the joins below would
    // wait for it.
    impl_->faults.shutdown();
    impl_->https->stop();
    if (impl_->http) impl_->http->stop();
    // The accept loop returns after its workers have finished, so no handler runs past these
    // joins.
    if (impl_->httpsThread.joinable()) impl_->httpsThread.join();
    if (impl_->httpThread.joinable()) impl_->httpThread.join();
    impl_->state->stop();  // after the last request: what it changed is written
}

}  // namespace orvio::services
