#pragma once
// The one screen behind every settings menu ("My Account", "Settings", "Video settings"): a title, a table with a
// row per menu entry and a left area with the brand logo or, on "My Account" while a profile is active and the
// account has an e-mail, the profile panel. The screen changes no setting: it tells its delegate which row was
// selected and when it has been dismissed.
//
// Writing `viewModel` refreshes the title and the left area (at once when the view is loaded, else once at view
// load with the last menu written); it does not reload the table: the rows change at the next appearance or when
// the owner reloads. Each appearance reloads the table and emits "Screen.Viewed" with the menu's analytics strings,
// then runs the re-consent check. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "foundation/NotificationCenter.h"
#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Application/AppScreens.h"
#include "tvOS/Screens/Settings/JEXSettingsCell.h"
#include "tvOS/Screens/Settings/JEXSettingsViewModel.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/TableView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXConfig;
class JEXLinkAccountManager;
class SubprofilesManager;

class JEXSettingsViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didSelectSetting(JEXSettingsItem item) = 0;
};

class JEXSettingsViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public AnalyticsGTM {
public:
    /// Seams; null ones take the shared configuration, local storage, link manager and profile manager and the
    /// environment's emitter.
    struct Dependencies {
        std::shared_ptr<const JEXConfig> jexConfig;
        std::optional<analytics::AnalyticsEmitter> emitter;
        std::function<std::optional<std::string>()> linkedAccountEmail;
        std::function<std::optional<restkit::Subprofile>()> activeSubprofile;
    };

    explicit JEXSettingsViewController(Dependencies dependencies = {});
    ~JEXSettingsViewController() override;
    void setUp() override;
    std::string typeName() const override { return "JEXSettingsViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    /// Dismisses, then tells the delegate when nothing is presented over this screen.
    void dismiss(bool animated, std::function<void()> completion = {}) override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

    std::shared_ptr<JEXSettingsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXSettingsViewControllerDelegate> d) { delegate_ = std::move(d); }
    const JEXSettingsViewModel& viewModel() const { return viewModel_; }
    void setViewModel(JEXSettingsViewModel viewModel);

    /// Shows (input off) or hides (input on) the spinner; `fullscreen` also shows the backdrop.
    void displaySpinner(SpinnerOptions options);
    /// Reloads the table's rows.
    void reloadTable();

    // MARK: Table
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAt(ui::TableView& table, ui::IndexPath indexPath) override;
    void willDisplay(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath indexPath) override;
    void didSelectRowAt(ui::TableView&, ui::IndexPath indexPath) override;

    // MARK: AnalyticsGTM
    std::optional<std::string> gTitle() const override { return viewModel_.analyticsGTitle; }
    std::optional<std::string> screenType() const override { return viewModel_.analyticsScreenType; }
    std::optional<std::string> contentType() const override { return "screen"; }
    std::optional<std::string> canonicalUrl() const override;
    std::optional<std::string> uri() const override;
    std::shared_ptr<const JEXConfig> jexConfig() const override { return d_.jexConfig; }

    // Views, for tests.
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::View>& leftContentContainerView() const { return leftContentContainerView_; }
    const std::shared_ptr<ui::View>& customLeftContentView() const { return customLeftContentView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicatorView() const { return activityIndicatorView_; }
    const std::shared_ptr<ui::View>& containerView() const { return containerView_; }

private:
    void performDeferredAction();
    void refresh();
    void setUpSubprofileView(const restkit::Subprofile& subprofile);
    void setUpNotificationObserver();
    void handleSubprofilesNotification(const foundation::Notification& notification);
    void refreshSettingCell(JEXSettingsItem item, JEXSettingsCell& cell);
    void removeCustomLeftContent();
    void makeSpinnerIfNeeded();

    Dependencies d_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel_;
    std::shared_ptr<ui::View> leftContentContainerView_;
    std::vector<foundation::NotificationObserver> cancellables_;
    std::shared_ptr<ui::View> customLeftContentView_;
    std::shared_ptr<ui::View> containerView_;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView_;
    std::function<void()> deferredAction_;
    std::weak_ptr<JEXSettingsViewControllerDelegate> delegate_;
    JEXSettingsViewModel viewModel_ = JEXSettingsViewModel::loggedOut();
};

}  // namespace orvio
