#pragma once
// The viewer's watchlist and continue-watching grids (screen types `watchlist` and `continueWatching`): every
// appearance of the grid loads the list from the user-data layer and hands the grid a new model; a failed load
// shows the generic error alert over the grid. A continue-watching card opens the player at the saved position,
// the place the player has just saved included: each appearance lays those saved since the held read over it first.
// Main thread; each answer hops to the main queue before anything is built or stored.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Application/JEXKolvoInteractable.h"
#include "tvOS/Screens/Collection/JEXCollectionViewController.h"

namespace orvio {

class JEXKolvoCollectionCoordinator final : public JEXScreenCoordinator,
                                            public JEXAcceptsDismissalDelegate,
                                            public JEXAlertDisplayable,
                                            public JEXCollectionViewControllerDelegate {
public:
    enum class KolvoType { watchlist, continueWatching };
    static constexpr std::uint64_t kRecentVideosLimit = 20;

    /// The kind of grid of a screen type; none for other screen types.
    static std::optional<KolvoType> asKolvoType(const JEXScreenType& screenType);
    static JEXScreenType asScreenType(KolvoType type);
    /// "Watchlist" / "Continue watching".
    static std::string title(KolvoType type);
    static std::string descriptionText(KolvoType) { return ""; }
    /// "Watchlist" / "Continue Watching".
    static std::string analyticsTitle(KolvoType type);
    /// "Watchlist" / "Continue_Watching".
    static std::string analyticsScreenType(KolvoType type);
    static std::shared_ptr<const JEXCollectionGridAnalyticsContext> analyticsContext(KolvoType type);

    /// Null unless `screenType` is `watchlist` or `continueWatching`. A null user-data layer takes the shared one.
    static std::shared_ptr<JEXKolvoCollectionCoordinator> make(const JEXScreenType& screenType,
                                                               std::shared_ptr<JEXKolvoInteractable> kolvo = nullptr);

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXCollectionViewController>& collectionViewController() const { return vc_; }
    KolvoType kolvoType() const { return kolvoType_; }
    const std::shared_ptr<const ProgressValuesProvider>& progressValuesProvider() const {
        return progressValuesProvider_;
    }

    void start() override {}
    /// Lays the places the player has saved since the held progress was read over the cards at once, then loads
    /// the list again.
    void viewDidAppear() override;
    void didSelectNavigationLink(const JEXLink& link) override;
    void didDismissViewController(ui::ViewController&) override { requestDismissalFromDelegate(); }

    /// The continue-watching player link of a card: its path with "play=1" and "resumeTime=<seconds>" added as
    /// query items, for a show path that names a video with a saved position; the link unchanged otherwise.
    JEXLink rewriteLinkWithResumeTime(const JEXLink& link) const;

    JEXKolvoCollectionCoordinator(JEXScreenType screenType, KolvoType kolvoType,
                                  std::shared_ptr<JEXKolvoInteractable> kolvo);

private:
    void fetchKolvo();
    void showSavedPlaces();
    void didLoad(std::shared_ptr<const JEXCollectionViewModel> viewModel,
                 std::shared_ptr<const ProgressValuesProvider> progress);
    void didFail(const JEXKolvoInteractError& error);

    std::shared_ptr<const ProgressValuesProvider> progressValuesProvider_;
    /// The user-data layer's save mark as the held progress was asked for.
    std::uint64_t progressMark_ = 0;
    std::shared_ptr<JEXCollectionViewController> vc_;
    KolvoType kolvoType_;
    std::shared_ptr<JEXKolvoInteractable> kolvo_;
};

}  // namespace orvio
