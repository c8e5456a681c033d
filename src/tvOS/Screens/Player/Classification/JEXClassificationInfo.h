#pragma once
// The classification band across the top of the picture: the programme's rating badge and its consumer advice (in
// upper case, at most two lines) over a dark gradient, with the accent line drawn beside them. Every assignment of
// `viewModel` shows it (gradient and line, then the badge, then the advice), queues a spoken announcement of the
// rating and advice 5 seconds later and starts a new 10-second countdown, at whose end everything fades out again.
// The host holds the countdown with `shouldPauseTimer` while playback is paused. With Reduce Motion, showing and
// hiding are immediate and the line is a solid bar. The view changes only the alphas of its content; its own
// hidden flag belongs to the host. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "rx/Cancellable.h"
#include "rx/Published.h"
#include "shared/Components/GradientView/JEXGradientView.h"
#include "tvOS/Screens/Player/Classification/JEXClassificationLine.h"
#include "tvOS/Screens/Player/Classification/JEXClassificationScheduler.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/View.h"

namespace orvio {

struct JEXClassificationInfoViewModel {
    /// The rating code as the catalogue gives it ("PG").
    std::string classification;
    std::string classificationAdvice;
};

class JEXClassificationInfo : public ui::View {
public:
    static constexpr int kCountdownSeconds = 10;
    static constexpr double kAnnouncementDelay = 5.0;

    explicit JEXClassificationInfo(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXClassificationInfo"; }

    const std::optional<JEXClassificationInfoViewModel>& viewModel() const { return viewModel_; }
    /// Shows the model (also the same one again, or none): content, show sequence, new countdown.
    void setViewModel(std::optional<JEXClassificationInfoViewModel> viewModel);

    bool shouldPauseTimer() const { return shouldPauseTimer_.get(); }
    /// True holds the countdown, false lets it run again (every assignment is published).
    void setShouldPauseTimer(bool pause) { shouldPauseTimer_.set(pause); }

    const std::shared_ptr<ui::ImageView>& classificationIcon() const { return classificationIcon_; }
    const std::shared_ptr<design::VELTextStyledLabel>& classificationAdvice() const { return classificationAdvice_; }
    const std::shared_ptr<JEXClassificationLine>& lineView() const { return lineView_; }
    const std::shared_ptr<JEXGradientView>& gradientView() const { return gradientView_; }
    const std::shared_ptr<JEXClassificationScheduler>& timer() const { return timer_; }

private:
    void configureUI();
    void updateUI();
    void showControls();
    void setupTimer();
    void hideControls();

    std::shared_ptr<ui::ImageView> classificationIcon_;
    std::shared_ptr<design::VELTextStyledLabel> classificationAdvice_;
    std::shared_ptr<JEXClassificationLine> lineView_;
    std::shared_ptr<JEXGradientView> gradientView_;
    std::optional<JEXClassificationInfoViewModel> viewModel_;
    rx::Published<bool> shouldPauseTimer_{false};
    std::shared_ptr<JEXClassificationScheduler> timer_;
    rx::Cancellable timerCancellable_;
    rx::Cancellable pauseTimerCancellable_;
};

}  // namespace orvio
