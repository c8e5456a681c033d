/*
 * Reads one held show and turns its optional fields into display values and spoken texts. An
 * absent field is passed on as an absent result, so a caller tests the result and not the show.
 * The spoken texts are built on the display getters: the phrases feed genreA11ytext, which joins
 * the status, episode, duration, rating and captions texts in infoStackA11ytext. A change to one
 * of those getters therefore also changes what is spoken. No result is stored, so the order of
 * calls does not matter.
 */
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXInPlayerRecViewModel.h"

#include "design-system/common/VELPalette.h"
#include "foundation/Text.h"
#include "shared/EnumsOptionsSets/AssetImages.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/LocalizableStrings/LocalizedString.h"

namespace orvio {

namespace {
// The limit counts phrases across all groups together, not per group.
constexpr std::size_t kRecMaxPhrases = 3;

// The separator goes before each part but the first, so no parts give "" and an empty part keeps
// its place: {"", "COMEDY"} becomes ", COMEDY".
std::string recJoined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ", ";
        out += parts[i];
    }
    return out;
}

// The first two stops are equal, so the colour holds between them and fades only from the second
// to the last. The last stop keeps the charcoal tone at alpha 0.
std::vector<ui::Color> recGradientRamp(double thirdAlpha) {
    const auto base = design::color(design::VELPalette::darkCharcoal);
    return {base, base, base.withAlpha(thirdAlpha), base.withAlpha(0)};
}
}  // namespace

std::optional<ui::AttributedString> JEXInPlayerRecViewModel::title() const {
    const auto& displayTitle = recommendedShow_.fields().displayTitle;
    // There is no fallback to the plain title: a show with only that field set gets no title here,
    // though watchButtonA11ytext still speaks it.
    if (!displayTitle) return std::nullopt;
    return attributedString(*displayTitle, design::JEXFontName::sansBold, ui::Color::white(), 96, 105, 0,
                            ui::TextAlignment::natural, ui::LineBreakMode::byWordWrapping);
}

std::optional<std::string> JEXInPlayerRecViewModel::description() const {
    return recommendedShow_.fields().description;
}

std::optional<std::string> JEXInPlayerRecViewModel::backgroundImage() const {
    return recommendedShow_.fields().thumbnail;
}

std::vector<std::string> JEXInPlayerRecViewModel::contextualPhrases() const {
    const auto& phrases = recommendedShow_.fields().phrases;
    if (!phrases) return {};
    std::vector<std::string> all;
    // The list order is the priority, since early groups can use up all three places. Genre
    // {"Drama", "crime"} and mood {"dark", "tense"} give DRAMA, CRIME, DARK, and "tense" is
    // dropped.
    for (const auto* group : {&phrases->channel, &phrases->genre, &phrases->subGenre, &phrases->theme, &phrases->mood,
                              &phrases->audience, &phrases->need, &phrases->other}) {
        if (!*group) continue;
        for (const auto& phrase : **group) {
            if (all.size() == kRecMaxPhrases) return all;
            all.push_back(foundation::text::uppercased(phrase));
        }
    }
    return all;
}

std::vector<ui::Color> JEXInPlayerRecViewModel::verticalGradientColors() const {
    return recGradientRamp(0.5);
}

std::vector<ui::Color> JEXInPlayerRecViewModel::horizontalGradientColors() const {
    return recGradientRamp(0.81);
}

std::optional<std::string> JEXInPlayerRecViewModel::statusText() const {
    const auto& status = recommendedShow_.fields().status;
    if (!status) return std::nullopt;
    return status->title;
}

std::optional<std::string> JEXInPlayerRecViewModel::displayEpisodeCount() const {
    const auto& count = recommendedShow_.fields().episodeCount;
    // A count of 0 is dropped here, yet ccA11yText still treats it as a count that is present.
    if (!count || *count == 0) return std::nullopt;
    return std::to_string(*count) + " " + localizedString(LocalizableKeys::Player::Recommendation::episodes);
}

std::optional<std::string> JEXInPlayerRecViewModel::displayDuration() const {
    return recommendedShow_.fields().displayDuration;
}

std::optional<JEXClassificationType> JEXInPlayerRecViewModel::classificationType() const {
    const auto& code = recommendedShow_.fields().classification;
    if (!code) return std::nullopt;
    return classificationTypeFromRaw(*code);
}

std::optional<ui::Image> JEXInPlayerRecViewModel::classificationIcon() const {
    const auto type = classificationType();
    if (!type) return std::nullopt;
    return imageFromAsset(iconImageAsset(*type));
}

std::optional<std::string> JEXInPlayerRecViewModel::genreA11ytext() const {
    const auto phrases = contextualPhrases();
    if (phrases.empty()) return std::nullopt;
    return "Genre: " + recJoined(phrases);
}

std::optional<std::string> JEXInPlayerRecViewModel::durationA11yText() const {
    const auto& spoken = recommendedShow_.fields().displayDurationAccessible;
    if (!spoken) return std::nullopt;
    return "Duration " + *spoken;
}

std::optional<std::string> JEXInPlayerRecViewModel::ccA11yText() const {
    // This tests that a count exists, not its value, so with 0 episodes both the episode text and
    // the captions text are absent.
    if (recommendedShow_.fields().episodeCount) return std::nullopt;
    return captionsAvailable() ? "Closed caption available" : "Closed caption not available";
}

std::string JEXInPlayerRecViewModel::infoStackA11ytext() const {
    std::optional<std::string> rating;
    if (const auto type = classificationType()) rating = std::string(accessibilityText(*type));
    std::vector<std::string> parts;
    // The list order is the spoken order. Absent texts are skipped before joining, so they leave
    // no stray separators.
    for (const auto& candidate :
         {statusText(), genreA11ytext(), displayEpisodeCount(), durationA11yText(), rating, ccA11yText()}) {
        if (candidate) parts.push_back(*candidate);
    }
    return recJoined(parts);
}

std::string JEXInPlayerRecViewModel::watchButtonA11ytext() const {
    return "Watch " + recommendedShow_.fields().title.value_or("");
}

}  // namespace orvio
