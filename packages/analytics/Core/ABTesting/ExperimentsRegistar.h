#pragma once
// The register of the experiments this process has entered (the name is spelled so), with one shared
// instance. Entering admits at most one experiment per experiment id and emits "Experiment.Entered" the first
// time; leaving removes the exact participation (same id and variant). Nothing is persisted.
//
// The register is guarded by a mutex; events are emitted after it is released, on the entering thread.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/Core/ABTesting/Experiment.h"
#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "core/ScopedOverride.h"

namespace analytics {

/// The experiment events, posted through the emitter's `emit`.
class ExperimentAnalyticsEmitter : public virtual AnalyticsEmitter {
public:
    /// "Experiment.View" with the context of the two identifiers.
    virtual void emitExperimentView(const std::string& experimentId, const std::string& variantId) const;
    /// "Experiment.Entered" with the given context's `eventContext()`.
    virtual void emitExperimentEntered(const ExperimentEventContextProtocol& experimentContext) const;
    /// "Experiment.Conversion" with the `contextInfo()` of a conversion context of that name.
    virtual void emitExperimentConversion(const std::string& conversionName) const;
};

class ExperimentsRegistar : public ExperimentsGeneratorAndRegister,
                            public ExperimentAnalyticsEmitter,
                            public std::enable_shared_from_this<ExperimentsRegistar> {
public:
    static std::shared_ptr<ExperimentsRegistar> make();
    /// The process's register (created on first use).
    static std::shared_ptr<ExperimentsRegistar> shared();
    [[nodiscard]] static core::ScopedOverride<ExperimentsRegistar> overrideForTest(
        std::shared_ptr<ExperimentsRegistar> replacement);

    void enterExperiment(const Experiment& experiment) override;
    void leaveExperiment(const Experiment& experiment) override;
    /// The registered experiments (their register is this one), in no particular order.
    std::vector<Experiment> participatingExperiments() const override;
    /// Removes every participation; emits nothing.
    void reset();

protected:
    ExperimentsRegistar() = default;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> register_;  // (experiment id, variant id)
};

}  // namespace analytics
