#pragma once
// The product user data belongs to, and the kind of item in an article-history request. Both travel as their raw
// texts (compared exactly, letter case included).
#include <optional>
#include <string>
#include <string_view>

#include "json/Decoder.h"

namespace restkit {

enum class SourceSystem { talvery, orvio };

std::string_view rawValue(SourceSystem source);
std::optional<SourceSystem> sourceSystemFromRaw(std::string_view raw);

enum class HistoryType { article, video, audio };

std::string_view rawValue(HistoryType type);
std::optional<HistoryType> historyTypeFromRaw(std::string_view raw);

}  // namespace restkit

template <>
struct json::RawValue<restkit::SourceSystem> {
    static std::optional<restkit::SourceSystem> fromRaw(std::string_view raw) {
        return restkit::sourceSystemFromRaw(raw);
    }
};

template <>
struct json::RawValue<restkit::HistoryType> {
    static std::optional<restkit::HistoryType> fromRaw(std::string_view raw) {
        return restkit::historyTypeFromRaw(raw);
    }
};
