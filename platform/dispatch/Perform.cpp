#include "dispatch/Perform.h"

#include <list>
#include <map>
#include <memory>

#include "dispatch/Queue.h"

namespace dispatch {

namespace {

struct Pending {
    std::string key;
    std::uint64_t id = 0;
    ScheduledWork work;
};

// Pending performs by owner. Main thread only, so no lock. Never destroyed: an owner that lives until the process
// ends (a screen's coordinator that the application object holds) cancels its performs from its destructor during
// the static destruction at exit, which may come after this table's.
std::map<PerformOwner, std::list<Pending>>& performs() {
    static auto* table = new std::map<PerformOwner, std::list<Pending>>();
    return *table;
}

void forget(PerformOwner owner, std::uint64_t id) {
    auto& table = performs();
    auto it = table.find(owner);
    if (it == table.end()) return;
    it->second.remove_if([&](const Pending& p) { return p.id == id; });
    if (it->second.empty()) table.erase(it);
}

}  // namespace

void performAfter(PerformOwner owner, const std::string& key, double seconds, std::function<void()> fn) {
    assertMainThread("dispatch::performAfter");
    static std::uint64_t nextId = 0;
    const std::uint64_t id = ++nextId;
    auto work = Queue::main().asyncAfterCancellable(seconds, [owner, id, fn = std::move(fn)] {
        // Forget the entry before running, so the perform may file a new one under the same key.
        auto keep = fn;
        forget(owner, id);
        keep();
    });
    performs()[owner].push_back(Pending{key, id, std::move(work)});
}

void cancelPerforms(PerformOwner owner, const std::string& key) {
    assertMainThread("dispatch::cancelPerforms");
    auto& table = performs();
    auto it = table.find(owner);
    if (it == table.end()) return;
    // Cancelling releases the handles (and the captures) after the entries left the table.
    std::list<Pending> cancelled;
    for (auto p = it->second.begin(); p != it->second.end();) {
        auto next = std::next(p);
        if (p->key == key) cancelled.splice(cancelled.end(), it->second, p);
        p = next;
    }
    if (it->second.empty()) table.erase(it);
    for (auto& p : cancelled) p.work.cancel();
}

void cancelAllPerforms(PerformOwner owner) {
    assertMainThread("dispatch::cancelAllPerforms");
    auto& table = performs();
    auto it = table.find(owner);
    if (it == table.end()) return;
    std::list<Pending> cancelled = std::move(it->second);
    table.erase(it);
    for (auto& p : cancelled) p.work.cancel();
}

std::size_t pendingPerformCount(PerformOwner owner, const std::string& key) {
    assertMainThread("dispatch::pendingPerformCount");
    auto& table = performs();
    auto it = table.find(owner);
    if (it == table.end()) return 0;
    if (key.empty()) return it->second.size();
    std::size_t n = 0;
    for (const auto& p : it->second) n += p.key == key ? 1 : 0;
    return n;
}

}  // namespace dispatch
