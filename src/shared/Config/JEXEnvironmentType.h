#pragma once
// The app's environments. Rules keyed on the type (production checks, the analytics id, the Firebase options
// file, the login environment and key) follow it.
#include <optional>
#include <string_view>

#include "core/RawTable.h"

namespace orvio {

enum class JEXEnvironmentType { Production, Staging, Uat, Test };

std::string_view toRaw(JEXEnvironmentType type);
std::optional<JEXEnvironmentType> environmentTypeFromRaw(std::string_view raw);

/// The login API environment of an app environment: production for production, staging for the others.
enum class LinkAccountEnv { Production, Staging };
LinkAccountEnv linkAccountEnv(JEXEnvironmentType type);

/// The suffix of the Firebase options file: "Production", "Staging", "UAT", "Test".
std::string_view firebaseOptionsSuffix(JEXEnvironmentType type);

}  // namespace orvio

template <>
struct core::RawValues<orvio::JEXEnvironmentType> {
    static constexpr RawTable<orvio::JEXEnvironmentType, 4> table{{
        {orvio::JEXEnvironmentType::Production, "production", "production"},
        {orvio::JEXEnvironmentType::Staging, "staging", "staging"},
        {orvio::JEXEnvironmentType::Uat, "uat", "uat"},
        {orvio::JEXEnvironmentType::Test, "test", "test"},
    }};
};
