// The show page's cells on their own: the summary's show-or-hide rules, its status row, phrase tags and TV button
// reuse; the series container's panel, heading spacing and classification row; the unavailable message.
#include <gtest/gtest.h>

#include "shared/Testing/AppTest.h"
#include "tvOS/Screens/Show/Cells/JEXShowMoreLikeThisContainer.h"
#include "tvOS/Screens/Show/Cells/JEXShowSeriesContainer.h"
#include "tvOS/Screens/Show/Cells/JEXShowSummaryCell.h"
#include "tvOS/Screens/Show/Cells/JEXShowUnavailableCell.h"

namespace orvio {
namespace {

// Stands in for the page and keeps what the cell reports, so a test can count the taps and see
// which title and button came with them.
class RecordingSummaryDelegate final : public JEXShowSummaryCellDelegate {
public:
    void didSelectTvButton(const JEXLink& link, const std::shared_ptr<JEXCaptionButtonView>& button) override {
        taps.emplace_back(link.title().value_or(""), button);
    }
    std::vector<std::pair<std::string, std::shared_ptr<JEXCaptionButtonView>>> taps;
};

class ShowCellsTest : public testing::AppTest {};

// Makes one link per title, in the order given: "Watch" is passed on as "/Watch" and "Watch".
JEXShowViewModel::TvButtonLinks showCellButtons(std::vector<std::string> titles) {
    JEXShowViewModel::TvButtonLinks item{{}, JEXShowTVButtonStyle::iconButton};
    for (auto& t : titles) item.links.push_back(JEXLink::withTitle("/" + t, t, std::string("series/vector")));
    return item;
}

// Copies the row's buttons at this moment, so lists taken before and after a refresh can be
// compared. A view of another type would come out as null.
std::vector<std::shared_ptr<JEXCaptionButtonView>> showCellRow(const JEXShowSummaryCell& cell) {
    std::vector<std::shared_ptr<JEXCaptionButtonView>> out;
    for (const auto& v : cell.summaryView()->tvButtonsStackView->arrangedSubviews()) {
        out.push_back(std::dynamic_pointer_cast<JEXCaptionButtonView>(v));
    }
    return out;
}

// An absent value hides its line, while an empty string counts as a value and leaves the line
// showing. The advice line follows another rule, checked near the end.
TEST_F(ShowCellsTest, SummaryLinesHideWhenAbsentAndKeepTheirText) {
    auto cell = ui::make<JEXShowSummaryCell>();
    const auto& p = *cell->summaryView();
    cell->refreshTitle(std::string("Doctors"), std::string("Doctors, New"));
    cell->refreshHostDirector(JEXShowViewModel::HostDirector{"Host", "Various"});
    cell->refreshDescription(std::string(""));
    EXPECT_EQ(p.titleLabel->accessibilityLabel(), "Doctors, New");
    EXPECT_EQ(p.hostDirectorLabel->text(), "Host: Various");
    EXPECT_FALSE(p.descriptionLabel->isHidden()) << "an empty text still shows";

    cell->refreshTitle(std::nullopt, std::nullopt);
    cell->refreshHostDirector(std::nullopt);
    EXPECT_TRUE(p.titleLabel->isHidden());
    EXPECT_EQ(p.titleLabel->text(), "Doctors");
    EXPECT_TRUE(p.hostDirectorLabel->isHidden());

    cell->refreshclassificationAdviceLabel(std::string("Mild themes"));
    EXPECT_EQ(cell->classificationAdviceLabel()->attributedText()->string(), "Mild themes");
    cell->refreshclassificationAdviceLabel(std::nullopt);
    // None clears the advice text but leaves the label visible, the reverse of what happens to the
    // title.
    EXPECT_FALSE(cell->classificationAdviceLabel()->attributedText());
    EXPECT_FALSE(cell->classificationAdviceLabel()->isHidden());
    auto text = p.textStackView.lock();
    ASSERT_TRUE(text);
    // The classification row sits in the text stack at an index equal to the number of rows in the
    // main stack: with four rows there, it would be at index 4. at() throws if the text stack is
    // too short.
    EXPECT_EQ(text->arrangedSubviews().at(p.mainStackView->arrangedSubviews().size()), cell->classificationStackView());
}

// The test calls refreshStatusClassificationRowHiddenState() after changing the tag or the phrases
// and before looking at the row, because that call is what works out the row's state.
TEST_F(ShowCellsTest, SummaryStatusRowAndPhraseTags) {
    auto cell = ui::make<JEXShowSummaryCell>();
    const auto& p = *cell->summaryView();
    EXPECT_TRUE(p.classificationImageView->isHidden()) << "the panel's own badges start hidden";
    EXPECT_TRUE(p.closedCaptionImageView->isHidden());

    cell->refreshStatusTag(std::nullopt);
    cell->refreshContextualPhrases(std::vector<std::string>{"Drama", "Comedy", "Crime"});
    EXPECT_EQ(p.contextualPhrasesStackView->arrangedSubviews().size(), 3u);
    cell->refreshStatusClassificationRowHiddenState();
    EXPECT_FALSE(p.statusRowStackView->isHidden()) << "the phrase stack shows";

    // A second list replaces the first: three tags go down to one, not up to four.
    cell->refreshContextualPhrases(std::vector<std::string>{"Family"});
    ASSERT_EQ(p.contextualPhrasesStackView->arrangedSubviews().size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(p.contextualPhrasesStackView->arrangedSubviews()[0])->text(),
              "Family");
    cell->refreshContextualPhrases(std::nullopt);
    EXPECT_TRUE(p.contextualPhrasesStackView->isHidden());
    EXPECT_EQ(p.contextualPhrasesStackView->arrangedSubviews().size(), 1u) << "hidden, its tags stay";
    cell->refreshStatusClassificationRowHiddenState();
    EXPECT_TRUE(p.statusRowStackView->isHidden()) << "everything in the row is hidden";
    // One visible view is enough to bring the row back, here the tag with the phrases still
    // hidden.
    cell->refreshStatusTag(JEXStatusTheme::from("live", "LIVE"));
    cell->refreshStatusClassificationRowHiddenState();
    EXPECT_FALSE(p.statusRowStackView->isHidden());
    EXPECT_FALSE(p.statusTagView->titleLabel()->isAccessibilityElement());

    cell->refreshClassification(JEXShowViewModel::Classification{"MA15", std::string("mature")});
    EXPECT_FALSE(cell->classificationImageView()->isHidden());
    EXPECT_FALSE(cell->classificationImageView()->isAccessibilityElement());
    // The badge depends on the code it is given: "MA15" shows it, while "X" hides the badge left
    // from the call before.
    cell->refreshClassification(JEXShowViewModel::Classification{"X", std::nullopt});
    EXPECT_TRUE(cell->classificationImageView()->isHidden());
}

// Three buttons are made, then refreshed with new links. Pointer equality of the two rows shows
// the reuse, and a single press shows that the button reports the newer link once.
TEST_F(ShowCellsTest, SummaryButtonsAreReusedByPositionAndReportTheirLatestLink) {
    auto cell = ui::make<JEXShowSummaryCell>();
    auto delegate = std::make_shared<RecordingSummaryDelegate>();
    cell->setDelegate(delegate);
    cell->refreshTVButtons(showCellButtons({"Watch", "2 Series", "Add to Watchlist"}));
    const auto first = showCellRow(*cell);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1]->title(), "2 Series");
    EXPECT_FALSE(cell->summaryView()->tvButtonsStackView->isHidden());
    // The two focus routes differ: the guide leads to the last button, index 2, while the cell
    // itself offers the first.
    EXPECT_EQ(cell->summaryView()->tvButtonFocusGuide->preferredFocusEnvironments().at(0), first[2]);
    EXPECT_EQ(cell->preferredFocusEnvironments().front(), first[0]);

    cell->refreshTVButtons(showCellButtons({"Resume", "2 Series", "Remove from Watchlist"}));
    const auto second = showCellRow(*cell);
    EXPECT_EQ(second, first) << "the same buttons, updated";
    EXPECT_EQ(first[2]->title(), "Remove from Watchlist");
    EXPECT_EQ(first[2]->accessibilityLabel(), "Remove from Watchlist");
    // Pressed after two refreshes: had the second one registered another handler, two taps would
    // be recorded.
    first[2]->sendActions(ui::ControlEvent::primaryActionTriggered);
    ASSERT_EQ(delegate->taps.size(), 1u) << "one registration per button";
    EXPECT_EQ(delegate->taps[0].first, "Remove from Watchlist");
    EXPECT_EQ(delegate->taps[0].second, first[2]);

    cell->refreshTVButtons(std::nullopt);
    EXPECT_TRUE(cell->summaryView()->tvButtonsStackView->isHidden());
    EXPECT_EQ(showCellRow(*cell).size(), 3u);
    // An empty weak pointer detaches the delegate; a button in the hidden row can still send its
    // action, and the count must stay at one.
    cell->setDelegate({});
    first[0]->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(delegate->taps.size(), 1u) << "no delegate, nothing reported";
    EXPECT_FALSE(cell->canBecomeFocused());
}

TEST_F(ShowCellsTest, SummaryLogoStandsOverTheTitlesStart) {
    auto cell = ui::make<JEXShowSummaryCell>(ui::Rect{{0, 0}, {1920, 800}});
    cell->refreshTitle(std::string("Harbour Lights"), std::nullopt);
    // Positions and bounds are read below, so the layout has to run first.
    cell->layoutIfNeeded();
    const auto& p = *cell->summaryView();
    const auto art = p.logoImageView->image();
    ASSERT_TRUE(art) << "the product logo loads";
    // Where the art shows, fitted into the logo view's bounds as its content mode draws it.
    const ui::Rect bounds = p.logoImageView->bounds();
    // The smaller ratio makes the whole image fit. For example, a 300 by 120 image in a 200 by 60
    // view has ratios of about 0.67 and 0.5, so it is drawn at 150 by 60.
    const double scale = std::min(bounds.width() / art->size().width, bounds.height() / art->size().height);
    const ui::Size shown{art->size().width * scale, art->size().height * scale};
    // The image is centred in its view, which leaves 25 points on each side in that example, and
    // then converted to the cell's coordinates so that it can be compared with the title.
    const ui::Rect drawn = p.logoImageView->convert(
        ui::Rect{{(bounds.width() - shown.width) / 2, (bounds.height() - shown.height) / 2}, shown}, cell.get());
    const ui::Rect title = p.titleLabel->convert(p.titleLabel->bounds(), cell.get());
    EXPECT_NEAR(drawn.minX(), title.minX(), 0.5) << "the logo starts where the title starts";
    EXPECT_LE(drawn.maxY(), title.minY()) << "above the title";
    EXPECT_EQ(drawn.height(), 60);
    EXPECT_LE(drawn.width(), 200);
}

TEST_F(ShowCellsTest, SeriesContainerPanelAndHeading) {
    auto container = ui::make<JEXShowSeriesContainer>();
    EXPECT_TRUE(container->isVideoInfoEmpty());
    EXPECT_TRUE(container->headingLabel()->isHidden());
    EXPECT_FALSE(container->canBecomeFocused());

    // For the panel, emptiness goes by the text held: an empty title leaves it empty, while
    // "Episode 1" fills it even after the title is hidden.
    container->refreshVideoInfoTitle(std::string(""));
    EXPECT_TRUE(container->isVideoInfoEmpty());
    container->refreshVideoInfoTitle(std::string("Episode 1"));
    container->refreshVideoInfoTitle(std::nullopt);
    EXPECT_TRUE(container->infoView()->titleLabel->isHidden());
    EXPECT_FALSE(container->isVideoInfoEmpty()) << "a hidden title keeps its text";
    container->refreshVideoShowTitle(std::string("Doctors"));
    EXPECT_TRUE(container->infoView()->titleLabel->isHidden()) << "the show line alone changes";

    container->refreshVideoInfoParticipants(JEXShowVideoItemViewModel::Cast{"Hosts", "A, B"});
    EXPECT_EQ(container->infoView()->participantsLabel->text(), "Hosts: A, B");
    container->refreshHeading(std::nullopt, 60);
    EXPECT_TRUE(container->headingLabel()->isHidden());
    EXPECT_FLOAT_EQ(container->containerView()->mainStackViewHeight->constant(), 60) << "spacing set either way";

    auto content = container->infoView()->contentStackView.lock();
    ASSERT_TRUE(content);
    const auto& rows = content->arrangedSubviews();
    // Needed before the next check: with fewer than two rows the unsigned subtraction would wrap
    // round to a huge index.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2], container->classificationStackView()) << "just above the last row";
    EXPECT_EQ(container->classificationStackView()->arrangedSubviews().at(0), container->closedCaptionImageView());

    container->refreshVideoInfoClassification(JEXShowVideoItemViewModel::Classification{"MA15", std::string("m")});
    EXPECT_FALSE(container->classificationImageView()->isHidden());
    EXPECT_EQ(container->classificationImageView()->accessibilityLabel(), "m");
    // An icon name with no image behind it hides the badge instead of showing a blank one.
    container->refreshVideoInfoClosedCaption(IconItem{"no_such_icon", std::nullopt});
    EXPECT_TRUE(container->closedCaptionImageView()->isHidden());
}

TEST_F(ShowCellsTest, MoreLikeThisTitleAndUnavailableMessage) {
    auto more = ui::make<JEXShowMoreLikeThisContainer>();
    EXPECT_TRUE(more->headingLabel()->isHidden());
    more->refreshTitle(std::string("More like this"));
    EXPECT_EQ(more->titleLabel()->text(), "More like this");
    more->refreshTitle(std::nullopt);
    EXPECT_TRUE(more->titleLabel()->isHidden());
    EXPECT_FALSE(more->canBecomeFocused());

    auto unavailable = ui::make<JEXShowUnavailableCell>();
    unavailable->refresh(std::string("Not available in your region."));
    EXPECT_EQ(unavailable->label()->text(), "Not available in your region.");
    EXPECT_EQ(unavailable->label()->numberOfLines(), 0u);
    unavailable->refresh(std::nullopt);
    // Unlike the summary's title, the message is cleared by none, and the cell itself stays
    // visible.
    EXPECT_FALSE(unavailable->label()->text());
    EXPECT_FALSE(unavailable->isHidden());
    EXPECT_FALSE(unavailable->canBecomeFocused());
    EXPECT_EQ(std::string(JEXShowUnavailableCell::reuseIdentifier), "JEXShowUnavailableCell_Id");
}

}  // namespace
}  // namespace orvio
