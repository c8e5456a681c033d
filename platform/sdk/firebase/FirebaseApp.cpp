/*
 * Holds one optional set of options behind a mutex. The URL overload of configure hands over to
 * the path overload, which reads the file and passes the result to the overload that stores it.
 */
#include "firebase/FirebaseApp.h"

#include <mutex>

namespace firebase {
namespace {

struct AppState {
    std::mutex mutex;
    std::optional<FirebaseOptions> options;
};

AppState& state() {
    static AppState instance;
    return instance;
}

}  // namespace

core::Result<core::Void, foundation::ErrorPtr> FirebaseApp::configure(const std::filesystem::path& optionsFile) {
    auto options = FirebaseOptions::read(optionsFile);
    // Returns before anything is stored, so earlier options survive a failed read.
    if (!options) return core::fail(options.error());
    // The file is read without the lock; the mutex is taken inside this call, just for the swap.
    configure(std::move(*options));
    return core::Void{};
}

core::Result<core::Void, foundation::ErrorPtr> FirebaseApp::configure(const foundation::URL& optionsFile) {
    if (!optionsFile.isFileURL()) {
        return core::fail(makeError(ErrorCode::OptionsFileMissing,
                                    "The Firebase options file " + optionsFile.description() + " is not a file."));
    }
    return configure(std::filesystem::path(optionsFile.path()));
}

void FirebaseApp::configure(FirebaseOptions options) {
    std::lock_guard lock(state().mutex);
    state().options = std::move(options);
}

bool FirebaseApp::isConfigured() {
    std::lock_guard lock(state().mutex);
    return state().options.has_value();
}

std::optional<FirebaseOptions> FirebaseApp::options() {
    std::lock_guard lock(state().mutex);
    // The copy is made before the lock is released, so callers never see a half-replaced value.
    return state().options;
}

void FirebaseApp::reset() {
    std::lock_guard lock(state().mutex);
    state().options.reset();
}

}  // namespace firebase
