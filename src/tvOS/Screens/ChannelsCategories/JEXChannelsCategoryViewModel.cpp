/*
 * Turns up to two navigation lists into the sections of a grid and answers lookups by section or
 * index path. The constructor fills two vectors in step, one with the contents and one with the
 * type of each section, and nothing changes them afterwards. Item lookups go through model and
 * navigationItem, which check the bounds, so a stale index path yields an empty answer instead of
 * a bad read. Images, descriptions and focus pictures all come from getImageLink, which picks an
 * item's image by its id.
 */
#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryViewModel.h"

#include "foundation/Text.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Components/LogoHeadingView/JEXLogoHeadingView.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelCategoryCell.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryTitleView.h"

namespace orvio {

// A null configuration falls back to the shared one. A list that is not given adds no section,
// while one that is given but empty still adds a section with no items.
JEXChannelsCategoryViewModel::JEXChannelsCategoryViewModel(std::optional<restkit::NavigationList> channelsNav,
                                                           std::optional<restkit::NavigationList> categoriesNav,
                                                           std::shared_ptr<const JEXConfig> jexConfig)
    : jexConfig_(jexConfig ? std::move(jexConfig) : JEXConfig::shared()) {
    sections_.emplace_back(std::string(kLogoTitleSection));
    // The logo entry gets a type slot too, although it has no type; without it the types would sit
    // one index off from their sections.
    sectionTypes_.emplace_back(std::nullopt);
    if (channelsNav) {
        sections_.emplace_back(std::move(*channelsNav));
        sectionTypes_.emplace_back(restkit::NavigationType::Channels);
    }
    if (categoriesNav) {
        sections_.emplace_back(std::move(*categoriesNav));
        sectionTypes_.emplace_back(restkit::NavigationType::Categories);
    }
}

const std::shared_ptr<const JEXChannelsCategoryViewModel>& JEXChannelsCategoryViewModel::empty() {
    // Built once, on the first call, and shared from then on. Callers compare this pointer to tell
    // whether a real model has arrived, so it must stay a single object.
    static const std::shared_ptr<const JEXChannelsCategoryViewModel> placeholder =
        std::make_shared<const JEXChannelsCategoryViewModel>(std::nullopt, std::nullopt, JEXConfig::shared());
    return placeholder;
}

std::vector<JEXChannelsCategoryViewModel::CellClass> JEXChannelsCategoryViewModel::classCells() const {
    // Both identifiers build the same cell class; the identifier is what tells the controller
    // whether to fill in a description or a title.
    auto make = [] { return std::static_pointer_cast<ui::CollectionViewCell>(ui::make<JEXChannelCategoryCell>()); };
    return {{make, reuseIdentifierChannels}, {make, reuseIdentifierCategories}};
}

std::vector<JEXChannelsCategoryViewModel::ViewClass> JEXChannelsCategoryViewModel::reusableClassViews() const {
    return {
        {[] { return std::static_pointer_cast<ui::CollectionReusableView>(ui::make<JEXLogoHeadingView>()); },
         JEXLogoHeadingView::reuseIdentifier},
        {[] { return std::static_pointer_cast<ui::CollectionReusableView>(ui::make<JEXChannelsCategoryTitleView>()); },
         JEXChannelsCategoryTitleView::reuseIdentifier},
    };
}

bool JEXChannelsCategoryViewModel::isHeadingLogoSection(int section) const {
    if (section < 0 || section >= sectionCount()) return false;
    // A navigation list holds no string, so get_if gives null for it and the section is not taken
    // for the logo.
    const auto* marker = std::get_if<std::string>(&sections_[static_cast<std::size_t>(section)]);
    return marker && *marker == kLogoTitleSection;
}

const restkit::NavigationList* JEXChannelsCategoryViewModel::model(int section) const {
    if (section < 0 || section >= sectionCount()) return nullptr;
    return std::get_if<restkit::NavigationList>(&sections_[static_cast<std::size_t>(section)]);
}

std::optional<restkit::NavigationType> JEXChannelsCategoryViewModel::sectionType(int section) const {
    if (section < 0 || section >= static_cast<int>(sectionTypes_.size())) return std::nullopt;
    return sectionTypes_[static_cast<std::size_t>(section)];
}

// Null for the logo section, which has no list, and for an item index below zero or past the end,
// so the accessors built on it need no bounds check of their own.
const restkit::NavigationItem* JEXChannelsCategoryViewModel::navigationItem(ui::IndexPath indexPath) const {
    const auto* list = model(indexPath.section);
    if (!list || indexPath.item < 0 || indexPath.item >= static_cast<int>(list->items.size())) return nullptr;
    return &list->items[static_cast<std::size_t>(indexPath.item)];
}

std::optional<std::string> JEXChannelsCategoryViewModel::headerIdentifier(int section) const {
    return std::string(isHeadingLogoSection(section) ? JEXLogoHeadingView::reuseIdentifier
                                                     : JEXChannelsCategoryTitleView::reuseIdentifier);
}

std::optional<std::string> JEXChannelsCategoryViewModel::cellIdentifier(ui::IndexPath indexPath) const {
    auto type = sectionType(indexPath.section);
    if (!type) return std::nullopt;
    // Whatever is not Channels gets the categories identifier; the constructor stores no third
    // type.
    return std::string(*type == restkit::NavigationType::Channels ? reuseIdentifierChannels
                                                                  : reuseIdentifierCategories);
}

std::optional<TextStyleItem> JEXChannelsCategoryViewModel::sectionTitle(int section) const {
    auto type = sectionType(section);
    if (!type) return std::nullopt;
    return TextStyleItem{foundation::text::capitalized(core::toRaw(*type)), design::VELTextStyleName::headlineMedium,
                         orvioWhite()};
}

ui::Size JEXChannelsCategoryViewModel::itemSize(int section) const {
    // The logo section has a size although itemCount gives it no items; only its header is drawn.
    if (isHeadingLogoSection(section)) return {1, 1};
    auto type = sectionType(section);
    if (!type) return {0, 0};
    return *type == restkit::NavigationType::Channels ? ui::Size{375, 310} : ui::Size{375, 211};
}

ui::Size JEXChannelsCategoryViewModel::headerSize(int section, double width) const {
    if (isHeadingLogoSection(section)) return {width, 140};
    return {width, isChannelSection(section) ? 98.0 : 114.0};
}

int JEXChannelsCategoryViewModel::itemCount(int section) const {
    if (isHeadingLogoSection(section)) return 0;
    const auto* list = model(section);
    return list ? static_cast<int>(list->items.size()) : 0;
}

// The first image with the wanted id decides. If it lacks a url or an accessibility text the
// answer is none, even when a later image has the same id and both values. The text travels inside
// the link, where itemDescription reads it back.
std::optional<JEXLink> JEXChannelsCategoryViewModel::getImageLink(ui::IndexPath indexPath,
                                                                  const std::string& identifier) const {
    const auto* item = navigationItem(indexPath);
    if (!item) return std::nullopt;
    for (const auto& image : item->images) {
        if (image.id != identifier) continue;
        if (!image.url || !image.accessibilityText) return std::nullopt;
        return JEXLink(resizedImagePath(*image.url, 512, false), std::nullopt, std::nullopt, *image.accessibilityText,
                       {});
    }
    return std::nullopt;
}

std::optional<JEXLink> JEXChannelsCategoryViewModel::focusLink(ui::IndexPath indexPath) const {
    return getImageLink(indexPath, "logoHighlighted");
}

std::optional<JEXChannelsCategoryViewModel::ImageLinks> JEXChannelsCategoryViewModel::itemImagelink(
    ui::IndexPath indexPath) const {
    // This branch needs both pictures: an item with a "logo" but no "logoHighlighted" gets no
    // images at all, and the controller then shows no picture area for the tile.
    if (isChannelSection(indexPath.section)) {
        auto normal = getImageLink(indexPath, "logo");
        if (!normal) return std::nullopt;
        auto focused = focusLink(indexPath);
        if (!focused) return std::nullopt;
        return ImageLinks{std::move(*normal), std::move(focused)};
    }
    auto normal = getImageLink(indexPath, "thumb");
    if (!normal) return std::nullopt;
    return ImageLinks{std::move(*normal), std::nullopt};
}

std::optional<TextStyleItem> JEXChannelsCategoryViewModel::itemTitle(ui::IndexPath indexPath) const {
    const auto* item = navigationItem(indexPath);
    if (!item || !item->title) return std::nullopt;
    return TextStyleItem{*item->title, design::VELTextStyleName::bodyBold, orvioWhite()};
}

// The words are the accessibility text of the highlighted logo, not a field of the item, so an
// item without that image has no description.
std::optional<TextStyleItem> JEXChannelsCategoryViewModel::itemDescription(ui::IndexPath indexPath) const {
    auto link = focusLink(indexPath);
    if (!link) return std::nullopt;
    return TextStyleItem{link->accessibilityText().value_or(""), design::VELTextStyleName::bodySmall, orvioWhite()};
}

std::optional<JEXLink> JEXChannelsCategoryViewModel::itemLink(ui::IndexPath indexPath) const {
    const auto* item = navigationItem(indexPath);
    if (!item) return std::nullopt;
    return JEXLink(item->selfHref);
}

std::optional<std::string> JEXChannelsCategoryViewModel::uri() const {
    return uriFormat(AnalyticsURISchemeType::app, path_);
}

std::optional<std::string> JEXChannelsCategoryViewModel::canonicalUrl() const {
    if (!path_) return std::nullopt;
    // With the path "browse" this gives the base address followed by "/browse", and screenType
    // gives "Browse".
    return std::string(JEXConfig::analyticsBaseUri) + "/" + *path_;
}

std::optional<std::string> JEXChannelsCategoryViewModel::screenType() const {
    if (!path_) return std::nullopt;
    return foundation::text::capitalized(*path_);
}

}  // namespace orvio
