/*
 * Keeps exchanges in a bounded queue under a mutex and formats one exchange as a log line with its
 * secrets masked. record() numbers and trims, requests() copies out the entries that match, and
 * clear() leaves the numbering running. logLine() masks query values through maskedTarget() and
 * picks headers through isSecretHeader(); masking changes the line, not the stored entry.
 */
#include "services/Recorder.h"

#include <cstdio>

namespace orvio::services {

// At least 1, so that record() can still read the entry it has just added after trimming.
Recorder::Recorder(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

std::uint64_t Recorder::record(RecordedRequest request) {
    std::lock_guard lock(mutex_);
    request.seq = nextSeq_++;
    entries_.push_back(std::move(request));
    while (entries_.size() > capacity_) entries_.pop_front();
    return entries_.back().seq;
}

std::vector<RecordedRequest> Recorder::requests(std::string_view prefix, std::uint64_t since) const {
    std::string wanted = prefix.empty() ? std::string() : collapseSlashes(prefix);
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> out;
    for (const auto& entry : entries_) {
        if (entry.seq <= since) continue;
        if (!wanted.empty() && wanted != "/") {
            if (entry.path.compare(0, wanted.size(), wanted) != 0) continue;
            // The prefix must end at a segment boundary: "/images" takes "/images" and
            // "/images/512" but not "/images2". A prefix that ends in a slash is already at one.
            if (entry.path.size() > wanted.size() && entry.path[wanted.size()] != '/' && wanted.back() != '/') continue;
        }
        out.push_back(entry);
    }
    return out;
}

void Recorder::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::string maskSecret(std::string_view value) {
    // Count UTF-8 characters, not bytes, so a mask never splits one.
    std::size_t bytes = 0;
    int characters = 0;
    while (bytes < value.size() && characters < 4) {
        ++bytes;
        while (bytes < value.size() && (static_cast<unsigned char>(value[bytes]) & 0xC0) == 0x80) ++bytes;
        ++characters;
    }
    // A value of four characters or fewer gives the ellipsis alone, so a short secret is not shown
    // whole; "abcdef" gives "abcd…".
    if (bytes >= value.size()) return "…";
    return std::string(value.substr(0, bytes)) + "…";
}

bool isSecretHeader(std::string_view name) {
    std::string lower = asciiLower(name);
    return lower == "authorization" || lower == "x-api-key" || lower == "x-algolia-api-key" ||
           lower == "x-goog-firebase-installations-auth";
}

namespace {

bool isSecretQueryItem(std::string_view name) {
    std::string lower = asciiLower(name);
    return lower == "apikey" || lower == "key" || lower == "sig" || lower == "hdnea";
}

std::string maskedTarget(std::string_view target) {
    auto question = target.find('?');
    if (question == std::string_view::npos) return std::string(target);
    std::string out(target.substr(0, question + 1));
    std::string_view rest = target.substr(question + 1);
    bool first = true;
    while (true) {
        auto amp = rest.find('&');
        std::string_view piece = rest.substr(0, amp);
        if (!first) out += '&';
        first = false;
        auto eq = piece.find('=');
        // The name is decoded before the comparison, so an escaped spelling such as "%6Bey" is
        // masked like "key", while the line keeps the name as it was sent.
        if (eq != std::string_view::npos && isSecretQueryItem(percentDecode(piece.substr(0, eq), true))) {
            out += std::string(piece.substr(0, eq + 1)) + maskSecret(piece.substr(eq + 1));
        } else {
            out += piece;
        }
        // This must come before the advance: npos + 1 wraps to 0, which would repeat the last
        // piece forever.
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return out;
}

}  // namespace

std::string logLine(const RecordedRequest& request) {
    char timing[48];
    std::snprintf(timing, sizeof timing, " %d %.1fms", request.status, request.durationMs);
    std::string line = request.method + " " + maskedTarget(request.target) + timing;
    for (const auto& [name, value] : request.headers) {
        // Only the secret headers are added to the line, each in masked form; the others are left
        // out.
        if (isSecretHeader(name)) line += " " + name + ": " + maskSecret(value);
    }
    return line;
}

}  // namespace orvio::services
