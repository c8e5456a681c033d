#pragma once
// State the service modules share: the account records (one per account, read and changed by the login API and
// the user-data service alike, so consent given or withdrawn anywhere is seen everywhere) and the state file
// (with --persist: DIR/state.json, one section per module, written at most once a second after a change and at
// stop, read at start).
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Result.h"
#include "json/Value.h"

namespace orvio::services {

struct Account {
    std::string uid;
    std::string email;
    std::string displayName;
    std::optional<std::string> accountType;
    bool consentGranted = true;
    std::optional<std::string> consentMessage;
    std::optional<std::string> whatsChanged;
    std::optional<json::Value> lastLoginLocation;
    bool isDefault = false;
};

/// The account records behind one mutex. Take it last: a module may hold its own mutex while it reads or changes
/// accounts, never the other way round.
class AccountBook {
public:
    using Map = std::map<std::string, Account>;

    /// Exclusive access to the records while it lives.
    class Access {
    public:
        Map& accounts() { return book_.accounts_; }
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;

    private:
        friend class AccountBook;
        explicit Access(AccountBook& book) : book_(book), lock_(book.mutex_) {}
        AccountBook& book_;
        std::unique_lock<std::mutex> lock_;
    };

    Access access() { return Access(*this); }
    bool contains(const std::string& uid) const;
    /// Whether the account exists and has consented; none for an unknown account.
    std::optional<bool> consentGranted(const std::string& uid) const;

    /// The persisted form ({uid: record}) and back; the error names the member at fault.
    json::Value save() const;
    static core::Result<Map, std::string> restore(const json::Value& document);

private:
    mutable std::mutex mutex_;
    Map accounts_;
};

/// What the user-data service tells the other modules: the account family a live access token belongs to, and
/// the account family of a profile container. The user-data module installs its lookups at construction (and
/// removes them when it goes); without them every answer is none. The lookups take the user-data module's mutex:
/// callers hold no mutex of their own across a call.
class UserDataDirectory {
public:
    struct Lookups {
        std::function<std::optional<std::string>(const std::string& accessToken, double now)> tokenAccount;
        std::function<std::optional<std::string>(const std::string& uid)> profileAccount;
    };
    void install(Lookups lookups);
    void uninstall();
    /// The account of an access token that is live at `now`; none for an unknown or expired one.
    std::optional<std::string> accountOfToken(const std::string& accessToken, double now) const;
    /// The account of a profile (the main profile's uid is its account's); none for an unknown one.
    std::optional<std::string> accountOfProfile(const std::string& uid) const;

private:
    mutable std::mutex mutex_;
    Lookups lookups_;
};

/// The state file. Modules add their sections before start(); `changed()` after any change of user-visible
/// state. Without a file it does nothing.
class StateStore {
public:
    struct Section {
        std::string name;
        std::function<json::Value()> save;
        /// Takes the section back; the error says why it was ignored.
        std::function<core::Result<core::Void, std::string>(const json::Value&)> restore;
    };

    static constexpr int kVersion = 1;

    explicit StateStore(std::optional<std::filesystem::path> file);
    ~StateStore();
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    void addSection(Section section);
    /// Reads the file (a missing one is fine; another version or a damaged one is ignored with a warning on
    /// standard error) and starts the writer.
    void start();
    /// Something to write: the writer writes within a second of the last write.
    void changed();
    /// Writes now if something changed, and stops the writer. Idempotent.
    void stop();
    /// Deletes the file (reset to the fixtures); later changes write it again.
    void removeFile();

    /// The document the file holds: {"version":1, <section>: …}.
    json::Value document() const;

private:
    void run();
    /// Writes the document unless the file was removed after `generation` was read.
    void write(std::uint64_t generation);

    std::optional<std::filesystem::path> file_;
    std::vector<Section> sections_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool dirty_ = false;
    bool stopping_ = false;
    std::uint64_t generation_ = 0;  // removals so far
    std::mutex writeMutex_;         // one write at a time (the writer, stop, reset)
    std::thread writer_;
};

}  // namespace orvio::services
