#pragma once
// The options of one Firebase project as the options property list gives them: "API_KEY", "PROJECT_ID",
// "APP_ID", "SENDER_ID", "BUNDLE_ID", "STORAGE_BUCKET" (texts) and "IS_ANALYTICS_ENABLED" (boolean). The API key
// is a secret: it is never part of a description or an error.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "foundation/Error.h"
#include "foundation/PropertyList.h"

namespace firebase {

/// The SDK version the stand-ins report to the services.
inline constexpr const char* kSdkVersion = "orvio-firebase-1";

/// Errors of configuration and of the options file.
inline constexpr std::string_view kErrorDomain = "OrvioFirebase";

enum class ErrorCode : std::int64_t {
    OptionsFileMissing = 1,
    OptionsFileUnreadable = 2,
    OptionsMemberMissing = 3,
    DefaultsFileUnreadable = 4,
    NotConfigured = 5,
};

/// An error of kErrorDomain with an English description.
foundation::ErrorPtr makeError(ErrorCode code, std::string description);

struct FirebaseOptions {
    std::string apiKey;
    std::string projectId;
    std::string appId;
    std::string senderId;
    std::string bundleId;
    std::string storageBucket;
    bool isAnalyticsEnabled = false;

    /// Reads an options property list. Errors: the file is missing or unreadable, or a member is missing or
    /// of the wrong kind (named in the description). "API_KEY", "PROJECT_ID" and "APP_ID" must be non-empty.
    static core::Result<FirebaseOptions, foundation::ErrorPtr> read(const std::filesystem::path& file);
    static core::Result<FirebaseOptions, foundation::ErrorPtr> fromPlist(const foundation::PlistValue& value);

    friend bool operator==(const FirebaseOptions&, const FirebaseOptions&) = default;
};

}  // namespace firebase
