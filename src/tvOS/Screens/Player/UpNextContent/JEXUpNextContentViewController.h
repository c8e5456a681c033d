#pragma once
// The up-next proposal: the video shrinks into a 16:9 frame at the top while a 450-point panel below shows the
// next episode and a countdown line ("Next episode starts in N seconds") that ticks every second from the
// remaining media time plus five seconds. Zero or "Play Next" accepts the proposal; "Exit Video" or Menu rejects
// it; the timer stops first, so nothing accepts a proposal that was already answered. Focus stays on the two
// buttons, "Play Next" first. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "dispatch/Timer.h"
#include "media/ContentProposalController.h"
#include "tvOS/Screens/Player/UpNextContent/JEXUpNextInfo.h"

namespace orvio {

class JEXUpNextContentViewController : public media::ContentProposalViewController {
public:
    static constexpr const char* kPlayNextTitle = "Play Next";
    static constexpr const char* kExitVideoTitle = "Exit Video";

    JEXUpNextContentViewController();
    ~JEXUpNextContentViewController() override;
    std::string typeName() const override { return "JEXUpNextContentViewController"; }

    /// The remaining media time in seconds; set by the creator before the view loads.
    double videoCountdownTime = 20;
    /// The countdown now (seconds).
    double timeRemaining() const { return timeRemaining_; }
    bool isCounting() const { return countdownTimer_.has_value(); }
    const std::shared_ptr<JEXUpNextInfo>& upNextInfo() const { return upNextInfo_; }

    ui::Rect preferredPlayerViewFrame() const override { return {{432, 20}, {1056, 594}}; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    /// The countdown runs only while the proposal shows: once it goes (dismissed by the player, or the player
    /// screen going with it) nothing can accept it any more.
    void viewWillDisappear(bool animated) override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;
    bool shouldUpdateFocus(const ui::FocusUpdateContext& context) override;
    void pressesBegan(const ui::Press& press) override;

private:
    void configureTimer();
    void updateStartsInLabel(bool updateTime = true);
    void updateInfo();
    void didAccept();
    void didReject();
    void invalidateTimer();

    std::shared_ptr<JEXUpNextInfo> upNextInfo_;
    double timeRemaining_ = 20;
    std::optional<dispatch::Timer> countdownTimer_;
};

}  // namespace orvio
