#pragma once
// The contract of every analytics back end registered with the event listener, and a factory that yields none.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/Events/Event.h"

namespace analytics {

class Reporter {
public:
    virtual ~Reporter() = default;
    /// Called by the listener for every observed event, on the listener's queue, one event at a time.
    virtual void report(std::string_view event, const ContextDict& context) = 0;
    /// Whether the reporter handles the event; the listener never asks, reporters may inside `report`.
    virtual bool valid(std::string_view event) const = 0;
    /// The family whose name equals the text exactly, or absent.
    virtual std::optional<Event::Family> eventFamily(std::string_view rawValue) const {
        return fromRaw<Event::Family>(rawValue);
    }
};

struct ReporterFactory {
    static std::vector<std::shared_ptr<Reporter>> reporters() { return {}; }
};

}  // namespace analytics
