#pragma once
// Shared by the overlay tests: a system player on the virtual clock playing one scripted on-demand stream, whose
// delegate installs the proposal screen under test and records the accept and reject it hears.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "media/ContentProposalController.h"
#include "media/Player.h"
#include "media/PlayerViewController.h"
#include "media/StreamScripts.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"
#include "shared/Testing/SettableConfigProvider.h"
#include "ui/toolkit/UiTestSupport.h"

namespace orvio::testing {

/// A configuration whose unstructured-event switch is on until the test sets it.
struct UnstructuredSwitchConfig final : SettableConfigProvider {
    UnstructuredSwitchConfig() { unstructured = true; }
};

/// An image loader that records the paths it is asked for and loads nothing.
class RecordingImageLoader final : public JEXPlaylistImageLoaderProtocol {
public:
    void loadImage(ui::ImageView&, const std::string& imagePath, ImageCompletion) const override {
        paths.push_back(imagePath);
    }
    mutable std::vector<std::string> paths;
};

/// The text entries of a recorded event ("label", "ue_<key>", ...).
inline std::map<std::string, std::string> textEntries(const analytics::testing_support::Posted& posted) {
    std::map<std::string, std::string> entries;
    for (const auto& [key, value] : posted.context) {
        if (const auto* text = value.asText()) entries[key] = *text;
    }
    return entries;
}

class ProposalRecordingDelegate final : public media::PlayerViewControllerDelegate {
public:
    bool shouldPresent(media::PlayerViewController& controller, const media::ContentProposalPtr&) override {
        if (install) controller.setContentProposalViewController(install);
        return true;
    }
    void didAccept(media::PlayerViewController&, const media::ContentProposalPtr&) override { log.push_back("accept"); }
    void didReject(media::PlayerViewController&, const media::ContentProposalPtr&) override { log.push_back("reject"); }

    std::shared_ptr<media::ContentProposalViewController> install;
    std::vector<std::string> log;
};

class ProposalStageTest : public ui::test::UiTest {
protected:
    static constexpr const char* kStream = "https://cdn.example/overlay/programme.m3u8";

    void SetUp() override {
        UiTest::SetUp();
        scripts->set(kStream, media::StreamScript::onDemand(60));
        delegate = std::make_shared<ProposalRecordingDelegate>();
        pvc = ui::make<media::PlayerViewController>();
        pvc->setDelegate(delegate);
    }

    /// Plays the 60-second stream with `proposal` at its transition time and `screen` installed, and moves the
    /// clock to that time: the screen is presented over the video.
    void presentAtTransition(const std::shared_ptr<media::ContentProposalViewController>& screen,
                             const media::ContentProposalPtr& proposal) {
        delegate->install = screen;
        item = media::PlayerItem::make(*foundation::URL::parse(kStream));
        item->setNextContentProposal(proposal);
        player = media::QueuePlayer::make({item});
        pvc->setPlayer(player);
        h().setRoot(pvc);
        h().settle();
        player->play();
        h().advance(proposal->transitionTime().seconds());
        h().settle();
    }

    media::ScopedStreamScripts scripts;
    std::shared_ptr<ProposalRecordingDelegate> delegate;
    std::shared_ptr<media::PlayerViewController> pvc;
    media::PlayerItemPtr item;
    media::QueuePlayerPtr player;
};

}  // namespace orvio::testing
