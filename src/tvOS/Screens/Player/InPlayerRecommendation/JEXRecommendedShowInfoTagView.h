#pragma once
// One item of the recommended show's info row: a highlighted status text, a contextual phrase, a text after a
// 24-point icon, or an icon alone, in sansBold 20 and the colour of its kind. Built once with its kind and never
// changed; it takes no focus and is not an accessibility element of its own (the row speaks for it).
//
//   auto tag = ui::make<JEXRecommendedShowInfoTagView>(TagType::iconWithText("12 episodes", seriesIcon));
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/View.h"

namespace orvio {

/// The kind of a tag and what it shows.
class TagType {
public:
    struct Highlighted {
        std::string text;
    };
    struct ContextualPhrase {
        std::string text;
    };
    struct IconWithText {
        std::string text;
        ui::Image image;
    };
    struct Icon {
        ui::Image image;
    };
    using Case = std::variant<Highlighted, ContextualPhrase, IconWithText, Icon>;

    static TagType highlighted(std::string text) { return TagType(Highlighted{std::move(text)}); }
    static TagType contextualPhrase(std::string text) { return TagType(ContextualPhrase{std::move(text)}); }
    static TagType iconWithText(std::string text, ui::Image image) {
        return TagType(IconWithText{std::move(text), std::move(image)});
    }
    static TagType icon(ui::Image image) { return TagType(Icon{std::move(image)}); }

    const Case& value() const { return case_; }
    /// The accent colour (35, 221, 217) for a highlighted tag, grey 153 for every other kind.
    ui::Color getTheme() const;

private:
    explicit TagType(Case c) : case_(std::move(c)) {}
    Case case_;
};

class JEXRecommendedShowInfoTagView : public ui::View {
public:
    explicit JEXRecommendedShowInfoTagView(TagType type);
    void setUp() override;
    std::string typeName() const override { return "JEXRecommendedShowInfoTagView"; }
    /// The size of its content (icon, label, the gap between them): the tag row places tags side by side at
    /// the size they ask for.
    ui::Size intrinsicContentSize() const override;
    void subviewSizeChanged(ui::View& subview) override;

    /// Present for every kind but an icon alone.
    const std::shared_ptr<ui::Label>& tagLabel() const { return tagLabel_; }
    /// Present for an icon with text and an icon alone.
    const std::shared_ptr<ui::ImageView>& tagImageView() const { return tagImageView_; }
    const std::shared_ptr<ui::StackView>& stackView() const { return stackView_; }
    const TagType& type() const { return type_; }

    /// The text in sansBold 20, the colour, no extra spacing, natural alignment, word wrapping.
    ui::AttributedString attributedText(const std::string& text, const ui::Color& themeColor) const;

private:
    void configureUI();
    void configureImageView();
    void setTagInfo();

    std::shared_ptr<ui::Label> tagLabel_;
    std::shared_ptr<ui::ImageView> tagImageView_;
    std::shared_ptr<ui::StackView> stackView_;
    TagType type_;
};

}  // namespace orvio
