#pragma once
// The badge over a card's image: a size class (`small`, `medium`, `large`), each carrying an optional icon path,
// text and spoken text, or `none`. The overlay view lays the badge out from the metrics below, computed from the
// case (and the presence of the icon and text: an empty text or path counts as present) on each read.
//
//   JEXRichMediaType::small(JEXRichMediaIcon::collections.image(), "12", "12episodes")
#include <optional>
#include <string>
#include <variant>

#include "ui/graphics/Geometry.h"

namespace orvio {

class JEXRichMediaType {
public:
    /// The payload of the sized cases, in order.
    struct Content {
        std::optional<std::string> imgPath;
        std::optional<std::string> text;
        std::optional<std::string> accessibilityText;
        friend bool operator==(const Content&, const Content&) = default;
    };
    struct Small {
        Content content;
        friend bool operator==(const Small&, const Small&) = default;
    };
    struct Medium {
        Content content;
        friend bool operator==(const Medium&, const Medium&) = default;
    };
    struct Large {
        Content content;
        friend bool operator==(const Large&, const Large&) = default;
    };
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };
    using Case = std::variant<Small, Medium, Large, None>;

    /// Insets of the badge's content, in points.
    struct Padding {
        float top = 0;
        float leading = 0;
        float bottom = 0;
        float trailing = 0;
        friend bool operator==(const Padding&, const Padding&) = default;
    };

    JEXRichMediaType() : case_(None{}) {}
    JEXRichMediaType(Case c) : case_(std::move(c)) {}

    static JEXRichMediaType small(std::optional<std::string> imgPath, std::optional<std::string> text,
                                  std::optional<std::string> accessibilityText);
    static JEXRichMediaType medium(std::optional<std::string> imgPath, std::optional<std::string> text,
                                   std::optional<std::string> accessibilityText);
    static JEXRichMediaType large(std::optional<std::string> imgPath, std::optional<std::string> text,
                                  std::optional<std::string> accessibilityText);
    static JEXRichMediaType none() { return JEXRichMediaType(); }

    const Case& value() const { return case_; }
    bool isNone() const { return std::holds_alternative<None>(case_); }

    /// small 4/4/4/4, medium 8/12/8/12, large 12/12/12/12, none 0.
    Padding padding() const;
    /// 16 × 16 for small, 24 × 24 for medium and large when the icon path is present; 0 × 0 otherwise.
    ui::Size imageSize() const;
    /// The carried icon path; none for `none`.
    std::optional<std::string> imgPath() const;
    /// 4 (small) or 8 (medium, large) when both icon path and text are present; 0 otherwise.
    float imageLabelSpacing() const;
    /// The carried text; none for `none`.
    std::optional<std::string> text() const;
    /// 0.7 for the sized cases, 0 for `none`.
    double backgroundAlpha() const;
    /// The carried spoken text, or "" when it is absent or the case is `none`.
    std::string accessibilityText() const;

    friend bool operator==(const JEXRichMediaType&, const JEXRichMediaType&) = default;

private:
    const Content* content() const;

    Case case_;
};

}  // namespace orvio
