/*
 * Holds the table that turns a screen type into a coordinator, and picks the recommendations
 * service for channel and category pages. Rows are indexed by the screen type's tag; `instantiate`
 * looks up the row and passes the whole screen type to its factory. The table is one per process,
 * so a test that changes rows needs a `Scope` to put them back.
 */
#include "shared/Core/JEXScreenCoordinatorTable.h"

#include "core/RawTable.h"
#include "shared/Config/CategoryIDs.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Recommendations/RecommendationsService.h"

namespace orvio {
namespace {

std::size_t indexOf(JEXScreenType::Tag tag) {
    return static_cast<std::size_t>(tag);
}

}  // namespace

JEXScreenCoordinatorTable& JEXScreenCoordinatorTable::shared() {
    static JEXScreenCoordinatorTable table;
    return table;
}

void JEXScreenCoordinatorTable::setRow(JEXScreenType::Tag tag, Factory factory) {
    // `at` throws for a tag beyond the table instead of writing outside it.
    rows_.at(indexOf(tag)) = std::move(factory);
}

bool JEXScreenCoordinatorTable::hasRow(JEXScreenType::Tag tag) const {
    return static_cast<bool>(rows_.at(indexOf(tag)));
}

std::shared_ptr<JEXCoordinator> JEXScreenCoordinatorTable::instantiate(const JEXScreenType& screenType) const {
    const Factory& factory = rows_.at(indexOf(screenType.tag()));
    // Calling an empty `std::function` would throw, so a missing row is answered with null first.
    if (!factory) return nullptr;
    return factory(screenType);
}

JEXScreenCoordinatorTable::Scope::Scope() : saved_(shared().rows_) {}

JEXScreenCoordinatorTable::Scope::~Scope() {
    // Replaces the whole array, so rows added within the scope vanish and removed ones return.
    shared().rows_ = std::move(saved_);
}

std::shared_ptr<RecommendationsService> recommendationsServiceFor(const JEXScreenType& screenType) {
    const auto config = JEXConfig::shared();
    if (!config) return nullptr;
    if (const auto* channel = screenType.as<JEXScreenType::Channel>()) {
        // An unrecognised id still asks for a service, under `Unknown`, instead of giving up with
        // null.
        return RecommendationsService::forChannel(
            config, core::fromRaw<ChannelIDs>(channel->channelId).value_or(ChannelIDs::Unknown));
    }
    if (const auto* category = screenType.as<JEXScreenType::Category>()) {
        return RecommendationsService::forCategory(
            config, core::fromRaw<CategoryIDs>(category->categoryId).value_or(CategoryIDs::Unknown));
    }
    return nullptr;
}

}  // namespace orvio
