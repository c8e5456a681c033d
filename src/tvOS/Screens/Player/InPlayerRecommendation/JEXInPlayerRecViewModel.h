#pragma once
// What the in-player recommendation shows and speaks of one recommended catalogue show: its styled title, its
// description and picture, up to three contextual phrases, the status, episode-count and duration texts, the
// classification badge, the captions flag, the two dark gradient ramps and the accessibility texts. A plain value:
// every member is computed from the show at each read, nothing is cached and nothing can fail (a missing field
// gives the absent value).
//
//   JEXInPlayerRecViewModel model(show);
//   model.contextualPhrases();   // {"DRAMA", "CRIME", "DARK"}
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/orvio/Show/Show.h"
#include "shared/EnumsOptionsSets/JEXClassificationType.h"
#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Image.h"

namespace orvio {

class JEXInPlayerRecViewModel {
public:
    explicit JEXInPlayerRecViewModel(restkit::Show show) : recommendedShow_(std::move(show)) {}

    const restkit::Show& recommendedShow() const { return recommendedShow_; }

    /// The show's display title in sansBold 96, white, line height 105; absent without a display title.
    std::optional<ui::AttributedString> title() const;
    std::optional<std::string> description() const;
    /// The show's thumbnail path, unchanged (the screen resizes it for its width).
    std::optional<std::string> backgroundImage() const;
    /// The phrase groups in order (channel, genre, sub-genre, theme, mood, audience, need, other), upper-cased,
    /// the first three; duplicates and empty texts are kept.
    std::vector<std::string> contextualPhrases() const;
    /// Dark charcoal, dark charcoal, at alpha 0.5, at alpha 0.
    std::vector<ui::Color> verticalGradientColors() const;
    /// Dark charcoal, dark charcoal, at alpha 0.81, at alpha 0.
    std::vector<ui::Color> horizontalGradientColors() const;
    std::optional<std::string> statusText() const;
    /// "<count> " and the localised "episodes" text; absent for no count or 0 (one form for every count).
    std::optional<std::string> displayEpisodeCount() const;
    std::optional<std::string> displayDuration() const;
    std::optional<JEXClassificationType> classificationType() const;
    /// The rating badge from the app's images, never tinted; absent without a type or its image.
    std::optional<ui::Image> classificationIcon() const;
    bool captionsAvailable() const { return recommendedShow_.fields().captionsAvailable; }

    /// "Genre: " and the phrases joined by ", "; absent without phrases.
    std::optional<std::string> genreA11ytext() const;
    /// "Duration " and the spoken duration; absent without one (never the displayed duration).
    std::optional<std::string> durationA11yText() const;
    /// Absent whenever the show has an episode count (0 included); else whether captions are available.
    std::optional<std::string> ccA11yText() const;
    /// Status, genre, episodes, duration, rating and captions texts that are present, joined by ", "; may be "".
    std::string infoStackA11ytext() const;
    /// "Watch " and the show's title (not its display title); "Watch " alone without one.
    std::string watchButtonA11ytext() const;

private:
    restkit::Show recommendedShow_;
};

}  // namespace orvio
