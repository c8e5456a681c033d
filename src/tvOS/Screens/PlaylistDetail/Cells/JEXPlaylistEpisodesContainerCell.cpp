/*
 * Shows one episode's details in the footer of an inherited card rail. setUp builds the labels and
 * icons once and must run before a refresh call, since those write to them. Each refresh handles
 * one row from an optional value, so moving to another episode means calling them all, with none
 * for a missing value.
 */
#include "tvOS/Screens/PlaylistDetail/Cells/JEXPlaylistEpisodesContainerCell.h"

#include "shared/Extensions/AppFonts.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {

// Absent text clears the label and hides it; an empty string is set but hides it too. Hidden is
// recomputed on each call, so a label hidden for one episode comes back when the next has text.
void setEpisodeInfoText(design::VELTextStyledLabel& label, const std::optional<std::string>& text,
                        design::VELTextStyleName style) {
    if (text) orvioText(label, TextStyleItem{*text, style, ui::Color::white()});
    if (!text) label.setText(std::nullopt);
    label.setHidden(!text || text->empty());
}

}  // namespace

void JEXPlaylistEpisodesContainerCell::setUp() {
    // The base goes first because the footer that receives the panel comes from it.
    JEXCollectionRailCell::setUp();
    showTitle_ = ui::make<design::VELTextStyledLabel>();
    infoTitle_ = ui::make<design::VELTextStyledLabel>();
    description_ = ui::make<design::VELTextStyledLabel>();
    availability_ = ui::make<design::VELTextStyledLabel>();
    classification_ = ui::make<ui::ImageView>();
    closedCaption_ = ui::make<ui::ImageView>();
    description_->setNumberOfLines(3);
    // The icons keep their squares at the row's start; the spacer after them takes the rest of the width.
    auto classificationRow = ui::make<ui::StackView>();
    arrangeClassificationRow(*classificationRow, closedCaption_, classification_, ui::make<ui::View>());
    panel_ = ui::make<ui::StackView>(
        std::vector<std::shared_ptr<ui::View>>{showTitle_, infoTitle_, description_, availability_, classificationRow});
    panel_->setAxis(ui::LayoutAxis::vertical);
    panel_->setSpacing(8);
    auto footer = footerContainer();
    footer->addSubview(panel_);
    // No bottom is pinned here, so the height is left to the content; in a footer 1920 points wide
    // the panel gets 1920 - 90 - 90 = 1740.
    ui::constraints::make(*panel_, [](ui::constraints::ConstraintMaker& m) {
        m.top().equalToSuperview().offset(24);
        m.leading().equalToSuperview().offset(90);
        m.trailing().equalToSuperview().offset(-90);
    });
    // No episode is described yet, so both icons wait for a refresh.
    classification_->setHidden(true);
    closedCaption_->setHidden(true);
}

// Judged by the title alone; the page's controller asks this to decide whether the first episode
// still has to be written into the panel.
bool JEXPlaylistEpisodesContainerCell::isVideoInfoEmpty() const {
    auto text = infoTitle_->text();
    return !text || text->empty();
}

void JEXPlaylistEpisodesContainerCell::refreshTitle(const std::optional<std::string>& title) {
    refreshTileLabel(title ? std::optional<TextStyleItem>(
                                 TextStyleItem{*title, design::VELTextStyleName::headlineSmall, ui::Color::white()})
                           : std::nullopt);
}

void JEXPlaylistEpisodesContainerCell::refreshVideoShowTitle(const std::optional<std::string>& title) {
    setEpisodeInfoText(*showTitle_, title, design::VELTextStyleName::bodySmall);
}

void JEXPlaylistEpisodesContainerCell::refreshVideoInfoTitle(const std::optional<std::string>& title) {
    setEpisodeInfoText(*infoTitle_, title, design::VELTextStyleName::bodyBold);
}

void JEXPlaylistEpisodesContainerCell::refreshVideoInfoDescription(const std::optional<std::string>& desc) {
    setEpisodeInfoText(*description_, desc, design::VELTextStyleName::body);
}

void JEXPlaylistEpisodesContainerCell::refreshVideoInfoAvailableText(const std::optional<std::string>& availableText) {
    setEpisodeInfoText(*availability_, availableText, design::VELTextStyleName::bodySmall);
}

void JEXPlaylistEpisodesContainerCell::refreshVideoInfoClassification(
    const std::optional<std::pair<std::string, std::optional<std::string>>>& item) {
    std::optional<ClassificationItem> badge;
    if (item) badge = ClassificationItem{item->first, item->second};
    configureClassificationView(classification_, badge);
}

void JEXPlaylistEpisodesContainerCell::refreshVideoInfoClosedCaption(
    const std::optional<std::pair<std::string, std::optional<std::string>>>& item) {
    std::optional<IconItem> icon;
    if (item) icon = IconItem{item->first, item->second};
    // Handed over as a weak reference, so holding it does not keep alive the cell that owns the
    // icon view.
    std::weak_ptr<const JEXThemeable> adopter =
        std::static_pointer_cast<const JEXThemeable>(self<JEXPlaylistEpisodesContainerCell>());
    configureClosedCaptionView(adopter, closedCaption_, icon);
}

}  // namespace orvio
