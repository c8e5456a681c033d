#pragma once
// The live now/next panel over the system player, in one of two presentations fixed when its view loads:
// `displayNowNextData` (the overlay before tvOS 15: a 160-point circular channel image, the status tag and channel
// title, the now programme, the up-next line, and the buttons "Watch Live" above "Watch From Start") or
// `displayNextDataOnly` (the "Up Next" info tab: a 206-point image, the next programme's title and description,
// both buttons hidden). `update(viewModel)` refills texts, visibility and image without changing the layout.
// The buttons report on `watchLiveButtonSubject` and `watchFromStartButtonSubject`; the panel sends no analytics.
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Result.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "rx/PassthroughSubject.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"
#include "shared/EnumsOptionsSets/JEXStatusTheme.h"
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"
#include "tvOS/Screens/Player/NowNextContent/JEXPlayerCustomViewControllerButton.h"
#include "ui/graphics/AttributedString.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/TextView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

/// What the panel shows, read from the player view model at each access (nothing is cached).
struct JEXPlayerCustomViewModel {
    enum class JEXPlayerCustomViewControllerType { displayNowNextData, displayNextDataOnly };

    JEXPlayerCustomViewModel(std::shared_ptr<JEXPlayerViewModel> playerViewModel, bool isLive,
                             JEXPlayerCustomViewControllerType type, bool watchFromStart)
        : isLive(isLive), watchFromStart(watchFromStart), playerViewModel(std::move(playerViewModel)), type(type) {}

    /// Playback is at the live edge: Watch Live is hidden.
    bool isLive;
    /// The now programme can be watched from its start.
    bool watchFromStart;
    std::shared_ptr<JEXPlayerViewModel> playerViewModel;
    JEXPlayerCustomViewControllerType type;

    std::optional<std::string> customInfoImagePath() const;
    std::optional<ui::AttributedString> streamTitle() const;
    std::optional<ui::AttributedString> nowProgramTitle() const;
    std::optional<ui::AttributedString> upNextText() const;
    std::optional<JEXStatusTheme> statusItem() const;
    std::optional<std::string> nextProgramTitle() const;
    std::optional<std::string> nextProgramDescription() const;
    double customInfoImageWidth() const { return JEXPlayerViewModel::customInfoImageWidth(); }
    double customOverlayImageWidth() const { return JEXPlayerViewModel::customOverlayImageWidth(); }
    std::optional<std::string> backToLiveTitle() const;
    std::optional<std::int64_t> watchFromStartTime() const;
    std::optional<std::string> watchFromStartTitle() const;
    std::optional<std::string> nowNextAccessibilityLabel() const;
    bool isLiveRewindAllow() const;
};

class JEXPlayerCustomViewController : public ui::ViewController {
public:
    using Type = JEXPlayerCustomViewModel::JEXPlayerCustomViewControllerType;
    static constexpr const char* kNextTabTitle = "Up Next";

    /// No loader: the default one.
    explicit JEXPlayerCustomViewController(JEXPlayerCustomViewModel viewModel,
                                           std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader = nullptr);
    std::string typeName() const override { return "JEXPlayerCustomViewController"; }

    const JEXPlayerCustomViewModel& viewModel() const { return viewModel_; }
    /// Replaces the model and fills the view again (the layout stays the one chosen at load).
    void update(JEXPlayerCustomViewModel viewModel);

    const rx::PassthroughSubject<core::Void>& watchFromStartButtonSubject() const {
        return watchFromStartButtonSubject_;
    }
    const rx::PassthroughSubject<core::Void>& watchLiveButtonSubject() const { return watchLiveButtonSubject_; }

    const std::shared_ptr<ui::ImageView>& channelLogo() const { return channelLogo_; }
    const std::shared_ptr<ui::View>& statusContainer() const { return statusContainer_; }
    const std::shared_ptr<ui::ImageView>& statusIcon() const { return statusIcon_; }
    const std::shared_ptr<design::VELTextStyledLabel>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::StackView>& labelStack() const { return labelStack_; }
    const std::shared_ptr<ui::Label>& programTitle() const { return programTitle_; }
    const std::shared_ptr<ui::Label>& channelTitle() const { return channelTitle_; }
    const std::shared_ptr<ui::Label>& upnextLabel() const { return upnextLabel_; }
    const std::shared_ptr<ui::TextView>& programDescription() const { return programDescription_; }
    const std::shared_ptr<JEXPlayerCustomViewControllerButton>& backToLiveButton() const { return backToLiveButton_; }
    const std::shared_ptr<JEXPlayerCustomViewControllerButton>& watchFromStartButton() const {
        return watchFromStartButton_;
    }

    void viewDidLoad() override;

private:
    void buildView();
    void buildNowNextLayout();
    void buildNextOnlyLayout();
    void fillView();
    void fillStatus();
    void fillButtons();

    std::shared_ptr<ui::ImageView> channelLogo_;
    JEXPlayerCustomViewModel viewModel_;
    std::shared_ptr<ui::View> statusContainer_;
    /// The pill's size around its icon and text (the layout sizes containers before their contents).
    std::shared_ptr<ui::Constraint> statusWidth_;
    std::shared_ptr<ui::Constraint> statusHeight_;
    std::shared_ptr<ui::ImageView> statusIcon_;
    std::shared_ptr<design::VELTextStyledLabel> statusLabel_;
    rx::PassthroughSubject<core::Void> watchFromStartButtonSubject_;
    rx::PassthroughSubject<core::Void> watchLiveButtonSubject_;
    std::shared_ptr<ui::StackView> labelStack_;
    std::shared_ptr<ui::Label> programTitle_;
    std::shared_ptr<ui::Label> channelTitle_;
    std::shared_ptr<ui::Label> upnextLabel_;
    std::shared_ptr<ui::TextView> programDescription_;
    std::shared_ptr<JEXPlayerCustomViewControllerButton> backToLiveButton_;
    std::shared_ptr<JEXPlayerCustomViewControllerButton> watchFromStartButton_;
    std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader_;
    /// The presentation chosen when the view loaded.
    Type layoutType_;
};

}  // namespace orvio
