#pragma once
// The resume prompt: a full-screen overlay over the video's key art with the series title, the video's title and
// description, and the choices "Resume Playing" (focused first) and "Start from Beginning". It reads its content
// from the player view model (held weakly; every assignment refreshes it), shows and hides by its view's alpha, and
// never starts playback itself: after its 0.3-second fade-out it tells its delegate what the viewer chose. The view
// is built by `loadView` with every outlet connected; it is hidden when it loads. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Protocols/JEXThemeable.h"
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXResumePlaybackViewControllerDelegate {
public:
    virtual ~JEXResumePlaybackViewControllerDelegate() = default;
    virtual void didTapResumeButton() = 0;
    virtual void didTapStartBeginningButton() = 0;
};

class JEXResumePlaybackViewController : public ui::ViewController, public JEXThemeable {
public:
    static constexpr const char* kResumeTitle = "Resume Playing";
    static constexpr const char* kStartBeginningTitle = "Start from Beginning";
    static constexpr double kFadeDuration = 0.3;

    JEXResumePlaybackViewController() = default;
    std::string typeName() const override { return "JEXResumePlaybackViewController"; }

    std::weak_ptr<JEXResumePlaybackViewControllerDelegate> delegate;

    std::shared_ptr<JEXPlayerViewModel> viewModel() const { return viewModel_.lock(); }
    /// Refreshes the heading, title, description and key art (also for none).
    void setViewModel(const std::shared_ptr<JEXPlayerViewModel>& viewModel);

    struct OverlayOptions {
        /// Shows (alpha 1) or hides (alpha 0).
        bool show = true;
        /// Over 0.3 seconds.
        bool animated = true;
    };
    /// Shows or hides the prompt; the completion runs when done.
    void displayOverlay(OverlayOptions options, std::function<void()> completion = {});
    /// The view's alpha is 1.
    bool isDisplayed() const;

    std::shared_ptr<design::VELTextStyledLabel> headingLabel;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel;
    std::shared_ptr<design::VELTextStyledLabel> descriptionLabel;
    std::shared_ptr<ui::Button> resumeButton;
    std::shared_ptr<ui::Button> startBeginningButton;
    std::vector<std::shared_ptr<ui::ImageView>> keyartImagViews;

    void loadView() override;
    void viewDidLoad() override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

private:
    void refreshContent();
    void didTapResumeButton();
    void didTapStartBeginningButton();

    std::weak_ptr<JEXPlayerViewModel> viewModel_;
};

}  // namespace orvio
