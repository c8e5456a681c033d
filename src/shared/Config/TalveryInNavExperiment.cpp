/*
 * Forwards typed reads to the held remote configuration and answers nothing when that pointer is
 * null. The text read is the base for the untyped and byte forms, which only rewrap it, while
 * Boolean and number use the source's own readings. Fetch requests start no work and call their
 * completion before returning.
 */
#include "shared/Config/TalveryInNavExperiment.h"

#include "shared/Config/JEXConfig.h"

namespace orvio {

// A present value is always held as `std::string`, even when its text reads as a number or a
// Boolean, so a cast to another type fails.
std::any JEXRemoteConfigExperiment::anyValue(std::string_view key) const {
    if (auto text = string(key)) return *text;
    return {};
}

std::optional<bool> JEXRemoteConfigExperiment::boolValue(std::string_view key) const {
    return remoteConfig_ ? remoteConfig_->boolValue(key) : std::nullopt;
}

std::optional<foundation::Data> JEXRemoteConfigExperiment::data(std::string_view key) const {
    auto text = string(key);
    if (!text) return std::nullopt;
    return foundation::Data(text->begin(), text->end());
}

std::optional<double> JEXRemoteConfigExperiment::number(std::string_view key) const {
    return remoteConfig_ ? remoteConfig_->number(key) : std::nullopt;
}

std::optional<std::string> JEXRemoteConfigExperiment::string(std::string_view key) const {
    return remoteConfig_ ? remoteConfig_->string(key) : std::nullopt;
}

// `Fetched` says only that a remote configuration is present, not that remote values have arrived.
void JEXRemoteConfigExperiment::fetchConfig(FetchCompletion completion) {
    // The remote configuration fetches by itself; what it holds now is what there is.
    if (completion) {
        completion(analytics::ConfigStatus::of(remoteConfig_ ? analytics::ConfigStatus::Kind::Fetched
                                                             : analytics::ConfigStatus::Kind::Uninitialized),
                   nullptr);
    }
}

void JEXRemoteConfigExperiment::fetchConfigAndActivate(FetchCompletion completion) {
    fetchConfig(std::move(completion));
}

TalveryInNavExperiment::TalveryInNavExperiment()
    : JEXRemoteConfigExperiment(JEXConfig::shared()->jexRemoteConfigurable()) {}

}  // namespace orvio
