// The more-like-this rail: heading, size, colour, cards and the rail's collection analytics context.
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModel.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModelSupport.h"

namespace orvio {

namespace {

/// One related show as a card: image, title, a blank second line and the status tag.
class JEXMoreLikeThisCardDS final : public JEXCardViewDataSource {
public:
    // The card holds its own copy of the item, so it does not depend on the rail's list, which a
    // later update may replace.
    explicit JEXMoreLikeThisCardDS(JEXShowMoreItemViewModel vm) : viewModel(std::move(vm)) {}

    JEXBrandTheme theme() const override { return JEXBrandTheme::defaultTheme; }
    float preferredWidth() const override { return 0; }
    bool isVerticalLayout() const override { return true; }
    float verticalMargin() const override { return 0; }
    std::optional<float> preferredHeight() const override { return std::nullopt; }
    std::optional<TextStyleItem> primaryTextStyleItem() const override {
        if (!viewModel.link().title()) return std::nullopt;
        return TextStyleItem{*viewModel.link().title(), design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
    // The text is a single space rather than no item, so the card does have a second text line.
    std::optional<TextStyleItem> secondaryTextStyleItem() const override {
        return TextStyleItem{" ", design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
    std::optional<JEXStatusTheme> statusItem() const override { return viewModel.status; }
    JEXRichMediaType richMediaOverlayType() const override { return JEXRichMediaType::none(); }
    std::optional<std::string> imagePath() const override { return viewModel.link().imageResource(); }
    // The separator is added whether or not there is a status: "Title" with the status "New" is
    // spoken as "Title. New", without one as "Title. ".
    std::optional<std::string> preferredAccessibilityText() const override {
        return viewModel.link().accessibilityText().value_or("") + ". " +
               (viewModel.status ? viewModel.status->title() : std::string());
    }

    JEXShowMoreItemViewModel viewModel;
};

}  // namespace

// The rail is 5 points taller than its cards, so a card height of 200 gives 205. Until related
// shows are set the count is 0, while the heading and height stay the same.
JEXShowViewModel::Rail JEXShowViewModel::moreLikeThisRail() const {
    return Rail{.title = std::string(kMoreLikeThisTitle),
                .titleSpacing = kRailTitleSpacing,
                .height = static_cast<float>(railItemSize(JEXShowSectionType::moreLikeThis()).height) + 5.0f,
                .backgroundColor = ui::Color::rgb(43.0 / 255.0, 50.0 / 255.0, 55.0 / 255.0, 1.0),
                .count = moreLikeThisViewModels_ ? static_cast<int>(moreLikeThisViewModels_->size()) : 0};
}

// Gives null both before the related shows are set and when the lookup finds no item at the index,
// so a caller must check the result.
std::shared_ptr<const JEXCardViewDataSource> JEXShowViewModel::moreLikeThisCardViewDataSource(
    std::int64_t index) const {
    const auto* item = moreLikeThisViewModels_ ? showvm::at(*moreLikeThisViewModels_, index) : nullptr;
    if (!item) return nullptr;
    return std::make_shared<const JEXMoreLikeThisCardDS>(*item);
}

// The items come from relatedShows_, not from the card models, and keep its order. The slug is the
// caller's argument, not the result of showSlug().
analytics::CollectionEventContext JEXShowViewModel::collectionEventContext(
    std::int64_t collectionPosition, const std::optional<std::string>& showSlug) const {
    std::vector<analytics::CollectionItem> items;
    if (relatedShows_) {
        for (const auto& show : *relatedShows_) {
            const auto& showId = show.fields().showId;
            // A show without an id still gets an item, with an empty id, so that the items after
            // it keep their positions.
            items.emplace_back(showId ? std::to_string(*showId) : std::string(), std::string(),
                               analytics::MediaType::Show, analytics::ContentSource::Orvio);
        }
    }
    return analytics::CollectionEventContext(analytics::ContentSource::Orvio, "more-like-this", "", "more-like-this",
                                             "More Like This", "orvio://show/" + showSlug.value_or(""),
                                             collectionPosition, std::move(items), std::nullopt, std::nullopt);
}

}  // namespace orvio
