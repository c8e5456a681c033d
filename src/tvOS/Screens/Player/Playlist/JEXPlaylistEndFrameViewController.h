#pragma once
// The goodbye screen at the end of a playlist's last video: over the darkened video, a looping illustration on a
// backdrop picture, "See you next time!" and the buttons Home, Play Again and Next Playlist ("Next Playlist"
// focused first). A button records the choice in `lastAcceptedAction`, accepts the proposal and sends the
// unstructured event "ue_pl_endframe_button" (when the configuration allows); Menu rejects the proposal and
// records nothing. The player reads `lastAcceptedAction` when it hears the accept. One instance serves every
// presentation of a player; each appearance sends one signal on `playlistEndframeVCDidAppear`. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "core/Result.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "media/ContentProposalController.h"
#include "rx/PassthroughSubject.h"
#include "shared/Analytics/UnstructuredEventContextConstants.h"
#include "shared/Config/JEXConfigProvider.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameButton.h"
#include "ui/toolkit/ImageView.h"

namespace orvio {

class JEXPlaylistEndFrameViewController : public media::ContentProposalViewController {
public:
    enum class LastAcceptedAction { home, playAgain, playNextPlaylist };

    static constexpr const char* kMessage = "See you next time!";
    static constexpr const char* kBackgroundImageName = "CrocBackground";
    static constexpr const char* kFrameNamePrefix = "Wumbly App illustration_Goodbye_770x750_000";
    static constexpr int kFrameCount = 51;
    static constexpr double kAnimationDuration = 3.0;

    /// No configuration: the shared one. The emitter defaults to the environment's.
    explicit JEXPlaylistEndFrameViewController(std::shared_ptr<const JEXConfigProvider> jexConfig = nullptr,
                                               analytics::AnalyticsEmitter emitter = AppEnvironment::currentEmitter());
    std::string typeName() const override { return "JEXPlaylistEndFrameViewController"; }

    rx::Publisher<core::Void, rx::Never> playlistEndframeVCDidAppear() const {
        return playlistEndframeVCDidAppear_.publisher();
    }
    LastAcceptedAction lastAcceptedAction() const { return lastAcceptedAction_; }

    const std::shared_ptr<JEXPlaylistEndFrameButton>& homeButton() const { return homeButton_; }
    const std::shared_ptr<JEXPlaylistEndFrameButton>& playAgainButton() const { return playAgainButton_; }
    const std::shared_ptr<JEXPlaylistEndFrameButton>& playNextPlaylist() const { return playNextPlaylist_; }
    const std::shared_ptr<ui::ImageView>& animationImageView() const { return animationImageView_; }
    const std::shared_ptr<ui::ImageView>& animationBackground() const { return animationBackground_; }
    const std::shared_ptr<design::VELTextStyledLabel>& messageLabel() const { return messageLabel_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;
    void pressesBegan(const ui::Press& press) override;

private:
    using ButtonValue = UnstructuredEventContextConstants::ParametersValues;

    void setupUI();
    void setupImageAnimation();
    void setupButtons();
    void configureAccessibility();
    void choose(LastAcceptedAction action, ButtonValue button);
    void didAccept();
    void didReject();
    void emitUnstructuredEvent(ButtonValue button);

    rx::PassthroughSubject<core::Void> playlistEndframeVCDidAppear_;
    std::shared_ptr<const JEXConfigProvider> jexConfig_;
    analytics::AnalyticsEmitter emitter_;
    LastAcceptedAction lastAcceptedAction_ = LastAcceptedAction::playAgain;
    std::shared_ptr<ui::ImageView> animationImageView_;
    std::shared_ptr<ui::ImageView> animationBackground_;
    std::shared_ptr<JEXPlaylistEndFrameButton> homeButton_;
    std::shared_ptr<JEXPlaylistEndFrameButton> playAgainButton_;
    std::shared_ptr<JEXPlaylistEndFrameButton> playNextPlaylist_;
    std::shared_ptr<design::VELTextStyledLabel> messageLabel_;
};

}  // namespace orvio
