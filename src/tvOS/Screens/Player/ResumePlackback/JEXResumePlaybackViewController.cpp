/*
 * Builds a side panel of texts and buttons next to key art, fills it from a weakly held view
 * model, and turns a button press into a delegate call. Loading the view creates the outlets,
 * wires the buttons and sets alpha to 0, so the owner has to call `displayOverlay` to make the
 * prompt visible. Content arrives separately through `setViewModel`, which loads the view first if
 * needed. Both choices take the same path: fade out, then look up the delegate in the completion.
 */
#include "tvOS/Screens/Player/ResumePlackback/JEXResumePlaybackViewController.h"

#include "core/Misuse.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/Screen.h"

namespace orvio {

namespace {
constexpr double kArtWidth = 1280;
/// The texts and the buttons share one column this far in from both edges of the panel beside the art.
constexpr double kPanelMargin = 80;
// 1920 - 1280 - 2 * 80 leaves 480 points, so the column runs from x = 80 to x = 560 in a panel 640
// points wide. The figures assume a screen 1920 points wide.
constexpr double kColumnWidth = 1920 - kArtWidth - 2 * kPanelMargin;
}  // namespace

void JEXResumePlaybackViewController::loadView() {
    // The prompt's own layout: the key art takes the right two thirds beside a dark panel that carries the texts
    // and the two buttons on the left, all in one column kept clear of the panel's edges (with room for a focused
    // button's growth). The art is fitted whole into its area: key art carries its own lettering, which cropping
    // would cut.
    auto root = ui::make<ui::View>(ui::Screen::main().bounds());
    auto art = ui::make<ui::ImageView>();
    art->setContentMode(ui::ContentMode::scaleAspectFit);
    art->setClipsToBounds(true);
    root->addSubview(art);
    ui::constraints::make(*art, [](ui::constraints::ConstraintMaker& m) {
        m.top().equalToSuperview();
        m.bottom().equalToSuperview();
        m.trailing().equalToSuperview();
        m.width().equalTo(kArtWidth);
    });
    keyartImagViews = {art};

    headingLabel = ui::make<design::VELTextStyledLabel>();
    titleLabel = ui::make<design::VELTextStyledLabel>();
    descriptionLabel = ui::make<design::VELTextStyledLabel>();
    descriptionLabel->setNumberOfLines(4);
    double top = 240;
    // Tops are fixed rather than chained to the label above: heading at 240, title at 330,
    // description at 390. Hiding one label therefore doesn't move the others, and the description
    // has 270 points before the first button at 660.
    for (const auto& label : {headingLabel, titleLabel, descriptionLabel}) {
        root->addSubview(label);
        ui::constraints::make(*label, [top](ui::constraints::ConstraintMaker& m) {
            m.leading().equalToSuperview().offset(kPanelMargin);
            m.width().equalTo(kColumnWidth);
            m.top().equalToSuperview().offset(top);
        });
        top += label == headingLabel ? 90 : 60;
    }
    resumeButton = ui::make<ui::Button>();
    startBeginningButton = ui::make<ui::Button>();
    top = 660;
    // The buttons start at 660 and 760. Each is 80 high, which leaves a gap of 20 between them.
    for (const auto& button : {resumeButton, startBeginningButton}) {
        root->addSubview(button);
        ui::constraints::make(*button, [top](ui::constraints::ConstraintMaker& m) {
            m.leading().equalToSuperview().offset(kPanelMargin);
            m.top().equalToSuperview().offset(top);
            m.width().equalTo(kColumnWidth);
            m.height().equalTo(80.0);
        });
        top += 100;
    }
    if (!headingLabel || !titleLabel || !descriptionLabel || !resumeButton || !startBeginningButton ||
        keyartImagViews.empty())
        core::fatal("JEXResumePlaybackViewController: an outlet is not connected");
    setView(root);
}

void JEXResumePlaybackViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(theme().backgroundColor());
    for (const auto& art : keyartImagViews) art->setBackgroundColor(theme().backgroundColor());
    // Zero duration, and the view is already set by `loadView`, so the prompt starts at alpha 0
    // through the same route that later shows it.
    displayOverlay({.show = false, .animated = false}, {});
    // The controller owns the buttons and the buttons keep these actions, so a strong capture
    // would form a cycle and the prompt would never be freed.
    auto weak = std::weak_ptr<JEXResumePlaybackViewController>(self<JEXResumePlaybackViewController>());
    resumeButton->setTitle(std::string(kResumeTitle));
    resumeButton->addAction(ui::ControlEvent::primaryActionTriggered, "didTapResumeButton", [weak](ui::Control&) {
        if (auto s = weak.lock()) s->didTapResumeButton();
    });
    startBeginningButton->setTitle(std::string(kStartBeginningTitle));
    startBeginningButton->addAction(ui::ControlEvent::primaryActionTriggered, "didTapStartBeginningButton",
                                    [weak](ui::Control&) {
                                        if (auto s = weak.lock()) s->didTapStartBeginningButton();
                                    });
}

void JEXResumePlaybackViewController::setViewModel(const std::shared_ptr<JEXPlayerViewModel>& viewModel) {
    // Only a weak reference is kept: the caller must keep the model alive, or the next refresh
    // treats it as absent.
    viewModel_ = viewModel;
    refreshContent();
}

void JEXResumePlaybackViewController::refreshContent() {
    // The labels are null until `loadView` has run and are dereferenced below, so a model assigned
    // early forces the view to load here.
    if (!isViewLoaded()) view();
    // Locked once for the whole refresh, so all three texts and the image path come from the same
    // model, and an expired one gives none of them.
    auto model = viewModel_.lock();
    struct Row {
        std::shared_ptr<design::VELTextStyledLabel> label;
        std::optional<std::string> text;
        design::VELTextStyleName style;
    };
    const Row rows[] = {
        {headingLabel, model ? model->seriesTitle() : std::nullopt, design::VELTextStyleName::headlineLarge},
        {titleLabel, model ? model->videoTitle() : std::nullopt, design::VELTextStyleName::bodyBold},
        {descriptionLabel, model ? model->videoDescription() : std::nullopt, design::VELTextStyleName::body},
    };
    for (const auto& row : rows) {
        // Presence decides, not length: an empty string still shows its label, with empty text. A
        // hidden label keeps its former text, which the next present value replaces.
        if (row.text) {
            orvioText(*row.label, TextStyleItem{*row.text, row.style, orvioWhite()});
            row.label->setHidden(false);
        } else {
            row.label->setHidden(true);
        }
    }
    auto weak = std::weak_ptr<JEXResumePlaybackViewController>(self<JEXResumePlaybackViewController>());
    // Called even without a path, so that the callback can clear the art. A result without a value
    // sets no image, which removes the previous picture rather than leaving it under new texts.
    loadImagePath(model ? model->keyartImage() : std::nullopt, *JEXConfig::shared(), [weak](const ImageResult& result) {
        auto s = weak.lock();
        if (!s) return;
        for (const auto& art : s->keyartImagViews)
            art->setImage(result ? std::optional<ui::Image>(result.value()) : std::nullopt);
    });
}

void JEXResumePlaybackViewController::displayOverlay(OverlayOptions options, std::function<void()> completion) {
    auto weak = std::weak_ptr<JEXResumePlaybackViewController>(self<JEXResumePlaybackViewController>());
    ui::animate(
        options.animated ? kFadeDuration : 0.0,
        [weak, show = options.show] {
            // If the controller has gone, the alpha change is skipped but the completion below
            // still runs, so a completion must check for itself that the prompt is alive.
            if (auto s = weak.lock()) s->view()->setAlpha(show ? 1.0 : 0.0);
        },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}

bool JEXResumePlaybackViewController::isDisplayed() const {
    // The load check comes first so that asking never builds the view. Exact comparison works
    // because `displayOverlay` sets alpha to exactly 1.0 or 0.0.
    return isViewLoaded() && viewIfLoaded()->alpha() == 1.0;
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXResumePlaybackViewController::preferredFocusEnvironments() const {
    // Order is preference, so the resume button comes first. Before the view loads both outlets
    // are null and the list is empty.
    std::vector<std::shared_ptr<ui::FocusEnvironment>> environments;
    if (resumeButton) environments.push_back(resumeButton);
    if (startBeginningButton) environments.push_back(startBeginningButton);
    return environments;
}

void JEXResumePlaybackViewController::didTapResumeButton() {
    auto weak = std::weak_ptr<JEXResumePlaybackViewController>(self<JEXResumePlaybackViewController>());
    // The delegate is locked when the fade completes, not at the press, so one that is replaced or
    // released during the fade is respected. Telling it from the completion keeps the prompt's
    // disappearance ahead of whatever the delegate does next.
    displayOverlay({.show = false, .animated = true}, [weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto d = s->delegate.lock()) d->didTapResumeButton();
    });
}

void JEXResumePlaybackViewController::didTapStartBeginningButton() {
    auto weak = std::weak_ptr<JEXResumePlaybackViewController>(self<JEXResumePlaybackViewController>());
    displayOverlay({.show = false, .animated = true}, [weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto d = s->delegate.lock()) d->didTapStartBeginningButton();
    });
}

}  // namespace orvio
