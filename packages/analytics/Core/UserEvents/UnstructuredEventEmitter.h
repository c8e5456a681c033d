#pragma once
// Unstructured app events ("App.unstructured"): a label and text parameters. The label is cut to its first 40
// characters and, when a prefix is asked for, "ue_" is put in front and the result cut to 40 again. Each
// parameter travels under "ue_" + its name (cut to 40 characters) with its value cut to 100 characters.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Context/AnalyticEventContext.h"

namespace analytics {

class UnstructuredEventContext final : public AnalyticEventContextProtocol {
public:
    static constexpr std::string_view labelKey = "label";
    static constexpr std::string_view eventStringKeyPrefix = "ue_";

    UnstructuredEventContext(std::string label, std::map<std::string, std::string> parameters)
        : label_(std::move(label)), parameters_(std::move(parameters)) {}

    const std::string& label() const { return label_; }
    const std::map<std::string, std::string>& parameters() const { return parameters_; }

    Event::Family eventFamily() const override { return Event::Family::App; }
    ContextDict eventContext() const override;

private:
    std::string label_;
    std::map<std::string, std::string> parameters_;
};

// Unstructured app events: free functions over an emitter.
void emitUnstructuredEvent(const AnalyticsEmitter& emitter, const std::string& label,
                           const std::optional<std::map<std::string, std::string>>& firebaseCustomDimensions,
                           bool shouldAddPrefixToLabel = true);

}  // namespace analytics
