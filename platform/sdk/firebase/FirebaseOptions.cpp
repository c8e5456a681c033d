/*
 * Turns an options property list into a FirebaseOptions value or an error of kErrorDomain. read
 * checks the file and loads it, then hands the parsed value to fromPlist, which checks the members
 * and can also be used without a file. Errors from fromPlist do not mention a path; read adds it
 * and keeps the code.
 */
#include "firebase/FirebaseOptions.h"

#include <system_error>

namespace firebase {

foundation::ErrorPtr makeError(ErrorCode code, std::string description) {
    return foundation::Error::make(std::string(kErrorDomain), static_cast<std::int64_t>(code),
                                   {{std::string(foundation::kLocalizedDescriptionKey), std::move(description)}});
}

core::Result<FirebaseOptions, foundation::ErrorPtr> FirebaseOptions::read(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined is reported like a
    // missing file, as is a directory.
    if (!std::filesystem::is_regular_file(file, ec)) {
        return core::fail(makeError(ErrorCode::OptionsFileMissing,
                                    "The Firebase options file " + file.string() + " does not exist."));
    }
    auto plist = foundation::PropertyList::readFile(file);
    if (!plist) {
        return core::fail(makeError(
            ErrorCode::OptionsFileUnreadable,
            "The Firebase options file " + file.string() + " cannot be read: " + plist.error().description()));
    }
    auto options = fromPlist(*plist);
    if (!options) {
        return core::fail(
            makeError(static_cast<ErrorCode>(options.error()->code()),
                      "The Firebase options file " + file.string() + ": " + options.error()->localizedDescription()));
    }
    return options;
}

core::Result<FirebaseOptions, foundation::ErrorPtr> FirebaseOptions::fromPlist(const foundation::PlistValue& value) {
    const auto* dict = value.dictionary();
    if (!dict) {
        return core::fail(makeError(ErrorCode::OptionsFileUnreadable, "the top level is not a dictionary"));
    }
    FirebaseOptions options;
    std::string problem;
    // Does nothing once a problem is recorded, so the calls below can run in sequence and the
    // first fault is the one reported. An absent optional member leaves its string empty, but one
    // of the wrong kind is still an error. Messages give the member's name and kind, not its
    // value, which may be the API key.
    auto text = [&](const char* key, std::string& out, bool required) {
        if (!problem.empty()) return;
        const auto* member = value.find(key);
        if (!member) {
            if (required) problem = std::string("missing \"") + key + "\"";
            return;
        }
        const auto* t = member->text();
        if (!t) {
            problem =
                std::string("\"") + key + "\" is " + std::string(foundation::kindName(member->kind())) + ", not text";
            return;
        }
        if (required && t->empty()) {
            problem = std::string("\"") + key + "\" is empty";
            return;
        }
        out = *t;
    };
    text("API_KEY", options.apiKey, true);
    text("PROJECT_ID", options.projectId, true);
    text("APP_ID", options.appId, true);
    text("SENDER_ID", options.senderId, false);
    text("BUNDLE_ID", options.bundleId, false);
    text("STORAGE_BUCKET", options.storageBucket, false);
    // An absent flag leaves analytics disabled, the default of the struct.
    if (problem.empty()) {
        if (const auto* flag = value.find("IS_ANALYTICS_ENABLED")) {
            if (const auto* b = flag->boolean()) {
                options.isAnalyticsEnabled = *b;
            } else {
                problem =
                    "\"IS_ANALYTICS_ENABLED\" is " + std::string(foundation::kindName(flag->kind())) + ", not boolean";
            }
        }
    }
    if (!problem.empty()) return core::fail(makeError(ErrorCode::OptionsMemberMissing, problem));
    return options;
}

}  // namespace firebase
