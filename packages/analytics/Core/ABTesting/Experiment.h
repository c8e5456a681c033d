#pragma once
// One participation in an A/B experiment, and the contexts of the three experiment events.
//
// An `Experiment` is itself the context of "Experiment.Entered": {"EventFamilyNameKey": "Experiment",
// "ExperimentId": id, "VariantId": variant}. Two experiments are equal when both identifiers are equal; the
// register they enter takes no part in equality or hashing.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/ABTesting/ExperimentsRegister.h"
#include "analytics/Core/ABTesting/Variant.h"
#include "analytics/Core/Context/AnalyticEventContext.h"

namespace analytics {

class ExperimentEventContextProtocol : public AnalyticEventContextProtocol {
public:
    virtual std::string experimentId() const = 0;
    virtual std::string variantId() const = 0;
    /// Always the experiment family.
    Event::Family eventFamily() const override { return Event::Family::Experiment; }
    ContextDict eventContext() const override;
};

class ExperimentConversionEventContextProtocol : public AnalyticEventContextProtocol {
public:
    virtual std::string conversionName() const = 0;
    Event::Family eventFamily() const override { return analytics::eventFamily<Event::Experiment>(); }
    /// {"EventFamilyNameKey": "Experiment", "ConversionEventName": name}.
    ContextDict eventContext() const override;
};

class Experiment : public ExperimentEventContextProtocol {
public:
    /// Without a register, the shared one.
    Experiment(std::string experimentId, std::string variantId,
               std::shared_ptr<ExperimentsRegister> experimentRegister = nullptr);
    Experiment(std::string experimentId, Variant variant);

    std::string experimentId() const override { return experimentId_; }
    std::string variantId() const override { return variantId_; }
    const std::shared_ptr<ExperimentsRegister>& experimentRegister() const { return experimentRegister_; }
    /// The variant whose text equals the variant id exactly, or absent.
    std::optional<Variant> variant() const { return fromRaw<Variant>(variantId_); }

    void enterExperiment() const;
    void leaveExperiment() const;

    friend bool operator==(const Experiment& a, const Experiment& b) {
        return a.experimentId_ == b.experimentId_ && a.variantId_ == b.variantId_;
    }

private:
    std::string experimentId_;
    std::string variantId_;
    std::shared_ptr<ExperimentsRegister> experimentRegister_;
};

/// Combines the experiment id, then the variant id.
std::size_t hashValue(const Experiment& experiment);
std::size_t hashValue(const std::vector<Experiment>& experiments);

class ExperimentEventContext : public ExperimentEventContextProtocol {
public:
    static constexpr std::string_view ExperimentIdKey = "ExperimentId";
    static constexpr std::string_view VariantIdKey = "VariantId";
    static constexpr std::string_view ConversionEventNameKey = "ConversionEventName";

    ExperimentEventContext(std::string experimentId, std::string variantId)
        : experimentId_(std::move(experimentId)), variantId_(std::move(variantId)) {}
    explicit ExperimentEventContext(const Experiment& experiment)
        : ExperimentEventContext(experiment.experimentId(), experiment.variantId()) {}

    std::string experimentId() const override { return experimentId_; }
    std::string variantId() const override { return variantId_; }

private:
    std::string experimentId_;
    std::string variantId_;
};

class ExperimentConversionEventContext : public ExperimentConversionEventContextProtocol {
public:
    explicit ExperimentConversionEventContext(std::string conversionName)
        : conversionName_(std::move(conversionName)) {}
    std::string conversionName() const override { return conversionName_; }

private:
    std::string conversionName_;
};

}  // namespace analytics
