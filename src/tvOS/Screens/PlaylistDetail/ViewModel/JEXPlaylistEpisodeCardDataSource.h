#pragma once
// The card view model of one episode of the playlist page's episodes rail: the episode thumbnail at the standard
// card width, a large overlay with the duration, the status tag and one spoken label for the whole card; no texts,
// progress or kicker. Everything is computed from the episode on each read.
#include <optional>
#include <string>

#include "rest-kit/orvio/Video/Video.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"

namespace orvio {

class JEXPlaylistEpisodeCardDataSource : public JEXCardViewDataSource {
public:
    explicit JEXPlaylistEpisodeCardDataSource(restkit::Video model) : viewModel_(std::move(model)) {}

    JEXBrandTheme theme() const override { return JEXBrandTheme::defaultTheme; }
    /// The URL of the first image named "episodeThumbnail", resized for 512 points at the screen's scale.
    std::optional<std::string> imagePath() const override;
    /// `large`, no icon, the displayed duration, spoken "duration. " + the spoken duration.
    JEXRichMediaType richMediaOverlayType() const override;
    std::optional<JEXStatusTheme> statusItem() const override;
    /// Show title, title, rating, captions, description, duration, availability and status joined with ". ";
    /// always present.
    std::optional<std::string> preferredAccessibilityText() const override;

private:
    restkit::Video viewModel_;
};

}  // namespace orvio
