/*
 * Builds the sized badge cases and derives the badge's metrics from the stored variant. The three
 * factories differ only in the alternative that wraps the same payload. Most readers go through
 * `content()`, whose null result stands for the `none` case, and then test for `Small` where the
 * size matters.
 */
#include "shared/Components/RichMediaOverlay/JEXRichMediaType.h"

namespace orvio {

JEXRichMediaType JEXRichMediaType::small(std::optional<std::string> imgPath, std::optional<std::string> text,
                                         std::optional<std::string> accessibilityText) {
    return JEXRichMediaType(Small{Content{std::move(imgPath), std::move(text), std::move(accessibilityText)}});
}

JEXRichMediaType JEXRichMediaType::medium(std::optional<std::string> imgPath, std::optional<std::string> text,
                                          std::optional<std::string> accessibilityText) {
    return JEXRichMediaType(Medium{Content{std::move(imgPath), std::move(text), std::move(accessibilityText)}});
}

JEXRichMediaType JEXRichMediaType::large(std::optional<std::string> imgPath, std::optional<std::string> text,
                                         std::optional<std::string> accessibilityText) {
    return JEXRichMediaType(Large{Content{std::move(imgPath), std::move(text), std::move(accessibilityText)}});
}

// Gives the payload whichever size class holds it. The pointer aims into `case_`, so it is good
// only until this object is assigned or destroyed.
const JEXRichMediaType::Content* JEXRichMediaType::content() const {
    if (const auto* s = std::get_if<Small>(&case_)) return &s->content;
    if (const auto* m = std::get_if<Medium>(&case_)) return &m->content;
    if (const auto* l = std::get_if<Large>(&case_)) return &l->content;
    return nullptr;
}

JEXRichMediaType::Padding JEXRichMediaType::padding() const {
    if (std::holds_alternative<Small>(case_)) return {4, 4, 4, 4};
    // The order is top, leading, bottom, trailing: medium gets 8 above and below and 12 at the
    // sides.
    if (std::holds_alternative<Medium>(case_)) return {8, 12, 8, 12};
    if (std::holds_alternative<Large>(case_)) return {12, 12, 12, 12};
    return {};
}

ui::Size JEXRichMediaType::imageSize() const {
    const Content* c = content();
    if (!c || !c->imgPath) return {};
    if (std::holds_alternative<Small>(case_)) return {16, 16};
    // A payload that is not small can only be medium or large here.
    return {24, 24};
}

std::optional<std::string> JEXRichMediaType::imgPath() const {
    const Content* c = content();
    return c ? c->imgPath : std::nullopt;
}

float JEXRichMediaType::imageLabelSpacing() const {
    const Content* c = content();
    // The gap separates two things, so a medium badge with an icon but no text gets 0, not 8.
    if (!c || !c->imgPath || !c->text) return 0;
    return std::holds_alternative<Small>(case_) ? 4.0f : 8.0f;
}

std::optional<std::string> JEXRichMediaType::text() const {
    const Content* c = content();
    return c ? c->text : std::nullopt;
}

double JEXRichMediaType::backgroundAlpha() const {
    return content() ? 0.7 : 0.0;
}

std::string JEXRichMediaType::accessibilityText() const {
    const Content* c = content();
    // A sized badge without spoken text and `none` both give "", so callers that must tell them
    // apart use `isNone()`.
    return c ? c->accessibilityText.value_or("") : std::string();
}

}  // namespace orvio
