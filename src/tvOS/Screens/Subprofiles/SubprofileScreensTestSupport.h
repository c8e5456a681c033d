#pragma once
// Shared by the step screens' tests: a delegate that records what a step screen tells its coordinator, a host that
// pushes one screen on the app's navigation controller, and readers of the screen views and accessibility posts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/Context/ContextReaders.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "tvOS/Screens/Subprofiles/SubProfileYOBInputViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileAvatarListViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileChannelFilterViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileNameInputViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileStepsTestSupport.h"
#include "tvOS/Screens/Subprofiles/SubprofileTypeViewController.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio::testing {

/// Every step screen's delegate at once; each call is logged as one line.
class RecordingStepDelegate final : public SubprofileNameInputViewControllerDelegate,
                                    public SubProfileYOBInputViewControllerDelegate,
                                    public SubprofileTypeViewControllerDelegate,
                                    public SubprofileChannelFilterViewControllerDelegate,
                                    public SubprofileAvatarListViewControllerDelegate {
public:
    void didDismissViewController(ui::ViewController& controller) override {
        calls.push_back("dismissed " + controller.typeName());
    }
    void didFinishEditingProfileName(const std::string& name) override { calls.push_back("name " + name); }
    void didFinishChoosingYOB(const std::optional<std::string>& yob) override {
        calls.push_back("yob " + yob.value_or("<none>"));
    }
    void didChooseSubprofileIsChild(bool isChild) override {
        calls.push_back(isChild ? "child" : "adult");
        if (onChoice) onChoice();
    }
    void didFinishCreateChildSubProfile(const std::string& filter) override { calls.push_back("filter " + filter); }
    void didSelectAvatar(const restkit::Image& avatar) override {
        calls.push_back("avatar " + avatar.id.value_or("<none>"));
    }

    std::vector<std::string> calls;
    std::function<void()> onChoice;
};

class SubprofileScreenFixture : public SubprofileStepsFixture {
protected:
    void SetUp() override {
        SubprofileStepsFixture::SetUp();
        ui::testing::clearAccessibilityLog();
        showPicker();
    }
    void TearDown() override {
        ui::testing::setVoiceOverRunning(false);
        SubprofileStepsFixture::TearDown();
    }

    /// Pushes `screen` over the picker and lets it appear.
    void push(const std::shared_ptr<ui::ViewController>& screen) {
        nav->pushViewController(screen, true);
        h().settle();
    }

    /// The screen ids of the screen views recorded so far ("orvio://screen/<id>" in their records).
    std::vector<std::string> screenViews() const {
        std::vector<std::string> ids;
        for (const auto& p : recorder.posted) {
            if (p.event != "Screen.Viewed") continue;
            for (const auto& [key, value] : p.context) {
                const auto text = analytics::readers::text(p.context, key);
                const std::string prefix = "orvio://screen/";
                if (text && text->rfind(prefix, 0) == 0) ids.push_back(text->substr(prefix.size()));
            }
        }
        return ids;
    }
    /// The accessibility posts of one kind, as their texts.
    static std::vector<std::string> posts(ui::AccessibilityNotification kind) {
        std::vector<std::string> texts;
        for (const auto& p : ui::testing::accessibilityLog()) {
            if (p.kind == kind) texts.push_back(p.text());
        }
        return texts;
    }

    std::shared_ptr<EditedSubprofile> newRecord() const { return std::make_shared<EditedSubprofile>(std::nullopt); }

    analytics::testing_support::RecordingEmitter recorder;
    std::shared_ptr<RecordingStepDelegate> delegate = std::make_shared<RecordingStepDelegate>();
};

}  // namespace orvio::testing
