/*
 * Keeps the account records behind a mutex, turns them into JSON and back, and saves registered
 * sections together in one state file. A change only sets a flag and wakes a writer thread, so the
 * module that reports it does not wait for the disk. Sections go in before start(), which restores
 * them from the file and then launches the thread. stop() joins the thread before it writes what
 * is pending, and a generation counter drops a write prepared before the file was removed.
 */
#include "services/SharedState.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "json/Parse.h"
#include "services/Fixtures.h"
#include "services/JsonBodies.h"

namespace orvio::services {

namespace {

// Writes a sibling file ending in .tmp and renames it over the target, so a reader finds the old
// text or the whole new one. On failure the target stays as it was; a leftover temporary file is
// truncated by the next attempt.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    // write() may take fewer bytes than asked: if 4 of 10 go out, the next call starts at offset 4
    // with 6 left.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // The bytes must be on disk before the rename, or a crash could leave the final name on
    // incomplete content.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) return false;
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

void warn(const std::string& text) {
    std::fprintf(stderr, "orvio-services: %s\n", text.c_str());
}

}  // namespace

// MARK: - AccountBook

bool AccountBook::contains(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    return accounts_.count(uid) > 0;
}

std::optional<bool> AccountBook::consentGranted(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    auto found = accounts_.find(uid);
    if (found == accounts_.end()) return std::nullopt;
    return found->second.consentGranted;
}

// The uid is only the key of its record, and unset optional members are left out; restore()
// expects this same shape.
json::Value AccountBook::save() const {
    std::lock_guard lock(mutex_);
    json::Object out;
    for (const auto& [uid, a] : accounts_) {
        json::Object consent{{"isConsentGranted", a.consentGranted}};
        if (a.consentMessage) consent.set("consentMessage", *a.consentMessage);
        if (a.whatsChanged) consent.set("whatsChanged", *a.whatsChanged);
        json::Object record{{"email", a.email},
                            {"displayName", a.displayName},
                            {"consent", std::move(consent)},
                            {"default", a.isDefault}};
        if (a.accountType) record.set("accountType", *a.accountType);
        if (a.lastLoginLocation) record.set("lastLoginLocation", *a.lastLoginLocation);
        out.set(uid, std::move(record));
    }
    return out;
}

// Builds a new map and touches no live records. One bad record fails the whole document, so the
// caller gets either all accounts or none.
core::Result<AccountBook::Map, std::string> AccountBook::restore(const json::Value& document) {
    if (!document.isObject()) return core::fail(std::string("not an object"));
    Map accounts;
    for (const auto& [uid, entry] : document.asObject()) {
        const std::string where = uid + ": ";
        const std::string* email = textMember(entry, "email");
        const std::string* name = textMember(entry, "displayName");
        const json::Value* consent = entry.find("consent");
        // Null when consent itself is missing, so the check of granted below also covers the later
        // uses of *consent.
        const json::Value* granted = consent ? consent->find("isConsentGranted") : nullptr;
        const json::Value* isDefault = entry.find("default");
        if (!email || !name || !granted || !granted->isBool() || !isDefault || !isDefault->isBool())
            return core::fail(where + "needs email, displayName, consent.isConsentGranted and default");
        Account account;
        account.uid = uid;
        account.email = *email;
        account.displayName = *name;
        account.consentGranted = granted->asBool();
        account.isDefault = isDefault->asBool();
        bool bad = false;
        if (auto text = optionalText(*consent, "consentMessage", bad)) account.consentMessage = *text;
        if (auto text = optionalText(*consent, "whatsChanged", bad)) account.whatsChanged = *text;
        if (auto text = optionalText(entry, "accountType", bad)) account.accountType = *text;
        if (bad) return core::fail(where + "accountType, consentMessage and whatsChanged must be texts");
        // Unlike the texts above, a location that is not an object is dropped without failing the
        // record.
        if (const json::Value* location = entry.find("lastLoginLocation"); location && location->isObject())
            account.lastLoginLocation = *location;
        accounts.emplace(uid, std::move(account));
    }
    return accounts;
}

// MARK: - StateStore

StateStore::StateStore(std::optional<std::filesystem::path> file) : file_(std::move(file)) {}

// A std::thread destroyed while joinable ends the process, so the writer is joined here if nobody
// called stop() before.
StateStore::~StateStore() {
    stop();
}

// Takes no lock: the writer thread walks sections_ freely, so the list must not grow once it runs.
void StateStore::addSection(Section section) {
    sections_.push_back(std::move(section));
}

// Restores before the thread exists, so no write can run in the middle of it.
void StateStore::start() {
    if (!file_) return;
    std::ifstream in(*file_);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        auto document = json::parse(text.str());
        const json::Value* version = document && document->isObject() ? document->find("version") : nullptr;
        if (!document || !document->isObject()) {
            warn(file_->filename().string() + " ignored: not a JSON object");
        } else if (!version || !((version->ifInt64() && *version->ifInt64() == kVersion) ||
                                 (version->ifUInt64() && *version->ifUInt64() == kVersion))) {
            warn(file_->filename().string() + " ignored: not version " + std::to_string(kVersion));
        } else {
            // A section missing from the file keeps its present state, and one that fails to
            // restore does not hold back the others.
            for (const auto& section : sections_) {
                const json::Value* part = document->find(section.name);
                if (!part) continue;
                if (auto restored = section.restore(*part); !restored) {
                    warn(file_->filename().string() + ": " + section.name + " ignored: " + restored.error());
                }
            }
        }
    }
    writer_ = std::thread([this] { run(); });
}

void StateStore::changed() {
    if (!file_) return;
    {
        std::lock_guard lock(mutex_);
        dirty_ = true;
    }
    wake_.notify_all();
}

void StateStore::run() {
    using Clock = std::chrono::steady_clock;
    // Set one second back so that the first change is written without delay.
    auto lastWrite = Clock::now() - std::chrono::seconds(1);
    std::unique_lock lock(mutex_);
    for (;;) {
        // Returning on stop without writing loses nothing: stop() has taken over the dirty flag
        // and writes after the join.
        wake_.wait(lock, [this] { return dirty_ || stopping_; });
        if (stopping_) return;
        // At most once a second: wait out the rest of the second since the last write (stop ends the wait).
        if (wake_.wait_until(lock, lastWrite + std::chrono::seconds(1), [this] { return stopping_; })) return;
        // Cleared before the write, so a change that arrives during it sets the flag again and
        // causes another round.
        dirty_ = false;
        const auto generation = generation_;
        // write() locks mutex_ itself, and changed() must not block while the file is written.
        lock.unlock();
        write(generation);
        lastWrite = Clock::now();
        lock.lock();
    }
}

// Holds writeMutex_ throughout but mutex_ only for the comparison. With generation 4 read and a
// removal since, generation_ is 5 and nothing is written.
void StateStore::write(std::uint64_t generation) {
    std::lock_guard writing(writeMutex_);
    if (!file_) return;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) return;  // the file was removed since: nothing of before goes back in
    }
    if (!writeFileAtomically(*file_, writeJson(document()))) warn("could not write " + file_->string());
}

void StateStore::stop() {
    bool wasDirty = false;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        wasDirty = dirty_;
        dirty_ = false;
        generation = generation_;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    // After the join no older write can follow this one, so the file ends with the latest state.
    if (wasDirty) write(generation);
}

void StateStore::removeFile() {
    if (!file_) return;
    {
        std::lock_guard lock(mutex_);
        dirty_ = false;
        ++generation_;
    }
    // The generation is raised before this wait: a write already running finishes and its file is
    // deleted here, while a later one carrying the old number gives up.
    std::lock_guard writing(writeMutex_);
    std::error_code ignored;
    std::filesystem::remove(*file_, ignored);
}

json::Value StateStore::document() const {
    json::Object out{{"version", kVersion}};
    for (const auto& section : sections_) out.set(section.name, section.save());
    return out;
}

void UserDataDirectory::install(Lookups lookups) {
    std::lock_guard lock(mutex_);
    lookups_ = std::move(lookups);
}

void UserDataDirectory::uninstall() {
    std::lock_guard lock(mutex_);
    lookups_ = {};
}

std::optional<std::string> UserDataDirectory::accountOfToken(const std::string& accessToken, double now) const {
    // The lookup runs under mutex_, so uninstall() returns only after a running lookup has ended,
    // and a lookup must not call back into this object.
    std::lock_guard lock(mutex_);
    return lookups_.tokenAccount ? lookups_.tokenAccount(accessToken, now) : std::nullopt;
}

std::optional<std::string> UserDataDirectory::accountOfProfile(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    return lookups_.profileAccount ? lookups_.profileAccount(uid) : std::nullopt;
}

}  // namespace orvio::services
