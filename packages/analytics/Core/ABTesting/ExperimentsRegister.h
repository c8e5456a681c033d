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

template <>
struct RawValues<ExperimentContextKeys> {
    static constexpr RawTable<ExperimentContextKeys, 1> table{
        {{ExperimentContextKeys::ExperimentsInfo, "experimentsInfo", "experimentsInfo"}}};
};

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
