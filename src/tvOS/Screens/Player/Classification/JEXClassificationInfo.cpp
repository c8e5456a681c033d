/*
 * Builds the band's subviews in `setUp` and then takes every assigned model through content, show
 * sequence and countdown, in that order. The show sequence is chained from a main-queue delay and
 * an animation completion. The countdown's publisher leads to `hideControls`, which chains the
 * fades in the opposite order. Animation and timer blocks hold the view weakly, so a pending step
 * does not keep a dismissed band alive.
 */
#include "tvOS/Screens/Player/Classification/JEXClassificationInfo.h"

#include <algorithm>

#include "design-system/common/VELPalette.h"
#include "dispatch/Queue.h"
#include "foundation/Text.h"
#include "shared/EnumsOptionsSets/AssetImages.h"
#include "shared/EnumsOptionsSets/JEXClassificationType.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {

// All stops share one hue and differ only in alpha, so the band thins out into the picture without
// a change of tint.
std::vector<ui::Color> classificationGradientColors() {
    const auto charcoal = design::color(design::VELPalette::darkCharcoal);
    return {charcoal.withAlpha(0.95), charcoal.withAlpha(0.62), charcoal.withAlpha(0.0)};
}

}  // namespace

JEXClassificationInfo::JEXClassificationInfo(ui::Rect frame)
    : ui::View(frame),
      classificationIcon_(ui::make<ui::ImageView>()),
      classificationAdvice_(ui::make<design::VELTextStyledLabel>()),
      lineView_(ui::make<JEXClassificationLine>()),
      gradientView_(ui::make<JEXGradientView>()) {}

void JEXClassificationInfo::setUp() {
    ui::View::setUp();
    configureUI();
}

// Must run before a model is shown, since it creates the layout that `drawLine` measures. The
// gradient is added first so that it lies behind the rest. Gradient, badge and advice start at
// alpha 0; the line needs no alpha because its stroke layer is attached only by `drawLine`.
void JEXClassificationInfo::configureUI() {
    addSubview(gradientView_);
    ui::constraints::make(*gradientView_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
    gradientView_->setColors(classificationGradientColors());
    gradientView_->setAlpha(0);

    addSubview(classificationIcon_);
    ui::constraints::make(*classificationIcon_, [](ui::constraints::ConstraintMaker& m) {
        m.top().equalToSuperview().offset(96);
        m.leading().equalToSuperview().offset(116);
        m.width().equalTo(40.0);
        m.height().equalTo(40.0);
    });
    classificationIcon_->setContentMode(ui::ContentMode::scaleAspectFit);
    classificationIcon_->setAlpha(0);

    addSubview(classificationAdvice_);
    ui::constraints::make(*classificationAdvice_, [this](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview().offset(116);
        // The advice hangs off the badge: 96 + 40 + 12 puts its top at 148 points.
        m.top().equalTo(classificationIcon_->bottomAnchor()).offset(12);
        m.trailing().equalToSuperview();
        m.bottom().lessThanOrEqualToSuperview();
    });
    classificationAdvice_->setNumberOfLines(2);
    classificationAdvice_->setVelTextStyleName(design::VELTextStyleName::bodySmall);
    classificationAdvice_->setAlpha(0);

    addSubview(lineView_);
    ui::constraints::make(*lineView_, [this](ui::constraints::ConstraintMaker& m) {
        // Spans from the badge's top to the advice's bottom, so the line grows with the text. With
        // empty advice it is 40 + 12 = 52 points high.
        m.top().equalTo(classificationIcon_->topAnchor());
        m.leading().equalToSuperview().offset(96);
        m.width().equalTo(8.0);
        m.bottom().equalTo(classificationAdvice_->bottomAnchor());
    });
}

void JEXClassificationInfo::setViewModel(std::optional<JEXClassificationInfoViewModel> viewModel) {
    viewModel_ = std::move(viewModel);
    // Content comes first because `showControls` draws the line at the height that the new text
    // gives it.
    updateUI();
    showControls();
    setupTimer();
}

// With no model or an unknown rating code this returns early: text and badge from an earlier model
// stay as they were and no announcement is queued. The caller still runs the show sequence and the
// countdown.
void JEXClassificationInfo::updateUI() {
    if (!viewModel_) return;
    auto type = classificationTypeFromRaw(viewModel_->classification);
    if (!type) return;
    classificationAdvice_->setText(foundation::text::uppercased(viewModel_->classificationAdvice));
    classificationIcon_->setImage(imageFromAsset(iconImageAsset(*type), ui::ImageRenderingMode::automatic));
    setNeedsLayout();
    // Layout has to be settled now: `drawLine` reads the line's bounds right afterwards, and a
    // pending layout would give the stroke the old height.
    layoutIfNeeded();
    // Holds the texts only: the announcement is made even if the band is gone by then.
    ui::AttributedString announcement(std::string(accessibilityText(*type)) + ", including " +
                                      viewModel_->classificationAdvice);
    announcement.addAttribute(ui::AttributeKey::speechQueueAnnouncement, true, {0, announcement.length()});
    // Nothing cancels this block, so a second model within five seconds leads to two
    // announcements.
    dispatch::Queue::main().asyncAfter(kAnnouncementDelay, [announcement] {
        ui::Accessibility::post(ui::AccessibilityNotification::announcement, announcement);
    });
}

void JEXClassificationInfo::showControls() {
    if (ui::Accessibility::isReduceMotionEnabled()) {
        // The line's colour and visibility are set here because the Reduce Motion branch of
        // `hideControls` clears the one and hides the other.
        lineView_->setBackgroundColor(orvioOrvioPrimary());
        lineView_->setHidden(false);
        classificationIcon_->setAlpha(1);
        classificationAdvice_->setAlpha(1);
        gradientView_->setAlpha(1);
        return;
    }
    std::weak_ptr<JEXClassificationInfo> weak = std::static_pointer_cast<JEXClassificationInfo>(shared_from_this());
    ui::animate(0.6, 0, ui::AnimationOptions::curveEaseIn, [weak] {
        if (auto s = weak.lock()) s->gradientView_->setAlpha(1);
    });
    lineView_->drawLine(0.6);
    // The badge waits for the 0.6 seconds in which gradient and line appear; the advice then waits
    // for the badge's animation to complete.
    dispatch::Queue::main().asyncAfter(0.6, weak, [weak](JEXClassificationInfo&) {
        ui::animate(
            0.3, 0, ui::AnimationOptions::curveEaseIn,
            [weak] {
                if (auto s = weak.lock()) s->classificationIcon_->setAlpha(1);
            },
            [weak](bool) {
                ui::animate(0.3, 0, ui::AnimationOptions::curveEaseIn, [weak] {
                    if (auto s = weak.lock()) s->classificationAdvice_->setAlpha(1);
                });
            });
    });
}

void JEXClassificationInfo::setupTimer() {
    // Replacing the scheduler and both subscriptions detaches the band from the previous
    // countdown, even if someone else still holds that scheduler.
    timer_ = JEXClassificationScheduler::make(kCountdownSeconds);
    std::weak_ptr<JEXClassificationInfo> weak = std::static_pointer_cast<JEXClassificationInfo>(shared_from_this());
    timerCancellable_ = timer_->isDonePublisher().sink([weak](const bool& done) {
        // The publisher first replays the current value, false for a new countdown, which must not
        // hide the band.
        if (!done) return;
        if (auto s = weak.lock()) s->hideControls();
    });
    // `dropFirst` skips the replayed current value. Otherwise a replayed false would call
    // `resume()` at once and restart ticks that have just begun.
    pauseTimerCancellable_ = shouldPauseTimer_.publisher().dropFirst().sink([weak](const bool& pause) {
        auto s = weak.lock();
        if (!s || !s->timer_) return;
        if (pause) {
            s->timer_->pause();
        } else {
            s->timer_->resume();
        }
    });
}

// Can run more than once per showing: after a pause and resume past the deadline the scheduler
// publishes true again, and the fades then act on alphas that are already 0.
void JEXClassificationInfo::hideControls() {
    if (ui::Accessibility::isReduceMotionEnabled()) {
        lineView_->setBackgroundColor(ui::Color::clear());
        classificationIcon_->setAlpha(0);
        classificationAdvice_->setAlpha(0);
        gradientView_->setAlpha(0);
        lineView_->setHidden(true);
        return;
    }
    std::weak_ptr<JEXClassificationInfo> weak = std::static_pointer_cast<JEXClassificationInfo>(shared_from_this());
    ui::animate(
        0.3, 0, ui::AnimationOptions::curveEaseOut,
        [weak] {
            if (auto s = weak.lock()) s->classificationAdvice_->setAlpha(0);
        },
        [weak](bool) {
            ui::animate(
                0.3, 0, ui::AnimationOptions::curveEaseOut,
                [weak] {
                    if (auto s = weak.lock()) s->classificationIcon_->setAlpha(0);
                },
                [weak](bool) {
                    auto s = weak.lock();
                    if (!s) return;
                    // The line and the gradient leave together, last of all. The stroke layer is
                    // detached after 0.5 of these 0.6 seconds.
                    s->lineView_->eraseLine(0.6);
                    ui::animate(0.6, 0, ui::AnimationOptions::curveEaseOut, [weak] {
                        if (auto again = weak.lock()) again->gradientView_->setAlpha(0);
                    });
                });
        });
}

}  // namespace orvio
