#pragma once
// Test support: a recommendations loader whose answer the test scripts. Like the real one it answers once, later,
// on the main queue.
#include <optional>

#include "dispatch/Queue.h"
#include "foundation/Error.h"
#include "shared/Recommendations/RecommendationsService.h"

namespace orvio::testing {

class ScriptedRecommendations final : public RecommendationsServiceProtocol {
public:
    /// None fails the load.
    std::optional<RecommendationsResult> result;
    int calls = 0;

    void loadRecommendations(Completion completionHandler) override {
        ++calls;
        auto answer = result;
        dispatch::Queue::main().async([answer, completionHandler = std::move(completionHandler)] {
            if (answer) {
                completionHandler(*answer);
            } else {
                completionHandler(
                    core::fail(foundation::Error::make("RecommendationsDomain", 500,
                                                       {{std::string(foundation::kLocalizedDescriptionKey),
                                                         std::string("recommendations unavailable")}})));
            }
        });
    }
};

}  // namespace orvio::testing
