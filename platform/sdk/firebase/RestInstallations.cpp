/*
 * Obtains installation tokens over HTTP and keeps the latest one in memory. A call to authToken is
 * answered from the stored token, parked behind the request already under way, or starts one
 * itself: a registration while unregistered, a token renewal afterwards. Both requests end in
 * finish, which stores a new token, clears the in-flight flag and answers the parked callers
 * together on the main queue. mutex_ guards the changing state and is released before a request is
 * posted or a completion queued.
 */
#include "firebase/RestInstallations.h"

#include <array>
#include <charconv>
#include <random>

#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "firebase/detail/Wire.h"

namespace firebase {
namespace {

// The result points into value and is usable only while value lives. A missing member and one that
// is not a string both give null.
const std::string* textMember(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member && member->isString() ? &member->asString() : nullptr;
}

foundation::ErrorPtr malformedAnswer(const std::string& what) {
    return foundation::Error::make("NSURLErrorDomain", -1011,
                                   {{std::string(foundation::kLocalizedDescriptionKey),
                                     "The installations service answered without " + what + "."}});
}

}  // namespace

std::shared_ptr<RestInstallations> RestInstallations::make(Configuration configuration) {
    return std::make_shared<RestInstallations>(std::move(configuration));
}

RestInstallations::RestInstallations(Configuration configuration)
    : configuration_(std::move(configuration)),
      session_(configuration_.session ? configuration_.session : detail::ownSession(detail::Part::installations)),
      fid_(configuration_.fid.value_or(makeFid())) {}

std::string RestInstallations::makeFid() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device device;
    std::array<std::uint8_t, 17> bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(device() & 0xFF);
    // Keeps the low four bits and sets the high four to 0111: 0xA5 becomes 0x75, whose top six
    // bits 011101 are 29, the letter d. The first character is thus one of c, d, e and f.
    bytes[0] = static_cast<std::uint8_t>(0x70 | (bytes[0] & 0x0F));
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    // Seventeen bytes are 136 bits, which make 22 groups of six; the last four bits stay unread in
    // buffer. At most twelve bits are waiting at a time, so what is shifted out of the 32 no
    // longer matters.
    for (auto b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(buffer >> bits) & 0x3F]);
        }
    }
    return out.substr(0, 22);
}

std::optional<double> RestInstallations::parseDuration(const std::string& text) {
    if (text.size() < 2 || text.back() != 's') return std::nullopt;
    double seconds = 0;
    const char* end = text.data() + text.size() - 1;
    // from_chars skips no leading space, and ptr has to reach the final s: in 12ms it stops at the
    // m, so the text is refused.
    auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
    if (ec != std::errc() || ptr != end || seconds < 0) return std::nullopt;
    return seconds;
}

std::optional<std::string> RestInstallations::installationID() const {
    std::lock_guard lock(mutex_);
    if (!registered_) return std::nullopt;
    return fid_;
}

void RestInstallations::authToken(bool forceRefresh, TokenCompletion completion) {
    std::unique_lock lock(mutex_);
    // A caller that joins here gets the outcome under way even if it asked for a forced refresh.
    if (inFlight_) {
        waiting_.push_back(std::move(completion));
        return;
    }
    if (!forceRefresh && token_ && token_->expiresAt - dispatch::now().timeIntervalSince1970() > kRenewWithinSeconds) {
        std::string token = token_->value;
        lock.unlock();
        // Even a stored token is handed over through the queue, so the completion runs neither
        // inside this call nor under the lock.
        dispatch::Queue::main().async([completion = std::move(completion), token = std::move(token)] {
            if (completion) completion(token, nullptr);
        });
        return;
    }
    waiting_.push_back(std::move(completion));
    // Set under the same lock as the test above, so two callers cannot both start a request. Each
    // path from here has to reach finish, which clears it.
    inFlight_ = true;
    const bool registered = registered_;
    lock.unlock();
    if (registered) {
        generateToken();
    } else {
        registerInstallation();
    }
}

foundation::URL RestInstallations::installationsURL() const {
    return configuration_.endpoint.appendingPathComponent("v1/projects")
        .appendingPathComponent(configuration_.options.projectId)
        .appendingPathComponent("installations");
}

void RestInstallations::registerInstallation() {
    std::string fid;
    {
        std::lock_guard lock(mutex_);
        fid = fid_;
    }
    json::Value body = json::Object{
        {"fid", fid}, {"appId", configuration_.options.appId}, {"authVersion", "FIS_v2"}, {"sdkVersion", kSdkVersion}};
    // The captured shared pointer keeps the object alive until the answer comes; shared_from_this
    // needs a shared_ptr to own it already.
    detail::postJson(session_, installationsURL(), body, {}, "The installation could not be registered",
                     [self = shared_from_this()](core::Result<json::Value, foundation::ErrorPtr> answer) {
                         if (!answer) return self->finish(core::fail(answer.error()));
                         const std::string* fid = textMember(*answer, "fid");
                         const std::string* refresh = textMember(*answer, "refreshToken");
                         const json::Value* auth = answer->find("authToken");
                         if (!fid || fid->empty() || !refresh || refresh->empty() || !auth) {
                             return self->finish(core::fail(malformedAnswer("an installation")));
                         }
                         auto token = self->tokenFrom(*auth);
                         // Identifier and refresh token are stored only along with a usable token,
                         // so a partly valid answer leaves the object unregistered. The lock ends
                         // before finish, which takes the same non-recursive mutex.
                         if (token) {
                             std::lock_guard lock(self->mutex_);
                             self->fid_ = *fid;
                             self->refreshToken_ = *refresh;
                             self->registered_ = true;
                         }
                         self->finish(std::move(token));
                     });
}

void RestInstallations::generateToken() {
    std::string fid, refresh;
    {
        std::lock_guard lock(mutex_);
        fid = fid_;
        refresh = refreshToken_.value_or("");
    }
    const auto url = installationsURL().appendingPathComponent(fid + "/authTokens:generate");
    json::Value body = json::Object{{"installation", json::Object{{"sdkVersion", kSdkVersion}}}};
    detail::postJson(
        session_, url, body, {{"Authorization", "FIS_v2 " + refresh}}, "The installation token could not be renewed",
        [self = shared_from_this()](core::Result<json::Value, foundation::ErrorPtr> answer) {
            if (!answer) {
                const auto& error = answer.error();
                // Other failures, such as a 500 or a lost connection, keep the registration and
                // the stored token. The domain is compared too, since codes of other domains are
                // not HTTP statuses.
                if (error->domain() == detail::kHTTPErrorDomain && (error->code() == 401 || error->code() == 404)) {
                    std::lock_guard lock(self->mutex_);
                    self->registered_ = false;
                    self->refreshToken_.reset();
                    self->token_.reset();
                }
                return self->finish(core::fail(error));
            }
            self->finish(self->tokenFrom(*answer));
        });
}

core::Result<RestInstallations::Token, foundation::ErrorPtr> RestInstallations::tokenFrom(
    const json::Value& answer) const {
    const std::string* token = textMember(answer, "token");
    const std::string* expiresIn = textMember(answer, "expiresIn");
    std::optional<double> seconds = expiresIn ? parseDuration(*expiresIn) : std::nullopt;
    if (!token || token->empty() || !seconds) return core::fail(malformedAnswer("a token"));
    // The lifetime counts from the local clock at receipt: 7200s received at 1000 expires at 8200.
    return Token{*token, dispatch::now().timeIntervalSince1970() + *seconds};
}

void RestInstallations::finish(core::Result<Token, foundation::ErrorPtr> outcome) {
    std::vector<TokenCompletion> waiting;
    {
        std::lock_guard lock(mutex_);
        // A failure leaves token_ as it was, so a later unforced call can still use it if enough
        // time is left.
        if (outcome) token_ = *outcome;
        // Clearing the flag and taking the list under one lock means a caller is either in this
        // list or finds the flag down and can start its own request.
        inFlight_ = false;
        waiting.swap(waiting_);
    }
    std::optional<std::string> token = outcome ? std::optional<std::string>(outcome->value) : std::nullopt;
    foundation::ErrorPtr error = outcome ? nullptr : outcome.error();
    dispatch::Queue::main().async([waiting = std::move(waiting), token = std::move(token), error] {
        for (const auto& completion : waiting) {
            if (completion) completion(token, error);
        }
    });
}

}  // namespace firebase
