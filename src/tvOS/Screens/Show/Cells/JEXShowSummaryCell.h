#pragma once
// The summary at the top of the show page: the product logo, the title, a status row (status tag and phrase tags),
// the description, host or director, cast and availability lines, a classification row (closed-caption badge,
// classification badge, consumer advice) and a row of titled TV buttons. The cell holds no content of its own:
// each refresh shows a value in its view or hides the view when the value is absent (a hidden view keeps its last
// content). The cell never takes focus; its buttons do, and a pressed button goes to the delegate with the link it
// was last configured with. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Components/UIConfigurable/JEXUIConfigurable.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/Routing/JEXLink.h"
#include "tvOS/Components/CaptionButtonView/JEXCaptionButtonView.h"
#include "tvOS/Components/StatusTag/JEXStatusTagView.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModel.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/StackView.h"

namespace orvio {

class JEXShowSummaryCellDelegate {
public:
    virtual ~JEXShowSummaryCellDelegate() = default;
    /// A TV button was activated: the link it was last configured with, and the button.
    virtual void didSelectTvButton(const JEXLink& link, const std::shared_ptr<JEXCaptionButtonView>& button) = 0;
};

/// The summary panel's layout: built by `create()`, every outlet connected.
class JEXShowSummary_tvos : public ui::View {
public:
    static constexpr const char* layoutName = "JEXShowSummary_tvos";
    /// The panel with its tree and outlets; the panel's own badge views start hidden.
    static std::shared_ptr<JEXShowSummary_tvos> create();

    explicit JEXShowSummary_tvos(ui::Rect frame = {}) : ui::View(frame) {}
    std::string typeName() const override { return "JEXShowSummary_tvos"; }

    // Outlets.
    std::shared_ptr<ui::ImageView> logoImageView;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel;
    std::shared_ptr<JEXStatusTagView> statusTagView;
    std::shared_ptr<ui::ImageView> classificationImageView;
    std::shared_ptr<ui::ImageView> closedCaptionImageView;
    std::shared_ptr<design::VELTextStyledLabel> descriptionLabel;
    std::shared_ptr<design::VELTextStyledLabel> hostDirectorLabel;
    std::shared_ptr<design::VELTextStyledLabel> castLabel;
    std::shared_ptr<design::VELTextStyledLabel> availabilityLabel;
    std::shared_ptr<ui::StackView> tvButtonsStackView;
    std::shared_ptr<ui::StackView> mainStackView;
    std::shared_ptr<ui::StackView> statusRowStackView;
    std::shared_ptr<ui::View> tvButtonRowFocusGuideView;
    std::shared_ptr<ui::StackView> contextualPhrasesStackView;
    std::weak_ptr<ui::StackView> textStackView;
    /// Made with the panel, not by the layout.
    const std::shared_ptr<ui::FocusGuide> tvButtonFocusGuide = std::make_shared<ui::FocusGuide>();
};

class JEXShowSummaryCell : public ui::CollectionViewCell, public JEXThemeable, public JEXUIConfigurable {
public:
    static constexpr const char* reuseIdentifier = "JEXShowSummaryCell_Id";

    explicit JEXShowSummaryCell(ui::Rect frame = {}) : ui::CollectionViewCell(frame) {}
    void setUp() override;
    std::string typeName() const override { return "JEXShowSummaryCell"; }

    std::shared_ptr<JEXShowSummaryCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXShowSummaryCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<JEXShowSummary_tvos>& summaryView() const { return summaryView_; }
    /// The classification row's badges and advice (the ones the summary shows).
    const std::shared_ptr<ui::ImageView>& closedCaptionImageView() const { return closedCaptionImageView_; }
    const std::shared_ptr<ui::ImageView>& classificationImageView() const { return classificationImageView_; }
    const std::shared_ptr<ui::Label>& classificationAdviceLabel() const { return classificationAdviceLabel_; }
    const std::shared_ptr<ui::StackView>& classificationStackView() const { return classificationStackView_; }

    void refreshTitle(const std::optional<std::string>& title, const std::optional<std::string>& accessibilityText);
    void refreshStatusTag(const std::optional<JEXStatusTheme>& item);
    void refreshDescription(const std::optional<std::string>& desc);
    void refreshHostDirector(const std::optional<JEXShowViewModel::HostDirector>& item);
    void refreshCast(const std::optional<JEXShowViewModel::Cast>& item);
    void refreshAvailability(const std::optional<std::string>& text);
    void refreshClassification(const std::optional<JEXShowViewModel::Classification>& item);
    void refreshClosedCaption(const std::optional<IconItem>& item);
    void refreshclassificationAdviceLabel(const std::optional<std::string>& advice);
    /// None hides the phrase stack (its tags stay); a list replaces the tags and shows the stack.
    void refreshContextualPhrases(const std::optional<std::vector<std::string>>& phrases);
    /// Hides the status row exactly when the tag, the panel's two badges and the phrase stack are all hidden.
    void refreshStatusClassificationRowHiddenState();
    /// Reuses the row's buttons by position and appends new ones; none (or no link) hides the row.
    void refreshTVButtons(const std::optional<JEXShowViewModel::TvButtonLinks>& item);

    bool canBecomeFocused() const override { return false; }
    /// The TV buttons, in row order.
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

private:
    void configureCommonUI();
    void configureClassificationStackView();
    void updateTvButton(const std::shared_ptr<JEXCaptionButtonView>& button, JEXShowTVButtonStyle style,
                        const JEXLink& link, const std::shared_ptr<ui::StackView>& parentStackView);
    void handleTvButtonTapped(ui::Control& sender);
    void refreshTextLine(design::VELTextStyledLabel& label, const std::optional<std::string>& text,
                         design::VELTextStyleName style, ui::Color color,
                         const std::optional<std::string>& accessibilityLabel);

    std::weak_ptr<JEXShowSummaryCellDelegate> delegate_;
    std::shared_ptr<JEXShowSummary_tvos> summaryView_;
    std::shared_ptr<ui::ImageView> closedCaptionImageView_;
    std::shared_ptr<ui::ImageView> classificationImageView_;
    std::shared_ptr<ui::Label> classificationAdviceLabel_;
    std::shared_ptr<ui::StackView> classificationStackView_;
};

}  // namespace orvio
