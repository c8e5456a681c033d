#pragma once
// The model of the Channels & Categories grid: a logo heading section, then a section per navigation list it was
// given (channels, then categories). It answers everything the grid shows (sections, identifiers, sizes, titles,
// tile images and descriptions, links) from those lists, and is the screen's analytics context. Immutable; the
// placeholder `empty()` has only the logo section and is told apart from loaded models by identity.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "rest-kit/orvio/Navigation/NavigationList.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Config/JEXConfig.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "shared/Routing/JEXLink.h"
#include "ui/toolkit/CollectionView.h"

namespace orvio {

class JEXChannelsCategoryViewModel final : public AnalyticsGTM {
public:
    static constexpr const char* kLogoTitleSection = "logoSection";
    static constexpr const char* reuseIdentifierChannels = "identifierChannels";
    static constexpr const char* reuseIdentifierCategories = "identifierCategories";

    struct CellClass {
        ui::CollectionView::CellFactory cellName;
        std::string id;
    };
    struct ViewClass {
        ui::CollectionView::SupplementaryFactory viewName;
        std::string id;
    };
    /// A tile's images: the normal one and, for channels, the focused one.
    using ImageLinks = std::pair<JEXLink, std::optional<JEXLink>>;

    /// Sections: the logo, then the channels list when given, then the categories list when given.
    JEXChannelsCategoryViewModel(std::optional<restkit::NavigationList> channelsNav,
                                 std::optional<restkit::NavigationList> categoriesNav,
                                 std::shared_ptr<const JEXConfig> jexConfig = nullptr);

    /// The shared placeholder: no lists, the shared configuration.
    static const std::shared_ptr<const JEXChannelsCategoryViewModel>& empty();

    int sectionCount() const { return static_cast<int>(sections_.size()); }
    std::vector<CellClass> classCells() const;
    std::vector<ViewClass> reusableClassViews() const;
    /// The logo heading's identifier for the logo section, the title view's for any other index.
    std::optional<std::string> headerIdentifier(int section) const;
    /// The section's cell identifier; none for the logo section and past the last section.
    std::optional<std::string> cellIdentifier(ui::IndexPath indexPath) const;
    /// "Channels" / "Categories" in `headlineMedium`, white; none for the logo section and past the end.
    std::optional<TextStyleItem> sectionTitle(int section) const;
    ui::Size itemSize(int section) const;
    ui::Size headerSize(int section, double width) const;
    int itemCount(int section) const;
    std::optional<ImageLinks> itemImagelink(ui::IndexPath indexPath) const;
    std::optional<TextStyleItem> itemTitle(ui::IndexPath indexPath) const;
    std::optional<TextStyleItem> itemDescription(ui::IndexPath indexPath) const;
    std::optional<JEXLink> itemLink(ui::IndexPath indexPath) const;

    // MARK: AnalyticsGTM
    std::optional<std::string> gTitle() const override { return std::string("Channels & Categories"); }
    std::optional<std::string> contentType() const override { return std::string("screen"); }
    std::optional<std::string> uri() const override;
    std::optional<std::string> canonicalUrl() const override;
    std::optional<std::string> screenType() const override;
    std::shared_ptr<const JEXConfig> jexConfig() const override { return jexConfig_; }

private:
    using Entry = std::variant<std::string, restkit::NavigationList>;

    bool isHeadingLogoSection(int section) const;
    static bool isChannelSection(int section) { return section == 1; }
    const restkit::NavigationList* model(int section) const;
    const restkit::NavigationItem* navigationItem(ui::IndexPath indexPath) const;
    std::optional<restkit::NavigationType> sectionType(int section) const;
    std::optional<JEXLink> getImageLink(ui::IndexPath indexPath, const std::string& identifier) const;
    std::optional<JEXLink> focusLink(ui::IndexPath indexPath) const;

    std::vector<Entry> sections_;
    std::vector<std::optional<restkit::NavigationType>> sectionTypes_;
    std::shared_ptr<const JEXConfig> jexConfig_;
    std::optional<std::string> path_ = std::string("browse");
};

}  // namespace orvio
