#pragma once
// Where a piece of content was shared to. Media and article contexts carry one as a typed value under
// "ShareContext"; equality and hashing depend on `sharedTo` alone.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/Events/Event.h"

namespace analytics {

class ShareEventContext {
public:
    static constexpr std::string_view sharedToKey = "sharedto";

    explicit ShareEventContext(std::string sharedTo) : sharedTo_(std::move(sharedTo)) {}

    const std::string& sharedTo() const { return sharedTo_; }

    /// A share belongs to the article family.
    Event::Family eventFamily() const { return Event::Family::Article; }
    /// "EventFamilyNameKey" = "Article" and "sharedto" = the destination.
    ContextDict eventContext() const;

    friend bool operator==(const ShareEventContext&, const ShareEventContext&) = default;

private:
    std::string sharedTo_;
};

inline std::size_t hashValue(const ShareEventContext& context) {
    return std::hash<std::string>{}(context.sharedTo());
}

}  // namespace analytics
