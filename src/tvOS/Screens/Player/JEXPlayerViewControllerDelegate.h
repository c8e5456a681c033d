#pragma once
// How the player screen talks to the coordinator that owns it (the screen holds it weakly; every call is skipped
// once it has gone).
#include <optional>
#include <string>

#include "foundation/Error.h"
#include "rx/Publisher.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Routing/JEXLink.h"
#include "shared/Routing/JEXScreenType.h"

namespace orvio {

/// A renewed stream token and the route's start position.
struct JEXPlayerTokenAndStartTime {
    std::optional<std::string> token;
    std::optional<int> startTime;
};

class JEXPlayerViewControllerDelegate : public JEXViewControllerDismissable {
public:
    ~JEXPlayerViewControllerDelegate() override = default;

    // didDismissViewController(controller): the screen has been dismissed and torn down.
    virtual const JEXScreenType& playerScreenType() const = 0;
    /// The next video is to play, or an episode was chosen in an info panel.
    virtual void didSelectAutoPlayNextLink(const JEXLink& link) = 0;
    /// "Home" was chosen on the playlist end frame.
    virtual void didSelectHomeOnPlaylistEndframe() = 0;
    /// A stream was refused: a new token (and the route's start position); fails with a general error.
    virtual rx::Publisher<JEXPlayerTokenAndStartTime, foundation::ErrorPtr> refreshTokenAndStartTime() = 0;
    /// A live item became ready (none) or the live position moved (seconds behind the live edge).
    virtual void refreshNowNextInfo(std::optional<double> seekTime) = 0;
    /// The in-player recommendation was accepted.
    virtual void didSelectRecommendedShow(const JEXLink& link) = 0;
    /// Each time the screen will appear.
    virtual void viewWillAppear() = 0;
};

}  // namespace orvio
