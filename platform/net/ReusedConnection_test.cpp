// A request that goes out on a pooled keep-alive connection the server has just closed is sent once more on a new
// connection, as long as that cannot make the server act on it twice. The server here is a raw HTTP/1.1 responder
// on loopback whose script says what becomes of each request: answered, reset after it was read (a server closing
// an idle connection as the request arrives), cut off mid-answer, or answered with something that is not HTTP.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/HTTPURLResponse.h"
#include "net/CompletionRecorder.h"
#include "net/Session.h"
#include "testing/MainLoopTest.h"

namespace net {
namespace {

enum class Fate { answer, resetAfterReading, cutMidAnswer, notHTTP };

struct Seen {
    // The method and path are cut from the request line as received, so a test can compare them
    // with what the client was asked to send.
    std::string method;
    std::string path;
    int connection = 0;    // in order of acceptance, from 0
    int onConnection = 0;  // the request's place on its connection, from 0
};

// One thread accepts and each connection gets a worker thread of its own. mutex_ guards stopping_,
// open_, workers_ and seen_ while those threads run. The script is called on the workers without
// the lock, so it must tolerate concurrent calls.
class ScriptedServer {
public:
    using Script = std::function<Fate(const Seen&)>;

    explicit ScriptedServer(Script script) : script_(std::move(script)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The zeroed address leaves the port at 0, so the kernel picks a free one and getsockname
        // writes it back into address.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "cannot listen on loopback";
            return;
        }
        port_ = ntohs(address.sin_port);
        // Started last, when the members the thread uses are initialised and the socket is
        // listening. If listening failed there is no thread, which is why the destructor asks
        // joinable().
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~ScriptedServer() {
        {
            // Shutting the open sockets down makes workers blocked in recv return. The lock must
            // be released before the joins, because a worker takes it in close() on its way out.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (const int fd : open_) ::shutdown(fd, SHUT_RDWR);
        }
        ::shutdown(listener_, SHUT_RDWR);
        // The acceptor is joined before the workers because it appends to workers_; after this the
        // vector can be walked without the lock.
        if (acceptor_.joinable()) acceptor_.join();
        for (auto& worker : workers_) worker.join();
        ::close(listener_);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void acceptLoop() {
        for (int connection = 0;; ++connection) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            // Checking stopping_ and registering the socket under one lock leaves no gap: either
            // the destructor finds fd in open_ and shuts it down, or this loop sees stopping_ and
            // closes it.
            std::lock_guard lock(mutex_);
            if (stopping_) {
                ::close(fd);
                return;
            }
            open_.insert(fd);
            workers_.emplace_back([this, fd, connection] { serve(fd, connection); });
        }
    }

    void serve(int fd, int connection) {
        // Kept across requests: bytes read past the end of one request are the start of the next.
        std::string buffer;
        bool reset = false;
        for (int index = 0;; ++index) {
            std::size_t headEnd = std::string::npos;
            while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
                if (!readMore(fd, buffer)) return close(fd, reset);
            }
            const std::string head = buffer.substr(0, headEnd);
            std::size_t bodyLength = 0;
            if (const auto at = head.find("Content-Length: "); at != std::string::npos) {
                // 16 is the length of "Content-Length: ". The match is case-sensitive, and a head
                // without that header counts as having no body.
                bodyLength = std::stoul(head.substr(at + 16));
            }
            // The 4 is the blank line's "\r\n\r\n". For the body "hit=1" this waits for headEnd +
            // 9 bytes, so the script decides only after the whole request has been read.
            while (buffer.size() < headEnd + 4 + bodyLength) {
                if (!readMore(fd, buffer)) return close(fd, reset);
            }
            buffer.erase(0, headEnd + 4 + bodyLength);

            Seen request;
            const auto firstSpace = head.find(' ');
            request.method = head.substr(0, firstSpace);
            // For "GET /item HTTP/1.1" the spaces are at 3 and 9, so 9 - 3 - 1 = 5 characters from
            // position 4 give "/item".
            request.path = head.substr(firstSpace + 1, head.find(' ', firstSpace + 1) - firstSpace - 1);
            request.connection = connection;
            request.onConnection = index;
            {
                // Recorded before the script decides, so a request that is then reset still counts
                // as received.
                std::lock_guard lock(mutex_);
                seen_.push_back(request);
            }
            switch (script_(request)) {
                case Fate::answer:
                    // The connection stays open and the loop waits for the next request on it,
                    // which is what lets the client reuse it.
                    write(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                    break;
                case Fate::resetAfterReading:
                    reset = true;
                    return close(fd, reset);
                case Fate::cutMidAnswer:
                    // Promises 10 bytes but sends 2, so the client has a valid head and an
                    // incomplete body when the reset comes.
                    write(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nok");
                    return close(fd, true);
                case Fate::notHTTP:
                    write(fd, "SSH-2.0-OpenSSH_9.2\r\n");
                    return close(fd, false);
            }
        }
    }

    static bool readMore(int fd, std::string& buffer) {
        char chunk[4096];
        const auto n = ::recv(fd, chunk, sizeof chunk, 0);
        // Zero is the peer's orderly close and a negative value an error; either way no further
        // request can be read.
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    // Without MSG_NOSIGNAL, sending to a connection the client has closed would raise SIGPIPE and
    // end the test process.
    static void write(int fd, const std::string& bytes) { (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    /// Closes the connection; a reset one is dropped at once with an RST, as a server's hard close does.
    void close(int fd, bool reset) {
        // Linger switched on with a time of zero makes the close below send an RST rather than a
        // FIN.
        if (reset) {
            const linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        // The descriptor leaves open_ and is closed under one lock, so the destructor cannot shut
        // down a number that has since been given to another socket.
        std::lock_guard lock(mutex_);
        open_.erase(fd);
        ::close(fd);
    }

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    bool stopping_ = false;
    std::set<int> open_;
    std::vector<std::thread> workers_;
    std::vector<Seen> seen_;
};

class ReusedConnectionTest : public testing_support::MainLoopTest {
protected:
    // Blocks the test, running the main loop until the completion arrives. An empty body leaves
    // the request without one, and a default Delivery is returned if the recorder has no single
    // delivery to give.
    testing::Delivery fetch(const std::string& method, const std::string& url, const std::string& body = {}) {
        foundation::URLRequest request(*foundation::URL::parse(url));
        request.setHTTPMethod(method);
        if (!body.empty()) request.setHTTPBody(foundation::Data(body.begin(), body.end()));
        testing::CompletionRecorder recorder;
        session_->dataTask(request, recorder.completion())->resume();
        EXPECT_TRUE(runUntil([&] { return recorder.count() > 0; }));
        settle();
        return recorder.single().value_or(testing::Delivery{});
    }

    // The warm-up and the request under test go through this one session, so the second can find
    // the connection the first left.
    std::shared_ptr<Session> session_ = Session::make();
};

// The cast also yields null for a missing response, so a failed fetch gives -1.
int statusOf(const testing::Delivery& delivery) {
    auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(delivery.response);
    return http ? http->statusCode() : -1;
}

TEST_F(ReusedConnectionTest, ARequestLostOnAReusedConnectionIsSentAgainOnlyWhenThatIsSafe) {
    struct Case {
        const char* name;
        bool warmConnection;  // a first request leaves a keep-alive connection in the pool
        std::string method;
        std::string body;
        std::function<Fate(const Seen&)> fate;  // of the request under test
        int expectedStatus;                     // -1: failed
        std::int64_t expectedError;
        std::vector<int> connectionsSeen;  // the connection of each time the server received the request
    };
    const auto always = [](Fate fate) { return [fate](const Seen&) { return fate; }; };
    // Connection 0 meets the given fate and later ones are answered, so a request sent again on
    // connection 1 succeeds.
    const auto onFirstConnection = [](Fate fate) {
        return [fate](const Seen& seen) { return seen.connection == 0 ? fate : Fate::answer; };
    };
    // After a warm-up, connection 0 is the pooled one. The GET is reset there and answered on 1,
    // hence 200 and {0, 1}. The PATCH would be reset on 0 too, so 200 with {1} shows that it never
    // went there. With every connection resetting, {0, 1} and -1005 show that the second loss is
    // final.
    const Case cases[] = {
        {"a GET reset on the reused connection goes out again on a new one",
         true,
         "GET",
         "",
         onFirstConnection(Fate::resetAfterReading),
         200,
         0,
         {0, 1}},
        {"so does a DELETE", true, "DELETE", "", onFirstConnection(Fate::resetAfterReading), 200, 0, {0, 1}},
        {"a POST goes out on a connection of its own and is never sent twice",
         true,
         "POST",
         "hit=1",
         always(Fate::resetAfterReading),
         -1,
         -1005,
         {1}},
        {"so does a PATCH", true, "PATCH", "", onFirstConnection(Fate::resetAfterReading), 200, 0, {1}},
        {"once an answer began nothing is sent again",
         true,
         "GET",
         "",
         onFirstConnection(Fate::cutMidAnswer),
         -1,
         -1005,
         {0}},
        {"a request on a new connection is not sent again",
         false,
         "GET",
         "",
         always(Fate::resetAfterReading),
         -1,
         -1005,
         {0}},
        {"it is sent again once, no more", true, "GET", "", always(Fate::resetAfterReading), -1, -1005, {0, 1}},
        {"a reply that is not HTTP is a bad server response", false, "GET", "", always(Fate::notHTTP), -1, -1011, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The warm-up is answered whatever the case's fate, since a reset there would leave
        // nothing to reuse. Each case has its own server, so connection numbers start from 0
        // again.
        ScriptedServer server([&c](const Seen& seen) { return seen.path == "/warm" ? Fate::answer : c.fate(seen); });
        if (c.warmConnection) {
            ASSERT_EQ(statusOf(fetch("GET", server.url("/warm"))), 200);
        }

        const auto delivery = fetch(c.method, server.url("/item"), c.body);
        EXPECT_EQ(statusOf(delivery), c.expectedStatus);
        EXPECT_EQ(delivery.error ? delivery.error->code() : 0, c.expectedError);
        std::vector<int> connections;
        for (const auto& seen : server.seen()) {
            if (seen.path != "/item") continue;
            EXPECT_EQ(seen.method, c.method);
            connections.push_back(seen.connection);
        }
        // Comparing the whole list checks how often the request arrived as well as on which
        // connections, in order.
        EXPECT_EQ(connections, c.connectionsSeen);
    }
}

}  // namespace
}  // namespace net
