#pragma once
// A process-wide slot of a shared instance that code above installs (no default instance, unlike SingletonSlot):
// one slot per type, read from any thread; reading it while nothing is installed is a misuse, thrown as
// `std::logic_error`.
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace core {

template <class T>
class InstalledSlot {
public:
    /// The installed instance; throws `std::logic_error` with `missing` while there is none.
    static std::shared_ptr<T> get(const char* missing) {
        auto& slot = instance();
        std::lock_guard lock(slot.mutex);
        if (!slot.value) throw std::logic_error(missing);
        return slot.value;
    }

    /// Installs `replacement` (none empties the slot); answers the instance it replaces.
    static std::shared_ptr<T> exchange(std::shared_ptr<T> replacement) {
        auto& slot = instance();
        std::lock_guard lock(slot.mutex);
        return std::exchange(slot.value, std::move(replacement));
    }

private:
    struct Slot {
        std::mutex mutex;
        std::shared_ptr<T> value;
    };
    static Slot& instance() {
        static auto* slot = new Slot();  // read until the process ends
        return *slot;
    }
};

}  // namespace core
