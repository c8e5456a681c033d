/*
 * Draws progress by resizing one child view over a coloured background. setUp pins the child to
 * three edges and keeps its width constraint; the progress and radius setters then only store a
 * value and ask for a constraint pass, where updateConstraints applies both. Until setUp has made
 * that constraint, fillWidth reads zero.
 */
#include "shared/Components/ProgressBar/JEXProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

JEXProgressBar::JEXProgressBar(ui::Rect frame) : ui::View(frame), fill_(ui::make<ui::View>()) {}

void JEXProgressBar::setUp() {
    ui::View::setUp();
    setBackgroundColor(ui::Color::black());
    fill_->setBackgroundColor(ui::Color::white());
    addSubview(fill_);
    std::shared_ptr<ui::constraints::MadeConstraint> width;
    ui::constraints::make(*fill_, [&](ui::constraints::ConstraintMaker& m) {
        m.top().bottom().leading().equalToSuperview();
        width = m.width().equalTo(0.0).constraint();
    });
    if (width && !width->constraints().empty()) fillWidth_ = width->constraints().front();
    setProgress(0);
}

void JEXProgressBar::setRadius(double radius) {
    radius_ = radius;
    setNeedsUpdateConstraints();
}

void JEXProgressBar::setProgress(float progress) {
    // Stored as given: 1.7 still reads back as 1.7, and only the drawn width is limited.
    progress_ = progress;
    setNeedsUpdateConstraints();
}

std::optional<ui::Color> JEXProgressBar::progressTintColor() const {
    return fill_->backgroundColor();
}

void JEXProgressBar::setProgressTintColor(std::optional<ui::Color> color) {
    fill_->setBackgroundColor(color);
}

double JEXProgressBar::fillWidth() const {
    return fillWidth_ ? fillWidth_->constant() : 0;
}

void JEXProgressBar::updateConstraints() {
    layer().setCornerRadius(radius_);
    fill_->layer().setCornerRadius(radius_);
    // Stays zero for NaN and both infinities. On a bar 200 wide, 0.25 gives 50, and 1.7 is clamped
    // to 1 and gives 200.
    double width = 0;
    // A value below zero fills nothing (a negative width would draw the fill to the left of the track).
    if (std::isfinite(progress_)) width = frame().width() * static_cast<double>(std::clamp(progress_, 0.0f, 1.0f));
    if (fillWidth_) fillWidth_->setConstant(width);
    ui::View::updateConstraints();
}

void JEXProgressBar::describeContent(ui::DescribeInfo& info) const {
    char text[40];
    std::snprintf(text, sizeof text, "[progress %.2f]", static_cast<double>(progress_));
    info.extras.emplace_back(text);
}

}  // namespace orvio
