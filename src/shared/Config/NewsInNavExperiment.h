#pragma once
// The news-in-navigation experiment's remote-config service: the player view model's default.
#include <memory>

#include "shared/Config/TalveryInNavExperiment.h"

namespace orvio {

class NewsInNavExperiment final : public JEXRemoteConfigExperiment {
public:
    static constexpr const char* experimentNameKey = "newsInNavExperiment";
    /// Default: the shared configuration's remote configuration.
    NewsInNavExperiment();
    explicit NewsInNavExperiment(std::shared_ptr<JEXRemoteConfigurable> remoteConfig)
        : JEXRemoteConfigExperiment(std::move(remoteConfig)) {}
};

}  // namespace orvio
