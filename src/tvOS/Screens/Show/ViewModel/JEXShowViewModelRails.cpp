// The episode and extras rails: their heading, size and count, their cards and the video information panel.
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModel.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModelSupport.h"

namespace orvio {

namespace {

/// One episode or extra as a card: image, status, duration badge and progress, no labels.
class JEXVideoItemCardDS final : public JEXCardViewDataSource {
public:
    explicit JEXVideoItemCardDS(JEXShowVideoItemViewModel vm) : viewModel(std::move(vm)) {}

    std::optional<std::string> imagePath() const override { return viewModel.keyartImageUrl(); }
    JEXBrandTheme theme() const override { return JEXBrandTheme::defaultTheme; }
    float preferredWidth() const override { return 0; }
    bool isVerticalLayout() const override { return true; }
    float verticalMargin() const override { return 0; }
    // Only episodes, features and trailers carry the duration badge; other subtypes show no
    // overlay. A missing spoken duration leaves just "duration. " as the badge's spoken text.
    JEXRichMediaType richMediaOverlayType() const override {
        const auto& f = viewModel.model().fields();
        if (f.subtype == restkit::OrvioSubtype::Episode || f.subtype == restkit::OrvioSubtype::Feature ||
            f.subtype == restkit::OrvioSubtype::Trailer) {
            return JEXRichMediaType::large(std::nullopt, f.displayDuration,
                                           "duration. " + f.displayDurationAccessible.value_or(""));
        }
        return JEXRichMediaType::none();
    }
    std::optional<JEXStatusTheme> statusItem() const override { return viewModel.statusTheme(); }
    std::optional<float> progressPercentage() const override { return viewModel.resumeProgress(); }
    // Joins the parts in a fixed order, from title to status, and leaves out those without a
    // value. The title and the duration are always there, so an item with nothing else reads
    // "Pilot , duration 5 minutes".
    std::optional<std::string> preferredAccessibilityText() const override {
        std::vector<std::string> parts{viewModel.title()};
        if (auto cc = viewModel.closedCaption(); cc && cc->accessibilityText) parts.push_back(*cc->accessibilityText);
        if (auto rating = viewModel.classification(); rating && rating->accessibilityText) {
            parts.push_back(*rating->accessibilityText);
        }
        if (auto advice = viewModel.classificationAdvice()) parts.push_back(*advice);
        if (auto description = viewModel.descriptionText()) parts.push_back(*description);
        // Added for every subtype, including those for which richMediaOverlayType() shows no
        // badge.
        parts.push_back("duration " + viewModel.model().fields().displayDurationAccessible.value_or(""));
        if (auto progress = viewModel.progressAccessible()) parts.push_back(*progress);
        if (auto available = viewModel.broadcastAvailableText()) parts.push_back(*available);
        if (auto status = viewModel.statusTheme()) parts.push_back(status->title());
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) out += " , ";
            out += parts[i];
        }
        return out;
    }

    JEXShowVideoItemViewModel viewModel;
};

}  // namespace

// An absent type matches neither branch, so the title stays empty. For episodes the displayed
// series' subtitle wins, and "Episodes" stands in when there is no series or no subtitle.
JEXShowViewModel::Rail JEXShowViewModel::seriesRail(std::optional<SeriesType> type) const {
    std::optional<std::string> title;
    if (type == JEXShowSeriesType::extras) {
        title = "Extras";
    } else if (type) {
        title = displayedSeries_ && displayedSeries_->fields().displaySubtitle
                    ? displayedSeries_->fields().displaySubtitle
                    : std::string("Episodes");
    }
    // The size is taken from the episodes section whatever the type, so the rail keeps one height
    // when it switches between episodes and extras. A card height of 200 gives a rail of 204.
    const auto card = railItemSize(JEXShowSectionType::seriesContainer(JEXShowSeriesType::episodes));
    return Rail{.title = std::move(title),
                .titleSpacing = kRailTitleSpacing,
                .height = static_cast<float>(card.height) + 4.0f,
                .backgroundColor = orvioDarkCharcoal(),
                .count = seriesRowCount(type)};
}

// A null list, meaning that there is nothing for this type, counts as 0 rather than as an error.
int JEXShowViewModel::seriesRowCount(std::optional<SeriesType> type) const {
    const auto* list = series(type);
    return list ? static_cast<int>(list->size()) : 0;
}

// Two lookups can fail, the list for the type and the item at the index; either one gives null.
// The item is copied into the card, so the card does not rely on the list afterwards.
std::shared_ptr<const JEXCardViewDataSource> JEXShowViewModel::seriesVideoCardViewDataSource(
    std::optional<SeriesType> type, std::int64_t index) const {
    const auto* list = series(type);
    const auto* item = list ? showvm::at(*list, index) : nullptr;
    if (!item) return nullptr;
    return std::make_shared<const JEXVideoItemCardDS>(*item);
}

// Reads the show's own extras, which belong to no series, hence no type argument. The cards are of
// the same class as those of the series rails.
std::shared_ptr<const JEXCardViewDataSource> JEXShowViewModel::featureVideoCardViewDataSource(
    std::int64_t index) const {
    const auto* item = featureExtrasModels_ ? showvm::at(*featureExtrasModels_, index) : nullptr;
    if (!item) return nullptr;
    return std::make_shared<const JEXVideoItemCardDS>(*item);
}

// Finds the item behind a position on the page: the section index picks an entry of sectionList_,
// and that entry's kind picks the list in which the row is looked up. The pointer refers to an
// element of the model's lists, so use it at once and do not keep it across an update.
const JEXShowVideoItemViewModel* JEXShowViewModel::videoViewModel(std::optional<SeriesType> type,
                                                                  std::optional<ui::IndexPath> indexPath) const {
    if (!indexPath) return nullptr;
    const auto* section = showvm::at(sectionList_, indexPath->section);
    if (!section) return nullptr;
    switch (section->kind()) {
        // The type argument plays no part here, so the show's extras are found even when it is
        // absent.
        case JEXShowSectionType::Kind::featureExtras:
            return featureExtrasModels_ ? showvm::at(*featureExtrasModels_, indexPath->row()) : nullptr;
        case JEXShowSectionType::Kind::seriesContainer: {
            // The type argument decides, not the section's own payload.
            const auto* list = series(type);
            return list ? showvm::at(*list, indexPath->row()) : nullptr;
        }
        // Sections of other kinds hold no episode or extra, so videoInfo() ends up empty for them.
        default:
            return nullptr;
    }
}

// The result holds values and no pointer to the item, so it can outlive a change of the lists. It
// is a snapshot: after an update it must be asked for again.
JEXShowViewModel::VideoInfo JEXShowViewModel::videoInfo(std::optional<SeriesType> type,
                                                        std::optional<ui::IndexPath> indexPath) const {
    const auto* vm = videoViewModel(type, indexPath);
    if (!vm) return {};
    return VideoInfo{.title = vm->title(),
                     .description = vm->descriptionText(),
                     .availability = vm->broadcastAvailableText(),
                     .classification = vm->classification(),
                     .closedCaption = vm->closedCaption(),
                     .participants = vm->cast(),
                     .classificationAdvice = vm->classificationAdvice()};
}

}  // namespace orvio
