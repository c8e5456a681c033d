#pragma once
// The process-wide Firebase configuration. The app configures it once at start from the options file of its
// environment; a missing or damaged file is an error value (the app logs it and carries on without the
// features that need it). Safe from any thread.
//
//     if (auto done = firebase::FirebaseApp::configure(optionsPath); !done) log(done.error()->localizedDescription());
#include <filesystem>
#include <optional>

#include "core/Result.h"
#include "firebase/FirebaseOptions.h"
#include "foundation/Error.h"
#include "foundation/URL.h"

namespace firebase {

class FirebaseApp {
public:
    /// Reads the options file and keeps its options. Configuring again replaces them; a failed attempt leaves
    /// the earlier configuration as it was.
    static core::Result<core::Void, foundation::ErrorPtr> configure(const std::filesystem::path& optionsFile);
    /// The same for a file URL; any other URL is an "options file missing" error.
    static core::Result<core::Void, foundation::ErrorPtr> configure(const foundation::URL& optionsFile);
    /// Keeps options made elsewhere.
    static void configure(FirebaseOptions options);

    static bool isConfigured();
    /// The options of the last successful configuration.
    static std::optional<FirebaseOptions> options();

    /// Forgets the configuration.
    static void reset();
};

}  // namespace firebase
