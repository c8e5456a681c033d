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

/// The experiment events, posted through the given emitter.
/// "Experiment.View" with the context of the two identifiers.
void emitExperimentView(const AnalyticsEmitter& emitter, const std::string& experimentId, const std::string& variantId);
/// "Experiment.Entered" with the given context's `eventContext()`.
void emitExperimentEntered(const AnalyticsEmitter& emitter, const ExperimentEventContextProtocol& experimentContext);
/// "Experiment.Conversion" with the `contextInfo()` of a conversion context of that name.
void emitExperimentConversion(const AnalyticsEmitter& emitter, const std::string& conversionName);
class ExperimentsRegistar : public ExperimentsGeneratorAndRegister,
                            public std::enable_shared_from_this<ExperimentsRegistar> {
public:
    /// A register that emits through `emitter` (the bus emitter by default).
    static std::shared_ptr<ExperimentsRegistar> make(AnalyticsEmitter emitter = {});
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

    /// The emitter this register posts through.
    const AnalyticsEmitter& emitter() const { return emitter_; }

protected:
    explicit ExperimentsRegistar(AnalyticsEmitter emitter) : emitter_(std::move(emitter)) {}

private:
    AnalyticsEmitter emitter_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> register_;  // (experiment id, variant id)
};

}  // namespace analytics
