/*
 * Converts the product and history enums to their raw texts and back by exact comparison. The
 * RawValues tables in SourceSystem.h hold the same texts, so a new enumerator has to be added in
 * both places.
 */
#include "rest-kit/kolvo/Common/SourceSystem.h"

namespace restkit {

std::string_view rawValue(SourceSystem source) {
    switch (source) {
        case SourceSystem::talvery:
            return "talvery";
        case SourceSystem::orvio:
            return "orvio";
    }
    // Reached only by a value outside the enumerators, for instance one made by a cast, since both
    // cases return above.
    return "orvio";
}

std::optional<SourceSystem> sourceSystemFromRaw(std::string_view raw) {
    if (raw == "talvery") return SourceSystem::talvery;
    if (raw == "orvio") return SourceSystem::orvio;
    return std::nullopt;
}

std::string_view rawValue(HistoryType type) {
    switch (type) {
        case HistoryType::article:
            return "article";
        case HistoryType::video:
            return "video";
        case HistoryType::audio:
            return "audio";
    }
    return "article";
}

std::optional<HistoryType> historyTypeFromRaw(std::string_view raw) {
    if (raw == "article") return HistoryType::article;
    if (raw == "video") return HistoryType::video;
    if (raw == "audio") return HistoryType::audio;
    return std::nullopt;
}

}  // namespace restkit
