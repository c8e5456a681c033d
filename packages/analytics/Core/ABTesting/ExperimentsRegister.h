#pragma once
// The two experiment interfaces: a register that experiments are entered into and left, and a generator of the
// experiments context that can be added to any event context.
#include <memory>
#include <string_view>
#include <vector>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/RawTable.h"

namespace analytics {

class Experiment;

class ExperimentsRegister {
public:
    virtual ~ExperimentsRegister() = default;
    virtual void enterExperiment(const Experiment& experiment) = 0;
    virtual void leaveExperiment(const Experiment& experiment) = 0;
};

enum class ExperimentContextKeys { ExperimentsInfo };

}  // namespace analytics

template <>
struct core::RawValues<analytics::ExperimentContextKeys> {
    static constexpr RawTable<analytics::ExperimentContextKeys, 1> table{
        {{analytics::ExperimentContextKeys::ExperimentsInfo, "experimentsInfo", "experimentsInfo"}}};
};

namespace analytics {

class ExperimentsContextGenerator {
public:
    virtual ~ExperimentsContextGenerator() = default;
    virtual std::vector<Experiment> participatingExperiments() const = 0;
    /// With no participation, `context` unchanged; otherwise a copy whose "experimentsInfo" holds the list of
    /// participating experiments as one typed value (`std::vector<Experiment>`), replacing any earlier value.
    virtual ContextDict addExperimentsContext(ContextDict context) const;
};

/// Both interfaces at once: what the event listener keeps.
class ExperimentsGeneratorAndRegister : public ExperimentsContextGenerator, public ExperimentsRegister {};

}  // namespace analytics
