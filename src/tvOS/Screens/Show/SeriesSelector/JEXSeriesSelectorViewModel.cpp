/*
 * Turns a list of series records into the heading, cards, panel texts and links that the selector
 * asks for by index. Lookups go through showvm::at, and a null result becomes an empty answer, so
 * callers need no range check of their own. Card sources are built on request and own a copy of
 * their record, so a card can outlive the model. The list itself is also a copy, so later changes
 * to the show do not reach a model already made.
 */
#include "tvOS/Screens/Show/SeriesSelector/JEXSeriesSelectorViewModel.h"

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModelSupport.h"

namespace orvio {

namespace {

/// One series as a card: its image alone, spoken as show title, title and description.
class JEXSeriesCardDS final : public JEXCardViewDataSource {
public:
    explicit JEXSeriesCardDS(restkit::Series series) : model(std::move(series)) {}

    JEXBrandTheme theme() const override { return themeValue; }
    float preferredWidth() const override { return 0; }
    bool isVerticalLayout() const override { return true; }
    std::optional<JEXStatusTheme> statusItem() const override { return std::nullopt; }
    std::optional<std::string> imagePath() const override {
        const auto& thumbnail = model.fields().thumbnail;
        if (!thumbnail) return std::nullopt;
        // The shared configuration's width, whatever the screen scale.
        return resizedImagePath(*thumbnail, static_cast<std::int64_t>(JEXConfig::defaultResizedImageWidth), false);
    }
    float verticalMargin() const override { return 0; }
    std::optional<std::string> preferredAccessibilityText() const override {
        std::string out;
        // Cleared only once a part has been written, so a missing part leaves no stray separator.
        // "Doctors" and "Series 1" without a description give "Doctors. Series 1"; without a show
        // title the text starts at "Series 1". With no parts at all the result is an empty string,
        // not an empty optional.
        bool first = true;
        for (const auto* part : {&model.fields().showTitle, &model.fields().title, &model.fields().description}) {
            if (!*part) continue;
            if (!first) out += ". ";
            out += **part;
            first = false;
        }
        return out;
    }

    restkit::Series model;
    JEXBrandTheme themeValue = JEXBrandTheme::defaultTheme;
};

}  // namespace

JEXSeriesSelectorViewModel::JEXSeriesSelectorViewModel(std::vector<restkit::Series> models,
                                                       std::shared_ptr<const JEXConfig> jexConfig)
    : seriesModels_(std::move(models)), jexConfig_(jexConfig ? std::move(jexConfig) : JEXConfig::shared()) {}

const std::shared_ptr<JEXSeriesSelectorViewModel>& JEXSeriesSelectorViewModel::empty() {
    // Built on the first call and then shared by every caller, which is harmless because a model
    // has no methods that change it. The returned reference stays valid until the program's static
    // objects are destroyed.
    static const std::shared_ptr<JEXSeriesSelectorViewModel> placeholder =
        std::make_shared<JEXSeriesSelectorViewModel>();
    return placeholder;
}

std::optional<std::string> JEXSeriesSelectorViewModel::headingText() const {
    // Calling front() on an empty vector is undefined, so this test has to come first.
    if (seriesModels_.empty()) return std::nullopt;
    return seriesModels_.front().fields().showTitle;
}

ui::Size JEXSeriesSelectorViewModel::railItemSize() const {
    return {JEXConfig::railCardStandardNoLabelSize.width, JEXConfig::railCardStandardNoLabelSize.height};
}

std::vector<JEXCellRegistration> JEXSeriesSelectorViewModel::railClassCells() const {
    // The rail creates its cells through this factory, and the identifier must stay the one the
    // controller dequeues with.
    return {JEXCellRegistration{"JEXCardCollectionCell", JEXCardCollectionCell::reuseIdentifier,
                                [] { return ui::make<JEXCardCollectionCell>(); }}};
}

std::shared_ptr<const JEXCardViewDataSource> JEXSeriesSelectorViewModel::cardViewDataSource(std::int64_t index) const {
    const auto* series = showvm::at(seriesModels_, index);
    if (!series) return nullptr;
    return std::make_shared<const JEXSeriesCardDS>(*series);
}

std::optional<std::string> JEXSeriesSelectorViewModel::videoInfoTitle(std::int64_t index) const {
    const auto* series = showvm::at(seriesModels_, index);
    // The panel shows displaySubtitle, while the card's spoken text uses title, so the two can
    // differ for one series.
    return series ? series->fields().displaySubtitle : std::nullopt;
}

std::optional<std::string> JEXSeriesSelectorViewModel::videoInfoDescription(std::int64_t index) const {
    const auto* series = showvm::at(seriesModels_, index);
    return series ? series->fields().description : std::nullopt;
}

std::shared_ptr<JEXSeriesSelectorViewModel> JEXSeriesSelectorViewModel::forShow(const JEXShowViewModel& show) {
    const auto& model = show.showModel();
    return std::make_shared<JEXSeriesSelectorViewModel>(
        model ? model->fields().seriesList : std::vector<restkit::Series>{}, JEXConfig::shared());
}

std::optional<JEXLink> JEXSeriesSelectorViewModel::link(std::int64_t index) const {
    const auto* series = showvm::at(seriesModels_, index);
    // The null test must precede the field access. A series without a link still gets its card,
    // but choosing that card does nothing.
    if (!series || !series->fields().deeplinkHref) return std::nullopt;
    return JEXLink(*series->fields().deeplinkHref);
}

}  // namespace orvio
