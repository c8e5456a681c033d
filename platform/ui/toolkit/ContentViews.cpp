/*
 * Keeps the state of small content views within valid bounds and reports it as short text tags for
 * describe. Setters check for the main thread where they change what is shown, and the page count
 * also feeds the intrinsic size.
 */
#include "ui/toolkit/ContentViews.h"

#include <algorithm>
#include <cstdio>

namespace ui {

void ActivityIndicatorView::startAnimating() {
    detail::requireMainThread("ui::ActivityIndicatorView::startAnimating");
    animating_ = true;
    // Without hidesWhenStopped_, visibility is left as the owner set it.
    if (hidesWhenStopped_) setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    detail::requireMainThread("ui::ActivityIndicatorView::stopAnimating");
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    if (h && !animating_) setHidden(true);
}

// Three pages give 3 * 12 + 2 * 16 = 68, plus 32 of padding: 100 wide and 44 high. The zero case
// avoids counting a negative gap.
Size PageControl::sizeForNumberOfPages(int pages) {
    const double dots = pages > 0 ? pages * kDotDiameter + (pages - 1) * kDotSpacing : 0;
    return {dots + 2 * kPadding, kDotDiameter + 2 * kPadding};
}

void PageControl::setNumberOfPages(int n) {
    detail::requireMainThread("ui::PageControl::setNumberOfPages");
    const int pages = std::max(0, n);
    if (pages == pages_) return;
    pages_ = pages;
    // Going from 5 pages to 3 moves current page 4 to 2. The inner max keeps the upper bound at 0
    // when there are no pages, as std::clamp needs ordered bounds.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    invalidateIntrinsicContentSize();
}

void PageControl::setCurrentPage(int page) {
    detail::requireMainThread("ui::PageControl::setCurrentPage");
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
}

void PageControl::describeContent(DescribeInfo& info) const {
    Control::describeContent(info);
    info.extras.push_back("[page " + std::to_string(current_ + 1) + "/" + std::to_string(pages_) + "]");
}

// The animation flag is ignored; the value changes at once.
void ProgressView::setProgress(float progress, bool) {
    detail::requireMainThread("ui::ProgressView::setProgress");
    progress_ = std::clamp(progress, 0.0f, 1.0f);
}

void ProgressView::describeContent(DescribeInfo& info) const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "[progress %.2f]", static_cast<double>(progress_));
    info.extras.push_back(buf);
}

void VisualEffectView::setUp() {
    View::setUp();
    content_ = make<View>(bounds());
    // Flexible in both directions so the content view keeps filling the blur when it is resized.
    content_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    addSubview(content_);
}

void VisualEffectView::describeContent(DescribeInfo& info) const {
    if (effect_) info.extras.push_back("[blur]");
}

}  // namespace ui
