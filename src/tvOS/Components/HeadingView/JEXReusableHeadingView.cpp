/*
 * Builds a grid header from an image, a title and a subtitle stacked vertically, and refills those
 * parts on request. The factory connects the parts and lays them out once; after that the refresh
 * methods change content and visibility, and the stack rearranges itself. Each of them first goes
 * through a shared check that its part exists.
 */
#include "tvOS/Components/HeadingView/JEXReusableHeadingView.h"

#include "core/Misuse.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {

// The outlets are null on a header that was constructed directly, so each use passes through here
// and stops with the part's name rather than dereferencing null. The header keeps ownership of
// what is returned.
template <class T>
T& headingOutlet(const std::shared_ptr<T>& outlet, const char* name) {
    if (!outlet) core::fatal(std::string("JEXReusableHeadingView: the outlet ") + name + " is not connected");
    return *outlet;
}

}  // namespace

std::shared_ptr<JEXReusableHeadingView> JEXReusableHeadingView::create() {
    auto header = ui::make<JEXReusableHeadingView>();
    header->mainStackView = ui::make<ui::StackView>();
    header->imageView = ui::make<ui::ImageView>();
    header->titleLabel = ui::make<design::VELTextStyledLabel>();
    header->subtitleLabel = ui::make<design::VELTextStyledLabel>();

    auto& stack = *header->mainStackView;
    stack.setAxis(ui::LayoutAxis::vertical);
    stack.setAlignment(ui::StackView::Alignment::leading);
    stack.setSpacing(16);
    header->addSubview(header->mainStackView);
    ui::constraints::make(stack, [](ui::constraints::ConstraintMaker& m) {
        // Top and trailing are only limits, so the stack takes the height of its visible parts and
        // grows upwards from the bottom. In a header 400 high it ends at 376.
        m.top().greaterThanOrEqualToSuperview();
        m.trailing().lessThanOrEqualToSuperview();
        m.bottom().equalToSuperview().inset(kBottomInset);
    });
    // Made outside the maker so that the constraint can be kept and its constant changed later.
    header->leading_ = stack.leadingAnchor().constraintEqualTo(header->leadingAnchor());
    header->leading_->setActive(true);
    header->imageView->setContentMode(ui::ContentMode::scaleAspectFit);
    // A fixed size reserves the same room whether or not a picture has arrived, so a finishing
    // load does not move the labels.
    ui::constraints::make(*header->imageView, [](ui::constraints::ConstraintMaker& m) {
        m.height().equalTo(120.0);
        m.width().equalTo(320.0);
    });
    header->titleLabel->setNumberOfLines(1);
    header->subtitleLabel->setNumberOfLines(2);
    stack.addArrangedSubview(header->imageView);
    stack.addArrangedSubview(header->titleLabel);
    stack.addArrangedSubview(header->subtitleLabel);
    return header;
}

void JEXReusableHeadingView::refreshImage(const std::optional<std::string>& path) {
    auto& image = headingOutlet(imageView, "imageView");
    if (path) {
        loadImagePath(image, *path);
        image.setHidden(false);
    } else {
        image.setHidden(true);
    }
}

void JEXReusableHeadingView::refreshTitle(const std::optional<TextStyleItem>& item, ui::TextAlignment alignment) {
    auto& label = headingOutlet(titleLabel, "titleLabel");
    if (item) orvioText(label, *item);
    label.setHidden(!item);
    label.setTextAlignment(alignment);
}

// The constraint exists once create() has placed the stack, which is why the error names the
// stack.
void JEXReusableHeadingView::setLeadingInset(double inset) {
    headingOutlet(leading_, "mainStackView").setConstant(inset);
}

void JEXReusableHeadingView::refreshSubtitle(const std::optional<TextStyleItem>& item) {
    auto& label = headingOutlet(subtitleLabel, "subtitleLabel");
    if (item) orvioText(label, *item);
    label.setHidden(!item);
}

}  // namespace orvio
